#pragma once

#include "historyview/HistoryWalk.h"
#include "session/MovieObserver.h"

#include <QDialog>
#include <functional>
#include <string>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace plix {

class FileChannels;
class MovieSession;
class Prompter;

// Chooses the file a state of the history is saved as (the chooser in save
// mode, asking before it replaces one) and acquires it, a replacement in the
// making, on channel `channel` of `channels`; empty when the person cancelled.
using StateFilePicker = std::function<std::string(FileChannels& channels, int channel)>;

// The History box (Edit > History... in the main and the Frames window):
// every row of the open movie's history (HistoryRows) with its words, its
// frames and when it was made, each branch indented from the one it left,
// the path from the oldest state to the movie's in bold, the row the movie
// is at chosen and named below the list, the rows off that path greyed, a
// bookmarked row's words followed by "(bookmarked: NAME)" (all three said in
// words to a screen reader). Enter, a double-click or Go to takes the movie
// to the chosen row, on any branch (GoToStep); Save as Movie... writes the
// chosen row's state as a new movie with its markers file (WriteStateFile),
// the movie staying as it is; Escape or Close closes the box. Not modal: it
// follows the session while open, and empties when the movie closes.
class frmHistory : public QDialog, private MovieObserver {
    Q_OBJECT

public:
    // The columns of the list.
    enum Column { kNumberColumn, kChangeColumn, kFramesColumn, kMadeColumn, kColumnCount };
    // Where a row keeps its step's number (in the number column).
    static constexpr int kStepRole = Qt::UserRole;

    frmHistory(MovieSession& session, StepCalls calls, StateFilePicker pickSaved, Prompter& prompter,
               QWidget* owner);
    ~frmHistory() override;

    QTreeWidget& List() { return *lstHistory; }
    QLabel& Position() { return *lblPosition; }
    QPushButton& GoToButton() { return *cmdGoTo; }
    QPushButton& SaveAsMovieButton() { return *cmdSaveAsMovie; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void Fill();
    void GoToChosen();
    void SaveChosen();

    void MovieOpened() override { Fill(); }
    void MovieClosed() override { Fill(); }
    void MovieChanged(const ChangeNotice&) override { Fill(); }
    void HistoryChanged() override { Fill(); }

    MovieSession& m_session;
    StepCalls m_calls;
    StateFilePicker m_pickSaved;
    Prompter& m_prompter;
    QTreeWidget* lstHistory = nullptr;
    QLabel* lblPosition = nullptr;
    QPushButton* cmdGoTo = nullptr;
    QPushButton* cmdSaveAsMovie = nullptr;
    QPushButton* cmdClose = nullptr;
};

}  // namespace plix
