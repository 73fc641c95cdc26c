#pragma once

#include "movie/FrameRangeFields.h"
#include "movie/MovieFile.h"

#include <QObject>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

class QCheckBox;

namespace plix {

class FileChannels;
class FilePicker;
class PatternEditor;
class Prompter;
struct MainControls;

// The main window's movie commands: Open/Close, the frame range boxes,
// Insert and the Controller menu. The movie lives on channel 1 of the
// window's channels; whether one is open is read from cmdOpen's caption.
// The range rules see the range boxes through this object.
class MovieCommands : public QObject, private FrameRangeFields {
    Q_OBJECT

public:
    // `applyFormat` lays the window out for the editor's format.
    MovieCommands(const MainControls& controls, PatternEditor& editor, FileChannels& channels,
                  Prompter& prompter, FilePicker& picker, std::function<void()> applyFormat);

    // True while cmdOpen reads "Cl&ose".
    bool IsMovieOpen() const;

    // Switches the open movie to the 3-player (`to3Player`) or 2-player
    // format after the warning; does nothing when the window already shows
    // that format. What a choice in the Controller menu does.
    void SwitchFormat(bool to3Player);

private:
    void ConnectWidgets();

    void OnOpenClick();
    void OpenMovie();
    void CloseMovie();
    // Shows `title`/`text`, then closes channel 1.
    void ReportAndClose(const std::string& title, const std::string& text);
    void SetMovieState(bool open);
    void EnterMovieOpenState();
    void EnterNoMovieState();
    std::array<QCheckBox*, 3> ByteBoxes() const;
    void ReportReadFailureAndClose(int code);
    void SetFormatMarks(bool threePlayer);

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
    std::function<void()> m_applyFormat;
    MovieFile m_movie;
    // Frame count of the movie opened last; kept after it is closed.
    std::int32_t lngMovieLength = 0;
};

}  // namespace plix
