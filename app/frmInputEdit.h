#pragma once

#include "app/MainControls.h"
#include "fileio/FileChannels.h"
#include "pattern/PatternEditor.h"
#include "session/FrameSelection.h"

#include <QMainWindow>
#include <memory>

namespace plix {

class EditCommands;
class FilePicker;
class ModalFilePicker;
class MovieCommands;
class MovieSession;
class PatternArea;
class PatternFileCommands;
class PatternKeyboard;
class Prompter;
class QtChangeProgress;
class QtPrompter;
class ViewCommands;

// The main window: holds the pattern state and every control. This class
// wires the pattern editing commands, Exit and About; the movie and pattern
// file commands are wired onto Controls() by their own classes.
class frmInputEdit : public QMainWindow {
    Q_OBJECT

public:
    // With no prompter the window shows its message boxes itself; with no
    // picker it shows its own file chooser windows.
    explicit frmInputEdit(Prompter* prompter = nullptr, FilePicker* picker = nullptr,
                          QWidget* parent = nullptr);
    ~frmInputEdit() override;

    PatternEditor& Editor() { return m_editor; }
    const PatternEditor& Editor() const { return m_editor; }
    Prompter& Prompts() { return *m_prompter; }
    FilePicker& Picker() { return *m_picker; }
    // The file channels: channel 1 holds the open movie.
    FileChannels& Channels() { return m_channels; }
    const MainControls& Controls() const { return m_controls; }
    const PatternArea& Pattern() const { return *m_pattern; }
    // Open/Close, the frame range, Insert and the Controller menu.
    MovieCommands& Movie() { return *m_movie; }
    // The open movie, which every window showing it follows.
    MovieSession& Session() { return *m_session; }
    // How far the session's long changes have come, over the window they were made in.
    QtChangeProgress& Progress() { return *m_progress; }
    // Load Pattern and Save Pattern.
    PatternFileCommands& PatternFiles() { return *m_patternFiles; }
    // The View menu and the Frames window.
    ViewCommands& View() { return *m_view; }

    // Repaints the buttons and the current colour from the editor's state.
    void DrawPattern();
    // Lays the pattern area out for the editor's format; call it after the
    // format was set. Also brings chk3Player into line, which runs its click
    // handling when its state changes.
    void ApplyFormat();

protected:
    // A movie or pattern file dropped on the window opens as if chosen; not
    // while a modal window is open.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void SetFocusOrder();
    void ConnectWidgets();
    void ApplyThreePlayerFormat();
    void ApplyTwoPlayerFormat();
    // Tooltips and accessible names of chkByte1..3: whose input each holds.
    void NameByteBoxes();

    void OnInputLabelMouseDown(int index);
    void OnResetClick();
    void On3PlayerClick();
    void OnRollClick();
    void OnLeftClick();
    void OnRightClick();
    void OnAboutClick();
    void OnLoadClick();
    void OnSaveClick();

    PatternEditor m_editor;
    FileChannels m_channels;
    std::unique_ptr<QtPrompter> m_ownPrompter;
    Prompter* m_prompter;
    std::unique_ptr<ModalFilePicker> m_ownPicker;
    FilePicker* m_picker;
    MainControls m_controls;
    std::unique_ptr<PatternArea> m_pattern;
    std::unique_ptr<QtChangeProgress> m_progress;
    std::unique_ptr<MovieSession> m_session;
    FrameSelection m_selection;
    std::unique_ptr<PatternKeyboard> m_keyboard;
    std::unique_ptr<MovieCommands> m_movie;
    std::unique_ptr<EditCommands> m_edit;
    std::unique_ptr<PatternFileCommands> m_patternFiles;
    std::unique_ptr<ViewCommands> m_view;
};

}  // namespace plix
