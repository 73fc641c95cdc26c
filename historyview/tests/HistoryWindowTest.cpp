// The History box through the real windows: its rows, the row the movie is
// at, choosing a row in both windows, following the session, and a long
// walk's progress with Cancel.
#include "app/frmInputEdit.h"
#include "common/QtChangeProgress.h"
#include "frames/tests/FramesWindowFixture.h"
#include "historyview/StepTimeText.h"
#include "historyview/frmHistory.h"
#include "session/MovieMessages.h"
#include "session/MovieSession.h"
#include "tests/support/SameBytes.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <chrono>
#include <filesystem>
#include <functional>

namespace plix {
namespace {

using testing::Bytes;
using testing::MovieOfNumberedFrames;
namespace Msg = MovieMessages;

constexpr std::int64_t kMadeAt = 1'798'134'125'250;

// The window's session reports to a progress on a clock of its own, one
// second a look, so its box comes up at once; once the box shows `share` of
// its whole, Cancel is clicked, and what the box was then is kept. Stop (or
// the end of its scope) gives the session the window's progress back.
class CancelAtShare {
public:
    CancelAtShare(frmInputEdit& window, double share)
        : m_window(window), m_progress{window, [this] { return m_clock += std::chrono::seconds(1); }}
    {
        window.Session().SetProgress(&m_progress);
        m_watcher.setInterval(0);
        QObject::connect(&m_watcher, &QTimer::timeout, [this, share] {
            QProgressDialog* box = m_progress.Dialog();
            if (!box || !box->isVisible() || box->value() < share * box->maximum()) return;
            shown = true;
            parent = box->parentWidget();
            label = box->findChild<QLabel*>()->text().toStdString();
            if (QPushButton* cancel = box->findChild<QPushButton*>())
                QTest::mouseClick(cancel, Qt::LeftButton);
            m_watcher.stop();
        });
        m_watcher.start();
    }
    ~CancelAtShare() { Stop(); }
    CancelAtShare(const CancelAtShare&) = delete;
    CancelAtShare& operator=(const CancelAtShare&) = delete;

    void Stop()
    {
        m_watcher.stop();
        m_window.Session().SetProgress(&m_window.Progress());
    }
    const QtChangeProgress& Progress() const { return m_progress; }

    bool shown = false;
    QWidget* parent = nullptr;
    std::string label;

private:
    frmInputEdit& m_window;
    std::chrono::steady_clock::time_point m_clock{};
    QtChangeProgress m_progress;
    QTimer m_watcher;
};

class HistoryWindowTest : public testing::FramesWindowTest {
protected:
    void SetUp() override
    {
        FramesWindowTest::SetUp();
        window.Session().SetClock([this] { return now; });
    }

    // The box, wherever it was opened; null when none was.
    static frmHistory* Box()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<frmHistory*>(widget)) return box;
        return nullptr;
    }
    // Ctrl+H in `where`, made the active window first, as its focused control gets it.
    frmHistory& OpenBoxIn(QWidget& where)
    {
        QApplication::setActiveWindow(&where);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&where));
        QWidget* focused = where.focusWidget();
        QTest::keyClick(focused ? focused : &where, Qt::Key_H, Qt::ControlModifier);
        frmHistory* box = Box();
        EXPECT_NE(box, nullptr) << "Ctrl+H opened no box";
        if (!box) throw std::runtime_error("no History box");
        EXPECT_TRUE(box->isVisible());
        return *box;
    }

    // Each row's cells, joined by " | ".
    static std::vector<std::string> Rows(frmHistory& box)
    {
        std::vector<std::string> rows;
        for (int i = 0; i < box.List().topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = box.List().topLevelItem(i);
            std::string row;
            for (int column = 0; column < frmHistory::kColumnCount; ++column)
                row += (column ? " | " : "") + item->text(column).toStdString();
            rows.push_back(row);
        }
        return rows;
    }
    // Which rows are in bold (the path from the movie as opened to its state)
    // and which greyed (off it): "b", "g" or "".
    static std::vector<std::string> Marks(frmHistory& box)
    {
        std::vector<std::string> marks;
        const QBrush plain = box.palette().brush(QPalette::Active, QPalette::Text);
        for (int i = 0; i < box.List().topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = box.List().topLevelItem(i);
            std::string mark = item->font(frmHistory::kChangeColumn).bold() ? "b" : "";
            const QBrush shown = item->foreground(frmHistory::kChangeColumn);
            if (shown.style() != Qt::NoBrush && shown != plain) mark += "g";
            marks.push_back(mark);
        }
        return marks;
    }
    static void Choose(frmHistory& box, int row)
    {
        box.List().setCurrentItem(box.List().topLevelItem(row));
        QTest::keyClick(&box.List(), Qt::Key_Return);
    }

    std::string Range() const
    {
        return Controls().txtStart->text().toStdString() + "," + Controls().txtDuration->text().toStdString();
    }

    // Two steps: Insert over frames 2 to 4 in the main window, then frames
    // 10 and 11 deleted in the Frames window; `movies[k]` is the file at row k.
    void MakeTwoSteps()
    {
        movies.push_back(MovieOfNumberedFrames(50));
        Open(movies.back());
        ShowFrames();
        QApplication::setActiveWindow(&window);
        EnterRange("2", "3");
        Click(Controls().cmdInsert);
        movies.push_back(OnDisk());
        now += 61'000;
        EnterRange("10", "2");
        QApplication::setActiveWindow(&Frames());
        Key(Qt::Key_Delete, Qt::ControlModifier);
        Settle();
        movies.push_back(OnDisk());
        ASSERT_EQ(window.Session().AppliedSteps(), 2u);
    }

    std::int64_t now = kMadeAt;
    std::vector<Bytes> movies;
};

TEST_F(HistoryWindowTest, TheBoxListsEveryRowWithItsFramesAndTimeAndFollowsTheSession)
{
    MakeTwoSteps();
    const std::string first =
        "1 | " + Msg::OverwriteDescription(2, 4) + " | 2 to 4 | " + LocalTimeText(kMadeAt);
    const std::string second =
        "2 | " + Msg::DeleteFramesDescription(10, 2) + " | 10 to 11 | " + LocalTimeText(kMadeAt + 61'000);
    // Typing in a range box, Ctrl+H still reaches the menu.
    Controls().txtStart->setFocus(Qt::OtherFocusReason);
    frmHistory& box = OpenBoxIn(window);
    EXPECT_EQ(box.windowTitle().toStdString(), "History");
    EXPECT_EQ(box.parentWidget(), &window);
    EXPECT_EQ(Rows(box), (std::vector<std::string>{"0 | Opened as it was |  | ", first, second}));
    EXPECT_EQ(Marks(box), (std::vector<std::string>{"b", "b", "b"}));
    EXPECT_EQ(box.Position().text().toStdString(),
              "The movie is at step 2: " + Msg::DeleteFramesDescription(10, 2));
    EXPECT_EQ(box.List().currentItem(), box.List().topLevelItem(2))
        << "the keyboard starts at the current row";
    EXPECT_EQ(box.List().accessibleName().toStdString(), "Steps of the history");
    const auto spoken = [&box] {
        QAccessibleInterface* focused = QAccessible::queryAccessibleInterface(&box.List())->focusChild();
        return focused ? focused->text(QAccessible::Name).toStdString() : std::string("no focus");
    };
    EXPECT_EQ(spoken(), "2, current");
    box.List().setCurrentItem(box.List().topLevelItem(1));
    EXPECT_EQ(spoken(), "1");
    EXPECT_EQ(box.focusWidget(), &box.List());

    // An undo from the Edit menu while it is open: the box follows.
    Undo();
    EXPECT_EQ(Marks(box), (std::vector<std::string>{"b", "b", "g"}));
    box.List().setCurrentItem(box.List().topLevelItem(2));
    EXPECT_EQ(spoken(), "2, undone");
    EXPECT_EQ(box.Position().text().toStdString(),
              "The movie is at step 1: " + Msg::OverwriteDescription(2, 4));
    // A new change starts a branch: the step undone stays, after the
    // movie's branch and indented, with its number.
    now += 61'000;
    QApplication::setActiveWindow(&window);
    EnterRange("40", "1");
    Click(Controls().cmdInsert);
    const std::string third =
        "3 | " + Msg::OverwriteDescription(40, 40) + " | 40 | " + LocalTimeText(kMadeAt + 122'000);
    const std::string branched =
        "2 |     " + Msg::DeleteFramesDescription(10, 2) + " | 10 to 11 | " + LocalTimeText(kMadeAt + 61'000);
    EXPECT_EQ(Rows(box), (std::vector<std::string>{"0 | Opened as it was |  | ", first, third, branched}));
    EXPECT_EQ(Marks(box), (std::vector<std::string>{"b", "b", "b", "g"}));

    // Closed, the movie leaves the box empty; opened again, its history is back.
    CloseMovie();
    EXPECT_EQ(box.List().topLevelItemCount(), 0);
    EXPECT_EQ(box.Position().text().toStdString(), "No movie is open.");
    EXPECT_FALSE(box.GoToButton().isEnabled());
    EXPECT_FALSE(Controls().mnuHistory->isEnabled());
    OpenMovieAt(m_path);
    EXPECT_EQ(Rows(box), (std::vector<std::string>{"0 | Opened as it was |  | ", first, third, branched}));
    EXPECT_TRUE(box.GoToButton().isEnabled());
    EXPECT_TRUE(Controls().mnuHistory->isEnabled());
}

TEST_F(HistoryWindowTest, ChoosingARowTakesTheMovieThereExactlyAndTheSelectionFollows)
{
    MakeTwoSteps();
    // The deletion left the frame after it selected.
    ASSERT_EQ(Range(), "10,1");
    frmHistory& box = OpenBoxIn(window);

    // Enter on row 0: both steps taken back, the selection as before the first.
    Choose(box, 0);
    EXPECT_TRUE(testing::SameBytes(OnDisk(), movies[0]));
    EXPECT_EQ(window.Session().AppliedSteps(), 0u);
    EXPECT_EQ(Range(), "2,3");
    EXPECT_EQ(Marks(box), (std::vector<std::string>{"b", "g", "g"}));
    EXPECT_EQ(Controls().mnuRedo->text().toStdString(), "&Redo " + Msg::OverwriteDescription(2, 4));

    // A double-click on the last row makes both again.
    // As the mouse gives it: a click, then the second press that makes it double.
    const QPoint last = box.List().visualItemRect(box.List().topLevelItem(2)).center();
    QTest::mouseClick(box.List().viewport(), Qt::LeftButton, {}, last);
    EXPECT_EQ(window.Session().AppliedSteps(), 0u) << "a single click only picks the row";
    QTest::mouseDClick(box.List().viewport(), Qt::LeftButton, {}, last);
    EXPECT_TRUE(testing::SameBytes(OnDisk(), movies[2]));
    EXPECT_EQ(Range(), "10,1") << "as the deletion left it";
    EXPECT_EQ(Frames().Grid().FrameCount(), 48);

    // Go to, on the row between.
    box.List().setCurrentItem(box.List().topLevelItem(1));
    Click(box.GoToButton());
    EXPECT_TRUE(testing::SameBytes(OnDisk(), movies[1]));
    EXPECT_EQ(Frames().Grid().FrameCount(), 50);
    EXPECT_EQ(Marks(box), (std::vector<std::string>{"b", "b", "g"}));

    // The current row again: nothing to do.
    Choose(box, 1);
    EXPECT_TRUE(testing::SameBytes(OnDisk(), movies[1]));
    EXPECT_EQ(window.Session().HistorySteps().size(), 2u);
}

// Steps of every sort the Frames window makes: a marker set, a paste over
// frames, a deletion that moves the marker up and a pasted insertion that
// moves it down again. Each row chosen, in any order, gives back the movie,
// its length and its markers file exactly as they were there.
TEST_F(HistoryWindowTest, ChoosingARowTakesMarkersPastesAndShiftsThereExactly)
{
    movies.push_back(MovieOfNumberedFrames(50));
    Open(movies.back());
    ShowFrames();
    const auto markersOnDisk = [this] {
        const std::string path = m_path + ".markers";
        if (!std::filesystem::exists(path)) return std::string();
        const Bytes text = testing::TempDir::Read(path);
        return std::string(text.begin(), text.end());
    };
    std::vector<std::string> markers{markersOnDisk()};
    // `key` in the Frames window with frames start..start+duration-1 selected.
    const auto step = [&](const char* start, const char* duration, const QKeySequence& key) {
        EnterRange(start, duration);
        QApplication::setActiveWindow(&Frames());
        QTest::keySequence(&Frames().Grid(), key);
        Settle();
        movies.push_back(OnDisk());
        markers.push_back(markersOnDisk());
    };
    // A marker goes to the frame the keyboard is on.
    Frames().Grid().GoToFrame(20);
    step("20", "1", QKeySequence(Qt::CTRL | Qt::Key_M));
    EnterRange("2", "2");
    QTest::keySequence(&Frames().Grid(), QKeySequence(Qt::CTRL | Qt::Key_C));
    step("30", "3", QKeySequence(Qt::CTRL | Qt::Key_V));
    step("10", "2", QKeySequence(Qt::CTRL | Qt::Key_Delete));
    step("5", "1", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
    ASSERT_EQ(window.Session().AppliedSteps(), 4u);
    ASSERT_EQ(markers, (std::vector<std::string>{"", "20\t\n", "20\t\n", "18\t\n", "20\t\n"}));

    frmHistory& box = OpenBoxIn(Frames());
    for (const std::size_t row : {0u, 4u, 2u, 1u, 3u, 0u, 2u, 4u}) {
        SCOPED_TRACE("row " + std::to_string(row));
        Choose(box, static_cast<int>(row));
        EXPECT_EQ(window.Session().AppliedSteps(), row);
        EXPECT_TRUE(testing::SameBytes(OnDisk(), movies[row]));
        EXPECT_EQ(markersOnDisk(), markers[row]);
        EXPECT_EQ(Frames().Grid().FrameCount(), static_cast<std::int32_t>((movies[row].size() - 64) / 3));
        EXPECT_EQ(box.List().currentItem(), box.List().topLevelItem(static_cast<int>(row)));
        EXPECT_EQ(box.focusWidget(), &box.List()) << "the keyboard stays in the list";
    }
}

// Save as Movie... writes the chosen row's state through the chooser in
// save mode (".pxr" added, the question before replacing a file), and the
// movie, its history and the row it is at stay as they are.
TEST_F(HistoryWindowTest, SaveAsMovieWritesTheChosenRowsStateAndLeavesTheMovieAlone)
{
    MakeTwoSteps();
    frmHistory& box = OpenBoxIn(Frames());
    const std::string saved = std::filesystem::path(m_path).parent_path().string() + "/first";
    const auto saveRow = [&](int row) {
        box.List().setCurrentItem(box.List().topLevelItem(row));
        Click(box.SaveAsMovieButton());
    };
    picker.WillPick(saved);
    saveRow(1);
    ASSERT_TRUE(std::filesystem::exists(saved + ".pxr"));
    EXPECT_TRUE(testing::SameBytes(testing::TempDir::Read(saved + ".pxr"), movies[1]));
    EXPECT_FALSE(std::filesystem::exists(saved + ".pxr.markers"));
    EXPECT_EQ(picker.Requests().back().caption, "Save as Movie");
    EXPECT_EQ(picker.Requests().back().openButtonCaption, "&Save");
    EXPECT_TRUE(testing::SameBytes(OnDisk(), movies[2]));
    EXPECT_EQ(window.Session().CurrentStep(), 2u);

    const std::string question =
        "Warning - the file " + saved + ".pxr already exists.\r\nDo you want to overwrite?";
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "replaced" : "kept");
        picker.WillPick(saved + ".pxr");
        prompter.ExpectQuestion("Overwrite file?", question, yes);
        saveRow(0);
        EXPECT_TRUE(prompter.Done());
        EXPECT_TRUE(testing::SameBytes(testing::TempDir::Read(saved + ".pxr"), movies[yes ? 0 : 1]));
    }
    picker.WillCancel();
    saveRow(2);
    EXPECT_TRUE(testing::SameBytes(testing::TempDir::Read(saved + ".pxr"), movies[0]));
    EXPECT_TRUE(testing::SameBytes(OnDisk(), movies[2]));
    EXPECT_EQ(window.Session().AppliedSteps(), 2u);
}

TEST_F(HistoryWindowTest, EachWindowOpensTheBoxOverItselfAndEscapeClosesIt)
{
    MakeTwoSteps();
    frmHistory& fromFrames = OpenBoxIn(Frames());
    EXPECT_EQ(fromFrames.parentWidget(), &Frames());
    EXPECT_EQ(fromFrames.List().topLevelItemCount(), 3);
    QTest::keyClick(&fromFrames.List(), Qt::Key_Escape);
    EXPECT_FALSE(fromFrames.isVisible());

    frmHistory& fromMain = OpenBoxIn(window);
    EXPECT_EQ(&fromMain, &fromFrames) << "one box, moved to the window asked in";
    EXPECT_EQ(fromMain.parentWidget(), &window);
    Choose(fromMain, 1);
    EXPECT_TRUE(testing::SameBytes(OnDisk(), movies[1]));
    Click(*fromMain.findChild<QPushButton*>(QStringLiteral("cmdClose")));
    EXPECT_FALSE(fromMain.isVisible());
}

// The Frames window is disabled while no movie is open; a box opened over it
// still says so and closes, by Escape and by Close, and works again with the
// next movie.
TEST_F(HistoryWindowTest, OverTheFramesWindowTheBoxStillClosesWhenTheMovieHasClosed)
{
    MakeTwoSteps();
    const struct {
        const char* way;
        std::function<void(frmHistory&)> close;
    } ways[] = {
        {"Escape", [](frmHistory& box) { QTest::keyClick(&box.List(), Qt::Key_Escape); }},
        {"Close",
         [this](frmHistory& box) { Click(*box.findChild<QPushButton*>(QStringLiteral("cmdClose"))); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        frmHistory& box = OpenBoxIn(Frames());
        ASSERT_EQ(box.parentWidget(), &Frames());
        CloseMovie();
        ASSERT_FALSE(Frames().isEnabled());
        EXPECT_TRUE(box.isEnabled());
        EXPECT_EQ(box.Position().text().toStdString(), "No movie is open.");
        EXPECT_FALSE(box.GoToButton().isEnabled());
        QApplication::setActiveWindow(&box);
        way.close(box);
        EXPECT_FALSE(box.isVisible());
        OpenMovieAt(m_path);
    }
    frmHistory& box = OpenBoxIn(Frames());
    EXPECT_TRUE(box.GoToButton().isEnabled());
    Choose(box, 0);
    EXPECT_TRUE(testing::SameBytes(OnDisk(), movies[0]));
}

// Big enough that each step reports more than once.
constexpr std::int64_t kLongFrames = 1'000'000;

TEST_F(HistoryWindowTest, ALongWalkShowsOneProgressOverTheBoxAndCancelStopsItWithinAStep)
{
    movies.push_back(MovieOfNumberedFrames(kLongFrames));
    Open(movies.back());
    ASSERT_EQ(window.Session().DeleteFrames(1, 2), MovieSession::Outcome::Done);
    movies.push_back(OnDisk());
    ASSERT_EQ(window.Session().DeleteFrames(1, 2), MovieSession::Outcome::Done);
    movies.push_back(OnDisk());
    frmHistory& box = OpenBoxIn(window);

    // Past the first undo's share: in the middle of the second.
    CancelAtShare seen(window, 0.75);
    prompter.ExpectMessage(Msg::kCancelledTitle,
                           Msg::CancelledText(Msg::DeleteFramesDescription(1, 2), "The undo of"));
    Choose(box, 0);
    seen.Stop();

    ASSERT_TRUE(seen.shown) << "no progress came up";
    EXPECT_EQ(seen.parent, &box);
    EXPECT_TRUE(seen.label.starts_with("Undo 2 steps: ")) << seen.label;
    EXPECT_EQ(seen.Progress().Dialog(), nullptr) << "the box outlived the walk";
    EXPECT_TRUE(prompter.Done());
    EXPECT_EQ(window.Session().AppliedSteps(), 1u);
    EXPECT_TRUE(testing::SameBytes(OnDisk(), movies[1]));
    EXPECT_EQ(Marks(box), (std::vector<std::string>{"b", "b", "g"}));
}

// Writing a long state shows its progress over the box; Cancel leaves no
// file and no message, and the movie as it is.
TEST_F(HistoryWindowTest, SavingALongStateShowsItsProgressAndCancelLeavesNoFile)
{
    movies.push_back(MovieOfNumberedFrames(kLongFrames));
    Open(movies.back());
    ASSERT_EQ(window.Session().DeleteFrames(1, 2), MovieSession::Outcome::Done);
    movies.push_back(OnDisk());
    frmHistory& box = OpenBoxIn(window);

    CancelAtShare seen(window, 0);
    const std::string saved = std::filesystem::path(m_path).parent_path().string() + "/opened";
    picker.WillPick(saved);
    box.List().setCurrentItem(box.List().topLevelItem(0));
    Click(box.SaveAsMovieButton());
    seen.Stop();

    EXPECT_TRUE(seen.label.starts_with(Msg::StateWriteDescription(0))) << seen.label;
    EXPECT_FALSE(std::filesystem::exists(saved + ".pxr"));
    EXPECT_FALSE(std::filesystem::exists(saved + ".pxr.markers"));
    EXPECT_TRUE(prompter.Done());
    EXPECT_TRUE(testing::SameBytes(OnDisk(), movies.back()));
    EXPECT_EQ(window.Session().CurrentStep(), 1u);
}

// Step 1 deleted frames 1 and 2, was undone, and step 2 deleted frames 3 and
// 4 instead. Going to step 1 is the undo of step 2, then the redo of step 1,
// under one progress; Cancel in the redo leaves the movie as opened, which
// the list shows, and the next walk gets there.
TEST_F(HistoryWindowTest, ARowOnAnotherBranchIsReachedByOneWalkAndCancelLeavesTheStateReached)
{
    movies.push_back(MovieOfNumberedFrames(kLongFrames));
    Open(movies.back());
    ASSERT_EQ(window.Session().DeleteFrames(1, 2), MovieSession::Outcome::Done);
    const Bytes atStep1 = OnDisk();
    ASSERT_EQ(window.Session().Undo(), MovieSession::Outcome::Done);
    ASSERT_EQ(window.Session().DeleteFrames(3, 2), MovieSession::Outcome::Done);
    const Bytes atStep2 = OnDisk();
    frmHistory& box = OpenBoxIn(window);
    const auto numbers = [&box] {
        std::vector<std::string> shown;
        for (int i = 0; i < box.List().topLevelItemCount(); ++i)
            shown.push_back(box.List().topLevelItem(i)->text(frmHistory::kNumberColumn).toStdString());
        return shown;
    };
    ASSERT_EQ(numbers(), (std::vector<std::string>{"0", "2", "1"}));
    EXPECT_EQ(Marks(box), (std::vector<std::string>{"b", "b", "g"}));
    EXPECT_TRUE(box.List().topLevelItem(2)->text(frmHistory::kChangeColumn).startsWith("    "))
        << "the other branch stands in";

    // Past the undo's share: in the middle of the redo.
    CancelAtShare seen(window, 0.75);
    prompter.ExpectMessage(Msg::kCancelledTitle,
                           Msg::CancelledText(Msg::DeleteFramesDescription(1, 2), "The redo of"));
    Choose(box, 2);
    seen.Stop();
    EXPECT_TRUE(seen.label.starts_with("Undo 1 step, redo 1 step: ")) << seen.label;
    EXPECT_TRUE(prompter.Done());
    EXPECT_TRUE(testing::SameBytes(OnDisk(), movies[0]));
    EXPECT_EQ(window.Session().CurrentStep(), 0u);
    EXPECT_EQ(box.List().currentItem(), box.List().topLevelItem(0));
    EXPECT_EQ(Marks(box)[0], "b");

    // Along the branch the movie was on, or the other: exactly there.
    const struct {
        int row;
        const char* number;
        const Bytes& movie;
    } walks[] = {{2, "1", atStep1}, {2, "2", atStep2}, {2, "1", atStep1}};
    for (const auto& walk : walks) {
        SCOPED_TRACE(std::string("to step ") + walk.number);
        ASSERT_EQ(box.List().topLevelItem(walk.row)->text(frmHistory::kNumberColumn).toStdString(),
                  walk.number);
        Choose(box, walk.row);
        EXPECT_TRUE(testing::SameBytes(OnDisk(), walk.movie));
        EXPECT_EQ(Marks(box), (std::vector<std::string>{"b", "b", "g"})) << "its branch first";
        EXPECT_EQ(box.List().currentItem()->text(frmHistory::kNumberColumn).toStdString(), walk.number);
    }
}

}  // namespace
}  // namespace plix
