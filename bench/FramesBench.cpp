// The Frames window on a 1,000-frame movie and on the longest one a movie can
// be (2,147,483,647 frames, a sparse file), side by side: opening and
// painting, jumping to the last frame and painting, the memory it adds to the
// main window's, what a change of 1,000,000 frames or a shift of a
// 10,000,000-frame movie makes it read, its Copy of 1,000,000 frames, the
// memory its Copy of 5,000,000 frames holds, and
// opening and scrolling a movie with 10,000 markers against the same movie
// without them.
#include "app/MainControls.h"
#include "app/ViewCommands.h"
#include "app/frmInputEdit.h"
#include "bench/BenchMemory.h"
#include "bench/SilentPrompter.h"
#include "common/QtChangeProgress.h"
#include "dialogs/FilePicker.h"
#include "fileio/FileChannels.h"
#include "frames/ButtonEdits.h"
#include "frames/ClipboardFrames.h"
#include "frames/FrameClipCommands.h"
#include "frames/FrameGrid.h"
#include "frames/frmFrames.h"
#include "record/MovieFile.h"
#include "session/MovieSession.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <vector>

namespace plix {
namespace {

constexpr std::int32_t kShortFrames = 1'000;
constexpr std::int32_t kLongestFrames = 2'147'483'647;
constexpr std::int32_t kChangeFrames = 1'000'000;
constexpr std::int32_t kCopyMemoryFrames = 5'000'000;
constexpr std::int32_t kShiftMovieFrames = 10'000'000;
constexpr std::int32_t kShiftAt = 10;
constexpr std::int32_t kShiftFrames = 1'000;
constexpr std::int32_t kMarkedMovieFrames = 100'000;
constexpr std::int32_t kMarkers = 10'000;
constexpr int kScrolledPages = 100;

// A movie file in a temp dir of its own whose records are all zeros (every
// button held, so every cell paints): written out, or for very long movies a
// sparse file, which reads the same.
class WindowMovie {
public:
    // With `markers` markers spread over the movie, each with a note.
    explicit WindowMovie(std::int32_t frames, std::int32_t markers = 0)
    {
        const char* base = std::getenv("TMPDIR");
        std::string dir = std::string(base && *base ? base : "/tmp") + "/plix-bench-frames-XXXXXX";
        if (!mkdtemp(dir.data())) throw std::runtime_error("cannot create a directory from " + dir);
        m_dir = dir;
        m_path = m_dir + "/movie.pxr";
        std::vector<char> header(MovieFile::MovieHeaderSize, 0);
        std::copy(MovieFile::MovieSignature.begin(), MovieFile::MovieSignature.end(), header.begin());
        header[MovieFile::FormatByteOffset] = static_cast<char>(MovieFile::ThreePlayerBit);
        std::ofstream file(m_path, std::ios::binary);
        file.write(header.data(), static_cast<std::streamsize>(header.size()));
        const auto length = static_cast<std::uintmax_t>(MovieFile::FrameOffset(std::int64_t{frames} + 1));
        if (frames <= kChangeFrames) {
            const std::vector<char> records(static_cast<std::size_t>(frames) * 3, 0);
            file.write(records.data(), static_cast<std::streamsize>(records.size()));
            file.close();
        } else {
            file.close();
            std::filesystem::resize_file(m_path, length);
        }
        if (std::filesystem::file_size(m_path) != length) throw std::runtime_error("cannot write " + m_path);
        if (markers == 0) return;
        std::ofstream notes(m_path + ".markers", std::ios::binary);
        for (std::int32_t i = 0; i < markers; ++i)
            notes << 1 + std::int64_t{i} * frames / markers << "\tcheckpoint " << i
                  << " before the boss door\n";
        if (!notes) throw std::runtime_error("cannot write the markers of " + m_path);
    }
    ~WindowMovie()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    WindowMovie(const WindowMovie&) = delete;
    WindowMovie& operator=(const WindowMovie&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_dir;
    std::string m_path;
};

// Acquires the one movie, as the file chooser would after a confirm.
class BenchPicker : public FilePicker {
public:
    explicit BenchPicker(std::string path) : m_path(std::move(path)) {}
    std::string PickFile(const FileRequest& request, FileChannels& channels) override
    {
        return channels.OpenForEditing(request.channel, m_path) ? m_path : std::string();
    }

private:
    std::string m_path;
};

// The main window with the movie open, as a user leaves it after Open.
struct MainWindowWithMovie {
    explicit MainWindowWithMovie(std::int32_t frames, std::int32_t markers = 0)
        : movie(frames, markers), picker(movie.Path())
    {
        window.show();
        window.Controls().cmdOpen->click();
        if (!window.Session().IsOpen()) throw std::runtime_error("the bench movie did not open");
    }

    // The Frames window as View > Frames opens it, at a fixed size.
    frmFrames& ShowFrames()
    {
        window.Controls().mnuFrames->trigger();
        frmFrames* frames = window.View().Frames();
        if (!frames) throw std::runtime_error("View > Frames opened no window");
        frames->resize(900, 600);
        return *frames;
    }
    // Gone, so the next ShowFrames makes a new one.
    void CloseFrames() { delete window.View().Frames(); }

    WindowMovie movie;
    SilentPrompter prompter;
    BenchPicker picker;
    frmInputEdit window{&prompter, &picker};
};

// Everything waiting is done (showing, exposing, the backing store), then
// the whole window is painted.
void Paint(QWidget& widget)
{
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(widget.grab());
}

void OpenAndPaint(benchmark::State& state, std::int32_t frames)
{
    MainWindowWithMovie main(frames);
    for (auto _ : state) {
        Paint(main.ShowFrames());
        state.PauseTiming();
        main.CloseFrames();
        state.ResumeTiming();
    }
}

void JumpToLastAndPaint(benchmark::State& state, std::int32_t frames)
{
    MainWindowWithMovie main(frames);
    frmFrames& window = main.ShowFrames();
    Paint(window);
    for (auto _ : state) {
        state.PauseTiming();
        // Back at the top with nothing held, so the jump reads its rows.
        window.Grid().GoToFrame(1);
        window.Grid().FramesChanged(1, frames);
        Paint(window);
        state.ResumeTiming();
        window.Grid().GoToFrame(frames);
        Paint(window);
    }
}

void MemoryAboveMainWindow(benchmark::State& state, std::int32_t frames)
{
    MainWindowWithMovie main(frames);
    Paint(main.window);
    std::mt19937 random(12345);
    std::uniform_int_distribution<std::int32_t> anywhere(1, frames);
    double over = 0;
    double heapOver = 0;
    for (auto _ : state) {
        const double before = CurrentRssMiB();
        const double heapBefore = HeapInUseMiB();
        frmFrames& window = main.ShowFrames();
        Paint(window);
        window.Grid().GoToFrame(frames);
        Paint(window);
        for (int i = 0; i < 200; ++i) {
            window.Grid().verticalScrollBar()->setValue(anywhere(random) - 1);
            Paint(window);
        }
        over = CurrentRssMiB() - before;
        heapOver = HeapInUseMiB() - heapBefore;
    }
    state.counters["frames_rss_over_main_MiB"] = over;
    state.counters["frames_heap_over_main_MiB"] = heapOver;
}

void BM_FramesOpenPaint1K(benchmark::State& state)
{
    OpenAndPaint(state, kShortFrames);
}
void BM_FramesOpenPaint2G(benchmark::State& state)
{
    OpenAndPaint(state, kLongestFrames);
}
void BM_FramesJumpPaint1K(benchmark::State& state)
{
    JumpToLastAndPaint(state, kShortFrames);
}
void BM_FramesJumpPaint2G(benchmark::State& state)
{
    JumpToLastAndPaint(state, kLongestFrames);
}
void BM_FramesMemory1K(benchmark::State& state)
{
    MemoryAboveMainWindow(state, kShortFrames);
}
void BM_FramesMemory2G(benchmark::State& state)
{
    MemoryAboveMainWindow(state, kLongestFrames);
}

// A change of 1,000,000 frames made through the session, as Insert makes it:
// the grid hears of it and reads again only the rows it shows.
void BM_FramesChange1M(benchmark::State& state)
{
    MainWindowWithMovie main(kChangeFrames);
    frmFrames& window = main.ShowFrames();
    Paint(window);
    const FrameColumn a1 = window.Grid().Columns()[4];
    bool held = true;
    std::uint64_t read = 0;
    std::uint64_t changes = 0;
    for (auto _ : state) {
        const std::uint64_t before = window.Grid().Rows().BytesRead();
        const FrameRun run{1, kChangeFrames, 1};
        if (main.window.Session().Edit(ButtonEdit(run, a1.Bit, held), ButtonEditDescription(run, a1, held)) !=
            MovieSession::Outcome::Done)
            state.SkipWithError("the change failed");
        Paint(window);
        read += window.Grid().Rows().BytesRead() - before;
        ++changes;
        held = !held;
    }
    state.counters["grid_bytes_read_per_change"] = static_cast<double>(read) / static_cast<double>(changes);
    state.counters["movie_bytes_changed"] = 3.0 * kChangeFrames;
}

// 1,000 blank frames inserted near the top of a 10,000,000-frame movie with
// the window showing the top, then taken back: each time the grid reads
// again only the rows it shows, not the 30,000,000 bytes that moved.
void BM_FramesShift10M(benchmark::State& state)
{
    MainWindowWithMovie main(kShiftMovieFrames);
    frmFrames& window = main.ShowFrames();
    Paint(window);
    MovieSession& session = main.window.Session();
    const FrameRowCache& rows = window.Grid().Rows();
    std::uint64_t shiftRead = 0;
    std::uint64_t undoRead = 0;
    std::uint64_t shifts = 0;
    for (auto _ : state) {
        const std::uint64_t before = rows.BytesRead();
        if (session.InsertFrames(kShiftAt, kShiftFrames) != MovieSession::Outcome::Done) {
            state.SkipWithError("the insertion failed");
            return;
        }
        Paint(window);
        const std::uint64_t shifted = rows.BytesRead();
        if (session.Undo() != MovieSession::Outcome::Done) {
            state.SkipWithError("the undo failed");
            return;
        }
        Paint(window);
        shiftRead += shifted - before;
        undoRead += rows.BytesRead() - shifted;
        ++shifts;
    }
    // The rows ReloadVisible asks for: the whole ones and the one cut by the bottom edge.
    const int visible = window.Grid().VisibleRows() + 1;
    state.counters["grid_bytes_read_per_shift"] =
        static_cast<double>(shiftRead) / static_cast<double>(shifts);
    state.counters["grid_bytes_read_per_undo"] = static_cast<double>(undoRead) / static_cast<double>(shifts);
    state.counters["visible_rows"] = visible;
    state.counters["visible_row_bytes"] = 3.0 * visible;
    state.counters["movie_bytes_moved"] = 3.0 * kShiftMovieFrames;
}

// The movie opened (its markers file read), the Frames window shown and
// scrolled a page at a time, painting each, then closed again.
void OpenAndScroll(benchmark::State& state, std::int32_t markers)
{
    MainWindowWithMovie main(kMarkedMovieFrames, markers);
    if (static_cast<std::int32_t>(main.window.Session().Markers().Size()) != markers)
        state.SkipWithError("the markers did not open with the movie");
    main.window.Controls().cmdOpen->click();
    for (auto _ : state) {
        main.window.Controls().cmdOpen->click();
        frmFrames& window = main.ShowFrames();
        Paint(window);
        QScrollBar& scroll = *window.Grid().verticalScrollBar();
        for (int page = 0; page < kScrolledPages; ++page) {
            scroll.setValue(scroll.value() + scroll.pageStep());
            Paint(window);
        }
        state.PauseTiming();
        main.CloseFrames();
        main.window.Controls().cmdOpen->click();
        state.ResumeTiming();
    }
}

void BM_FramesScrollNoMarkers(benchmark::State& state)
{
    OpenAndScroll(state, 0);
}
void BM_FramesScroll10KMarkers(benchmark::State& state)
{
    OpenAndScroll(state, kMarkers);
}

// Frames 1..frames put in the range boxes; the Edit menu's Copy, null when there is none to give.
QAction* SelectAndFindCopy(MainWindowWithMovie& main, frmFrames& window, std::int32_t frames)
{
    main.window.Controls().txtStart->setText(QStringLiteral("1"));
    main.window.Controls().txtDuration->setText(QString::number(frames));
    const auto& actions = window.Clips().Actions();
    const auto copy = std::find_if(actions.begin(), actions.end(), [](const QAction* action) {
        return action->objectName() == QLatin1String("mnuCopy");
    });
    return copy == actions.end() || !(*copy)->isEnabled() ? nullptr : *copy;
}

// The window's Copy of 1,000,000 frames (35,000,000 bytes of text) through
// its Edit menu, with the progress the main window gives the session: past
// half a second its box comes up (with Cancel), which a timer firing while
// it runs sees.
void BM_FramesCopy1M(benchmark::State& state)
{
    MainWindowWithMovie main(kChangeFrames);
    frmFrames& window = main.ShowFrames();
    Paint(window);
    QAction* copy = SelectAndFindCopy(main, window, kChangeFrames);
    if (!copy) {
        state.SkipWithError("no Copy to run");
        return;
    }
    bool boxSeen = false;
    QTimer watcher;
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (QProgressDialog* box = main.window.Progress().Dialog(); box && box->isVisible()) boxSeen = true;
    });
    int boxes = 0;
    for (auto _ : state) {
        QGuiApplication::clipboard()->clear();
        boxSeen = false;
        watcher.start();
        copy->trigger();
        watcher.stop();
        boxes += boxSeen ? 1 : 0;
        if (QGuiApplication::clipboard()->text().size() != 35 * kChangeFrames)
            state.SkipWithError("Copy put the wrong amount on the clipboard");
    }
    state.counters["copy_progress_boxes"] = boxes;
    state.counters["copy_text_MB"] = 35.0 * kChangeFrames / 1e6;
}

// The window's Copy of 5,000,000 frames (15,000,000 bytes of records; their
// text would be 180,000,000) while no program asks for its text: what the
// heap holds after it and the resident size's peak during it, each above
// what it was before, over the records' size.
void BM_FramesCopyMemory5M(benchmark::State& state)
{
    MainWindowWithMovie main(kCopyMemoryFrames);
    frmFrames& window = main.ShowFrames();
    Paint(window);
    QAction* copy = SelectAndFindCopy(main, window, kCopyMemoryFrames);
    if (!copy) {
        state.SkipWithError("no Copy to run");
        return;
    }
    const double recordsMiB = 3.0 * kCopyMemoryFrames / (1024.0 * 1024.0);
    double held = 0;
    double peak = 0;
    for (auto _ : state) {
        QGuiApplication::clipboard()->clear();
        const double heapBefore = HeapInUseMiB();
        const double residentBefore = CurrentRssMiB();
        ResetPeakRss();
        copy->trigger();
        held = std::max(held, HeapInUseMiB() - heapBefore);
        peak = std::max(peak, PeakRssSinceResetMiB() - residentBefore);
        const auto* copied = qobject_cast<const ClipboardFrames*>(QGuiApplication::clipboard()->mimeData());
        const std::shared_ptr<const CopiedFrames> frames = ClipboardFrames::CopiedIn(copied);
        if (!frames || frames->Frames() != kCopyMemoryFrames || copied->TextsMade() != 0)
            state.SkipWithError("Copy did not put the frames alone on the clipboard");
    }
    state.counters["copy_records_MiB"] = recordsMiB;
    state.counters["copy_held_over_records"] = held / recordsMiB;
    state.counters["copy_peak_over_records"] = peak / recordsMiB;
}

BENCHMARK(BM_FramesOpenPaint1K)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramesOpenPaint2G)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramesJumpPaint1K)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramesJumpPaint2G)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramesMemory1K)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramesMemory2G)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramesChange1M)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramesShift10M)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramesScrollNoMarkers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramesScroll10KMarkers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramesCopy1M)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramesCopyMemory5M)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace plix
