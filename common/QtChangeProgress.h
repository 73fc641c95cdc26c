#pragma once

#include "common/ChangeProgress.h"

#include <QPointer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

class QProgressDialog;
class QWidget;

namespace plix {

// A long change's progress as a window-modal box over the window the person
// acted in (the active one, unless a window says it is the one with `Over`):
// "Delete frames 1 to 9: 1000 of 5000 frames", with Cancel when
// the change can be stopped. The box comes up only once the change has run
// `showAfter`, by `clock`. Events are handled while it runs, so the windows
// repaint; until the box is up to block them, the person's input waits, so
// nothing starts another change meanwhile.
class QtChangeProgress : public ChangeProgress {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds kShowAfter{500};

    // `fallback` is shown over when no window of the program is active.
    explicit QtChangeProgress(QWidget& fallback, Clock clock = &std::chrono::steady_clock::now,
                              std::chrono::milliseconds showAfter = kShowAfter);
    ~QtChangeProgress() override;
    QtChangeProgress(const QtChangeProgress&) = delete;
    QtChangeProgress& operator=(const QtChangeProgress&) = delete;

    void Begin(const std::string& what, std::uint64_t totalFrames, bool cancellable) override;
    bool Advance(std::uint64_t doneFrames) override;
    void End() override;

    // Changes begun while it lasts show over `window`, whichever window is
    // active: a box that asked for the change may just have closed, and the
    // window system says only later which window is active then. A window
    // says so around its own commands; their message boxes (QtPrompter) and
    // file chooser (ModalFilePicker) come up over it too.
    class Over {
    public:
        explicit Over(QWidget& window);
        ~Over();
        Over(const Over&) = delete;
        Over& operator=(const Over&) = delete;

        // The window the innermost Over names; null outside every Over.
        static QWidget* Window();

    private:
        QPointer<QWidget> m_before;
    };

    // The box while a change runs and it has come up; null otherwise.
    QProgressDialog* Dialog() const;

private:
    // The window named by Over, or else the active one.
    QWidget& ActedIn() const;
    void Show(std::uint64_t doneFrames);
    QString Label(std::uint64_t doneFrames) const;

    QWidget& m_fallback;
    Clock m_clock;
    std::chrono::milliseconds m_showAfter;
    bool m_running = false;
    std::string m_what;
    std::uint64_t m_totalFrames = 0;
    bool m_cancellable = false;
    std::chrono::steady_clock::time_point m_start;
    QPointer<QWidget> m_owner;
    QPointer<QProgressDialog> m_dialog;
};

}  // namespace plix
