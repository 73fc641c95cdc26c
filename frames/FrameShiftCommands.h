#pragma once

#include "session/FrameSelection.h"
#include "session/MovieObserver.h"
#include "session/MovieSession.h"

#include <QObject>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QAction;
class QWidget;

namespace plix {

class Prompter;
class frmCloneTimes;
class frmInsertFrames;

// The Frames window's commands that move frames, on the frames of the movie
// the selection covers, each one undoable step the session makes: Insert
// Blank Frames (as many as are selected, before them), Insert Number of
// Frames (as many as the box is told), Clone Frames (a copy right after
// them), Clone Frames Number of Times (as many copies as the box is told,
// one step), Delete Frames and Truncate Movie (every frame after them). After a
// change the selection covers what it inserted, or the frame after what it
// removed. Disabled while no frame of the movie is selected; Truncate also
// while no frame follows the selection. Then the same Insert, Clone and
// Delete for the ticked bytes alone, their items saying whose input they
// move, disabled too while no byte or every byte is ticked (the commands
// above then do the job).
class FrameShiftCommands : public QObject, private MovieObserver, private FrameSelection::Listener {
    Q_OBJECT

public:
    // Long changes show their progress over `window`.
    FrameShiftCommands(MovieSession& session, Prompter& prompter, FrameSelection& selection, QWidget& window);
    ~FrameShiftCommands() override;

    // In the order the menus show them.
    const std::vector<QAction*>& Actions() const { return m_actions; }
    frmInsertFrames& InsertBox() { return *m_insertBox; }
    frmCloneTimes& CloneTimesBox() { return *m_cloneTimesBox; }

signals:
    // A command made on the frames of a range that ran past the end of the
    // movie left out `pastTheEnd`.
    void LeftPastTheEnd(const FrameSpan& pastTheEnd);

private:
    // Makes the change, then selects what it made, or `select` when given;
    // `onTheRange` when it works on every selected frame, not just the first.
    void Run(const std::function<MovieSession::Outcome()>& change, bool onTheRange,
             std::optional<FrameSpan> select = std::nullopt);
    void UpdateEnabled();
    // Whether some bytes are ticked and some not: what the ticked-byte commands need.
    bool SomeBytesTicked() const;

    void OnInsertFramesClick();
    void OnInsertNumberClick();
    void OnInsertCountConfirmed(const QString& text);
    void OnCloneFramesClick();
    void OnCloneTimesClick();
    void OnCloneTimesConfirmed(const QString& text);
    void OnDeleteFramesClick();
    void OnTruncateClick();
    void OnInsertForBytesClick();
    void OnCloneForBytesClick();
    void OnDeleteForBytesClick();

    void MovieOpened() override;
    void MovieClosed() override;
    void MovieChanged(const ChangeNotice& notice) override;
    void SelectionChanged() override;

    MovieSession& m_session;
    Prompter& m_prompter;
    FrameSelection& m_selection;
    QWidget& m_window;
    std::vector<QAction*> m_actions;
    // The ticked-byte commands among them, and their captions before the players.
    std::vector<std::pair<QAction*, QString>> m_forBytes;
    QAction* m_truncate = nullptr;
    frmInsertFrames* m_insertBox = nullptr;
    frmCloneTimes* m_cloneTimesBox = nullptr;
    // What the change under way made, once it was made whole.
    std::optional<ChangeMetrics> m_made;
};

}  // namespace plix
