#pragma once

#include "changes/ButtonCycle.h"
#include "session/FrameSelection.h"
#include "session/MovieObserver.h"

#include <QObject>
#include <optional>
#include <vector>

class QAction;
class QLabel;
class QWidget;

namespace plix {

class FrameGrid;
class MovieSession;
class frmAutofire;

// Autofire... in the Frames window: asks for a pattern of held and released
// frames and writes it into the column of the keyboard's cell over the
// highlighted frames, as one step. The pattern is kept while the window
// lives, and a drag with Ctrl+Shift paints it too. Disabled while no frame
// of the movie is highlighted.
class FrameAutofireCommands : public QObject, private MovieObserver, private FrameSelection::Listener {
    Q_OBJECT

public:
    // Long changes show their progress over `window`; `written` is the line
    // that says a locked column was left alone.
    FrameAutofireCommands(MovieSession& session, FrameSelection& selection, FrameGrid& grid, QLabel& written,
                          QWidget& window);
    ~FrameAutofireCommands() override;

    const std::vector<QAction*>& Actions() const { return m_actions; }
    frmAutofire& Box() { return *m_box; }
    const AutofirePattern& Pattern() const { return m_pattern; }

signals:
    // The highlighted frames ran past the end of the movie: `pastTheEnd` were left out.
    void LeftPastTheEnd(const FrameSpan& pastTheEnd);

private:
    void UpdateEnabled();
    void OnAutofireClick();
    void OnPatternConfirmed(const AutofirePattern& pattern);

    void MovieOpened() override;
    void MovieClosed() override;
    void MovieChanged(const ChangeNotice& notice) override;
    void SelectionChanged() override;

    MovieSession& m_session;
    FrameSelection& m_selection;
    FrameGrid& m_grid;
    QLabel& m_written;
    QWidget& m_window;
    std::vector<QAction*> m_actions;
    frmAutofire* m_box = nullptr;
    AutofirePattern m_pattern;
};

}  // namespace plix
