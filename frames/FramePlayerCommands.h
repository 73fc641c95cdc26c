#pragma once

#include "session/FrameSelection.h"
#include "session/MovieObserver.h"

#include <QObject>
#include <vector>

class QAction;
class QWidget;

namespace plix {

class MovieSession;

// The byte items of the Frames window's View menu: one a byte, named after
// whose input it holds ("Byte &1: player 1"; Alt+1, Alt+2, Alt+3), checked
// while the byte is ticked. Choosing one, or clicking a band over its
// columns, ticks or unticks that byte in the selection, and so in the main
// window's Byte boxes too. The columns of an unticked byte are locked
// (LockedBytes).
class FramePlayerCommands : public QObject, private MovieObserver, private FrameSelection::Listener {
    Q_OBJECT

public:
    FramePlayerCommands(MovieSession& session, FrameSelection& selection, QWidget& window);
    ~FramePlayerCommands() override;

    // In the order the menu shows them: bytes 1, 2 and 3.
    const std::vector<QAction*>& Actions() const { return m_actions; }

    // Ticks byte `byte` (0-based) when it is not, else unticks it.
    void Toggle(int byte);

private:
    void ShowSelection();

    void MovieOpened() override;
    void MovieClosed() override;
    void MovieChanged(const ChangeNotice& notice) override;
    void SelectionChanged() override;

    MovieSession& m_session;
    FrameSelection& m_selection;
    std::vector<QAction*> m_actions;
};

}  // namespace plix
