#pragma once

#include "lookup/FrameFind.h"

#include <QObject>
#include <cstdint>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QWidget;

namespace plix {

class FrameGrid;
class MovieSession;
class frmMarkerNote;
class frmMarkers;

// The Frames window's Markers menu, at the focused frame: Set or Remove
// Marker (a marker with no note, or the one there removed), Edit Note (the
// note box; a frame without a marker gets one), Next and Previous Marker
// (the focus and the selection go there, past the movie's end or start on
// from the other end as Find goes, and `line` says where it went) and
// the Markers list, which goes to the one chosen and edits and removes
// markers. Each change is one step the session makes.
class FrameMarkerCommands : public QObject {
    Q_OBJECT

public:
    FrameMarkerCommands(MovieSession& session, FrameGrid& grid, QLabel& line, QWidget& window);

    // In the order the menu shows them.
    const std::vector<QAction*>& Actions() const { return m_actions; }
    frmMarkerNote& NoteBox() { return *m_noteBox; }
    frmMarkers& ListBox() { return *m_listBox; }

    // Edit Note for `frame` (a double-click on its mark).
    void EditNote(std::int32_t frame);

private:
    void OnSetOrRemoveClick();
    void OnEditNoteClick();
    void OnNextClick();
    void OnPreviousClick();
    void GoToMarker(FindDirection direction);
    void OnListClick();
    void OnNoteConfirmed();
    void OnListConfirmed();
    void OnListNoteEdited(std::int32_t frame, const std::string& note);
    void OnListRemoveAsked(std::int32_t frame);

    MovieSession& m_session;
    FrameGrid& m_grid;
    QLabel& m_line;
    QWidget& m_window;
    std::vector<QAction*> m_actions;
    frmMarkerNote* m_noteBox = nullptr;
    frmMarkers* m_listBox = nullptr;
};

}  // namespace plix
