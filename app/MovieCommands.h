#pragma once

#include "record/FrameRangeFields.h"
#include "session/MovieObserver.h"

#include <QObject>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

class QCheckBox;

namespace plix {

class FileChannels;
class FilePicker;
class FrameSelection;
class MovieSession;
class PatternEditor;
class Prompter;
struct MainControls;

// The main window's movie commands: Open/Close, the frame range boxes,
// Insert and the Controller menu. The open movie is the session's; the
// window's controls mirror it, and Open/Close picks its role from cmdOpen's
// caption. The range rules see the range boxes through this object, and the
// selection mirrors the range and byte boxes.
class MovieCommands : public QObject, private FrameRangeFields, private MovieObserver {
    Q_OBJECT

public:
    // `applyFormat` lays the window out for the editor's format.
    MovieCommands(const MainControls& controls, PatternEditor& editor, FileChannels& channels,
                  Prompter& prompter, FilePicker& picker, MovieSession& session, FrameSelection& selection,
                  std::function<void()> applyFormat);
    ~MovieCommands() override;

    // Opens the movie at `path` as Open does with a chosen file (the same
    // checks, messages and window states), closing an open movie first.
    void OpenMoviePath(const std::string& path);

    // Switches the open movie to the 3-player (`to3Player`) or 2-player
    // format after the warning; does nothing when the window already shows
    // that format. What a choice in the Controller menu does.
    void SwitchFormat(bool to3Player);

private:
    void ConnectWidgets();

    void OnOpenClick();
    void OpenMovie();
    // Brings the window into the movie-open state for the movie the session
    // just checked on channel 1 at `path`.
    void ShowOpenedMovie(const std::string& path);
    void CloseMovie();
    void SetMovieState(bool open);
    void EnterMovieOpenState();
    void EnterNoMovieState();
    std::array<QCheckBox*, 3> ByteBoxes() const;
    void SetFormatMarks(bool threePlayer);

    // The format and the length follow the session's changes, undos and redos.
    void MovieChanged(const ChangeNotice& notice) override;
    void ShowLength();
    // The boxes' texts and ticks, after their rules ran, to the selection.
    void MirrorSelection();

    void OnInsertClick();
    void OnStartChange();
    void OnDurationChange();
    void OnMnu2PlayerClick(bool checkedNow);
    void OnMnu3PlayerClick(bool checkedNow);

    // FrameRangeFields over txtStart, txtDuration and txtEnd.
    std::string StartText() const override;
    std::string DurationText() const override;
    void SetDurationText(const std::string& text) override;
    void SetEndText(const std::string& text) override;

    const MainControls& m_controls;
    PatternEditor& m_editor;
    Prompter& m_prompter;
    FilePicker& m_picker;
    FileChannels& m_channels;
    MovieSession& m_session;
    FrameSelection& m_selection;
    std::function<void()> m_applyFormat;
};

}  // namespace plix
