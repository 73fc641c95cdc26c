#include "common/QtChangeProgress.h"

#include "common/NumberText.h"
#include "common/WindowGeometry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QProgressDialog>
#include <algorithm>

namespace plix {
namespace {

// The bar's resolution: a frame count can be larger than an int.
constexpr int kBarSteps = 10000;

QString Number(std::uint64_t value)
{
    return QString::fromStdString(TrimmedNumberText(static_cast<double>(value)));
}

// Escape and the title bar's close button stop the change only where Cancel
// would; otherwise the box stays, so that it keeps blocking the windows.
class ProgressBox : public QProgressDialog {
public:
    ProgressBox(QWidget& owner, bool cancellable) : QProgressDialog(&owner), m_cancellable(cancellable) {}

    void reject() override
    {
        if (m_cancellable) cancel();
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        event->ignore();
        if (m_cancellable) cancel();
    }

private:
    bool m_cancellable;
};

// The window named by the innermost Over; like the active window, one for
// the whole program.
QPointer<QWidget>& ActingWindow()
{
    static QPointer<QWidget> window;
    return window;
}

}  // namespace

QtChangeProgress::QtChangeProgress(QWidget& fallback, Clock clock, std::chrono::milliseconds showAfter)
    : m_fallback(fallback), m_clock(std::move(clock)), m_showAfter(showAfter)
{
}

QtChangeProgress::~QtChangeProgress()
{
    delete m_dialog.data();
}

QtChangeProgress::Over::Over(QWidget& window) : m_before(ActingWindow())
{
    ActingWindow() = &window;
}

QtChangeProgress::Over::~Over()
{
    ActingWindow() = m_before;
}

QWidget* QtChangeProgress::Over::Window()
{
    return ActingWindow();
}

QProgressDialog* QtChangeProgress::Dialog() const
{
    return m_dialog.data();
}

QWidget& QtChangeProgress::ActedIn() const
{
    if (QWidget* acting = ActingWindow()) return *acting;
    // A key or a menu item acts in the active window.
    QWidget* active = QApplication::activeWindow();
    return active && active->isVisible() ? *active : m_fallback;
}

void QtChangeProgress::Begin(const std::string& what, std::uint64_t totalFrames, bool cancellable)
{
    delete m_dialog.data();
    m_running = true;
    m_what = what;
    m_totalFrames = totalFrames;
    m_cancellable = cancellable;
    m_owner = &ActedIn();
    m_start = m_clock();
}

QString QtChangeProgress::Label(std::uint64_t doneFrames) const
{
    return QString::fromStdString(m_what) + QStringLiteral(": ") + Number(doneFrames) +
           QStringLiteral(" of ") + Number(m_totalFrames) + QStringLiteral(" frames");
}

void QtChangeProgress::Show(std::uint64_t doneFrames)
{
    QWidget& owner = m_owner ? *m_owner : m_fallback;
    auto* box = new ProgressBox(owner, m_cancellable);
    box->setObjectName(QStringLiteral("dlgProgress"));
    box->setWindowTitle(QString::fromStdString(m_what));
    box->setFont(WindowFont());
    box->setWindowModality(Qt::WindowModal);
    // It shows now, stays up at the last frame and goes at End.
    box->setMinimumDuration(0);
    box->setAutoReset(false);
    box->setAutoClose(false);
    box->setRange(0, kBarSteps);
    if (!m_cancellable) box->setCancelButton(nullptr);
    m_dialog = box;
    // Sized for its words before it is placed, so that it comes up centred
    // over its window rather than where the platform puts a new one.
    box->setLabelText(Label(doneFrames));
    box->adjustSize();
    CentreOver(*box, owner);
    box->show();
    CentreOver(*box, owner);
}

bool QtChangeProgress::Advance(std::uint64_t doneFrames)
{
    if (!m_running) return true;
    if (!m_dialog && m_clock() - m_start >= m_showAfter) Show(doneFrames);
    const bool blocking = m_dialog && m_dialog->isVisible();
    if (blocking) {
        m_dialog->setLabelText(Label(doneFrames));
        const std::uint64_t done = std::min(doneFrames, m_totalFrames);
        m_dialog->setValue(m_totalFrames == 0 ? kBarSteps
                                              : static_cast<int>(done * kBarSteps / m_totalFrames));
    }
    // While the box is up it keeps input from the windows under it; before
    // that, and once Cancel took it down, input waits until the change is over.
    QCoreApplication::processEvents(blocking ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    return !(m_dialog && m_dialog->wasCanceled());
}

void QtChangeProgress::End()
{
    m_running = false;
    delete m_dialog.data();
}

}  // namespace plix
