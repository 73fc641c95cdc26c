#include "app/PatternFileCommands.h"

#include "app/frmInputEdit.h"
#include "common/MessageTitles.h"
#include "common/NumberText.h"
#include "common/Prompter.h"
#include "dialogs/FilePicker.h"
#include "fileio/FileChannels.h"
#include "patfile/PatternFile.h"

#include <utility>

namespace plix {
namespace {

std::string FormatQuestion(std::uint8_t formatByte)
{
    return "This pattern is for use with " + TrimmedNumberText(formatByte + 2) +
           "-player format.\r\nDo you want to change to this format?";
}

void ShowReadError(Prompter& prompter)
{
    prompter.ShowMessage(MessageTitles::kFileIoError, "Error reading from file");
}

}  // namespace

PatternFileCommands::PatternFileCommands(frmInputEdit& window, std::function<bool()> movieOpen,
                                         std::function<void(bool to3Player)> switchFormat)
    : m_window(window), m_movieOpen(std::move(movieOpen)), m_switchFormat(std::move(switchFormat))
{
}

void PatternFileCommands::Load()
{
    // Loading only reads, so a pattern the user may not write still loads.
    const FileRequest request{kLoadChannel, "Open PAT file", "*.pat", "&Open", OpenAccess::SharedRead};
    if (m_window.Picker().PickFile(request, m_window.Channels()).empty()) return;
    LoadOpenFile();
    // A reading channel has nothing to lose when its close fails; the channel
    // is released either way.
    (void)m_window.Channels().Close(kLoadChannel);
}

void PatternFileCommands::LoadOpenFile()
{
    Prompter& prompter = m_window.Prompts();
    PatternFile file(m_window.Channels(), kLoadChannel);
    const Result<bool> signature = file.HasPatternSignature();
    if (!signature) {
        ShowReadError(prompter);
        return;
    }
    if (!signature.Value()) {
        prompter.ShowMessage(MessageTitles::kInvalidFile, "File is not a valid Plix PAT file");
        return;
    }
    // The whole body is read before the format is decided, so a failed read or
    // a truncated file leaves the pattern, the format and the movie alone.
    const auto body = file.ReadBody();
    if (!body || !body.Value()) {
        ShowReadError(prompter);
        return;
    }
    const PatternFile::Body& read = *body.Value();

    PatternEditor& editor = m_window.Editor();
    if (read.ThreePlayer() != editor.Is3Player()) {
        if (m_movieOpen()) {
            if (!prompter.AskYesNo("Inconsistent format", FormatQuestion(read.formatByte))) return;
            // The rows are loaded whatever the change does: switched,
            // declined or failed.
            m_switchFormat(read.ThreePlayer());
        } else {
            editor.Set3Player(read.ThreePlayer());
            m_window.ApplyFormat();
        }
    }
    editor.SetCells(read.Cells());
    m_window.DrawPattern();
}

void PatternFileCommands::Save()
{
    const FileRequest request{kSaveChannel, "Save PAT file", "*.pat", "&Save"};
    FileChannels& channels = m_window.Channels();
    if (m_window.Picker().PickFile(request, channels).empty()) {
        (void)channels.Close(kSaveChannel);
        return;
    }
    const PatternEditor& editor = m_window.Editor();
    const Status written = PatternFile(channels, kSaveChannel).Write(editor.Cells(), editor.Is3Player());
    // The chooser acquired a replacement: closing puts it in place only after
    // a complete write, and reports a failed sync or rename as well.
    const Status closed = channels.Close(kSaveChannel);
    if (!written || !closed)
        m_window.Prompts().ShowMessage(MessageTitles::kFileIoError, "Error writing to file");
}

}  // namespace plix
