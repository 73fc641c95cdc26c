// The question whether to change the movie anyway, when its old bytes cannot be kept for undo, as the real
// message box of each window that changes the movie asks it.
#include "app/ViewCommands.h"
#include "dialogs/QtPrompter.h"
#include "fileio/FaultSeam.h"
#include "fileio/FileChannels.h"
#include "frames/FrameGrid.h"
#include "frames/frmFrames.h"
#include "historystore/HistoryStore.h"
#include "record/MovieFile.h"
#include "session/MovieMessages.h"
#include "session/MovieSession.h"
#include "tests/support/BoxAnswerer.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/WindowDriver.h"

#include <gtest/gtest.h>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <cstdint>
#include <functional>
#include <string>

namespace plix::testing {
namespace {

constexpr int kIoError = 57;

class ChangeAnywayTest : public ::testing::Test, public WindowDriver<> {
protected:
    ChangeAnywayTest() : WindowDriver(ShowWindow::Yes, nullptr, WindowBoxes::Real) {}

    void SetUp() override
    {
        // The Frames window keeps its place in the settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(settingsDir.Path()));
    }

    // A movie whose undo history cannot be read when it is opened: every change asks.
    void OpenWithoutHistory(const Bytes& movie)
    {
        window.Channels().Faults().Arm(1, kIoError, FaultSeam::Mode::Transient, HistoryStore::kIndexChannel);
        m_path = OpenMovie(movie);
        ASSERT_TRUE(window.Channels().Faults().Fired());
    }

    void InsertIntoFrames(const std::string& start, const std::string& duration)
    {
        EnterRange(start, duration);
        Click(Controls().cmdInsert);
    }

    void ClickFramesCell(std::int64_t frame)
    {
        Trigger(Controls().mnuFrames);
        frmFrames* frames = window.View().Frames();
        ASSERT_NE(frames, nullptr);
        frames->resize(900, 600);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frames));
        FrameGrid& grid = frames->Grid();
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(frame, 1).center());
    }

    TempDir settingsDir;
    std::string m_path;
};

// Enter, with the focus where the box puts it, answers the default: No leaves the movie as it was. The
// history fails when the movie is opened (every change then asks) or while a change saves its old bytes.
TEST_F(ChangeAnywayTest, EnterAnswersNoWhereverTheChangeComesFrom)
{
    const Bytes movie = MovieOfFrames(20);
    for (const bool failsAtOpen : {true, false}) {
        const struct {
            const char* where;
            std::function<void()> change;
        } rows[] = {
            {"the main window's Insert", [this] { InsertIntoFrames("2", "3"); }},
            {"a click in the Frames window", [this] { ClickFramesCell(2); }},
        };
        CloseMovie();
        if (failsAtOpen)
            OpenWithoutHistory(movie);
        else
            m_path = OpenMovie(movie);
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.where) +
                         (failsAtOpen ? ", history unreadable" : ", history unwritable"));
            if (!failsAtOpen)
                window.Channels().Faults().Arm(1, kIoError, FaultSeam::Mode::Transient,
                                               HistoryStore::kIndexChannel);
            BoxAnswerer answerer([](QMessageBox& box) { QTest::keyClick(&KeyTarget(box), Qt::Key_Return); });
            row.change();
            const SeenBox& seen = answerer.Seen();
            ASSERT_TRUE(seen.shown) << "no question";
            EXPECT_EQ(seen.title, MovieMessages::kWarningTitle);
            EXPECT_EQ(seen.text, MovieMessages::CannotKeepForUndoText(kIoError));
            EXPECT_EQ(seen.defaultButton, QMessageBox::No);
            EXPECT_TRUE(TempDir::Read(m_path) == movie) << "the movie changed";
        }
    }
}

TEST_F(ChangeAnywayTest, TheDefaultAnswerToAChangeTooLargeForUndoIsNo)
{
    // The history counts what it stores, packed: bytes that do not pack pass a small bound.
    Bytes movie = MovieOfFrames(100);
    for (std::size_t i = 64; i < movie.size(); ++i) movie[i] = static_cast<std::uint8_t>(i * 73 + (i >> 3));
    const std::string path = dir.Write("large.pxr", movie);
    FileChannels channels;
    QtPrompter prompter(&window);
    MovieSession session(channels, prompter, dir.File("state"), 64);
    ASSERT_TRUE(channels.OpenForEditing(MovieFile::kChannel, path));
    ASSERT_EQ(session.CheckAcquired(path), MovieSession::OpenStep::Ready);
    ASSERT_TRUE(session.EnterOpen());

    // The default button is what Enter presses; pressed here directly, so no
    // focus still on its way to the box can take the key.
    BoxAnswerer answerer([](QMessageBox& box) { box.defaultButton()->click(); });
    EXPECT_EQ(session.Overwrite(1, 100, FrameBytes{0, 0, 0}, ByteSelection{true, true, true}),
              MovieSession::Outcome::Refused);
    const SeenBox& seen = answerer.Seen();
    ASSERT_TRUE(seen.shown) << "no question";
    EXPECT_EQ(seen.text, MovieMessages::kTooLargeForUndoText);
    EXPECT_EQ(seen.defaultButton, QMessageBox::No);
    EXPECT_EQ(TempDir::Read(path), movie) << "the movie was written";
}

}  // namespace
}  // namespace plix::testing
