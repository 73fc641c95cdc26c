#pragma once

#include <string>
#include <string_view>

// What the batch tool adds to the window's words about a file: the reason,
// since a script's reader sees only a line and cannot look at the disk as
// it was.
namespace plix::FileWords {

// The file name as a message shows it: "" for an empty one, which would
// otherwise leave nothing between the colons.
std::string ShownName(const std::string& name);

// What the command line named, as far as its kind decides what it can be:
// Missing also when it cannot be looked at.
enum class FileKind { EmptyName, Missing, Directory, Regular, Other };
FileKind KindOf(const std::string& name);

// Why the file the command line named cannot be a movie or a pattern by its
// kind alone: "the name is empty", "is a directory", "is not a regular
// file" (a device, a socket, a pipe where the command changes the file);
// empty for a regular file, a missing one and one that cannot be looked at.
std::string KindProblem(const std::string& name);

// The system's words for `errnoValue`, lower case: "no such file or directory".
std::string SystemReason(int errnoValue);

// The system's words for a file error code, lower case ("no space left on
// device" for 61); empty for the codes whose message already says it in
// words ("File not found") and for none.
std::string CodeReason(int code);

// `text` with the reason after each "Error N" (or "Error # N") it holds,
// where the clause it ends stops: "Error 61 when writing to the file: no
// space left on device", "(Error 61: no space left on device)".
std::string WithCodeReasons(const std::string& text);

// `text` with every control byte (below 0x20, and 0x7F) as \xHH, so that a
// line of a message stays one line and shows what was there.
std::string EscapeControls(std::string_view text);

}  // namespace plix::FileWords
