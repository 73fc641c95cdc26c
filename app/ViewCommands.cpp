#include "app/ViewCommands.h"

#include "app/MainControls.h"
#include "dialogs/FilePicker.h"
#include "frames/frmFrames.h"
#include "pattern/PatternEditor.h"
#include "session/MovieSession.h"

#include <QAction>
#include <QShortcut>

namespace plix {

ViewCommands::ViewCommands(const MainControls& controls, MovieSession& session, FrameSelection& selection,
                           Prompter& prompter, FilePicker& picker, const PatternEditor& editor,
                           std::function<void(std::uint64_t)> goToStep, QWidget& mainWindow)
    : m_controls(controls),
      m_session(session),
      m_selection(selection),
      m_prompter(prompter),
      m_picker(picker),
      m_editor(editor),
      m_goToStep(std::move(goToStep)),
      m_mainWindow(mainWindow)
{
    connect(controls.mnuFrames, &QAction::triggered, this, &ViewCommands::OnFramesClick);
}

ViewCommands::~ViewCommands()
{
    // The window follows the session, which goes before the main window's children do.
    delete m_frames.data();
}

frmFrames* ViewCommands::Frames() const
{
    return m_frames.data();
}

void ViewCommands::PatternChanged()
{
    if (m_frames) m_frames->PatternChanged();
}

void ViewCommands::OnFramesClick()
{
    // After a failure closed the movie the window stays in its movie state;
    // the Frames window then shows none.
    if (!m_frames) {
        FramesLinks links;
        links.session = &m_session;
        links.prompter = &m_prompter;
        links.selection = &m_selection;
        links.patternBytes = [this] { return BuildFrameBytes(m_editor.Cells()); };
        links.undo = m_controls.mnuUndo;
        links.redo = m_controls.mnuRedo;
        links.history = m_controls.mnuHistory;
        links.goToStep = m_goToStep;
        links.pickMovie = [this](FileChannels& channels, int channel, const std::string& folder) {
            FileRequest request;
            request.channel = channel;
            request.folder = folder;
            request.caption = "Compare with PXR file";
            // Only looked at: a movie another program holds can be compared with too.
            request.access = OpenAccess::SharedRead;
            return m_picker.PickFile(request, channels);
        };
        m_frames = new frmFrames(std::move(links), m_mainWindow);
        // Ctrl+F goes there from the main window; F6 comes back.
        auto* back = new QShortcut(QKeySequence(Qt::Key_F6), m_frames);
        back->setContext(Qt::WindowShortcut);
        connect(back, &QShortcut::activated, this, [this] {
            m_mainWindow.raise();
            m_mainWindow.activateWindow();
        });
    }
    m_frames->show();
    m_frames->raise();
    m_frames->activateWindow();
}

}  // namespace plix
