#pragma once

#include "changes/PasteFrames.h"
#include "session/FrameSelection.h"
#include "session/MovieObserver.h"

#include <QObject>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QKeySequence;
class QLabel;
class QWidget;

namespace plix {

class MovieSession;
class Prompter;

// The Frames window's clipboard commands on the selected frames and the
// ticked bytes: Cut, Copy, Paste (over the frames, merged with them, or
// inserted before them) and Clear. The clipboard holds the copied frames
// (ClipboardFrames), whose text, the lines `show` prints, other programs
// get when they ask; it outlives the movie.
// After a paste the selection covers the frames written. Disabled while no
// frame of the movie is selected or no byte is ticked.
class FrameClipCommands : public QObject, private MovieObserver, private FrameSelection::Listener {
    Q_OBJECT

public:
    // `written` is the line under the grid, which a command that stopped at
    // the movie's end adds to. Long changes show their progress over `window`.
    FrameClipCommands(MovieSession& session, Prompter& prompter, FrameSelection& selection, QLabel& written,
                      QWidget& window);
    ~FrameClipCommands() override;

    // In the order the menus show them.
    const std::vector<QAction*>& Actions() const { return m_actions; }

private:
    void UpdateEnabled();
    // Puts the selected frames on the clipboard; false when they could not be read.
    bool Copy(const FrameSpan& frames);
    // Releases the ticked bytes' buttons of the selected frames as one step.
    void Clear(const FrameSpan& frames, const std::string& description);
    // What a paste writes: the frames of the clipboard's Copy, or its text read as a clip; null (and said
    // so) when the text is no clip.
    std::shared_ptr<const ClipSource> ClipOnTheClipboard();
    void Paste(PasteMode mode);
    void NoteLeftOut(const std::string& text);

    void OnCutClick();
    void OnCopyClick();
    void OnPasteClick();
    void OnPasteInsertClick();
    void OnPasteMergeClick();
    void OnClearClick();

    void MovieOpened() override;
    void MovieClosed() override;
    void MovieChanged(const ChangeNotice& notice) override;
    void SelectionChanged() override;

    MovieSession& m_session;
    Prompter& m_prompter;
    FrameSelection& m_selection;
    QLabel& m_written;
    QWidget& m_window;
    std::vector<QAction*> m_actions;
};

}  // namespace plix
