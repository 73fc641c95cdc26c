#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace plix {

class FilePicker;
class FrameSelection;
class MovieSession;
class PatternEditor;
class Prompter;
class frmFrames;
struct MainControls;

// The View menu: Frames opens the Frames window of the open movie, made the
// first time it is asked for and kept (hidden) after it is closed. The movie
// commands enable the item with the rest of the movie state.
class ViewCommands : public QObject {
    Q_OBJECT

public:
    // `picker` chooses the movie the Frames window compares with.
    ViewCommands(const MainControls& controls, MovieSession& session, FrameSelection& selection,
                 Prompter& prompter, FilePicker& picker, const PatternEditor& editor, QWidget& mainWindow);
    ~ViewCommands() override;

    // Null until Frames was first chosen.
    frmFrames* Frames() const;
    // The pattern changed: the Frames window's preview follows.
    void PatternChanged();

private:
    void OnFramesClick();

    const MainControls& m_controls;
    MovieSession& m_session;
    FrameSelection& m_selection;
    Prompter& m_prompter;
    FilePicker& m_picker;
    const PatternEditor& m_editor;
    QWidget& m_mainWindow;
    QPointer<frmFrames> m_frames;
};

}  // namespace plix
