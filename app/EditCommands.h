#pragma once

#include "movie/MovieObserver.h"

#include <QObject>

namespace plix {

class MovieSession;
struct MainControls;

// The Edit menu: Undo and Redo of the open movie's history, each naming the
// step it would take back or make again.
class EditCommands : public QObject, private MovieObserver {
    Q_OBJECT

public:
    EditCommands(const MainControls& controls, MovieSession& session);
    ~EditCommands() override;

private:
    void OnUndoClick();
    void OnRedoClick();
    void HistoryChanged() override;

    const MainControls& m_controls;
    MovieSession& m_session;
};

}  // namespace plix
