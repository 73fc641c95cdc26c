#pragma once

#include "changes/ButtonCycle.h"
#include "record/FrameBytes.h"
#include "session/FrameSelection.h"
#include "session/MovieObserver.h"

#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

class QAction;
class QLabel;
class QMenu;
class QPoint;

namespace plix {

class FileChannels;
class FrameAutofireCommands;
struct FrameColumn;
class FrameClipCommands;
class FrameCompareCommands;
class FrameFindCommands;
class FrameGrid;
class FrameBookmarkCommands;
class FrameMarkerCommands;
class FramePlayerCommands;
class FrameSelectCommands;
class FrameShiftCommands;
class MovieSession;
class OverviewStrip;
class Prompter;
class frmGoToFrame;

// What the Frames window uses of the main window: the open movie (which
// shows the progress of its long changes), its message boxes, the selection
// (the range and byte boxes), the pattern as Insert would write it, the
// Edit menu's Undo, Redo and History..., which this window's Edit menu holds
// too, and its file chooser, which picks a movie to compare with onto the
// channels given, starting in a folder (as FrameCompareCommands' MoviePicker).
struct FramesLinks {
    MovieSession* session = nullptr;
    Prompter* prompter = nullptr;
    FrameSelection* selection = nullptr;
    std::function<FrameBytes()> patternBytes;
    QAction* undo = nullptr;
    QAction* redo = nullptr;
    QAction* history = nullptr;
    std::function<std::string(FileChannels& channels, int channel, const std::string& folder)> pickMovie;
    // Takes the movie to a step of its history as the History box does (a bookmark's).
    std::function<void(std::uint64_t step)> goToStep;
};

// The Frames window: the open movie's frames as a grid, the range boxes'
// rows highlighted and picked in it, the ticked bytes chosen over its
// columns (the others' columns locked), single buttons edited in it, frames
// inserted, cloned and deleted, cut, copied, pasted and cleared from its Edit
// menu and the grid's context menu, and a line saying what Insert would do
// and what the last change wrote. Non-modal; it follows the session's
// notifications and closes with `mainWindow`. Whenever a box over it closes
// (its own, the History box, a message or the file chooser) it is the
// active window again, with the keyboard on the grid.
class frmFrames : public QWidget, private MovieObserver, private FrameSelection::Listener {
    Q_OBJECT

public:
    frmFrames(FramesLinks links, QWidget& mainWindow);
    ~frmFrames() override;

    // Where the window's size and place are kept between runs.
    static constexpr const char* kSettingsOrganization = "PlixTindrel";
    static constexpr const char* kSettingsApplication = "Plix Tindrel";
    static constexpr const char* kGeometryKey = "FramesWindow/geometry";
    static constexpr const char* kOverviewKey = "FramesWindow/overview";
    // The width a first opening asks for.
    static constexpr int kFirstWidth = 800;

    FrameGrid& Grid() { return *grdFrames; }
    QLabel& Preview() { return *lblPreview; }
    QLabel& Written() { return *lblWritten; }
    frmGoToFrame& GoToBox() { return *m_goTo; }
    QMenu& EditMenu() { return *mnuEdit; }
    // The grid's context menu: the commands that move frames, those of the
    // clipboard, autofire and those that highlight frames, then Take From Other Movie.
    QMenu& GridMenu() { return *mnuGrid; }
    FrameShiftCommands& Shifts() { return *m_shifts; }
    FrameClipCommands& Clips() { return *m_clips; }
    FrameAutofireCommands& Autofire() { return *m_autofire; }
    FrameSelectCommands& Selects() { return *m_selects; }
    FrameFindCommands& Finds() { return *m_find; }
    FrameCompareCommands& Compare() { return *m_compare; }
    // The line under the grid that says how many frames differ from the movie compared with.
    QLabel& CompareLine() { return *lblCompare; }
    FrameMarkerCommands& Markers() { return *m_markers; }
    FrameBookmarkCommands& Bookmarks() { return *m_bookmarks; }
    // View's byte items: which bytes are ticked, and so which columns are locked.
    FramePlayerCommands& Players() { return *m_players; }
    OverviewStrip& Overview() { return *ovwFrames; }
    // View > Overview, which shows or hides the strip.
    QAction& OverviewAction() { return *mnuOverview; }

    // The pattern changed: the preview follows.
    void PatternChanged();
    // What Ctrl+G does: asks for a frame to go to.
    void AskGoToFrame();

protected:
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    void CreateMenus();
    void ConnectWidgets();
    void ShowSession();
    void UpdatePreview();
    void SelectionChanged() override;
    void OnRowsPicked(int first, int last);
    void OnRunPainted(int column, int from, int to, const ButtonCycle& cycle);
    void OnHeaderClicked(int column);
    // An edit of `column` was refused for its lock: the line says why.
    void NoteLocked(const FrameColumn& column);
    // The last change left out the frames of the range past the end of the movie: the line says so.
    void NotePastTheEnd(const FrameSpan& pastTheEnd);
    void OnReadFailed(int code);
    void OnGoToConfirmed(const QString& text);
    // Rows another program changed are read again, and the line says so.
    void CheckForOutsideChange();
    void OnGridMenuRequested(const QPoint& at);
    void SaveGeometry();
    void OnOverviewToggled(bool shown);
    // A box the person was in closed: the window and its grid have the keyboard again.
    void BackToGrid();

    void MovieOpened() override;
    void MovieClosed() override;
    void MovieChanged(const ChangeNotice& notice) override;
    void MarkersChanged() override;

    FramesLinks m_links;
    MovieSession& m_session;
    Prompter& m_prompter;
    FrameSelection& m_selection;
    FrameGrid* grdFrames = nullptr;
    QLabel* lblPreview = nullptr;
    QLabel* lblWritten = nullptr;
    QLabel* lblCompare = nullptr;
    frmGoToFrame* m_goTo = nullptr;
    FrameShiftCommands* m_shifts = nullptr;
    FrameClipCommands* m_clips = nullptr;
    FrameAutofireCommands* m_autofire = nullptr;
    FrameSelectCommands* m_selects = nullptr;
    FrameFindCommands* m_find = nullptr;
    FrameCompareCommands* m_compare = nullptr;
    FrameMarkerCommands* m_markers = nullptr;
    FrameBookmarkCommands* m_bookmarks = nullptr;
    FramePlayerCommands* m_players = nullptr;
    QMenu* mnuEdit = nullptr;
    QMenu* mnuGrid = nullptr;
    OverviewStrip* ovwFrames = nullptr;
    QAction* mnuOverview = nullptr;
};

}  // namespace plix
