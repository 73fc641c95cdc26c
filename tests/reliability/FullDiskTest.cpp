// Real disk-full on a 64 KiB tmpfs (CTest mounts it in a namespace of this
// program's own): a pattern save that cannot be written keeps the old
// pattern, and the growing short last record of a movie fails without
// changing the file's length.
#include "app/MainControls.h"
#include "app/frmInputEdit.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/WindowDriver.h"
#include "tests/support/WindowState.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace plix::testing {
namespace {

constexpr unsigned long long kTinySize = 64 * 1024;

// The driver's own temp dir goes unused: the files live on the tiny file system.
class FullDiskTest : public ::testing::Test, public WindowDriver<> {
protected:
    void SetUp() override
    {
        if (const char* reason = std::getenv("PLIX_TINY_FS_SKIP")) GTEST_SKIP() << reason;
        const char* dir = std::getenv("PLIX_TINY_FS");
        if (!dir) GTEST_SKIP() << "no tiny file system mounted: run this program through run-on-tiny-fs.sh";
        struct statvfs info {};
        ASSERT_EQ(::statvfs(dir, &info), 0);
        ASSERT_LE(static_cast<unsigned long long>(info.f_blocks) * info.f_frsize, kTinySize)
            << dir << " is not the tiny file system";
        m_dir = dir;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir))
            std::filesystem::remove_all(entry);
    }

    std::string File(const std::string& name) const { return m_dir + "/" + name; }

    std::string Write(const std::string& name, const Bytes& bytes) const
    {
        std::ofstream out(File(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        EXPECT_TRUE(out.good()) << "cannot write " << name;
        return File(name);
    }

    static Bytes Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Fills the file system to its last byte with a filler file.
    void Fill()
    {
        const int fd = ::open(File("filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        const std::vector<char> block(4096, 'f');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        while (::write(fd, block.data(), 1) > 0) {
        }
        ::close(fd);
        struct statvfs info {};
        ASSERT_EQ(::statvfs(m_dir.c_str(), &info), 0);
        ASSERT_EQ(info.f_bavail, 0u) << "the file system is not full";
    }

    void Free() { std::filesystem::remove(File("filler")); }

    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string m_dir;
};

TEST_F(FullDiskTest, SavingAPatternOnAFullDiskKeepsTheOldOneAndLeavesNoTemporary)
{
    const Bytes old = {'R', 'Z', 'K', '?', 0, 0x11, 0x22, 0x33};
    const std::string path = Write("old.pat", old);
    Fill();
    PatternCells cells{};
    cells[0][0] = true;
    window.Editor().SetCells(cells);

    prompter.ExpectQuestion("Overwrite file?",
                            "Warning - the file " + path + " already exists.\r\nDo you want to overwrite?",
                            true);
    prompter.ExpectMessage("File I/O Error", "Error writing to file");
    ClickPicking(window.Controls().cmdSave, path);

    EXPECT_TRUE(prompter.Done());
    EXPECT_EQ(Read(path), old);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"filler", "old.pat"}));
    EXPECT_FALSE(window.Channels().IsOpen(3));

    // With room again the same save goes through.
    Free();
    prompter.ExpectQuestion("Overwrite file?",
                            "Warning - the file " + path + " already exists.\r\nDo you want to overwrite?",
                            true);
    ClickPicking(window.Controls().cmdSave, path);
    EXPECT_EQ(Read(path), (Bytes{'R', 'Z', 'K', '?', 1, 0x01, 0x00, 0x00}));
}

TEST_F(FullDiskTest, GrowingTheShortLastRecordOnAFullDiskFailsAndKeepsTheLength)
{
    // 12288 bytes, three whole pages: the last record lacks its third byte,
    // and that byte would need a page the full disk does not have.
    const std::size_t length = 12288;
    const int frames = 4075;
    ASSERT_EQ(length, 64 + 3 * (frames - 1) + 2);
    const Bytes movie = MovieOfLength(length, 0x20);
    const std::string path = Write("short.pxr", movie);
    Fill();
    ClickPicking(window.Controls().cmdOpen, path);
    ASSERT_TRUE(window.Channels().IsOpen(1));
    window.Controls().txtStart->setText(QString::number(frames));
    const WindowState before = State();

    prompter.ExpectMessage("File I/O Error", "Error 61 when writing to the file");
    Click(window.Controls().cmdInsert);

    EXPECT_TRUE(prompter.Done());
    const Bytes now = Read(path);
    EXPECT_EQ(now.size(), length);
    EXPECT_EQ(now, movie) << "bytes 1 and 2 of the last frame, written before byte 3 failed, are put back";
    // The change did not happen: the history keeps it as a step to redo.
    WindowState failed = before;
    failed.mnuRedoCaption = "&Redo Insert into frames 4075 to 4075";
    failed.mnuRedoEnabled = true;
    ExpectState(failed, State());
    EXPECT_TRUE(window.Channels().IsOpen(1));

    Free();
    Click(window.Controls().cmdInsert);
    EXPECT_EQ(Read(path),
              AfterSingleWrites(movie, frames, frames, {0xFF, 0xFF, 0xFF}, {true, true, true}, 3));
}

}  // namespace
}  // namespace plix::testing
