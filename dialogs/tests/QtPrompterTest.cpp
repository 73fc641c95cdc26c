/*
 * Opens QtPrompter's real message boxes, answers them as a user would and checks how they looked.
 * AskYesNo and ShowMessage return only when their box is gone, so a BoxAnswerer has to be set up
 * before each call; it presses the key or button while the box is up. It also keeps a SeenBox with
 * the title, text, buttons and parent, which the tests read once the call has returned.
 */
#include "dialogs/QtPrompter.h"
#include "tests/support/BoxAnswerer.h"

#include <gtest/gtest.h>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <string>

namespace plix {
namespace {

using testing::BoxAnswerer;
using testing::KeyTarget;
using testing::SeenBox;

TEST(QtPrompterTest, QuestionIsAPlainYesNoBoxWhereEnterMeansYes)
{
    // Each fault text says what is broken when its case fails. Escape and the No button both come
    // back as false, so a caller cannot tell a dismissed question from a refused one.
    const struct {
        const char* fault;
        std::function<void(QMessageBox&)> answer;
        bool yes;
    } cases[] = {
        {"Enter does not answer Yes", [](QMessageBox& b) { QTest::keyClick(&KeyTarget(b), Qt::Key_Return); },
         true},
        {"Escape does not answer No", [](QMessageBox& b) { QTest::keyClick(&KeyTarget(b), Qt::Key_Escape); },
         false},
        {"the No button does not answer No", [](QMessageBox& b) { b.button(QMessageBox::No)->click(); },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        QtPrompter prompter(nullptr);
        BoxAnswerer answerer(c.answer);
        EXPECT_EQ(prompter.AskYesNo("Overwrite file?",
                                    "Warning - the file /d/a.pat already exists.\r\n"
                                    "Do you want to overwrite?",
                                    Prompter::Default::Yes),
                  c.yes);
        const SeenBox& seen = answerer.Seen();
        ASSERT_TRUE(seen.shown) << "no modal message box";
        EXPECT_EQ(seen.title, "Overwrite file?");
        // The caller's carriage return and line feed must reach the box as a single line feed.
        EXPECT_EQ(seen.text, "Warning - the file /d/a.pat already exists.\nDo you want to overwrite?")
            << "the line break is not shown as one break";
        EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
        EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(seen.defaultButton, QMessageBox::Yes);
        EXPECT_FALSE(seen.buttonIcons);
    }
}

// A question whose Yes goes ahead at a cost: Enter, pressed without reading, must answer No.
TEST(QtPrompterTest, QuestionThatDefaultsToNoAnswersNoToEnter)
{
    // Return gave true in the test above and gives false here with the same two buttons, so the
    // Default argument alone decides what Enter means. Yes then takes a deliberate click.
    const struct {
        const char* fault;
        std::function<void(QMessageBox&)> answer;
        bool yes;
    } cases[] = {
        {"Enter does not answer No", [](QMessageBox& b) { QTest::keyClick(&KeyTarget(b), Qt::Key_Return); },
         false},
        {"the Yes button does not answer Yes", [](QMessageBox& b) { b.button(QMessageBox::Yes)->click(); },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        QtPrompter prompter(nullptr);
        BoxAnswerer answerer(c.answer);
        EXPECT_EQ(prompter.AskYesNo("Warning", "Change the movie anyway?", Prompter::Default::No), c.yes);
        const SeenBox& seen = answerer.Seen();
        ASSERT_TRUE(seen.shown) << "no modal message box";
        EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(seen.defaultButton, QMessageBox::No);
    }
}

TEST(QtPrompterTest, MessageIsAPlainBoxWithOnlyOK)
{
    QtPrompter prompter(nullptr);
    BoxAnswerer answerer([](QMessageBox& box) { QTest::keyClick(&KeyTarget(box), Qt::Key_Return); });
    prompter.ShowMessage("File I/O Error", "Path/File access error");
    const SeenBox& seen = answerer.Seen();
    ASSERT_TRUE(seen.shown) << "no modal message box";
    EXPECT_EQ(seen.title, "File I/O Error");
    EXPECT_EQ(seen.text, "Path/File access error");
    EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
    EXPECT_EQ(seen.buttons, QMessageBox::Ok);
    EXPECT_FALSE(seen.buttonIcons);
}

TEST(QtPrompterTest, BoxIsWideEnoughForItsTitleAndTheTitleBarButtons)
{
    // A window manager draws the title in a bold title font beside a window
    // menu and three buttons, each about a line high and wide.
    QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    titleFont.setBold(true);
    const QFontMetrics metrics(titleFont);
    // In the first case title and text are both fourteen characters long, so a box fitted to its
    // text has no room left for the menu and buttons beside the title. The other two have titles
    // longer than their text.
    const struct {
        const char* fault;
        const char* title;
        const char* text;
    } cases[] = {
        {"a box sized to a short text cuts its title", "File I/O Error", "Path not found"},
        {"a one-word text cuts a longer title", "Invalid File", "Error"},
        {"a long title is cut", "Pattern File I/O Error While Saving The Pattern", "Error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        QtPrompter prompter(nullptr);
        BoxAnswerer answerer([](QMessageBox& box) { box.done(QMessageBox::Ok); });
        prompter.ShowMessage(c.title, c.text);
        ASSERT_TRUE(answerer.Seen().shown) << "no modal message box";
        // The four line heights stand for the window menu and three buttons. With a title 120
        // pixels wide and a line height of 18, the box must be at least 120 + 72 = 192 pixels
        // wide.
        EXPECT_GE(answerer.Seen().width,
                  metrics.horizontalAdvance(QString::fromUtf8(c.title)) + 4 * metrics.height());
    }
}

// A box caused in a second window of the program comes up over that window, not over the main one;
// a window of another owner does not take it.
TEST(QtPrompterTest, ABoxComesUpOverTheOwnersWindowThatIsActive)
{
    QWidget main;
    // A child of main, yet a window of its own because of Qt::Window. It must be declared after
    // main: it is then destroyed first and leaves its parent's child list, whereas the other order
    // would have main delete an object on the stack.
    QWidget second(&main, Qt::Window);
    QWidget stranger;
    QtPrompter prompter(&main);
    const struct {
        const char* fault;
        QWidget* active;
        const QWidget* expected;
    } cases[] = {
        {"the main window loses its own box", &main, &main},
        {"the box goes over the main window from the owner's second window", &second, &second},
        {"a stranger's window takes the box", &stranger, &main},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        // All three are shown before one is activated, since showing a window can itself make it
        // active. Activation is left to the window system and comes later, hence the wait before
        // the box is opened.
        for (QWidget* window : {&main, &second, &stranger}) window->show();
        c.active->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(c.active));
        BoxAnswerer answerer([](QMessageBox& b) { b.button(QMessageBox::Ok)->click(); });
        prompter.ShowMessage("File I/O Error", "Error 57 when trying to read file");
        ASSERT_TRUE(answerer.Seen().shown);
        // With the stranger active the box falls back to main, the widget the prompter was given.
        EXPECT_EQ(answerer.Seen().parent, c.expected);
    }
}

}  // namespace
}  // namespace plix
