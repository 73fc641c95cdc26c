#pragma once

#include "patfile/PatternFile.h"

#include <optional>
#include <string>

namespace plix {

class CliPrompter;
class FileChannels;

// The pattern file at `path`, read as Load Pattern reads it, on the window's
// load channel; nullopt after the message.
std::optional<PatternFile::Body> ReadPattern(FileChannels& channels, CliPrompter& prompter,
                                             const std::string& path);

}  // namespace plix
