/*
 * Holds the two decisions made when a pattern file is loaded: whether the file can be used, and
 * what its format means for the window. ReadPatternFile comes first, as its body is the input to
 * DecidePatternFormat. Neither changes the window or the movie; the caller acts on the returned
 * step.
 */
#include "patfile/PatternLoad.h"

#include "common/MessageTitles.h"
#include "common/NumberText.h"
#include "common/Prompter.h"
#include "patfile/PatternMessages.h"

namespace plix {

std::string PatternMessages::FormatQuestion(std::uint8_t formatByte)
{
    // Format byte 1 gives "3-player" and 0 gives "2-player".
    return "This pattern is for use with " + TrimmedNumberText(formatByte + 2) +
           "-player format.\r\nDo you want to change to this format?";
}

std::optional<PatternFile::Body> ReadPatternFile(PatternFile& file, Prompter& prompter)
{
    const Result<bool> signature = file.HasPatternSignature();
    if (!signature) {
        prompter.ShowMessage(MessageTitles::kFileIoError, PatternMessages::kReadErrorText);
        return std::nullopt;
    }
    if (!signature.Value()) {
        prompter.ShowMessage(MessageTitles::kInvalidFile, PatternMessages::kInvalidPatternText);
        return std::nullopt;
    }
    const auto body = file.ReadBody();
    // The first test catches a failed read and the second a truncated file; the user sees the same
    // message for both.
    if (!body || !body.Value()) {
        prompter.ShowMessage(MessageTitles::kFileIoError, PatternMessages::kReadErrorText);
        return std::nullopt;
    }
    return *body.Value();
}

PatternFormatStep DecidePatternFormat(const PatternFile::Body& body, bool window3Player, bool movieOpen,
                                      Prompter& prompter)
{
    // Equal formats need no question, even with a movie open.
    if (body.ThreePlayer() == window3Player) return PatternFormatStep::Keep;
    if (!movieOpen) return PatternFormatStep::SetWindow;
    if (!prompter.AskYesNo(PatternMessages::kInconsistentFormatTitle,
                           PatternMessages::FormatQuestion(body.formatByte), Prompter::Default::Yes))
        return PatternFormatStep::LoadNothing;
    return PatternFormatStep::SwitchMovie;
}

}  // namespace plix
