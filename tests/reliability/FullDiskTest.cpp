// Real disk-full on a 64 KiB tmpfs (CTest mounts it in a namespace of this
// program's own): a pattern save that cannot be written keeps the old
// pattern, and the growing short last record of a movie fails without
// changing the file's length.
#include "app/MainControls.h"
#include "app/frmInputEdit.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/TinyFileSystem.h"
#include "tests/support/WindowDriver.h"
#include "tests/support/WindowState.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace plix::testing {
namespace {

// The driver's own temp dir goes unused: the files live on the tiny file system.
class FullDiskTest : public ::testing::Test, public WindowDriver<> {
protected:
    void SetUp() override
    {
        if (!tiny.SkipReason().empty()) GTEST_SKIP() << tiny.SkipReason();
    }

    TinyFileSystem tiny;
};

TEST_F(FullDiskTest, SavingAPatternOnAFullDiskKeepsTheOldOneAndLeavesNoTemporary)
{
    const Bytes old = {'R', 'Z', 'K', '?', 0, 0x11, 0x22, 0x33};
    const std::string path = tiny.Write("old.pat", old);
    tiny.Fill();
    PatternCells cells{};
    cells[0][0] = true;
    window.Editor().SetCells(cells);

    prompter.ExpectQuestion("Overwrite file?",
                            "Warning - the file " + path + " already exists.\r\nDo you want to overwrite?",
                            true);
    prompter.ExpectMessage("File I/O Error", "Error writing to file");
    ClickPicking(window.Controls().cmdSave, path);

    EXPECT_TRUE(prompter.Done());
    EXPECT_EQ(TempDir::Read(path), old);
    EXPECT_EQ(tiny.Entries(), (std::vector<std::string>{"filler", "old.pat"}));
    EXPECT_FALSE(window.Channels().IsOpen(3));

    // With room again the same save goes through.
    tiny.Free();
    prompter.ExpectQuestion("Overwrite file?",
                            "Warning - the file " + path + " already exists.\r\nDo you want to overwrite?",
                            true);
    ClickPicking(window.Controls().cmdSave, path);
    EXPECT_EQ(TempDir::Read(path), (Bytes{'R', 'Z', 'K', '?', 1, 0x01, 0x00, 0x00}));
}

TEST_F(FullDiskTest, GrowingTheShortLastRecordOnAFullDiskFailsAndKeepsTheLength)
{
    // 12288 bytes, three whole pages: the last record lacks its third byte,
    // and that byte would need a page the full disk does not have.
    const std::size_t length = 12288;
    const int frames = 4075;
    ASSERT_EQ(length, 64 + 3 * (frames - 1) + 2);
    const Bytes movie = MovieOfLength(length, 0x20);
    const std::string path = tiny.Write("short.pxr", movie);
    tiny.Fill();
    ClickPicking(window.Controls().cmdOpen, path);
    ASSERT_TRUE(window.Channels().IsOpen(1));
    window.Controls().txtStart->setText(QString::number(frames));
    const WindowState before = State();

    prompter.ExpectMessage("File I/O Error", "Error 61 when writing to the file");
    Click(window.Controls().cmdInsert);

    EXPECT_TRUE(prompter.Done());
    const Bytes now = TempDir::Read(path);
    EXPECT_EQ(now.size(), length);
    EXPECT_EQ(now, movie) << "bytes 1 and 2 of the last frame, written before byte 3 failed, are put back";
    // The change did not happen: the history keeps it as a step to redo.
    WindowState failed = before;
    failed.mnuRedoCaption = "&Redo Insert into frames 4075 to 4075";
    failed.mnuRedoEnabled = true;
    ExpectState(failed, State());
    EXPECT_TRUE(window.Channels().IsOpen(1));

    tiny.Free();
    Click(window.Controls().cmdInsert);
    EXPECT_EQ(TempDir::Read(path),
              AfterSingleWrites(movie, frames, frames, {0xFF, 0xFF, 0xFF}, {true, true, true}, 3));
}

}  // namespace
}  // namespace plix::testing
