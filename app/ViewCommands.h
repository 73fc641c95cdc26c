#pragma once

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>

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
    // `picker` chooses the movie the Frames window compares with; `goToStep`
    // takes the movie to a step as the History box does (its bookmarks).
    ViewCommands(const MainControls& controls, MovieSession& session, FrameSelection& selection,
                 Prompter& prompter, FilePicker& picker, const PatternEditor& editor,
                 std::function<void(std::uint64_t)> goToStep, QWidget& mainWindow);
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
    std::function<void(std::uint64_t)> m_goToStep;
    QWidget& m_mainWindow;
    QPointer<frmFrames> m_frames;
};

}  // namespace plix
