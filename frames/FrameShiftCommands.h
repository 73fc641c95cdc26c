#pragma once

#include "session/FrameSelection.h"
#include "session/MovieObserver.h"
#include "session/MovieSession.h"

#include <QObject>
#include <functional>
#include <optional>
#include <vector>

class QAction;
class QWidget;

namespace plix {

class Prompter;
class frmInsertFrames;

// The Frames window's commands that move frames, on the frames of the movie
// the selection covers, each one undoable step the session makes: Insert
// Blank Frames (as many as are selected, before them), Insert Number of
// Frames (as many as the box is told), Clone Frames (a copy right after
// them), Delete Frames and Truncate Movie (every frame after them). After a
// change the selection covers what it inserted, or the frame after what it
// removed. Disabled while no frame of the movie is selected; Truncate also
// while no frame follows the selection.
class FrameShiftCommands : public QObject, private MovieObserver, private FrameSelection::Listener {
    Q_OBJECT

public:
    // Long changes show their progress over `window`.
    FrameShiftCommands(MovieSession& session, Prompter& prompter, FrameSelection& selection, QWidget& window);
    ~FrameShiftCommands() override;

    // In the order the menus show them.
    const std::vector<QAction*>& Actions() const { return m_actions; }
    frmInsertFrames& InsertBox() { return *m_insertBox; }

signals:
    // A command made on the frames of a range that ran past the end of the
    // movie left out `pastTheEnd`.
    void LeftPastTheEnd(const FrameSpan& pastTheEnd);

private:
    std::optional<FrameSpan> Selected() const;
    // Makes the change, then selects what it made; `onTheRange` when it
    // works on every selected frame, not just the first.
    void Run(const std::function<MovieSession::Outcome()>& change, bool onTheRange);
    void UpdateEnabled();

    void OnInsertFramesClick();
    void OnInsertNumberClick();
    void OnInsertCountConfirmed(const QString& text);
    void OnCloneFramesClick();
    void OnDeleteFramesClick();
    void OnTruncateClick();

    void MovieOpened() override;
    void MovieClosed() override;
    void MovieChanged(const ChangeNotice& notice) override;
    void SelectionChanged() override;

    MovieSession& m_session;
    Prompter& m_prompter;
    FrameSelection& m_selection;
    QWidget& m_window;
    std::vector<QAction*> m_actions;
    QAction* m_truncate = nullptr;
    frmInsertFrames* m_insertBox = nullptr;
    // What the change under way made, once it was made whole.
    std::optional<ChangeMetrics> m_made;
};

}  // namespace plix
