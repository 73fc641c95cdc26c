#pragma once

#include "fileio/Result.h"

#include <string>

class QUrl;

namespace plix {

class FileChannels;
class frmInputEdit;

// What a file is by its first four bytes: the "Plix" signature of a movie,
// the "RZK?" of a pattern file, or neither.
enum class FileKind { Movie, Pattern, Neither };
Result<FileKind> DetectFileKind(FileChannels& channels, int channel, const std::string& path);

// Opens a file named on the command line or dropped on the window as if it
// had been chosen: a movie as Open opens it, a pattern file as Load Pattern
// loads it. A file that is neither, or cannot be read, gets the message the
// chooser's path would give; the window stays as it was. A relative path is
// taken from the working folder.
void OpenNamedFile(frmInputEdit& window, const std::string& path);

// The file a local file URL (a drop's) names, as bytes: each percent-escape
// decoded to its byte, so a name that is not UTF-8 comes back as it is,
// which QUrl::toLocalFile cannot give. Empty for a URL of another scheme.
std::string LocalFilePath(const QUrl& url);

}  // namespace plix
