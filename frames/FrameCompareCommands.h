#pragma once

#include "frames/CompareHunks.h"
#include "lookup/FrameFind.h"
#include "lookup/MovieAlign.h"
#include "session/MovieObserver.h"

#include <QObject>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class QAction;
class QLabel;
class QWidget;

namespace plix {

class FileChannels;
class FrameGrid;
class FrameSelection;
class frmBookmarks;
class frmHistoryState;
class MovieSession;
class Prompter;

// Chooses a movie file, starting in `folder`, and opens it on a channel of
// the given channels, as the main window's file chooser does; empty when the
// person cancelled.
using MoviePicker =
    std::function<std::string(FileChannels& channels, int channel, const std::string& folder)>;

// The Frames window's comparison with another movie: Compare with Movie...
// chooses it (opened only to look: no lock, nothing written), the two are
// aligned as diff aligns lines and the grid marks the open movie's inserted
// and changed frames and where the other's are missing, Next and Previous
// Difference go from the focused frame to the next or previous place and
// highlight it (on from the other end, as Find does), Take From Other Movie
// makes the hunks the highlight touches what the other movie has there, and
// `countLine` says how many places and frames differ. The movies are aligned
// in the background, read in blocks straight from both files, and again
// after every change to the open movie. It ends with Stop Comparing, when
// the movie closes or when the window does. Compare with History State...
// compares the same way with a state of the open movie's own history,
// written to a temporary folder for as long as the comparison lasts and
// named by its step ("step 12"); Compare with Bookmark... the same with the
// state a bookmark chosen from a list names (`bookmark "start"`), there
// while the movie has a bookmark.
class FrameCompareCommands : public QObject, private MovieObserver {
    Q_OBJECT

public:
    FrameCompareCommands(MovieSession& session, Prompter& prompter, FrameSelection& selection,
                         MoviePicker picker, FrameGrid& grid, QLabel& foundLine, QLabel& countLine,
                         QWidget& window);
    ~FrameCompareCommands() override;

    // In the order the menu shows them.
    const std::vector<QAction*>& Actions() const { return m_actions; }
    // Take From Other Movie, which the grid's context menu holds too.
    QAction& TakeAction() { return *m_take; }
    // Compare with History State's box.
    frmHistoryState& StateBox() { return *m_stateBox; }
    // Compare with Bookmark's list.
    frmBookmarks& BookmarkBox() { return *m_bookmarkBox; }

    bool IsComparing() const { return m_other != nullptr; }
    // Whether the frames are being compared still; the differences found so far are marked already.
    bool IsCounting() const { return m_worker.joinable(); }
    const CompareHunks& Hunks() const { return m_hunks; }

    // Ends the comparison: the marks and the line go, the other movie is let go.
    void Stop();
    // When the other movie changed since it was counted against, looks at it
    // afresh and counts again (what the window does when it becomes active).
    void CheckOtherMovie();

private:
    struct OtherMovie;
    using FoundHunks = std::vector<AlignHunk>;

    void OnCompareClick();
    // Compare with History State...: the box, then the state of the step
    // typed written to a temporary folder and compared with as a movie.
    void OnCompareWithStateClick();
    void OnStateConfirmed(const QString& text);
    // Compare with Bookmark...: the list, then the state the one chosen names.
    void OnCompareWithBookmarkClick();
    void OnBookmarkConfirmed();
    // The state of the history at `step` written to a temporary folder and
    // compared with as a movie named `name`.
    void CompareWithState(std::uint64_t step, const std::string& name);
    // Compares with `other` (nothing when null), ending any comparison before.
    void Begin(std::unique_ptr<OtherMovie> other);
    // The movie on `other`'s channel 1 (at `path`) checked as one to look at, and
    // the open movie opened beside it; null after the refusal was shown.
    std::unique_ptr<OtherMovie> LookAt(const std::string& path, std::unique_ptr<OtherMovie> other);
    bool OtherChangedSinceCount();
    // Opens the other movie again and counts again; ends the comparison when it cannot.
    void LookAgain();
    void OnNextDifferenceClick();
    void OnPreviousDifferenceClick();
    void GoToDifference(FindDirection direction);
    void OnTakeClick();
    // Counts afresh: the open movie as it is now against the other movie.
    void StartCount();
    void EndCount();
    // From the counting thread, through the event queue; those of an earlier count are dropped.
    void OnHunksFound(std::uint64_t count, const FoundHunks& hunks);
    void OnCountEnded(std::uint64_t count, const AlignOutcome& outcome);
    void ShowState();

    void MovieOpened() override;
    void MovieClosed() override;
    void HistoryChanged() override;
    void MovieChanged(const ChangeNotice& notice) override;

    MovieSession& m_session;
    Prompter& m_prompter;
    FrameSelection& m_selection;
    MoviePicker m_picker;
    FrameGrid& m_grid;
    QLabel& m_foundLine;
    QLabel& m_countLine;
    QWidget& m_window;
    std::vector<QAction*> m_actions;
    QAction* m_next = nullptr;
    QAction* m_previous = nullptr;
    QAction* m_stop = nullptr;
    QAction* m_take = nullptr;
    QAction* m_compareBookmark = nullptr;
    frmHistoryState* m_stateBox = nullptr;
    frmBookmarks* m_bookmarkBox = nullptr;

    std::unique_ptr<OtherMovie> m_other;
    CompareHunks m_hunks;
    std::thread m_worker;
    std::atomic<bool> m_stopCount{false};
    // Which count the thread's reports belong to; each count ended takes the next.
    std::uint64_t m_count = 0;
};

}  // namespace plix
