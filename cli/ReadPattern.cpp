/*
 * Opens a pattern file for shared reading, reads its body and closes the channel again; an empty
 * result means one of the first two failed.
 */
#include "cli/ReadPattern.h"

#include "acquire/FileAcquisition.h"
#include "cli/CliPrompter.h"
#include "fileio/FileChannels.h"
#include "patfile/PatternLoad.h"

namespace plix {
namespace {

constexpr int kPatternReadChannel = 2;

}  // namespace

std::optional<PatternFile::Body> ReadPattern(FileChannels& channels, CliPrompter& prompter,
                                             const std::string& path)
{
    if (!FileAcquisition(channels, prompter).Open(path, kPatternReadChannel, OpenAccess::SharedRead))
        return std::nullopt;
    PatternFile file(channels, kPatternReadChannel);
    // Kept in a local so that the channel is closed whether or not the read worked, as the
    // caller's `channels` lives on.
    std::optional<PatternFile::Body> body = ReadPatternFile(file, prompter);
    (void)channels.Close(kPatternReadChannel);
    return body;
}

}  // namespace plix
