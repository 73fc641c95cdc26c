#pragma once

#include "movie/MovieObserver.h"
#include "movie/SelectionMemory.h"

#include <QObject>

namespace plix {

class FrameSelection;
class MovieSession;
struct MainControls;

// The Edit menu: Undo and Redo of the open movie's history, each naming the
// step it would take back or make again and putting the selection back as
// it was on that side of the step.
class EditCommands : public QObject, private MovieObserver {
    Q_OBJECT

public:
    EditCommands(const MainControls& controls, MovieSession& session, FrameSelection& selection);
    ~EditCommands() override;

private:
    void OnUndoClick();
    void OnRedoClick();
    void MovieChanged(const ChangeNotice& notice) override;
    void HistoryChanged() override;

    const MainControls& m_controls;
    MovieSession& m_session;
    SelectionMemory m_memory;
};

}  // namespace plix
