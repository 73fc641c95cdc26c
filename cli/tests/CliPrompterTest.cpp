// The batch tool's refusal of an unfinished change names the command that
// settles it, the movie in it as a shell would need it typed.
#include "cli/CliPrompter.h"

#include "session/MovieMessages.h"

#include <gtest/gtest.h>

#include <sstream>

namespace plix {
namespace {

// Checks how the command named in an unfinished-change message spells the movie, from a plain name
// to names with quotes, a dollar sign or a leading dash. The helper lets a CliPrompter write its
// message to a string stream and cuts out the command between the quotation marks; the table test
// compares that with the expected shell word set into a recover command.
std::string RecoverCommandFor(const std::string& movie)
{
    std::ostringstream err;
    CliPrompter prompter(err, movie);
    prompter.ShowMessage(MovieMessages::kUnfinishedTitle, "Cut short.");
    const std::string line = err.str();
    const std::string start = "run \"";
    const std::size_t at = line.find(start);
    // The end is found by the whole closing text, because a movie name may hold a double quote
    // itself, as a\b"c.pxr does, and stopping at the next quote would cut the command short.
    const std::size_t end = line.find("\" (or --keep) first.\n");
    // Handing back the whole message makes the failed comparison show what was printed.
    if (at == std::string::npos || end == std::string::npos) return "no command in: " + line;
    return line.substr(at + start.size(), end - at - start.size());
}

TEST(CliPrompter, TheRecoverCommandQuotesTheMovieOnlyWhereAShellNeedsIt)
{
    const struct {
        const char* why;
        std::string movie;
        std::string word;
    } cases[] = {
        {"a plain relative name stays as typed", "run.pxr", "run.pxr"},
        {"a plain path keeps its punctuation", "/home/u/tas_1-2,v3+x:y=z@w%.pxr",
         "/home/u/tas_1-2,v3+x:y=z@w%.pxr"},
        {"a space is quoted", "my run.pxr", "'my run.pxr'"},
        {"a quote is closed, escaped and opened again", "it's.pxr", "'it'\\''s.pxr'"},
        {"a dollar sign is not expanded", "$HOME.pxr", "'$HOME.pxr'"},
        {"a leading tilde is not expanded", "~/run.pxr", "'~/run.pxr'"},
        {"globs and separators are quoted", "a*b?;c&d|e.pxr", "'a*b?;c&d|e.pxr'"},
        {"a backslash and a double quote are quoted", "a\\b\"c.pxr", "'a\\b\"c.pxr'"},
        {"a leading dash would be an option", "-x.pxr", "./-x.pxr"},
        {"and is quoted when it needs it too", "-x y.pxr", "'./-x y.pxr'"},
        {"bytes that are not UTF-8 stay as they are", "caf\xe9.pxr", "'caf\xe9.pxr'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(RecoverCommandFor(c.movie), "plix-tindrel-cli recover " + c.word + " --restore");
    }
}

}  // namespace
}  // namespace plix
