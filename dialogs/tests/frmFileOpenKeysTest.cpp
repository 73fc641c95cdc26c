// Enter and Return on the chooser's focused buttons click that button; the
// name box keeps Open as its default button.
#include "dialogs/frmFileOpen.h"

#include "fileio/FileChannels.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace plix {
namespace {

using testing::TempDir;

class ChooserKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousDirectory = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(dir.Path())));
        dir.Write("movie.pxr", {'P', 'l', 'i', 'x'});
    }
    void TearDown() override { QDir::setCurrent(m_previousDirectory); }

    // A chooser with "movie.pxr" typed into its name box.
    std::unique_ptr<frmFileOpen> ShowWithName()
    {
        auto form = std::make_unique<frmFileOpen>(channels, prompter);
        form->FileNumber = 1;
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        QTest::keyClicks(form->findChild<QLineEdit*>(QStringLiteral("txtFileOpen")),
                         QStringLiteral("movie.pxr"));
        return form;
    }

    // Throws on a missing button because a function returning a reference cannot use a fatal
    // assertion; GoogleTest reports the exception as a failure of the test.
    static QPushButton& Button(frmFileOpen& form, const char* name)
    {
        auto* button = form.findChild<QPushButton*>(QLatin1String(name));
        if (!button) throw std::runtime_error(name);
        return *button;
    }

    TempDir dir;
    FileChannels channels;
    testing::ScriptedPrompter prompter;

private:
    QString m_previousDirectory;
};

TEST_F(ChooserKeysTest, EnterOnAFocusedButtonClicksThatButton)
{
    // fault names what would be wrong if the case failed, and appears in the failure trace;
    // acquires says whether the button should open channel 1.
    struct Case {
        const char* fault;
        const char* button;
        Qt::Key key;
        bool acquires;
    };
    const Case cases[] = {
        {"Return on Cancel confirms through the default button", "cmdCancel", Qt::Key_Return, false},
        {"Enter on Cancel confirms through the default button", "cmdCancel", Qt::Key_Enter, false},
        {"Return on Open does nothing", "cmdOpen", Qt::Key_Return, true},
        {"Enter on Open does nothing", "cmdOpen", Qt::Key_Enter, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.fault);
        auto form = ShowWithName();
        QPushButton& button = Button(*form, test.button);
        button.setFocus();
        // keyClick delivers to the button it is given, focused or not, so the focus the test is
        // about is checked on its own.
        ASSERT_EQ(QApplication::focusWidget(), &button);
        // Qt::Key_Enter is the keypad's key and carries KeypadModifier, unlike Return.
        QTest::keyClick(&button, test.key, test.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_FALSE(form->isVisible());
        // A dialog that has not finished also reports Rejected, so for Cancel the visibility check
        // above is what shows that it closed.
        EXPECT_EQ(form->result(), test.acquires ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(form->strFileName.empty(), !test.acquires);
        EXPECT_EQ(channels.IsOpen(1), test.acquires);
        if (test.acquires) {
            // The next case opens channel 1 again and would get FileAlreadyOpen if it were still
            // held.
            EXPECT_TRUE(channels.Close(1));
        }
    }
}

// The focus passes through Cancel first, since Qt lets a focused auto-default button take the
// default role until it loses the focus. Return in the name box then goes to the button that is
// default at that moment.
TEST_F(ChooserKeysTest, OpenStaysTheDefaultOnceTheFocusLeavesCancel)
{
    auto form = ShowWithName();
    Button(*form, "cmdCancel").setFocus();
    auto* name = form->findChild<QLineEdit*>(QStringLiteral("txtFileOpen"));
    name->setFocus();
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(form->result(), QDialog::Accepted) << "Enter in the name box no longer confirms";
    EXPECT_TRUE(channels.IsOpen(1));
    EXPECT_TRUE(Button(*form, "cmdOpen").isDefault());
}

}  // namespace
}  // namespace plix
