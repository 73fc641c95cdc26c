#pragma once

#include "lookup/FrameFind.h"

#include <QObject>
#include <optional>
#include <vector>

class QAction;
class QLabel;
class QWidget;

namespace plix {

class FrameGrid;
class MovieSession;
class Prompter;
class frmFind;

// The Frames window's Search menu: Find... asks what to find and finds it
// from the focused frame on; Find Next and Find Previous repeat it after or
// before the focused frame. A search goes on from the other end of the
// movie; the frame found is focused, selected and shown as Go to frame
// shows one, and `line` says what was found (and that it went on from the
// other end). Nothing found is a message, and nothing moves.
class FrameFindCommands : public QObject {
    Q_OBJECT

public:
    // A long search shows its progress over `window`.
    FrameFindCommands(MovieSession& session, Prompter& prompter, FrameGrid& grid, QLabel& line,
                      QWidget& window);

    // In the order the menu shows them.
    const std::vector<QAction*>& Actions() const { return m_actions; }
    frmFind& FindBox() { return *m_box; }

private:
    void OnFindClick();
    void OnFindNextClick();
    void OnFindPreviousClick();
    void OnFindConfirmed();
    // Searches from after (or before) frame `from`.
    void Search(std::int32_t from, FindDirection direction);

    MovieSession& m_session;
    Prompter& m_prompter;
    FrameGrid& m_grid;
    QLabel& m_line;
    QWidget& m_window;
    std::vector<QAction*> m_actions;
    frmFind* m_box = nullptr;
    // What the last Find asked for, which Find Next and Find Previous repeat.
    std::optional<FindTarget> m_target;
};

}  // namespace plix
