// A file named on the command line or dropped on the main window opens as
// if it had been chosen.
#include "app/NamedFile.h"
#include "fileio/FileChannels.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/WindowDriver.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <unistd.h>

namespace plix::testing {
namespace {

// A pattern file is a four-byte signature, a format byte (1 for 3-player, 0 for 2-player) and one
// byte for each of the three rows. The two patterns differ in their rows, so the cells tell which
// one was loaded.
const Bytes kPattern3 = {'R', 'Z', 'K', '?', 1, 0x11, 0x00, 0x80};
const Bytes kPattern2 = {'R', 'Z', 'K', '?', 0, 0x01, 0x02, 0x81};

// Bit b of the byte at 5 + row becomes cell [row][b], lowest bit first. The first row byte of
// kPattern3, 0x11, therefore sets cells 0 and 4 of row 0.
PatternCells CellsOf(const Bytes& pattern)
{
    PatternCells cells{};
    for (int row = 0; row < 3; ++row)
        for (int bit = 0; bit < 8; ++bit) cells[row][bit] = (pattern[5 + row] & (1u << bit)) != 0;
    return cells;
}

class NamedFileTest : public ::testing::Test, protected WindowDriver<> {
protected:
    std::string FileShown() const { return Controls().txtFile->text().toStdString(); }
    // The button's caption doubles as the sign of an open movie; the ampersand marks its shortcut
    // letter and is part of the text.
    bool MovieOpen() const { return Controls().cmdOpen->text() == QStringLiteral("Cl&ose"); }

    // Sends the drag's enter and drop events as the platform does; whether the window took it.
    bool Drop(const std::string& path) { return DropUrl(QUrl::fromLocalFile(QString::fromStdString(path))); }

    bool DropUrl(const QUrl& url)
    {
        // The events hold only a pointer to this data and do not own it, so it has to outlive both
        // of them.
        QMimeData data;
        data.setUrls({url});
        const QPoint at = window.rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &enter);
        // A window that refuses the enter event gets no drop from the platform, so none is sent
        // here either.
        if (!enter.isAccepted()) return false;
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &drop);
        // Lets events posted during the drop run before the caller looks at the window.
        QApplication::processEvents();
        return drop.isAccepted();
    }
};

TEST_F(NamedFileTest, AMovieOpensAsOpenOpensItAndAPatternLoads)
{
    // 0x07 lacks the format bit 0x20, so this movie is 2-player and kPattern2 matches it.
    const std::string movie = dir.Write("run.pxr", MovieOfFrames(20, 0x07));
    OpenNamedFile(window, movie);
    EXPECT_TRUE(MovieOpen());
    EXPECT_EQ(FileShown(), movie);
    EXPECT_TRUE(Shows2PlayerLayout());
    EXPECT_EQ(Controls().lblFrame[3]->text(), QStringLiteral("Movie Length:  20 frames"));

    // By its content, whatever its name: a pattern in the movie's format loads as it is.
    const std::string pattern = dir.Write("pattern.pxr", kPattern2);
    // Despite its .pxr name the file loads as a pattern, and the movie stays the file shown.
    OpenNamedFile(window, pattern);
    EXPECT_EQ(window.Editor().Cells(), CellsOf(kPattern2));
    EXPECT_EQ(FileShown(), movie);

    // One of the other format asks Load Pattern's question first.
    const std::string other = dir.Write("three.pat", kPattern3);
    // The question is answered with No, so the cells must still be those of kPattern2 afterwards.
    prompter.ExpectQuestion(
        "Inconsistent format",
        "This pattern is for use with 3-player format.\r\nDo you want to change to this format?", false);
    OpenNamedFile(window, other);
    EXPECT_TRUE(prompter.Done());
    EXPECT_EQ(window.Editor().Cells(), CellsOf(kPattern2));
}

TEST_F(NamedFileTest, FilesRefusedWithTheChoosersMessages)
{
    const std::string movie = dir.Write("open.pxr", MovieOfFrames(5));
    OpenNamedFile(window, movie);
    ASSERT_TRUE(MovieOpen());
    // Taken with the movie open, so that a refused file which closes or changes it would show.
    const WindowState before = State();
    struct Row {
        const char* name;
        std::string path;
        const char* title;
        const char* text;
    };
    // When the content is neither a movie nor a pattern, the extension chooses the message, and
    // "text.PAT" shows that its case does not matter. A missing file and a missing folder give
    // different messages.
    const Row rows[] = {
        {"missing", dir.File("none.pxr"), "File I/O Error", "File not found"},
        {"missing folder", dir.File("none/run.pxr"), "File I/O Error", "Path not found"},
        {"neither, named as a movie", dir.Write("text.pxr", Bytes{'h', 'e', 'l', 'l', 'o'}), "Invalid File",
         "File is not a valid PXR file"},
        {"neither, named as a pattern", dir.Write("text.PAT", Bytes{'h', 'e', 'l', 'l', 'o'}), "Invalid File",
         "File is not a valid Plix PAT file"},
        {"too short for a signature", dir.Write("short.pxr", Bytes{'P', 'l'}), "Invalid File",
         "File is not a valid PXR file"},
        {"a folder", dir.Path(), "File I/O Error", "Path/File access error"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        prompter.ExpectMessage(row.title, row.text);
        OpenNamedFile(window, row.path);
        EXPECT_TRUE(prompter.Done());
        // The open movie stays open: nothing was opened in its place.
        EXPECT_EQ(State().Describe(), before.Describe());
    }
}

TEST_F(NamedFileTest, ARelativePathIsTakenFromTheWorkingFolder)
{
    dir.Write("here.pxr", MovieOfFrames(3));
    // With a null buffer getcwd allocates one of the needed size, which the free below releases.
    char* previous = ::getcwd(nullptr, 0);
    ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
    OpenNamedFile(window, "here.pxr");
    // The working folder belongs to the whole process, so it is put back before the checks; later
    // tests would otherwise run in this test's folder.
    ASSERT_EQ(::chdir(previous), 0);
    std::free(previous);
    EXPECT_TRUE(MovieOpen());
    // The relative name must have become a full path, since the working folder has changed again
    // by now.
    EXPECT_EQ(FileShown(), dir.File("here.pxr"));
}

TEST_F(NamedFileTest, ADroppedMovieReplacesTheOpenOne)
{
    const std::string first = OpenMovie(MovieOfFrames(5, 0x07), "first.pxr");
    ASSERT_TRUE(MovieOpen());
    // Format and frame count both differ from the first movie, so layout and label show which file
    // is open.
    const std::string second = dir.Write("second.pxr", MovieOfFrames(8, 0x27));
    EXPECT_TRUE(Drop(second));
    EXPECT_TRUE(MovieOpen());
    EXPECT_EQ(FileShown(), second);
    EXPECT_FALSE(Shows2PlayerLayout());
    EXPECT_EQ(Controls().lblFrame[3]->text(), QStringLiteral("Movie Length:  8 frames"));

    // The open movie itself, dropped again, opens again rather than being "already open".
    EXPECT_TRUE(Drop(second));
    EXPECT_TRUE(MovieOpen());
    EXPECT_EQ(FileShown(), second);

    const std::string pattern = dir.Write("p.pat", kPattern3);
    // The pattern is 3-player like the open movie, so it loads without a question.
    EXPECT_TRUE(Drop(pattern));
    EXPECT_EQ(window.Editor().Cells(), CellsOf(kPattern3));
    EXPECT_EQ(FileShown(), second);
    (void)first;
}

// A file manager sends the name's bytes percent-encoded. Decoded as UTF-8
// and encoded again, a name that is not UTF-8 would name the file beside it.
TEST_F(NamedFileTest, ADroppedNameOpensTheFileOfItsBytes)
{
    const struct {
        const char* why;
        std::string name;
    } cases[] = {
        {"not UTF-8", "r\xe9.pxr"},
        {"characters a URL escapes", "a b%23#?\xc3\xa9.pxr"},
    };
    // A decoy: U+FFFD, here as its three UTF-8 bytes, is what the lone byte 0xE9 turns into when
    // decoded as UTF-8. A name that went through text would open this file and show 9 frames
    // instead of 7.
    dir.Write("r\xef\xbf\xbd.pxr", MovieOfFrames(9));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = dir.Write(c.name, MovieOfFrames(7));
        // Built from the raw bytes, since a QString could not carry the name that is not UTF-8.
        // Slashes stay as they are, and a percent sign in the name becomes %25, so the literal
        // "%23" must not come out as "#".
        const QUrl url =
            QUrl::fromEncoded("file://" + QByteArray::fromStdString(path).toPercentEncoding("/"));
        EXPECT_TRUE(DropUrl(url));
        EXPECT_TRUE(MovieOpen());
        EXPECT_EQ(Controls().lblFrame[3]->text(), QStringLiteral("Movie Length:  7 frames"));
        // Channel 1 holds the open movie. Comparing file identities proves that it is the dropped
        // file itself, whatever text the window shows for its name.
        const Result<FileIdentity> open = window.Channels().Identity(1);
        const Result<FileIdentity> named = window.Channels().IdentityOf(path);
        ASSERT_TRUE(open && named);
        EXPECT_TRUE(named.Value().SameFile(open.Value()));
        CloseMovie();
    }
}

TEST_F(NamedFileTest, NoDropWhileAModalWindowIsOpen)
{
    const std::string movie = dir.Write("later.pxr", MovieOfFrames(5));
    QDialog modal(&window);
    bool refused = false;
    // exec() blocks until the dialog ends, so the drop has to come from a timer that fires inside
    // the dialog's own event loop.
    QTimer::singleShot(0, &modal, [&] {
        // The check for the active modal widget ties the refusal to the dialog; a drop sent before
        // it was up would prove nothing.
        refused = QApplication::activeModalWidget() == &modal && !Drop(movie);
        modal.reject();
    });
    modal.exec();
    EXPECT_TRUE(refused);
    // Gives a drop that was merely postponed the chance to open the movie, which the next checks
    // would notice.
    QApplication::processEvents();
    EXPECT_FALSE(MovieOpen());
    EXPECT_FALSE(IsChannel1Open());
    // Once it is closed, the same drop goes through.
    EXPECT_TRUE(Drop(movie));
    EXPECT_TRUE(MovieOpen());
}

TEST_F(NamedFileTest, ADragWithoutALocalFileIsNotTaken)
{
    QMimeData data;
    // A file name sent as plain text is not a URL, so it must not be taken.
    data.setText(QStringLiteral("run.pxr"));
    QDragEnterEvent enter(window.rect().center(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    EXPECT_FALSE(enter.isAccepted());
    // This time there is a URL, but it names no local file.
    data.setUrls({QUrl(QStringLiteral("https://example.org/run.pxr"))});
    QDragEnterEvent remote(window.rect().center(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &remote);
    EXPECT_FALSE(remote.isAccepted());
}

}  // namespace
}  // namespace plix::testing
