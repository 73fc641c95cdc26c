#pragma once

#include "app/MainControls.h"
#include "app/ViewCommands.h"
#include "app/frmInputEdit.h"
#include "frames/FrameGrid.h"
#include "frames/frmFrames.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/TempDir.h"
#include "tests/support/WindowDriver.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace plix::testing {

// The three ways a command of the window is given: its key, the Edit menu, the grid's context menu.
enum class Way { Key, EditMenu, GridMenu };
// "ByKey", "ByEditMenu", "ByGridMenu": for the names of test cases.
std::string WayName(Way way);

// Each of `cases` given each way; by its key only where it has one (a case
// whose `key` is empty has none).
template <class Case, std::size_t N>
std::vector<std::tuple<Case, Way>> EachWay(const Case (&cases)[N])
{
    std::vector<std::tuple<Case, Way>> each;
    for (const Case& c : cases)
        for (Way way : {Way::Key, Way::EditMenu, Way::GridMenu}) {
            if constexpr (requires { c.key.isEmpty(); })
                if (way == Way::Key && c.key.isEmpty()) continue;
            each.emplace_back(c, way);
        }
    return each;
}

// The name of a test of EachWay's: its case's `name` and the way.
template <class Param>
std::string CaseWayName(const ::testing::TestParamInfo<Param>& info)
{
    return std::string(std::get<0>(info.param).name) + WayName(std::get<1>(info.param));
}

// The main window as the window driver drives it, and its Frames window;
// the Frames window's settings go to a folder of the test's own.
class FramesWindowTest : public ::testing::Test, public WindowDriver<> {
protected:
    // As WindowDriver's: a chooser the window asks instead of `picker`, and who answers the message boxes.
    explicit FramesWindowTest(FilePicker* windowPicker = nullptr, WindowBoxes boxes = WindowBoxes::Scripted)
        : WindowDriver<>(ShowWindow::Yes, windowPicker, boxes)
    {
    }

    void SetUp() override;
    void TearDown() override;

    // Opens `bytes` as `name` through cmdOpen and remembers its path.
    std::string Open(const Bytes& bytes, const std::string& name = "movie.pxr");
    // Writes a movie of `frames` frames as `name`, sparse, so that even the
    // longest costs no room: every record zeros (every button held) but
    // those `records` give; returns its path. It starts with no history.
    std::string WriteSparseMovie(const std::string& name, std::int64_t frames,
                                 const std::map<std::int64_t, RecordBytes>& records = {});
    // Chooses View > Frames and waits until the window shows, at a known size.
    frmFrames& ShowFrames();
    frmFrames& Frames() { return *window.View().Frames(); }
    FrameGrid& Grid() { return Frames().Grid(); }
    // The main window's range boxes, and the line under the grid that says what the last change wrote.
    std::string Start() const { return Controls().txtStart->text().toStdString(); }
    std::string Duration() const { return Controls().txtDuration->text().toStdString(); }
    std::string Written() { return Frames().Written().text().toStdString(); }

    // The grid column (1..) of a player's button (1..12).
    int Column(int player, int button);
    void ClickCell(std::int64_t frame, int column, Qt::KeyboardModifiers keys = {});
    void ClickHeader(int column);
    // Presses on one cell, moves to another of the same column, releases there.
    void Drag(std::int64_t from, std::int64_t to, int column, Qt::KeyboardModifiers keys = {});
    void Key(int key, Qt::KeyboardModifiers keys = {});
    // Chooses `action` from the grid's context menu, opened over frame 1.
    void ChooseFromGridMenu(QAction& action);
    void Give(QAction& command, Way way, const QKeySequence& key);
    // The command of `commands` whose object name is `name`; throws when none is.
    static QAction& CommandNamed(const std::vector<QAction*>& commands, const char* name);
    void Undo();
    void Redo();
    // Lets queued work (the read failure message) run.
    static void Settle();

    Bytes OnDisk() const { return TempDir::Read(m_path); }
    static std::uint8_t& RecordByte(Bytes& bytes, std::int64_t frame, int byte)
    {
        return bytes.at(static_cast<std::size_t>(64 + 3 * (frame - 1) + byte));
    }
    // The cell's text for a screen reader, asked of the grid's accessible focus child.
    std::string FocusedCellText();

    TempDir settingsDir;
    std::string m_path;
};

}  // namespace plix::testing
