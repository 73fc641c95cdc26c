#pragma once

#include "common/Prompter.h"

#include <optional>
#include <ostream>
#include <string>
#include <utility>

namespace plix {

// The batch tool's answers to what the logic would ask a person. No one is
// there to answer, so each question has a fixed rule:
//   - the format warning: Yes, when the run is the format command itself;
//   - a change the undo history cannot keep ("too large to keep for undo",
//     "cannot be kept for undo (Error N)"): No, unless --force was given;
//   - "Unfinished change": the answer recover was given (--restore is Yes);
//   - anything else (a change that would drop a bookmarked state's steps): No.
// Every message, and every question answered No, goes to `err` as
// "plix-tindrel-cli: FILE: " and its text on one line, FILE the file it is
// about as the command line named it ("" when the name is empty). Where
// the window names a file error code the line adds the system's words for
// it, where it names a file it could not open the kind of file that was
// there (a directory, no regular file), and where a step cannot be kept for
// undo the state folder; a control byte shows as \xHH.
class CliPrompter : public Prompter {
public:
    static constexpr char kPrefix[] = "plix-tindrel-cli: ";

    CliPrompter(std::ostream& err, std::string file) : m_err(err), m_file(std::move(file)) {}

    // The messages from now on are about `file` (a pattern file read for a movie).
    void AboutFile(std::string file) { m_file = std::move(file); }

    // Where the undo histories are kept, named when a step cannot be kept there.
    void KeepsStepsIn(std::string stateFolder) { m_stateFolder = std::move(stateFolder); }

    void AgreeToFormatChange() { m_formatAgreed = true; }
    void GoOnWithoutUndo() { m_withoutUndo = true; }
    void AnswerUnfinished(bool restore) { m_restore = restore; }

    // Whether the unfinished-change question was asked in this run.
    bool AskedAboutUnfinished() const { return m_askedUnfinished; }

    void ShowMessage(const std::string& title, const std::string& text) override;
    // Answers by the rules above; whatever the default, no one is there to press Enter.
    bool AskYesNo(const std::string& title, const std::string& text, Default byDefault) override;

    // "plix-tindrel-cli: FILE: " and `text`, its "\r\n" breaks as blanks,
    // with the reasons above.
    void Error(const std::string& text);

private:
    // `text` naming the state folder, when it says that a step cannot be kept there.
    std::string WhereStepsAreKept(const std::string& text) const;

    std::ostream& m_err;
    std::string m_file;
    std::string m_stateFolder;
    bool m_formatAgreed = false;
    bool m_withoutUndo = false;
    std::optional<bool> m_restore;
    bool m_askedUnfinished = false;
};

}  // namespace plix
