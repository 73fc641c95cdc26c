#pragma once

#include "session/FrameSelection.h"
#include "session/MovieObserver.h"

#include <QObject>
#include <optional>
#include <vector>

class QAction;
class QWidget;

namespace plix {

class FrameGrid;
class MovieSession;

// The Frames window's commands that highlight frames: Select All, Select
// Between Markers (around the keyboard's frame) and Reselect Last Change
// (the rows the last change, undo or redo wrote).
class FrameSelectCommands : public QObject, private MovieObserver {
    Q_OBJECT

public:
    FrameSelectCommands(MovieSession& session, FrameSelection& selection, FrameGrid& grid, QWidget& window);
    ~FrameSelectCommands() override;

    // In the order the menus show them.
    const std::vector<QAction*>& Actions() const { return m_actions; }

private:
    void UpdateEnabled();
    void OnSelectAllClick();
    void OnBetweenMarkersClick();
    void OnReselectClick();

    void MovieOpened() override;
    void MovieClosed() override;
    void MovieChanged(const ChangeNotice& notice) override;

    MovieSession& m_session;
    FrameSelection& m_selection;
    FrameGrid& m_grid;
    std::vector<QAction*> m_actions;
    QAction* m_reselect = nullptr;
    std::optional<FrameSpan> m_lastWritten;
};

}  // namespace plix
