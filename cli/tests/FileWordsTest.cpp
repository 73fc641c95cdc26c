// Where the batch tool puts the reason for a code in the window's words.
#include "cli/FileWords.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace plix {
namespace {

// Checks two text functions without starting a process. One puts the reason for an error code at
// the end of the clause that names it, which the table tries with parentheses, semicolons, colons,
// dotted file names, unknown codes and two codes in one text. The other turns control bytes into
// \x escapes and leaves the rest, UTF-8 included, as it was.
TEST(FileWords, TheReasonEndsTheClauseThatNamesTheCode)
{
    const struct {
        const char* why;
        std::string text;
        std::string said;
    } cases[] = {
        {"at the end", "Error 61 when writing to the file",
         "Error 61 when writing to the file: no space left on device"},
        {"inside parentheses", "This change cannot be kept for undo (Error 61). Change the movie anyway?",
         "This change cannot be kept for undo (Error 61: no space left on device). Change the movie anyway?"},
        {"before a semicolon, past the dots of a name",
         "Error 75 when writing the markers file a.pxr.markers; the movie was left as it was.",
         "Error 75 when writing the markers file a.pxr.markers: permission denied; the movie was left as it "
         "was."},
        {"the opening's code with its number sign", "Error # 105 when opening the file",
         "Error # 105 when opening the file: too many levels of symbolic links"},
        {"after a colon of the window's",
         "it could not be synced to the disk: Error 101 when writing to the file",
         "it could not be synced to the disk: Error 101 when writing to the file: input/output error"},
        {"a code no table row has", "Error 1000 when trying to read file",
         "Error 1000 when trying to read file"},
        {"a reason already given is not given twice", "(Error 61: no space left on device here)",
         "(Error 61: no space left on device here)"},
        {"the word without a number", "Error when writing", "Error when writing"},
        {"two codes", "Error 61; then Error 101.",
         "Error 61: no space left on device; then Error 101: "
         "input/output error."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(FileWords::WithCodeReasons(c.text), c.said);
    }
    // A code past the table is its errno's.
    std::string words = std::strerror(EROFS);
    // The reasons begin with a small letter because they follow a colon, while strerror may begin
    // with a capital. The code is 1000 plus the errno, which is why plain 1000, errno 0, gets no
    // reason in the table above.
    words[0] = static_cast<char>(std::tolower(words[0]));
    EXPECT_EQ(FileWords::CodeReason(1000 + EROFS), words);
}

TEST(FileWords, ControlBytesAreEscapedAndEverythingElseKept)
{
    // The ten bytes include tab, 0x1f and 0x7f, which are escaped, and the two bytes of a UTF-8
    // letter, which are not.
    EXPECT_EQ(FileWords::EscapeControls(std::string("a\x01|\t\x1f\x7f\xc3\xa9 ~", 10)),
              "a\\x01|\\x09\\x1f\\x7f\xc3\xa9 ~");
    // The length is given because a string built from the bare literal would end before the zero
    // byte and be empty.
    EXPECT_EQ(FileWords::EscapeControls(std::string("\0", 1)), "\\x00");
}

}  // namespace
}  // namespace plix
