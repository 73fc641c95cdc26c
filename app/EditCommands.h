#pragma once

#include "historyview/HistoryWalk.h"
#include "session/MovieObserver.h"
#include "session/SelectionMemory.h"

#include <QObject>
#include <QPointer>

namespace plix {

class FilePicker;
class FrameSelection;
class MovieSession;
class Prompter;
class frmHistory;
struct MainControls;

// The Edit menu: Undo and Redo of the open movie's history, each naming the
// step it would take back or make again and putting the selection back as
// it was on that side of the step, and History..., the box that lists every
// step and goes to any of them the same way, or saves one as a movie.
class EditCommands : public QObject, private MovieObserver {
    Q_OBJECT

public:
    EditCommands(const MainControls& controls, MovieSession& session, FrameSelection& selection,
                 Prompter& prompter, FilePicker& picker);
    ~EditCommands() override;

    // Takes the movie to step `number` as the History box's Go to does.
    void GoTo(std::uint64_t number);

private:
    void OnUndoClick();
    void OnRedoClick();
    void OnHistoryClick();
    // Undo and Redo that put the selection back, as every walk takes them.
    StepCalls Calls();
    void MovieChanged(const ChangeNotice& notice) override;
    void HistoryChanged() override;

    const MainControls& m_controls;
    MovieSession& m_session;
    SelectionMemory m_memory;
    Prompter& m_prompter;
    FilePicker& m_picker;
    QPointer<frmHistory> m_history;
};

}  // namespace plix
