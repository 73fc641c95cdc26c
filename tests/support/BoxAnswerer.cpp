/*
 * Answers a modal message box from inside the event loop that the box itself runs: a 10 ms timer
 * calls Poll(), which records the first box it finds and passes it to the callback.
 */
#include "tests/support/BoxAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>

namespace plix::testing {

BoxAnswerer::BoxAnswerer(std::function<void(QMessageBox&)> answer) : m_answer(std::move(answer))
{
    m_clock.start();
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { Poll(); });
    m_timer.start(10);
}

void BoxAnswerer::Poll()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box && !m_seen.shown) {
        // Set before m_answer runs, so that a Poll() reached from an event loop within the answer
        // does not answer twice.
        m_seen.shown = true;
        m_seen.title = box->windowTitle().toStdString();
        m_seen.text = box->text().toStdString();
        m_seen.icon = box->icon();
        m_seen.buttons = box->standardButtons();
        m_seen.defaultButton = box->standardButton(box->defaultButton());
        m_seen.width = box->width();
        m_seen.parent = box->parentWidget();
        for (QAbstractButton* button : box->buttons()) m_seen.buttonIcons |= !button->icon().isNull();
        m_answer(*box);
    } else if (m_clock.elapsed() > 5000) {
        // The five seconds count from construction, not from the box's appearance; with the timer
        // stopped, no later box is answered.
        m_timer.stop();
        if (box) box->done(QMessageBox::Cancel);
    }
}

QWidget& KeyTarget(QMessageBox& box)
{
    // Until the focus has reached the box, a key goes to the box itself, as
    // it would once the box is active.
    QWidget* focus = QApplication::focusWidget();
    return focus && box.isAncestorOf(focus) ? *focus : box;
}

}  // namespace plix::testing
