// A message box sized to a short text must still show its whole title on a
// window manager's title bar, as a wide window with that title shows it.
#include "dialogs/QtPrompter.h"
#include "tests/windowmanager/WindowManagerTest.h"

#include <gtest/gtest.h>
#include <QDialog>
#include <QWidget>

#include <string>

namespace plix {
namespace {

using testing::WindowManagerTest;

TEST_F(WindowManagerTest, MessageBoxShowsItsWholeTitle)
{
    const struct {
        const char* title;
        const char* text;
    } cases[] = {
        {"File I/O Error", "Path not found"},
        {"Invalid File", "Error"},
        {"File I/O Error", "Error # 106 when opening the file /a/rather/long/path/to/a/pattern.pat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QWidget wide;
        wide.setWindowTitle(QString::fromUtf8(c.title));
        wide.setFixedSize(800, 100);
        wide.show();
        wide.activateWindow();
        const int whole = DrawnTitleWidth(wide);
        wide.close();
        ASSERT_GT(whole, 0) << "the window manager drew no title";

        int shown = 0;
        WithModal([&] { QtPrompter(nullptr).ShowMessage(c.title, c.text); },
                  [&](QDialog& box) { shown = DrawnTitleWidth(box); });
        EXPECT_EQ(shown, whole) << "the title is cut short";
    }
}

}  // namespace
}  // namespace plix
