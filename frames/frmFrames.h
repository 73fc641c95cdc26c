#pragma once

#include "movie/FrameBytes.h"
#include "movie/HistoryStep.h"
#include "movie/MovieObserver.h"

#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;

namespace plix {

class FrameGrid;
class MovieSession;
class Prompter;
class frmGoToFrame;

// What the Frames window uses of the main window: the open movie, its
// message boxes, the range boxes (set through setText, so that their rules
// run as if typed), the byte boxes, the pattern as Insert would write it, and
// the Edit menu's Undo and Redo, whose keys then work in this window too.
struct FramesLinks {
    MovieSession* session = nullptr;
    Prompter* prompter = nullptr;
    QLineEdit* txtStart = nullptr;
    QLineEdit* txtDuration = nullptr;
    QLineEdit* txtEnd = nullptr;
    std::array<QCheckBox*, 3> byteBoxes{};
    std::function<FrameBytes()> patternBytes;
    QAction* undo = nullptr;
    QAction* redo = nullptr;
};

// The Frames window: the open movie's frames as a grid, the range boxes'
// rows highlighted and picked in it, single buttons edited in it, and a line
// saying what Insert would do and what the last change wrote. Non-modal; it
// follows the session's notifications and closes with `mainWindow`.
class frmFrames : public QWidget, private MovieObserver {
    Q_OBJECT

public:
    frmFrames(FramesLinks links, QWidget& mainWindow);
    ~frmFrames() override;

    // Where the window's size and place are kept between runs.
    static constexpr const char* kSettingsOrganization = "PlixTindrel";
    static constexpr const char* kSettingsApplication = "Plix Tindrel";
    static constexpr const char* kGeometryKey = "FramesWindow/geometry";

    FrameGrid& Grid() { return *grdFrames; }
    QLabel& Preview() { return *lblPreview; }
    QLabel& Written() { return *lblWritten; }
    frmGoToFrame& GoToBox() { return *m_goTo; }

    // The pattern changed: the preview follows.
    void PatternChanged();
    // What Ctrl+G does: asks for a frame to go to.
    void AskGoToFrame();

protected:
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ConnectWidgets();
    void ShowSession();
    void UpdatePreview();
    void OnRangeBoxesChanged();
    void OnRowsPicked(int first, int last);
    void OnRunPainted(int column, int from, int to, bool everyOther, bool held);
    void OnHeaderClicked(int column);
    void OnReadFailed(int code);
    void OnGoToConfirmed(const QString& text);
    void SaveGeometry();

    void MovieOpened() override;
    void MovieClosed() override;
    void FramesWritten(std::int32_t first, std::int32_t last) override;
    void FormatChanged(bool threePlayer) override;
    void HistoryChanged() override;

    FramesLinks m_links;
    MovieSession& m_session;
    Prompter& m_prompter;
    FrameGrid* grdFrames = nullptr;
    QLabel* lblPreview = nullptr;
    QLabel* lblWritten = nullptr;
    frmGoToFrame* m_goTo = nullptr;
    // The step Undo would have taken back before the latest change: tells an
    // undo from a change or a redo when frames are written.
    std::optional<HistoryStep> m_undoBefore;
};

}  // namespace plix
