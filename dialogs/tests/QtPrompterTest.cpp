#include "dialogs/QtPrompter.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>

namespace plix {
namespace {

// What the real message box looked like when it came up.
struct SeenBox {
    bool shown = false;
    std::string title;
    std::string text;
    QMessageBox::Icon icon = QMessageBox::Information;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    bool buttonIcons = false;
    int width = 0;
};

// Waits in the box's own modal loop for it to show, records it, then runs
// `answer` on it. A box that never shows leaves `shown` false; one that is
// still up after the deadline is closed, so the test fails instead of hanging.
class BoxAnswerer {
public:
    explicit BoxAnswerer(std::function<void(QMessageBox&)> answer) : m_answer(std::move(answer))
    {
        m_clock.start();
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { Poll(); });
        m_timer.start(10);
    }

    const SeenBox& Seen() const { return m_seen; }

private:
    void Poll()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box && !m_seen.shown) {
            m_seen.shown = true;
            m_seen.title = box->windowTitle().toStdString();
            m_seen.text = box->text().toStdString();
            m_seen.icon = box->icon();
            m_seen.buttons = box->standardButtons();
            m_seen.defaultButton = box->standardButton(box->defaultButton());
            m_seen.width = box->width();
            for (QAbstractButton* button : box->buttons()) m_seen.buttonIcons |= !button->icon().isNull();
            m_answer(*box);
        } else if (m_clock.elapsed() > 5000) {
            m_timer.stop();
            if (box) box->done(QMessageBox::Cancel);
        }
    }

    std::function<void(QMessageBox&)> m_answer;
    QTimer m_timer;
    QElapsedTimer m_clock;
    SeenBox m_seen;
};

QWidget& KeyTarget(QMessageBox& box)
{
    QWidget* focus = QApplication::focusWidget();
    return focus ? *focus : box;
}

TEST(QtPrompterTest, QuestionIsAPlainYesNoBoxWhereEnterMeansYes)
{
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
                                    "Do you want to overwrite?"),
                  c.yes);
        const SeenBox& seen = answerer.Seen();
        ASSERT_TRUE(seen.shown) << "no modal message box";
        EXPECT_EQ(seen.title, "Overwrite file?");
        EXPECT_EQ(seen.text, "Warning - the file /d/a.pat already exists.\nDo you want to overwrite?")
            << "the line break is not shown as one break";
        EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
        EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(seen.defaultButton, QMessageBox::Yes);
        EXPECT_FALSE(seen.buttonIcons);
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
        EXPECT_GE(answerer.Seen().width,
                  metrics.horizontalAdvance(QString::fromUtf8(c.title)) + 4 * metrics.height());
    }
}

}  // namespace
}  // namespace plix
