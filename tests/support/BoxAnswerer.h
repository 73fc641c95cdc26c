#pragma once

#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>

#include <functional>
#include <string>

class QWidget;

namespace plix::testing {

// What a real message box looked like when it came up.
struct SeenBox {
    bool shown = false;
    std::string title;
    std::string text;
    QMessageBox::Icon icon = QMessageBox::Information;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    bool buttonIcons = false;
    int width = 0;
    const QWidget* parent = nullptr;
};

// Waits in the box's own modal loop for it to show, records it, then runs
// `answer` on it. A box that never shows leaves `shown` false; one that is
// still up after the deadline is closed, so the test fails instead of hanging.
class BoxAnswerer {
public:
    explicit BoxAnswerer(std::function<void(QMessageBox&)> answer);

    const SeenBox& Seen() const { return m_seen; }

private:
    void Poll();

    std::function<void(QMessageBox&)> m_answer;
    QTimer m_timer;
    QElapsedTimer m_clock;
    SeenBox m_seen;
};

// Where a key pressed while `box` is up goes.
QWidget& KeyTarget(QMessageBox& box);

}  // namespace plix::testing
