/*
 * Keeps the main window's movie controls, the session and the shared selection in step. Opening
 * acquires the file on the movie channel, lets the session check it, then enters the open state;
 * closing ends the session before the controls are emptied. Edits in the range boxes run the range
 * rules and are then mirrored to the selection. Inserts and format switches go to the session, and
 * its change notices bring back the new length and format. The text of cmdOpen serves as the open
 * or closed state and is changed last in each transition.
 */
#include "app/MovieCommands.h"

#include "acquire/FileAcquisition.h"
#include "app/BoxColors.h"
#include "app/MainControls.h"
#include "common/NumberText.h"
#include "common/Prompter.h"
#include "dialogs/FilePicker.h"
#include "fileio/FileErrorCodes.h"
#include "pattern/PatternEditor.h"
#include "record/FormatSwitch.h"
#include "record/FrameBytes.h"
#include "record/FrameRange.h"
#include "record/MovieFile.h"
#include "record/OverwriteRange.h"
#include "session/FrameSelection.h"
#include "session/MovieMessages.h"
#include "session/MovieSession.h"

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

// These captions are compared as well as shown: OnOpenClick matches the button's text exactly,
// mnemonic included. Setting that text anywhere else would change what the next click does.
const QString kOpenCaption = QStringLiteral("&Open");
const QString kCloseCaption = QStringLiteral("Cl&ose");

}  // namespace

MovieCommands::MovieCommands(const MainControls& controls, PatternEditor& editor, FileChannels& channels,
                             Prompter& prompter, FilePicker& picker, MovieSession& session,
                             FrameSelection& selection, std::function<void()> applyFormat)
    : m_controls(controls),
      m_editor(editor),
      m_prompter(prompter),
      m_picker(picker),
      m_channels(channels),
      m_session(session),
      m_selection(selection),
      m_applyFormat(std::move(applyFormat))
{
    ConnectWidgets();
    m_session.Subscribe(*this);
    m_selection.BindBoxes(
        [this](const std::string& start, const std::string& duration) {
            // Each assignment runs its change handler before setText returns, so the duration's
            // rule already sees the new start. The end is not handed over here; SetEndText is the
            // rules' way to fill it.
            m_controls.txtStart->setText(QString::fromStdString(start));
            m_controls.txtDuration->setText(QString::fromStdString(duration));
        },
        [this](const ByteSelection& bytes) {
            // A box emits toggled only when its tick changes, and each change mirrors at once.
            // Going from all ticked to only the third ticked passes through a state with the
            // second and third ticked.
            for (std::size_t b = 0; b < bytes.size(); ++b) ByteBoxes()[b]->setChecked(bytes[b]);
        });
}

MovieCommands::~MovieCommands()
{
    // The bound callbacks hold `this`, so they are replaced by empty ones before this object goes.
    m_selection.BindBoxes({});
    m_session.Unsubscribe(*this);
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
    // The end box and the byte boxes have no rule of their own; a change there is only passed on
    // to the selection.
    connect(c.txtEnd, &QLineEdit::textChanged, this, &MovieCommands::MirrorSelection);
    for (QCheckBox* box : ByteBoxes())
        connect(box, &QCheckBox::toggled, this, &MovieCommands::MirrorSelection);
    connect(c.mnu2Player, &QAction::triggered, this, &MovieCommands::OnMnu2PlayerClick);
    connect(c.mnu3Player, &QAction::triggered, this, &MovieCommands::OnMnu3PlayerClick);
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
    // Without a name there is no file to show, and the window keeps its state.
    if (strFileName.empty()) return;
    ShowOpenedMovie(strFileName);
}

void MovieCommands::OpenMoviePath(const std::string& path)
{
    // Every change is already written, so closing loses nothing.
    if (m_session.IsOpen()) CloseMovie();
    // The close above comes first because the new file takes the same channel, and may be the very
    // file held there. If acquiring then fails, the window stays in the no-movie state; the former
    // movie is not reopened.
    if (!FileAcquisition(m_channels, m_prompter).Open(path, MovieFile::kChannel)) return;
    ShowOpenedMovie(path);
}

void MovieCommands::ShowOpenedMovie(const std::string& path)
{
    // With any answer but Ready, neither the file box nor the window state is touched.
    if (m_session.CheckAcquired(path) != MovieSession::OpenStep::Ready) return;
    m_controls.txtFile->setText(QString::fromStdString(path));
    SetMovieState(true);
}

void MovieCommands::CloseMovie()
{
    m_session.Close();
    m_controls.txtFile->setText(QString());
    SetMovieState(false);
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
    // Each opened movie starts with all three bytes selected, whatever was ticked before.
    for (QCheckBox* box : ByteBoxes()) box->setChecked(true);

    // A failed read leaves the window half way: what is enabled above stays
    // enabled, everything below keeps its no-movie state.
    if (!m_session.EnterOpen()) return;
    ShowLength();

    // From here the format is the movie's, changed through the Controller menu, so the free choice
    // of format is locked until the movie is closed.
    c.chk3Player->setEnabled(false);
    c.mnuControl->menuAction()->setEnabled(true);
    c.mnuFrames->setEnabled(true);
    c.mnuHistory->setEnabled(true);
    c.mnu2Player->setEnabled(true);
    c.mnu3Player->setEnabled(true);
    const bool threePlayer = m_session.Is3Player();
    // The editor must have the format before m_applyFormat runs, because the layout follows the
    // editor's format.
    m_editor.Set3Player(threePlayer);
    SetFormatMarks(threePlayer);
    m_applyFormat();
    // Reached only after a successful read. After a failed one the button still says Open, so the
    // next click picks a file instead of closing.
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
    c.mnuFrames->setEnabled(false);
    c.mnuHistory->setEnabled(false);
    c.mnu2Player->setEnabled(false);
    c.mnu3Player->setEnabled(false);
    c.chk3Player->setEnabled(true);
    // May run the box's click handling, which keeps the format and lays it out again.
    c.chk3Player->setChecked(m_editor.Is3Player());
    c.lblFrame[3]->setText(QString());
    c.cmdOpen->setText(kOpenCaption);
}

// The order matters: index 0, 1 and 2 of a ByteSelection stand for chkByte1, chkByte2 and
// chkByte3, both when reading and when setting the ticks.
std::array<QCheckBox*, 3> MovieCommands::ByteBoxes() const
{
    return {m_controls.chkByte1, m_controls.chkByte2, m_controls.chkByte3};
}

void MovieCommands::SetFormatMarks(bool threePlayer)
{
    // setChecked does not emit triggered, so setting the marks here cannot start another format
    // switch.
    m_controls.mnu2Player->setChecked(!threePlayer);
    m_controls.mnu3Player->setChecked(threePlayer);
}

void MovieCommands::OnInsertClick()
{
    const MainControls& c = m_controls;
    const OverwriteRangeCheck check =
        CheckOverwriteRange(StartText(), c.txtEnd->text().toStdString(), m_session.FrameCount());

    if (std::holds_alternative<NoRange>(check)) {
        m_prompter.ShowMessage(MovieMessages::kInvalidEntryTitle, MovieMessages::kInvalidEntryText);
        c.txtStart->setFocus();
        return;
    }
    if (const auto* beyond = std::get_if<BeyondMovie>(&check)) {
        m_prompter.ShowMessage(MovieMessages::kInvalidFrameRangeTitle, beyond->prompt);
        // The start goes in first, so anything its rule writes to the duration is then replaced by
        // the text meant for it. Without a startText the start box is left as typed.
        if (beyond->startText) c.txtStart->setText(QString::fromStdString(*beyond->startText));
        c.txtDuration->setText(QString::fromStdString(beyond->durationText));
        if (beyond->focusDuration) c.txtDuration->setFocus();
        return;
    }

    if (!m_session.IsOpen()) {
        // The window was left half open by a failed read: channel 1 holds nothing.
        m_prompter.ShowMessage(MessageTitles::kFileIoError,
                               MovieMessages::WriteFailureText(FileErrorCodes::BadChannelNumber));
        return;
    }
    // Both refusals have returned by now; std::get would throw if the check held anything but an
    // InRange.
    const InRange& range = std::get<InRange>(check);
    const FrameBytes bytes = BuildFrameBytes(m_editor.Cells());
    // On failure the boxes are left alone, so the same range can be tried again. After success
    // over frames 10 to 19 the start box gets 19, and the next insertion writes frame 19 again.
    if (m_session.Overwrite(range.first, range.last, bytes, m_selection.Bytes()) !=
        MovieSession::Outcome::Done)
        return;
    // The next insertion starts on the frame where this one ended.
    c.txtStart->setText(QString::fromStdString(TrimmedNumberText(range.last)));
}

void MovieCommands::OnStartChange()
{
    // The rule reads and writes the boxes through the FrameRangeFields overrides below, so it can
    // re-enter these handlers. Setting a box to the text it already has emits nothing, which lets
    // the nesting end. Mirroring comes after the rule, so the last update carries the settled
    // texts.
    RunStartChangeRule(*this);
    MirrorSelection();
}

void MovieCommands::OnDurationChange()
{
    RunDurationChangeRule(*this);
    MirrorSelection();
}

void MovieCommands::MirrorSelection()
{
    // All boxes are read afresh rather than just the one that changed, so repeated or nested calls
    // do no harm to the result.
    ByteSelection bytes{};
    for (std::size_t b = 0; b < bytes.size(); ++b) bytes[b] = ByteBoxes()[b]->isChecked();
    m_selection.UpdateBytes(bytes);
    m_selection.Update(StartText(), DurationText(), m_controls.txtEnd->text().toStdString());
}

// With the 2-player format showing, a click on this item unticks it: checkedNow is false, the tick
// is put back, and SwitchFormat returns at once because the format is the same.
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

// Neither the marks nor the layout change here. A switch that the session carries out comes back
// through MovieChanged, so a declined or failed one leaves the window as it was.
void MovieCommands::SwitchFormat(bool to3Player)
{
    // The window shows that format already: nothing to ask.
    if (m_editor.Is3Player() == to3Player) return;
    if (!m_session.IsOpen()) {
        // Half open after a failed read: asked, then the missing channel fails.
        if (!m_prompter.AskYesNo(MovieMessages::kWarningTitle, FormatWarningText(to3Player),
                                 Prompter::Default::Yes))
            return;
        m_prompter.ShowMessage(MessageTitles::kFileIoError,
                               MovieMessages::ReadFailureText(FileErrorCodes::BadChannelNumber));
        return;
    }
    (void)m_session.SwitchFormat(to3Player);
}

void MovieCommands::MovieChanged(const ChangeNotice& notice)
{
    // The length is redrawn only for changes that shift frames; overwriting frames in place keeps
    // it.
    if (notice.metrics.Shifts()) ShowLength();
    // The format is taken from the session as it is now, so making, undoing and redoing a switch
    // share this path. If the editor already agrees, the layout is not run again.
    if (!notice.metrics.flagChanged || m_editor.Is3Player() == m_session.Is3Player()) return;
    const bool threePlayer = m_session.Is3Player();
    m_editor.Set3Player(threePlayer);
    SetFormatMarks(threePlayer);
    m_applyFormat();
}

void MovieCommands::ShowLength()
{
    m_controls.lblFrame[3]->setText(
        QString::fromStdString(MovieMessages::MovieLengthText(m_session.FrameCount())));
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

// Setting the end runs MirrorSelection alone and no range rule, so it cannot lead back into the
// start or duration rules.
void MovieCommands::SetEndText(const std::string& text)
{
    m_controls.txtEnd->setText(QString::fromStdString(text));
}

}  // namespace plix
