/*
 * Holds a fixed table that ties a subcommand's name to its usage lines, the function that runs it
 * and the exit status for output that could not all be written. One accessor hands out the whole
 * table in order; the other looks a single row up by name and gives back a pointer into the same
 * table. The rows are constant and stay in place for the whole run, so neither accessor copies a
 * row. The find and diff rows set their own status for failed output, while the rest take the
 * default in Subcommand.
 */
#include "cli/CommandTable.h"

#include "cli/AutofireCommand.h"
#include "cli/BookmarkCommand.h"
#include "cli/CloneFramesCommand.h"
#include "cli/DeleteFramesCommand.h"
#include "cli/DiffCommand.h"
#include "cli/ExportCommand.h"
#include "cli/FindCommand.h"
#include "cli/FormatCommand.h"
#include "cli/GotoCommand.h"
#include "cli/HelpCommand.h"
#include "cli/HistoryCommand.h"
#include "cli/InfoCommand.h"
#include "cli/InsertCommand.h"
#include "cli/InsertFramesCommand.h"
#include "cli/MarkCommand.h"
#include "cli/MarkersCommand.h"
#include "cli/PasteCommand.h"
#include "cli/PatternCommand.h"
#include "cli/RecoverCommand.h"
#include "cli/ShowCommand.h"
#include "cli/StepCommand.h"
#include "cli/TakeCommand.h"
#include "cli/TruncateCommand.h"

#include <algorithm>
#include <array>

namespace plix {
namespace {

// The usage lines fit 80 columns; a description that does not fit after its
// synopsis starts at the same column on a line of its own.
const std::array kSubcommands = {
    Subcommand{"info", "  info MOVIE [--json]               frame count, format and file size\n", &RunInfo},
    Subcommand{"show",
               "  show MOVIE [--from N] [--count N] [--players LIST] [--json]\n"
               "                                    one line per frame\n",
               &RunShow},
    Subcommand{"find",
               "  find MOVIE (--held|--released|--pressed|--let-go P:L | --changed |\n"
               "       --note TEXT) [--from N] [--count K] [--json]\n"
               "                                    the numbers of the frames found\n",
               &RunFind, ExitStatus::kTrouble},
    Subcommand{"diff",
               "  diff A.pxr (B.pxr | --step STEP | --bookmark NAME)\n"
               "       [--from N] [--count K] [--by-frame | --summary] [--json]\n"
               "                                    the frames deleted, inserted, changed\n",
               &RunDiff, ExitStatus::kTrouble},
    Subcommand{"insert",
               "  insert MOVIE --start N --duration N (--pattern FILE.pat | --hold BUTTONS)\n"
               "         [--bytes 1,2,3] [--mode replace|press|release] [--every K]\n"
               "         [--clamp] [--force]        writes a pattern over frames\n",
               &RunInsert},
    Subcommand{"autofire",
               "  autofire MOVIE --start N --duration K --button P:L --held H --released R\n"
               "           [--start-released] [--force]\n"
               "                                    holds and releases a button in turn\n",
               &RunAutofire},
    Subcommand{"insert-frames",
               "  insert-frames MOVIE --at N --count K [--bytes LIST] [--force]\n"
               "                                    inserts blank frames before frame N\n",
               &RunInsertFrames},
    Subcommand{"clone-frames",
               "  clone-frames MOVIE --start N --duration K [--times T | --bytes LIST]\n"
               "         [--force]                  copies frames after them\n",
               &RunCloneFrames},
    Subcommand{"delete-frames",
               "  delete-frames MOVIE --start N --duration K [--bytes LIST] [--force]\n"
               "                                    removes frames\n",
               &RunDeleteFrames},
    Subcommand{"paste",
               "  paste MOVIE --start N [--duration K] [--insert | --merge]\n"
               "        [--bytes 1,2,3 | --players LIST] [--clip FILE] [--force]\n"
               "                                    writes frames as show prints them\n",
               &RunPaste},
    Subcommand{"take",
               "  take MOVIE --from OTHER [--from-frame N --count K] [--force]\n"
               "                                    makes MOVIE what OTHER is where they differ\n",
               &RunTake},
    Subcommand{"truncate", "  truncate MOVIE --frames N [--force]  keeps the first N frames\n", &RunTruncate},
    Subcommand{"markers", "  markers MOVIE [--json]            the markers, one FRAME<TAB>NOTE line each\n",
               &RunMarkers},
    Subcommand{"mark", "  mark MOVIE --frame N [--note TEXT] [--force]  sets a marker or its note\n",
               &RunMark},
    Subcommand{"unmark", "  unmark MOVIE --frame N [--force]  removes a marker\n", &RunUnmark},
    Subcommand{"format", "  format MOVIE --players 2|3        switches the controller format\n", &RunFormat},
    Subcommand{"pattern",
               "  pattern FILE.pat [--players 2|3 --hold BUTTONS]\n"
               "                                    prints or writes a pattern file\n",
               &RunPattern},
    Subcommand{"undo", "  undo MOVIE [--to N], redo MOVIE [--to N], history MOVIE [--json]\n", &RunUndo},
    Subcommand{"redo", "", &RunRedo},
    Subcommand{"history", "", &RunHistory},
    Subcommand{"goto", "  goto MOVIE STEP | --bookmark NAME takes the movie to any step of its history\n",
               &RunGoto},
    Subcommand{"export",
               "  export MOVIE (--step STEP | --bookmark NAME) OUT.pxr [--force]\n"
               "                                    writes a state of the history as a movie\n",
               &RunExport},
    Subcommand{"bookmark", "  bookmark MOVIE NAME               names the state the movie is at\n",
               &RunBookmark},
    Subcommand{"bookmarks", "  bookmarks MOVIE [--json]          the bookmarks, with their steps\n",
               &RunBookmarks},
    Subcommand{"unbookmark", "  unbookmark MOVIE NAME             removes a bookmark\n", &RunUnbookmark},
    Subcommand{"recover", "  recover MOVIE --restore|--keep    settles a change that was cut short\n",
               &RunRecover},
    Subcommand{"help", "  help [COMMAND]                    this text, or what COMMAND --help prints\n",
               &RunHelp},
};

}  // namespace

// One row in kSubcommands is enough for a new subcommand to be seen both here and by
// FindSubcommand. std::array deduces its length from the rows, so no count has to be kept in step,
// as long as each row is written out as a Subcommand. Their order matters to text built from them:
// redo and history have empty usage because the undo row just before them names all three.
std::span<const Subcommand> Subcommands()
{
    // The array converts to a span, which is a pointer and a length. The array has static storage,
    // so the span and the rows reached through it can be kept until the program ends.
    return kSubcommands;
}

// The name has to match exactly, letter case included: "mark" finds the mark row and not markers,
// while "Mark" or "mar" finds nothing. A caller has to test for null before it uses the row.
const Subcommand* FindSubcommand(const std::string& name)
{
    // Walks the rows from the top and stops at the first match, so a second row with the same name
    // could never be reached and names have to stay unique. The walk needs no sorting, which
    // leaves the rows free to follow the usage order. As name is a std::string, == compares
    // characters; two char pointers would be compared by address.
    const auto found = std::find_if(kSubcommands.begin(), kSubcommands.end(),
                                    [&name](const Subcommand& command) { return name == command.name; });
    // The end iterator refers to no row and must not be dereferenced, hence the test first. The
    // pointer returned refers to the row inside kSubcommands, so the caller does not own it and
    // must not delete it.
    return found == kSubcommands.end() ? nullptr : &*found;
}

}  // namespace plix
