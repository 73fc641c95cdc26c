/*
 * Settles an unfinished change simply by opening the movie with the answer prepared: the prompter
 * gives it when the session asks, and no separate repair call is made.
 */
#include "cli/RecoverCommand.h"

#include "cli/CliPrompter.h"
#include "cli/CommandLine.h"
#include "cli/ExitStatus.h"
#include "cli/OpenedMovie.h"

namespace plix {

int RunRecover(const CommandContext& context, const QStringList& arguments)
{
    CommandLine line("recover", "MOVIE --restore|--keep",
                     "Settles a change that was cut short (the window asks about it when it opens\n"
                     "the movie): --restore puts those frames back as they were before it, --keep\n"
                     "leaves them as they are.");
    line.Flag("restore", "Restores the movie as it was before the unfinished change.");
    line.Flag("keep", "Keeps the movie as it is and forgets the unfinished change.");
    int status = 0;
    const auto given = line.Parse(arguments, 1, context.out, context.err, status);
    if (!given) return status;
    // Equal values mean both or neither were given; exactly one is needed.
    if (line.IsSet("restore") == line.IsSet("keep"))
        return line.Fail(context.err, "give one of --restore and --keep");
    OpenedMovie movie(context, FromArgument(given->at(0)));
    movie.session.SetProgress(context.progress);
    // Overrides what the OpenedMovie constructor set. This and the answer have to be in place
    // before Open, which is where the question comes up.
    movie.session.SetAskAboutUnfinished(true);
    movie.session.SetAskWhenWhole(true);
    movie.prompter.AnswerUnfinished(line.IsSet("restore"));
    if (!movie.Open()) return ExitStatus::kRefused;
    // Not having been asked means there was no unfinished change to settle, which still counts as
    // success.
    if (!movie.prompter.AskedAboutUnfinished()) context.out << "Nothing to recover\n";
    return ExitStatus::kDone;
}

}  // namespace plix
