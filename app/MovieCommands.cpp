#include "app/MovieCommands.h"

#include "app/BoxColors.h"
#include "app/MainControls.h"
#include "common/NumberText.h"
#include "common/Prompter.h"
#include "dialogs/FilePicker.h"
#include "movie/FormatSwitch.h"
#include "movie/FrameBytes.h"
#include "movie/FrameRange.h"
#include "movie/InsertRange.h"
#include "movie/MovieMessages.h"
#include "movie/PatternInsertion.h"
#include "pattern/PatternEditor.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <utility>
#include <variant>

namespace plix {
namespace {

const QString kOpenCaption = QStringLiteral("&Open");
const QString kCloseCaption = QStringLiteral("Cl&ose");

}  // namespace

MovieCommands::MovieCommands(const MainControls& controls, PatternEditor& editor, FileChannels& channels,
                             Prompter& prompter, FilePicker& picker, std::function<void()> applyFormat)
    : m_controls(controls),
      m_editor(editor),
      m_prompter(prompter),
      m_picker(picker),
      m_channels(channels),
      m_applyFormat(std::move(applyFormat)),
      m_movie(channels)
{
    ConnectWidgets();
}

void MovieCommands::ConnectWidgets()
{
    const MainControls& c = m_controls;
    connect(c.cmdOpen, &QPushButton::clicked, this, &MovieCommands::OnOpenClick);
    connect(c.cmdInsert, &QPushButton::clicked, this, &MovieCommands::OnInsertClick);
    // textChanged, not textEdited: the program's own assignments must run
    // the rules too, nested inside the assignment.
    connect(c.txtStart, &QLineEdit::textChanged, this, &MovieCommands::OnStartChange);
    connect(c.txtDuration, &QLineEdit::textChanged, this, &MovieCommands::OnDurationChange);
    connect(c.mnu2Player, &QAction::triggered, this, &MovieCommands::OnMnu2PlayerClick);
    connect(c.mnu3Player, &QAction::triggered, this, &MovieCommands::OnMnu3PlayerClick);
}

bool MovieCommands::IsMovieOpen() const
{
    return m_controls.cmdOpen->text() == kCloseCaption;
}

void MovieCommands::OnOpenClick()
{
    if (m_controls.cmdOpen->text() == kOpenCaption)
        OpenMovie();
    else
        CloseMovie();
}

void MovieCommands::OpenMovie()
{
    FileRequest request;
    request.channel = MovieFile::kChannel;
    request.caption = "Open PXR file";
    const std::string strFileName = m_picker.PickFile(request, m_channels);
    if (strFileName.empty()) return;

    const Result<bool> signature = m_movie.HasMovieSignature();
    if (!signature) return ReportReadFailureAndClose(signature.Error());
    if (!signature.Value())
        return ReportAndClose(MessageTitles::kInvalidFile, MovieMessages::kInvalidFileText);
    // Frame numbers are signed 32-bit: a longer movie would wrap its count.
    const Result<std::int64_t> frames = m_movie.FrameCount();
    if (!frames) return ReportReadFailureAndClose(frames.Error());
    if (frames.Value() > MovieFile::kMaxFrameCount)
        return ReportAndClose(MessageTitles::kInvalidFile, MovieMessages::kInvalidFileText);

    m_controls.txtFile->setText(QString::fromStdString(strFileName));
    SetMovieState(true);
}

void MovieCommands::CloseMovie()
{
    // Every change was synced when it was made, and the channel is released
    // even when closing fails, so there is nothing left to report.
    (void)m_movie.Close();
    m_controls.txtFile->setText(QString());
    SetMovieState(false);
}

void MovieCommands::ReportAndClose(const std::string& title, const std::string& text)
{
    m_prompter.ShowMessage(title, text);
    (void)m_movie.Close();
}

void MovieCommands::ReportReadFailureAndClose(int code)
{
    ReportAndClose(MessageTitles::kFileIoError, MovieMessages::ReadFailureText(code));
}

void MovieCommands::SetMovieState(bool open)
{
    if (open)
        EnterMovieOpenState();
    else
        EnterNoMovieState();
}

void MovieCommands::EnterMovieOpenState()
{
    const MainControls& c = m_controls;
    c.cmdInsert->setEnabled(true);
    c.txtStart->setEnabled(true);
    SetBoxBackground(*c.txtStart, BoxBackground::WindowBackground);
    c.txtDuration->setEnabled(true);
    SetBoxBackground(*c.txtDuration, BoxBackground::WindowBackground);
    c.txtEnd->setEnabled(true);
    c.txtFile->setEnabled(true);
    for (QCheckBox* box : ByteBoxes()) box->setEnabled(true);
    for (QCheckBox* box : ByteBoxes()) box->setChecked(true);

    // A failed read leaves the window half way: what is enabled above stays
    // enabled, everything below keeps its no-movie state.
    const Result<std::uint8_t> flag = m_movie.ReadFormatByte();
    if (!flag) return ReportReadFailureAndClose(flag.Error());
    const Result<std::int64_t> frames = m_movie.FrameCount();
    if (!frames) return ReportReadFailureAndClose(frames.Error());
    // The open role refused longer movies, and channel 1 is locked since.
    lngMovieLength = static_cast<std::int32_t>(frames.Value());
    c.lblFrame[3]->setText(QString::fromStdString(MovieMessages::MovieLengthText(lngMovieLength)));

    c.chk3Player->setEnabled(false);
    c.mnuControl->menuAction()->setEnabled(true);
    c.mnu2Player->setEnabled(true);
    c.mnu3Player->setEnabled(true);
    const bool threePlayer = (flag.Value() & MovieFile::ThreePlayerBit) != 0;
    m_editor.Set3Player(threePlayer);
    SetFormatMarks(threePlayer);
    m_applyFormat();
    c.cmdOpen->setText(kCloseCaption);
}

void MovieCommands::EnterNoMovieState()
{
    const MainControls& c = m_controls;
    c.cmdInsert->setEnabled(false);
    // Each emptying runs the range rules nested; all three end empty.
    c.txtStart->setText(QString());
    c.txtStart->setEnabled(false);
    SetBoxBackground(*c.txtStart, BoxBackground::InactiveCaptionText);
    c.txtDuration->setText(QString());
    c.txtDuration->setEnabled(false);
    SetBoxBackground(*c.txtDuration, BoxBackground::InactiveCaptionText);
    c.txtEnd->setText(QString());
    c.txtEnd->setEnabled(false);
    for (QCheckBox* box : ByteBoxes()) box->setEnabled(false);
    for (QCheckBox* box : ByteBoxes()) box->setChecked(false);
    c.txtFile->setEnabled(false);
    c.mnuControl->menuAction()->setEnabled(false);
    c.mnu2Player->setEnabled(false);
    c.mnu3Player->setEnabled(false);
    c.chk3Player->setEnabled(true);
    // May run the box's click handling, which keeps the format and lays it out again.
    c.chk3Player->setChecked(m_editor.Is3Player());
    c.lblFrame[3]->setText(QString());
    c.cmdOpen->setText(kOpenCaption);
}

std::array<QCheckBox*, 3> MovieCommands::ByteBoxes() const
{
    return {m_controls.chkByte1, m_controls.chkByte2, m_controls.chkByte3};
}

void MovieCommands::SetFormatMarks(bool threePlayer)
{
    m_controls.mnu2Player->setChecked(!threePlayer);
    m_controls.mnu3Player->setChecked(threePlayer);
}

void MovieCommands::OnInsertClick()
{
    const MainControls& c = m_controls;
    const InsertRangeCheck check =
        CheckInsertRange(StartText(), c.txtEnd->text().toStdString(), lngMovieLength);

    if (std::holds_alternative<NoRange>(check)) {
        m_prompter.ShowMessage(MovieMessages::kInvalidEntryTitle, MovieMessages::kInvalidEntryText);
        c.txtStart->setFocus();
        return;
    }
    if (const auto* beyond = std::get_if<BeyondMovie>(&check)) {
        m_prompter.ShowMessage(MovieMessages::kInvalidFrameRangeTitle, beyond->prompt);
        if (beyond->startText) c.txtStart->setText(QString::fromStdString(*beyond->startText));
        c.txtDuration->setText(QString::fromStdString(beyond->durationText));
        if (beyond->focusDuration) c.txtDuration->setFocus();
        return;
    }

    const InRange& range = std::get<InRange>(check);
    const FrameBytes bytes = BuildFrameBytes(m_editor.Cells());
    ByteSelection selection{};
    for (std::size_t b = 0; b < selection.size(); ++b) selection[b] = ByteBoxes()[b]->isChecked();
    const Result<std::int32_t> inserted = InsertPattern(m_movie, range.first, range.last, bytes, selection);
    if (!inserted) {
        m_prompter.ShowMessage(MessageTitles::kFileIoError,
                               MovieMessages::WriteFailureText(inserted.Error()));
        return;
    }
    // The next insertion starts on the frame where this one ended.
    c.txtStart->setText(QString::fromStdString(TrimmedNumberText(inserted.Value())));
}

void MovieCommands::OnStartChange()
{
    RunStartChangeRule(*this);
}

void MovieCommands::OnDurationChange()
{
    RunDurationChangeRule(*this);
}

void MovieCommands::OnMnu2PlayerClick(bool checkedNow)
{
    // The item has already flipped its own mark; the marks show only what
    // SwitchFormat decides, so that flip is undone first.
    m_controls.mnu2Player->setChecked(!checkedNow);
    SwitchFormat(false);
}

void MovieCommands::OnMnu3PlayerClick(bool checkedNow)
{
    m_controls.mnu3Player->setChecked(!checkedNow);
    SwitchFormat(true);
}

void MovieCommands::SwitchFormat(bool to3Player)
{
    const SwitchOutcome outcome = SwitchMovieFormat(m_movie, m_prompter, m_editor.Is3Player(), to3Player);
    if (outcome != SwitchOutcome::Switched) return;
    m_editor.Set3Player(to3Player);
    SetFormatMarks(to3Player);
    m_applyFormat();
}

std::string MovieCommands::StartText() const
{
    return m_controls.txtStart->text().toStdString();
}

std::string MovieCommands::DurationText() const
{
    return m_controls.txtDuration->text().toStdString();
}

void MovieCommands::SetDurationText(const std::string& text)
{
    m_controls.txtDuration->setText(QString::fromStdString(text));
}

void MovieCommands::SetEndText(const std::string& text)
{
    m_controls.txtEnd->setText(QString::fromStdString(text));
}

}  // namespace plix
