/*
 * Drives the main window and its Frames window the way a user would, with key presses, mouse
 * events and menu choices sent through Qt, so that tests go through the real event handling. A
 * test first writes or opens a movie, then calls ShowFrames, since the grid helpers need a Frames
 * window to act on. The helpers share one coordinate scheme: frames and columns count from 1, and
 * row 0 is the header.
 */
#include "frames/tests/FramesWindowFixture.h"

#include "history/MovieStateFolder.h"
#include "tests/support/HistoryFolders.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace plix::testing {

void FramesWindowTest::SetUp()
{
    // Done before the window is shown, because setPath affects only QSettings objects constructed
    // after it.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(settingsDir.Path()));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

void FramesWindowTest::TearDown()
{
    // Pending events run first, so a message box they bring up is counted before the check.
    Settle();
    EXPECT_TRUE(prompter.Done()) << "a message box that was expected did not show";
}

std::string FramesWindowTest::Open(const Bytes& bytes, const std::string& name)
{
    m_path = OpenMovie(bytes, name);
    return m_path;
}

// Sets the length first and then writes only the given records, so a very long movie costs little
// to make. Records are 3 bytes each after the first 64 bytes: frame 1 starts at byte 64 and frame
// 20 at 64 + 3 * 19 = 121. Frames absent from the map read as zeros, and a frame number past the
// length would make the file longer.
std::string FramesWindowTest::WriteSparseMovie(const std::string& name, std::int64_t frames,
                                               const std::map<std::int64_t, RecordBytes>& records)
{
    const std::string path = dir.Write(name, MovieOfLength(64));
    std::filesystem::resize_file(path, static_cast<std::uintmax_t>(64 + 3 * frames));
    // Opened for both reading and writing, since out alone would truncate the file just sized.
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    for (const auto& [frame, record] : records) {
        file.seekp(64 + 3 * (frame - 1));
        file.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
    }
    EXPECT_TRUE(file.good()) << path;
    // A new file may get the inode of one an earlier test edited and removed: it starts with no history.
    ForgetHistory(MovieStateFolder::DefaultBase(), path);
    return path;
}

frmFrames& FramesWindowTest::ShowFrames()
{
    // Ctrl+F opens the Frames window from the main window only: in the
    // Frames window it is Find.
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
    frmFrames* frames = window.View().Frames();
    EXPECT_NE(frames, nullptr) << "Ctrl+F opened no Frames window";
    // EXPECT_NE only records the failure, and a reference cannot be returned from null, so the
    // test is ended here.
    if (!frames) throw std::runtime_error("no Frames window");
    frames->resize(900, 600);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(frames));
    Settle();
    return *frames;
}

// Gives the position in Columns() plus one, so index 0 is column 1. When nothing matches, the test
// is marked failed but goes on with column 1.
int FramesWindowTest::Column(int player, int button)
{
    const auto& columns = Grid().Columns();
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].Player == player && columns[i].Button == button) return static_cast<int>(i) + 1;
    ADD_FAILURE() << "no column for player " << player << " button " << button;
    return 1;
}

void FramesWindowTest::ClickCell(std::int64_t frame, int column, Qt::KeyboardModifiers keys)
{
    QTest::mouseClick(Grid().viewport(), Qt::LeftButton, keys, Grid().CellRect(frame, column).center());
}

void FramesWindowTest::ClickHeader(int column)
{
    QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, Grid().CellRect(0, column).center());
}

// The frames may come in either order, as the drag simply runs from the first to the second.
void FramesWindowTest::Drag(std::int64_t from, std::int64_t to, int column, Qt::KeyboardModifiers keys)
{
    QWidget* viewport = Grid().viewport();
    QTest::mousePress(viewport, Qt::LeftButton, keys, Grid().CellRect(from, column).center());
    const QPoint end = Grid().CellRect(to, column).center();
    // Sent as it comes from the window system: with the button held.
    QMouseEvent move(QEvent::MouseMove, end, viewport->mapToGlobal(end), Qt::NoButton, Qt::LeftButton, keys);
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, keys, end);
}

void FramesWindowTest::Key(int key, Qt::KeyboardModifiers keys)
{
    QTest::keyClick(&Grid(), static_cast<Qt::Key>(key), keys);
}

// A failed ASSERT leaves only this function: the calling test continues, already marked failed.
void FramesWindowTest::Undo()
{
    ASSERT_TRUE(Controls().mnuUndo->isEnabled());
    Trigger(Controls().mnuUndo);
}

void FramesWindowTest::Redo()
{
    ASSERT_TRUE(Controls().mnuRedo->isEnabled());
    Trigger(Controls().mnuRedo);
}

void FramesWindowTest::Settle()
{
    // The second pass picks up events posted while the first was being handled.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Missing accessibility objects give a readable text instead of a crash, so a comparison fails
// showing which one was absent.
std::string FramesWindowTest::FocusedCellText()
{
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(&Grid());
    if (!grid) return "(no interface)";
    QAccessibleInterface* cell = grid->focusChild();
    return cell ? cell->text(QAccessible::Name).toStdString() : "(no focus child)";
}

std::string WayName(Way way)
{
    return way == Way::Key ? "ByKey" : way == Way::EditMenu ? "ByEditMenu" : "ByGridMenu";
}

QAction& FramesWindowTest::CommandNamed(const std::vector<QAction*>& commands, const char* name)
{
    for (QAction* command : commands)
        if (command->objectName() == QLatin1String(name)) return *command;
    throw std::runtime_error(std::string("no command ") + name);
}

// The key matters only for Way::Key; the two menu ways use the action itself.
void FramesWindowTest::Give(QAction& command, Way way, const QKeySequence& key)
{
    switch (way) {
        case Way::Key:
            QTest::keySequence(&Grid(), key);
            break;
        case Way::EditMenu:
            Trigger(&command);
            break;
        case Way::GridMenu:
            ChooseFromGridMenu(command);
            break;
    }
}

void FramesWindowTest::ChooseFromGridMenu(QAction& action)
{
    QWidget* viewport = Grid().viewport();
    const QPoint at = Grid().CellRect(1, 1).center();
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    // sendEvent returns after the event is handled, so the menu can be checked at once.
    QApplication::sendEvent(viewport, &request);
    QMenu& menu = Frames().GridMenu();
    ASSERT_TRUE(menu.isVisible()) << "no context menu";
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(&action).center());
    EXPECT_FALSE(menu.isVisible());
}

}  // namespace plix::testing
