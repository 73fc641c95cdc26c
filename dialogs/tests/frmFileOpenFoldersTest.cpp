// The chooser's folders as users meet them: where it starts when the current
// folder cannot be listed, names typed from the root or the home folder, and
// files an ordinary user may read but not write or replace.
#include "dialogs/frmFileOpen.h"
#include "dialogs/tests/ChooserControls.h"

#include "dialogs/ModalFilePicker.h"
#include "fileio/FileChannels.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnprivilegedUser.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <climits>

#include <memory>

namespace plix {
namespace {

using testing::Bytes;
using testing::Control;
using testing::kOldPattern;
using testing::ScriptedPrompter;
using testing::TempDir;
using testing::Texts;
using testing::TypeNameAndEnter;

// A fresh directory, reachable by an ordinary user, holding "home" (which
// $HOME names) and "here" (the process's current folder).
class ChooserFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousDirectory = QDir::currentPath();
        // qgetenv returns an empty array for an unset variable as for an empty one, so whether
        // HOME existed is kept apart and TearDown can unset it again.
        m_homeWasSet = qEnvironmentVariableIsSet("HOME");
        m_previousHome = qgetenv("HOME");
        ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(dir.File("home").c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(dir.File("here").c_str(), 0755), 0);
        qputenv("HOME", QByteArray::fromStdString(dir.File("home")));
        ASSERT_TRUE(QDir::setCurrent(Here()));
    }
    void TearDown() override
    {
        // Runs while dir still exists, so the process has left the folder before the fixture's
        // members, and the folder with them, are destroyed.
        QDir::setCurrent(m_previousDirectory);
        if (m_homeWasSet)
            qputenv("HOME", m_previousHome);
        else
            qunsetenv("HOME");
    }

    QString Home() const { return QString::fromStdString(dir.File("home")); }
    QString Here() const { return QString::fromStdString(dir.File("here")); }

    std::unique_ptr<frmFileOpen> Show(int channel, const std::string& pattern = "*.pxr",
                                      const std::string& openCaption = "&Open")
    {
        // A form works on the fixture's channels, so a test closes its channel before another form
        // opens a file on the same number; Open and OpenReplacing answer FileAlreadyOpen
        // otherwise.
        auto form = std::make_unique<frmFileOpen>(channels, prompter);
        form->FileNumber = static_cast<std::uint8_t>(channel);
        form->SetPattern(pattern);
        form->SetOpenButtonCaption(openCaption);
        form->show();
        QApplication::setActiveWindow(form.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return form;
    }

    // Both lists and the drive list show `folder`: the directory list the
    // root and the parents down to it, then its subfolders; the file list its files.
    static void ExpectListsShow(frmFileOpen& form, const QString& folder)
    {
        auto& dirs = Control<QListWidget>(form, "dirDialog");
        // For /tmp/x/home the parts are tmp, x and home, so the list must read /, tmp, x, home and
        // then the subfolders, with home current. For / there are no parts, and / itself is the
        // current row.
        const QStringList parts = folder.split('/', Qt::SkipEmptyParts);
        // Read from the disk at the time of the check, so even the root, whose contents differ
        // between machines, can be compared.
        const QStringList subfolders =
            QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
        EXPECT_EQ(Texts(dirs), QStringList{"/"} + parts + subfolders);
        ASSERT_NE(dirs.currentItem(), nullptr);
        EXPECT_EQ(dirs.currentItem()->text().trimmed(), parts.isEmpty() ? QStringLiteral("/") : parts.last());
        const QStringList files =
            QDir(folder).entryList({"*.pxr"}, QDir::Files, QDir::Name | QDir::IgnoreCase);
        EXPECT_EQ(Texts(Control<QListWidget>(form, "filDialog")), files);
        EXPECT_TRUE(folder.startsWith(Control<QComboBox>(form, "drvDialog").currentText()));
    }

    // Declared first and so destroyed last: channels still open close their descriptors and unlink
    // pending temporary files while the directory is there.
    TempDir dir;
    FileChannels channels;
    ScriptedPrompter prompter;

private:
    QString m_previousDirectory;
    bool m_homeWasSet = false;
    QByteArray m_previousHome;
};

TEST_F(ChooserFolders, ADeletedCurrentFolderGivesWayToTheHomeFolderThenTheRoot)
{
    const std::string inHome = dir.Write("home/in home.pxr", kOldPattern);
    ASSERT_EQ(::rmdir(Here().toLocal8Bit().constData()), 0);
    {
        SCOPED_TRACE("the home folder");
        auto form = Show(1);
        ExpectListsShow(*form, Home());
        TypeNameAndEnter(*form, QStringLiteral("in home.pxr"));
        EXPECT_EQ(form->strFileName, inHome) << "composed from the folder the lists show";
        EXPECT_TRUE(channels.Close(1));
    }
    {
        SCOPED_TRACE("no home folder either");
        qputenv("HOME", QByteArray::fromStdString(dir.File("no such home")));
        auto form = Show(1);
        ExpectListsShow(*form, QStringLiteral("/"));
    }
}

TEST_F(ChooserFolders, ACurrentFolderTooLongToNameGivesWayToTheHomeFolder)
{
    const std::string inHome = dir.Write("home/in home.pxr", kOldPattern);
    // Made one step at a time, as only relative paths reach that deep.
    const std::string step(200, 'd');
    // With Linux's PATH_MAX of 4096 this is 4096 / 200 + 2 = 22 steps, and 22 names of 200
    // characters with their slashes come to 4422, past the limit even without the temp dir's own
    // path.
    constexpr int kSteps = PATH_MAX / 200 + 2;
    int made = 0;
    while (made < kSteps && ::mkdir(step.c_str(), 0755) == 0 && ::chdir(step.c_str()) == 0) ++made;
    // A branch instead of an assertion, because a fatal one would return before the removal below;
    // made tells that loop how many levels were really entered.
    if (made == kSteps) {
        auto form = Show(1);
        ExpectListsShow(*form, Home());
        TypeNameAndEnter(*form, QStringLiteral("in home.pxr"));
        EXPECT_EQ(form->strFileName, inHome);
        EXPECT_TRUE(channels.Close(1));
    } else {
        ADD_FAILURE() << "could only go " << made << " folders deep";
    }
    // Removed the same way: the temp dir's removal names whole paths.
    for (; made > 0; --made) {
        // Up first, as the name is relative to the parent and the folder is removed from there.
        // The last turn ends in Here().
        ASSERT_EQ(::chdir(".."), 0);
        ASSERT_EQ(::rmdir(step.c_str()), 0);
    }
}

TEST_F(ChooserFolders, ACurrentFolderTheUserCannotReadGivesWayToTheHomeFolder)
{
    dir.Write("here/unlisted.pxr", kOldPattern);
    const std::string inHome = dir.Write("home/in home.pxr", kOldPattern);
    ASSERT_EQ(::chmod(inHome.c_str(), 0666), 0) << "a movie the user may open";
    // The user may enter it but not list it.
    ASSERT_EQ(::chmod(Here().toLocal8Bit().constData(), 0311), 0);
    {
        // Lives only in this block, so it is gone before the chmod below, which only the folder's
        // owner or root may make.
        testing::UnprivilegedUser user;
        if (!user.SkipReason().empty()) GTEST_SKIP() << user.SkipReason();
        // Proves the folder can still be named; otherwise the fallback could be the one for a
        // deleted folder and not for an unreadable one.
        ASSERT_EQ(QDir::currentPath(), Here());
        auto form = Show(1);
        ExpectListsShow(*form, Home());
        TypeNameAndEnter(*form, QStringLiteral("in home.pxr"));
        EXPECT_EQ(form->strFileName, inHome);
        EXPECT_TRUE(channels.Close(1));
    }
    // Owned by the test's own user, who may need to read it to remove it.
    ASSERT_EQ(::chmod(Here().toLocal8Bit().constData(), 0755), 0);
}

TEST_F(ChooserFolders, NamesFromTheRootOrTheHomeFolderAreTakenAsTheyStand)
{
    ASSERT_EQ(::mkdir(dir.File("elsewhere").c_str(), 0755), 0);
    const std::string far = dir.Write("elsewhere/far.pxr", kOldPattern);
    const std::string inHome = dir.Write("home/in home.pxr", kOldPattern);
    const struct {
        const char* why;
        std::string typed;
        const char* caption;
        std::string path;
    } cases[] = {
        {"open mode, from the root", far, "&Open", far},
        {"open mode, from the home folder", "~/in home.pxr", "&Open", inHome},
        {"save mode, from the root", dir.File("elsewhere/fresh"), "&Save", dir.File("elsewhere/fresh.pat")},
        {"save mode, from the home folder", "~/fresh", "&Save", dir.File("home/fresh.pat")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        auto form = Show(2, "*.pxr", c.caption);
        TypeNameAndEnter(*form, QString::fromStdString(c.typed));
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(form->strFileName, c.path);
        EXPECT_TRUE(channels.IsOpen(2));
        EXPECT_TRUE(channels.Close(2));
        // Looked for after Close, because a channel from OpenReplacing puts its file in place only
        // then.
        EXPECT_EQ(::access(c.path.c_str(), F_OK), 0);
    }
    EXPECT_TRUE(QDir(Here()).isEmpty()) << "nothing was made in the current folder";
}

TEST_F(ChooserFolders, SavingOverAFileTheUserMayNotReplaceKeepsTheChooserOpen)
{
    // A shared folder like /tmp: anyone may add files, only owners replace them.
    ASSERT_EQ(::chmod(Here().toLocal8Bit().constData(), 01777), 0);
    // Written before the switch, so file and folder both belong to someone else and
    // ReplaceFailure's sticky-folder check refuses the replacement.
    const std::string theirs = dir.Write("here/theirs.pat", kOldPattern);
    testing::UnprivilegedUser user;
    if (!user.SkipReason().empty()) GTEST_SKIP() << user.SkipReason();
    // Unswitched, the test's user owns the file and the same check would let the replacement
    // through.
    if (!user.Switched()) GTEST_SKIP() << "another user's file can only be made by root";

    auto form = Show(3, "*.pat", "&Save");
    prompter.ExpectMessage("File I/O Error", "Path/File access error");
    TypeNameAndEnter(*form, QStringLiteral("theirs"));
    EXPECT_TRUE(prompter.Done()) << "no overwrite question comes first";
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->strFileName, "");
    EXPECT_FALSE(channels.IsOpen(3));
    EXPECT_EQ(TempDir::Read(theirs), kOldPattern);
    // Hidden files are included so that a leftover .plix- temporary file would show.
    EXPECT_EQ(QDir(Here()).entryList(QDir::Files | QDir::Hidden), QStringList{"theirs.pat"});

    // The same form goes on after the refusal. The sticky bit does not stop new files, and
    // ReplaceFailure returns 0 when the target does not exist.
    TypeNameAndEnter(*form, QStringLiteral("mine"));
    EXPECT_FALSE(form->isVisible()) << "a new name in the same folder saves";
    EXPECT_EQ(form->strFileName, dir.File("here/mine.pat"));
    EXPECT_TRUE(channels.Close(3));
}

// Through the real picker, as Load Pattern asks: another reader holds the
// file, which only a shared acquisition can join.
TEST_F(ChooserFolders, ThePickerOpensAFileForReadingWhenAskedTo)
{
    const std::string path = dir.Write("here/pattern.pat", kOldPattern);
    // A separate set of channels has its own file description, so its read lock counts against a
    // writer here even within one process, while a second read lock is granted.
    FileChannels otherReader;
    ASSERT_TRUE(otherReader.OpenForReading(1, path));
    QWidget owner;
    owner.setGeometry(100, 120, 700, 500);
    owner.show();
    ModalFilePicker picker(owner, prompter);

    QTimer driver;
    int polls = 0;
    // PickFile returns only once the dialog is done, so the typing has to happen from a timer
    // running inside the dialog's event loop.
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* form = qobject_cast<frmFileOpen*>(QApplication::activeModalWidget());
        if (!form) {
            // Gives up on the 201st empty poll, after about two seconds at 10 ms each.
            if (++polls > 200) driver.stop();  // never hang the run: the test then fails
            return;
        }
        // Stopped before typing, so that a timeout handled meanwhile cannot type the name twice.
        driver.stop();
        TypeNameAndEnter(*form, QStringLiteral("pattern.pat"));
        // A chooser left open would keep PickFile from returning; rejected, it lets the comparison
        // of picked fail instead.
        if (form->isVisible()) form->reject();
    });
    driver.start(10);
    const std::string picked =
        picker.PickFile({2, "Open PAT file", "*.pat", "&Open", OpenAccess::SharedRead}, channels);
    EXPECT_EQ(picked, path);
    EXPECT_TRUE(channels.IsOpen(2));
    EXPECT_TRUE(channels.Close(2));
}

}  // namespace
}  // namespace plix
