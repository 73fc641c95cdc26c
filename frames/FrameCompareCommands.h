#pragma once

#include "lookup/FrameFind.h"
#include "lookup/FrameSet.h"
#include "lookup/MovieCompare.h"
#include "session/MovieObserver.h"

#include <QObject>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class QAction;
class QLabel;
class QWidget;

namespace plix {

class FileChannels;
class FrameGrid;
class MovieSession;
class Prompter;

// Chooses a movie file, starting in `folder`, and opens it on a channel of
// the given channels, as the main window's file chooser does; empty when the
// person cancelled.
using MoviePicker =
    std::function<std::string(FileChannels& channels, int channel, const std::string& folder)>;

// The Frames window's comparison with another movie: Compare with Movie...
// chooses it (opened only to look: no lock, nothing written), the rows whose
// input differs from it are marked in the grid, Next and Previous Difference
// go to them from the focused frame (on from the other end, as Find does),
// and `countLine` says how many differ. The frames are compared in the
// background, in large blocks straight from both files, and again after
// every change to the open movie. It ends with Stop Comparing, when the
// movie closes or when the window does.
class FrameCompareCommands : public QObject, private MovieObserver {
    Q_OBJECT

public:
    FrameCompareCommands(MovieSession& session, Prompter& prompter, MoviePicker picker, FrameGrid& grid,
                         QLabel& foundLine, QLabel& countLine, QWidget& window);
    ~FrameCompareCommands() override;

    // In the order the menu shows them.
    const std::vector<QAction*>& Actions() const { return m_actions; }

    bool IsComparing() const { return m_other != nullptr; }
    // Whether the frames are being compared still; the differences found so far are marked already.
    bool IsCounting() const { return m_worker.joinable(); }
    const FrameSet& Differing() const { return m_differing; }

    // Ends the comparison: the marks and the line go, the other movie is let go.
    void Stop();
    // When the other movie changed since it was counted against, looks at it
    // afresh and counts again (what the window does when it becomes active).
    void CheckOtherMovie();

private:
    struct OtherMovie;
    using Runs = std::vector<std::pair<std::int32_t, std::int32_t>>;

    void OnCompareClick();
    // The movie on `other`'s channel 1 (at `path`) checked as one to look at, and
    // the open movie opened beside it; null after the refusal was shown.
    std::unique_ptr<OtherMovie> LookAt(const std::string& path, std::unique_ptr<OtherMovie> other);
    bool OtherChangedSinceCount();
    // Opens the other movie again and counts again; ends the comparison when it cannot.
    void LookAgain();
    void OnNextDifferenceClick();
    void OnPreviousDifferenceClick();
    void GoToDifference(FindDirection direction);
    // Counts afresh: the open movie as it is now against the other movie.
    void StartCount();
    void EndCount();
    // From the counting thread, through the event queue; those of an earlier count are dropped.
    void OnRunsFound(std::uint64_t count, const Runs& runs);
    void OnCountEnded(std::uint64_t count, CompareOutcome outcome);
    void ShowState();

    void MovieClosed() override;
    void MovieChanged(const ChangeNotice& notice) override;

    MovieSession& m_session;
    Prompter& m_prompter;
    MoviePicker m_picker;
    FrameGrid& m_grid;
    QLabel& m_foundLine;
    QLabel& m_countLine;
    QWidget& m_window;
    std::vector<QAction*> m_actions;
    QAction* m_next = nullptr;
    QAction* m_previous = nullptr;
    QAction* m_stop = nullptr;

    std::unique_ptr<OtherMovie> m_other;
    FrameSet m_differing;
    std::thread m_worker;
    std::atomic<bool> m_stopCount{false};
    // Which count the thread's reports belong to; each count ended takes the next.
    std::uint64_t m_count = 0;
};

}  // namespace plix
