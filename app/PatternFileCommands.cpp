#include "app/PatternFileCommands.h"

#include "acquire/FileAcquisition.h"
#include "app/frmInputEdit.h"
#include "common/MessageTitles.h"
#include "common/Prompter.h"
#include "dialogs/FilePicker.h"
#include "fileio/FileChannels.h"
#include "patfile/PatternFile.h"
#include "patfile/PatternLoad.h"
#include "patfile/PatternMessages.h"

#include <utility>

namespace plix {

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
    LoadAcquired();
}

void PatternFileCommands::LoadPatternPath(const std::string& path)
{
    if (!FileAcquisition(m_window.Channels(), m_window.Prompts())
             .Open(path, kLoadChannel, OpenAccess::SharedRead))
        return;
    LoadAcquired();
}

void PatternFileCommands::LoadAcquired()
{
    LoadOpenFile();
    // A reading channel has nothing to lose when its close fails; the channel
    // is released either way.
    (void)m_window.Channels().Close(kLoadChannel);
}

void PatternFileCommands::LoadOpenFile()
{
    PatternFile file(m_window.Channels(), kLoadChannel);
    const std::optional<PatternFile::Body> read = ReadPatternFile(file, m_window.Prompts());
    if (!read) return;

    PatternEditor& editor = m_window.Editor();
    switch (DecidePatternFormat(*read, editor.Is3Player(), m_movieOpen(), m_window.Prompts())) {
        case PatternFormatStep::LoadNothing:
            return;
        case PatternFormatStep::SwitchMovie:
            // The rows are loaded whatever the change does: switched, declined or failed.
            m_switchFormat(read->ThreePlayer());
            break;
        case PatternFormatStep::SetWindow:
            editor.Set3Player(read->ThreePlayer());
            m_window.ApplyFormat();
            break;
        case PatternFormatStep::Keep:
            break;
    }
    editor.SetCells(read->Cells());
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
        m_window.Prompts().ShowMessage(MessageTitles::kFileIoError, PatternMessages::kWriteErrorText);
}

}  // namespace plix
