// Paste through the session, against a reference that places the clip's
// letters button by button: the frames written, repeated, merged and
// inserted, between formats, and undone and redone after a restart.
#include "clip/ClipMessages.h"
#include "clip/ClipSource.h"
#include "clip/FrameClip.h"
#include "clip/HeldClip.h"
#include "common/MessageTitles.h"
#include "record/ButtonLayout.h"
#include "record/MovieFile.h"
#include "session/MovieMessages.h"
#include "session/MovieSession.h"
#include "session/tests/SessionRun.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/SameBytes.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace plix {
namespace {

using testing::Bytes;
using testing::SameBytes;
using testing::TempDir;
namespace Msg = MovieMessages;
using Outcome = MovieSession::Outcome;

// The two flags differ only in the format bit, so a case that switches between them changes the
// movie's format and no other bit of the flag byte. The tests recover the format by masking with
// ThreePlayerBit.
constexpr std::uint8_t k3PlayerFlag = 0x27;
constexpr std::uint8_t k2PlayerFlag = 0x27 & ~MovieFile::ThreePlayerBit;
// The entries tick bytes of a frame record, not players: the reference indexes a ByteSelection
// with ButtonBit::Byte, so one tick can cover buttons of more than one player.
constexpr ByteSelection kAllBytes{true, true, true};

// A clip's lines as fields of letters.
using ClipLines = std::vector<std::vector<std::string>>;

// `frames` lines of `fields` fields of `buttons` letters, each button held
// in a pattern of its own, so a frame or field out of place shows.
ClipLines MakeClip(int frames, int fields, int buttons)
{
    // Twelve letters, so `buttons` must not exceed 12. A count of 8 stops after S and leaves out
    // X, Y, Z and M.
    static constexpr char kLetters[] = "UDLRABCSXYZM";
    ClipLines clip;
    for (int f = 0; f < frames; ++f) {
        clip.emplace_back();
        for (int field = 0; field < fields; ++field) {
            std::string letters;
            // Frame 0 gives "U...A..." in field 0 and ".D...B.." in field 1, while frame 1 starts
            // with "...R...S": neighbouring frames and neighbouring fields hold different buttons.
            for (int b = 0; b < buttons; ++b)
                letters += (f * 7 + field * 5 + b * 3) % 4 == 0 ? kLetters[b] : '.';
            clip.back().push_back(letters);
        }
    }
    return clip;
}

std::string LineOf(const std::vector<std::string>& fields)
{
    // The bar goes before every field but the first, so {"U...", ".D.."} becomes "U...|.D.." and a
    // single field has no bar.
    std::string text;
    for (std::size_t f = 0; f < fields.size(); ++f) text += (f ? "|" : "") + fields[f];
    return text;
}

// The clip's lines read back, held as the window holds a clip it read.
std::shared_ptr<const ClipSource> Read(const ClipLines& clip)
{
    // One reader takes all the lines in order, and its shape is asked for only once they have been
    // read.
    FrameClipReader reader;
    std::vector<ClipFrame> frames;
    for (const auto& line : clip) {
        const std::optional<ClipFrame> frame = reader.Read(LineOf(line));
        // EXPECT does not stop the helper, so the frame is tested again before it is dereferenced.
        // A line that fails is reported with the reader's own error and dropped.
        EXPECT_TRUE(frame) << reader.Error();
        if (frame) frames.push_back(*frame);
    }
    return std::make_shared<const HeldClip>(reader.Shape(), std::move(frames));
}

// The movie after the paste as its rules say it, one button at a time.
Bytes Reference(Bytes movie, bool threePlayer, std::int32_t first, std::int32_t count, PasteMode mode,
                const ClipLines& clip, const ByteSelection& ticked)
{
    // The field and button counts come from the first line alone, so the clip needs at least one
    // line and its lines must have equal widths.
    const int fields = static_cast<int>(clip.front().size());
    const int buttons =
        std::min<int>(static_cast<int>(clip.front().front().size()), ButtonsPerPlayer(threePlayer));
    // The order matters: a player's place in this list, not the player's number, picks the clip
    // field used for it below.
    std::vector<int> players;  // the ticked ones, in order
    // A player joins the list once, at the first button found in a ticked byte. Limiting `buttons`
    // to what the format has is what allows the result of FindButtonBit to be dereferenced without
    // a check.
    for (int player = 1; player <= PlayerCount(threePlayer); ++player)
        for (int b = 1; b <= buttons; ++b)
            if (ticked[static_cast<std::size_t>(FindButtonBit(player, b, threePlayer)->Byte)]) {
                players.push_back(player);
                break;
            }
    // Inserted records are gathered apart, so the movie keeps its old offsets until the loop ends.
    Bytes pasted;
    for (std::int32_t i = 0; i < count; ++i) {
        const auto at = static_cast<std::size_t>(MovieFile::FrameOffset(first + i));
        // An inserted frame starts with nothing held, so its unticked buttons come out released.
        // The other modes start from the frame already there, so whatever the clip does not reach
        // keeps its old value.
        FrameBytes record = kNothingHeld;
        if (mode != PasteMode::Insert)
            std::copy_n(movie.begin() + static_cast<std::ptrdiff_t>(at), 3, record.begin());
        const std::vector<std::string>& line = clip[static_cast<std::size_t>(i) % clip.size()];
        for (std::size_t t = 0; t < players.size(); ++t) {
            // A single field serves every ticked player; otherwise the first ticked player takes
            // the first field, the second the next, and so on. With two players ticked, a third
            // field is not used.
            const std::size_t field = fields == 1 ? 0 : t;
            // Players beyond the clip's last field keep what the starting record gave them.
            if (field >= line.size()) break;
            for (int b = 1; b <= buttons; ++b) {
                const ButtonBit bit = *FindButtonBit(players[t], b, threePlayer);
                // A player can be listed through one ticked byte and still have buttons in an
                // unticked one, so the tick is tested again for each button.
                if (!ticked[static_cast<std::size_t>(bit.Byte)]) continue;
                const bool held = line[field][static_cast<std::size_t>(b - 1)] != '.';
                // Merging can only add held buttons, while the other modes also release a button
                // where the clip has a dot.
                if (mode == PasteMode::Merge)
                    SetHeld(record, bit, held || IsHeld(record, bit));
                else
                    SetHeld(record, bit, held);
            }
        }
        if (mode == PasteMode::Insert)
            pasted.insert(pasted.end(), record.begin(), record.end());
        else
            std::copy(record.begin(), record.end(), movie.begin() + static_cast<std::ptrdiff_t>(at));
    }
    // For an append, `first` is one past the last frame and its offset is the end of the movie,
    // which is still a valid place to insert.
    if (mode == PasteMode::Insert)
        movie.insert(movie.begin() + static_cast<std::ptrdiff_t>(MovieFile::FrameOffset(first)),
                     pasted.begin(), pasted.end());
    return movie;
}

// Each case compares the file with the reference after the paste and with the original after undo,
// then opens a second session on the same state folder and repeats the round from the stored
// history.
TEST(PasteTest, PastedFramesMatchTheReferenceAndComeBackAfterARestart)
{
    // These sentences are spelled out instead of taken from the message constants, so a change in
    // their wording fails the test.
    const std::string leftOut3 =
        "This movie is in the 2-player format: player 3's input in the clip was left out.";
    const std::string leftOutXyzm =
        "This movie is in the 3-player format: the X, Y, Z and M buttons in the clip were left out.";
    struct Case {
        const char* name;
        std::uint8_t flag;
        // Frames count from 1. A duration of 0 means the clip's own length.
        std::int32_t first, duration;
        PasteMode mode;
        ClipLines clip;
        ByteSelection ticked;
        // `words` is how the history must describe the step, both for undo and for redo; `said`
        // lists the messages expected during the paste, in order.
        std::string words;
        std::vector<std::string> said;
        std::int32_t movieFrames = 2000;
    };
    // The ranges in the words include both ends: 50 lines from frame 900 end at 900 + 50 - 1 =
    // 949, and 10 lines from 1991 end exactly at the last frame, 2000. An insert names a count and
    // the frame it goes before, so 2001 is the append place of a 2000-frame movie.
    const std::vector<Case> cases = {
        {"three players over frames",
         k3PlayerFlag,
         900,
         0,
         PasteMode::Overwrite,
         MakeClip(50, 3, 8),
         kAllBytes,
         "Paste into frames 900 to 949",
         {}},
        {"a short clip repeats over the duration",
         k3PlayerFlag,
         10,
         23,
         PasteMode::Overwrite,
         MakeClip(5, 3, 8),
         kAllBytes,
         "Paste into frames 10 to 32",
         {}},
        {"a clip longer than the duration is cut",
         k3PlayerFlag,
         10,
         5,
         PasteMode::Overwrite,
         MakeClip(20, 3, 8),
         kAllBytes,
         "Paste into frames 10 to 14",
         {}},
        {"merged with the frames there",
         k3PlayerFlag,
         900,
         0,
         PasteMode::Merge,
         MakeClip(50, 3, 8),
         kAllBytes,
         "Paste merged into frames 900 to 949",
         {}},
        {"inserted before a frame",
         k3PlayerFlag,
         900,
         0,
         PasteMode::Insert,
         MakeClip(50, 3, 8),
         {true, false, true},
         "Paste 50 frames before frame 900",
         {"Only 2 players are ticked: player 3's input in the clip was left out."}},
        {"inserted and repeated",
         k3PlayerFlag,
         1,
         7,
         PasteMode::Insert,
         MakeClip(3, 2, 8),
         kAllBytes,
         "Paste 7 frames before frame 1",
         {}},
        {"one field goes to every ticked player",
         k3PlayerFlag,
         100,
         0,
         PasteMode::Overwrite,
         MakeClip(9, 1, 8),
         {true, false, true},
         "Paste into frames 100 to 108",
         {}},
        {"fewer fields than players",
         k3PlayerFlag,
         100,
         0,
         PasteMode::Overwrite,
         MakeClip(9, 2, 8),
         kAllBytes,
         "Paste into frames 100 to 108",
         {}},
        {"three players into the 2-player format",
         k2PlayerFlag,
         100,
         0,
         PasteMode::Overwrite,
         MakeClip(9, 3, 8),
         kAllBytes,
         "Paste into frames 100 to 108",
         {leftOut3}},
        {"the 2-player format's buttons into a 3-player movie",
         k3PlayerFlag,
         100,
         0,
         PasteMode::Merge,
         MakeClip(9, 2, 12),
         kAllBytes,
         "Paste merged into frames 100 to 108",
         {leftOutXyzm}},
        {"the 2-player format into its own",
         k2PlayerFlag,
         100,
         0,
         PasteMode::Overwrite,
         MakeClip(9, 2, 12),
         kAllBytes,
         "Paste into frames 100 to 108",
         {}},
        {"X Y Z M only, from byte 3",
         k2PlayerFlag,
         100,
         0,
         PasteMode::Overwrite,
         MakeClip(9, 2, 12),
         {false, false, true},
         "Paste into frames 100 to 108",
         {}},
        {"the last frames",
         k3PlayerFlag,
         1991,
         0,
         PasteMode::Overwrite,
         MakeClip(10, 3, 8),
         kAllBytes,
         "Paste into frames 1991 to 2000",
         {}},
        // A region write's chunks start at places of the clip other than its first frame.
        {"a clip repeated over many chunks",
         k3PlayerFlag,
         2,
         800'000,
         PasteMode::Merge,
         MakeClip(7, 3, 8),
         kAllBytes,
         "Paste merged into frames 2 to 800001",
         {},
         1'000'000},
        {"appended after the last frame",
         k3PlayerFlag,
         2001,
         0,
         PasteMode::Insert,
         MakeClip(4, 3, 8),
         kAllBytes,
         "Paste 4 frames before frame 2001",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const Bytes movie = testing::MovieOfNumberedFrames(c.movieFrames, c.flag);
        const std::string path = dir.Write("movie.pxr", movie);
        const bool threePlayer = (c.flag & MovieFile::ThreePlayerBit) != 0;
        const auto clip = Read(c.clip);
        const std::int32_t count = c.duration > 0 ? c.duration : static_cast<std::int32_t>(c.clip.size());
        const Bytes after = Reference(movie, threePlayer, c.first, count, c.mode, c.clip, c.ticked);
        // If the reference equalled the original, a paste that wrote nothing would pass the byte
        // comparisons. The assertion ends the whole test, so the later cases do not run either.
        ASSERT_FALSE(after == movie) << "the case changes nothing";
        {
            // This block ends the first session before the second opens the same movie and state
            // folder. The prompter is declared before the run, so it outlives the session that
            // uses it.
            testing::ScriptedPrompter prompter;
            for (const std::string& text : c.said) prompter.ExpectMessage(Msg::kPasteTitle, text);
            testing::SessionRun run(dir.File("state"), prompter);
            ASSERT_TRUE(run.Open(path));
            EXPECT_EQ(run.session.Paste(c.first, c.duration, c.mode, clip, c.ticked), Outcome::Done);
            EXPECT_TRUE(prompter.Done());
            EXPECT_TRUE(SameBytes(TempDir::Read(path), after));
            // The expected count comes from the reference's length, so an insert must also move
            // the session's own count: 50 frames put into 2000 make 2050.
            EXPECT_EQ(run.session.FrameCount(),
                      static_cast<std::int32_t>(MovieFile::FrameCountOfLength(after.size())));
            EXPECT_EQ(run.UndoWords(), c.words);
            // The undo is left standing when the session closes: the next one must find the
            // original movie on disk and this step waiting to be redone.
            ASSERT_EQ(run.session.Undo(), Outcome::Done);
            EXPECT_TRUE(SameBytes(TempDir::Read(path), movie));
        }
        // The clip is gone with the run: the history alone remakes it.
        testing::ScriptedPrompter prompter;
        testing::SessionRun later(dir.File("state"), prompter);
        ASSERT_TRUE(later.Open(path));
        EXPECT_EQ(later.RedoWords(), c.words);
        ASSERT_EQ(later.session.Redo(), Outcome::Done);
        EXPECT_TRUE(SameBytes(TempDir::Read(path), after));
        ASSERT_EQ(later.session.Undo(), Outcome::Done);
        EXPECT_TRUE(SameBytes(TempDir::Read(path), movie));
        // A second redo shows that the step survives being undone by the session that loaded it
        // from the stored history.
        ASSERT_EQ(later.session.Redo(), Outcome::Done);
        EXPECT_TRUE(SameBytes(TempDir::Read(path), after));
    }
}

// The four refusals share one session and one movie, so the checks at the end cover them together:
// no message left over, no byte changed and no step recorded.
TEST(PasteTest, APasteOutsideTheMovieOrOfNothingIsRefusedWithoutWriting)
{
    TempDir dir;
    const Bytes movie = testing::MovieOfNumberedFrames(100);
    const std::string path = dir.Write("movie.pxr", movie);
    testing::ScriptedPrompter prompter;
    testing::SessionRun run(dir.File("state"), prompter);
    ASSERT_TRUE(run.Open(path));
    const auto clip = Read(MakeClip(10, 3, 8));

    // Ten lines from frame 95 would end at 95 + 10 - 1 = 104, past the 100 frames there are.
    prompter.ExpectMessage(Msg::kInvalidFrameRangeTitle, Msg::NotInMovieText(95, 104, 100));
    EXPECT_EQ(run.session.Paste(95, 0, PasteMode::Overwrite, clip, kAllBytes), Outcome::Refused);
    // An insert may go before frame 101, which appends, but not before 102. The message names that
    // single place as both ends of the range.
    prompter.ExpectMessage(Msg::kInvalidFrameRangeTitle, Msg::NotInMovieText(102, 102, 100));
    EXPECT_EQ(run.session.Paste(102, 0, PasteMode::Insert, clip, kAllBytes), Outcome::Refused);
    // The duration is the largest 32-bit signed value, so adding the 100 existing frames would
    // overflow that type. The refusal must name the frame limit, not a range.
    prompter.ExpectMessage(Msg::kInvalidFrameRangeTitle, Msg::kFrameLimitText);
    EXPECT_EQ(run.session.Paste(1, 2147483647, PasteMode::Insert, clip, kAllBytes), Outcome::Refused);
    // The clip has a valid shape but no frames, and a duration of 0 would take its length, so
    // there is nothing to paste or to repeat.
    prompter.ExpectMessage(Msg::kPasteTitle, ClipMessages::kEmptyClipText);
    EXPECT_EQ(run.session.Paste(1, 0, PasteMode::Overwrite,
                                std::make_shared<const HeldClip>(ClipShape{3, 8}, std::vector<ClipFrame>{}),
                                kAllBytes),
              Outcome::Refused);
    EXPECT_TRUE(prompter.Done());
    EXPECT_TRUE(SameBytes(TempDir::Read(path), movie));
    EXPECT_EQ(run.UndoWords(), "");
}

// A long clip is read a round at a time, placed in rounds of its own and
// written in the region's chunks: none of their borders fall on the clip's
// or the duration's, and with no history to keep them the records come
// from the clip again, back to front for an insert.
TEST(PasteTest, ALongClipAcrossRoundsAndChunksMatchesTheReferenceWithTheHistoryOrWithout)
{
    struct Case {
        const char* name;
        std::int32_t first, duration;
        PasteMode mode;
        ClipLines clip;
        ByteSelection ticked;
    };
    // No duration is a multiple of its clip. 3 * 4096 + 5 is 12,293 lines: 1,000,003 frames take
    // 81 full rounds and 4,270 lines more, and 700,001 take 56 and 11,593 more. The 65,537-line
    // clip goes 7 times into 500,000 with 41,241 left.
    const std::vector<Case> cases = {
        {"over frames, repeated to a duration no multiple of it", 2, 1'000'003, PasteMode::Overwrite,
         MakeClip(3 * 4096 + 5, 3, 8), kAllBytes},
        {"inserted, repeated", 3, 700'001, PasteMode::Insert, MakeClip(3 * 4096 + 5, 2, 8), kAllBytes},
        {"merged, one field to every ticked player",
         10,
         500'000,
         PasteMode::Merge,
         MakeClip(65'537, 1, 8),
         {true, false, true}},
    };
    // The longest overwrite covers frames 2 to 1,000,004, which leaves frame 1 and the last six
    // untouched, so a write that strays past either end shows up in the comparison.
    constexpr std::int32_t kMovieFrames = 1'000'010;
    const Bytes movie = testing::MovieOfNumberedFrames(kMovieFrames, k3PlayerFlag);
    for (const Case& c : cases) {
        const auto clip = Read(c.clip);
        // The reference is built once per case, because the bytes written must be the same whether
        // or not the history keeps the step.
        const Bytes after = Reference(movie, true, c.first, c.duration, c.mode, c.clip, c.ticked);
        for (const bool kept : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (kept ? ", kept for undo" : ", without undo"));
            TempDir dir;
            const std::string path = dir.Write("movie.pxr", movie);
            testing::ScriptedPrompter prompter;
            // When the step does not fit in the history, the session asks first, and the scripted
            // `true` lets the paste go on. An insert is asked about with a different text from the
            // modes that write in place.
            if (!kept)
                prompter.ExpectQuestion(
                    Msg::kWarningTitle,
                    c.mode == PasteMode::Insert ? Msg::kTooLargeShiftText : Msg::kTooLargeForUndoText, true);
            // The limit of 4096 bytes is far too small for these pastes, which forces the path
            // without undo; the default limit has room for them.
            testing::SessionRun run(dir.File("state"), prompter,
                                    kept ? HistoryStore::kDefaultLimitBytes : 4096);
            ASSERT_TRUE(run.Open(path));
            EXPECT_EQ(run.session.Paste(c.first, c.duration, c.mode, clip, c.ticked), Outcome::Done);
            EXPECT_TRUE(prompter.Done());
            EXPECT_TRUE(SameBytes(TempDir::Read(path), after));
            // Without a kept step there is nothing to undo or redo, so the run ends once the empty
            // undo words are checked.
            if (!kept) {
                EXPECT_EQ(run.UndoWords(), "");
                continue;
            }
            ASSERT_EQ(run.session.Undo(), Outcome::Done);
            EXPECT_TRUE(SameBytes(TempDir::Read(path), movie));
            ASSERT_EQ(run.session.Redo(), Outcome::Done);
            EXPECT_TRUE(SameBytes(TempDir::Read(path), after));
        }
    }
}

// A clip that cannot be read is known before the movie is touched.
TEST(PasteTest, AClipThatCannotBeReadIsReportedAndNothingIsWritten)
{
    // A clip that announces 10,000 frames but fails as soon as a read reaches past 9,000. Reads
    // that end earlier succeed, so a paste that wrote while it read could change the movie before
    // meeting the error.
    class Unreadable final : public ClipSource {
    public:
        Unreadable() : ClipSource(ClipShape{3, 8}, 10'000) {}
        Status Read(std::int64_t first, std::span<ClipFrame> into) const override
        {
            // The frames are filled even when the read then fails, so the caller's buffer holds
            // defined values either way.
            std::fill(into.begin(), into.end(), ClipFrame{});
            if (first + static_cast<std::int64_t>(into.size()) > 9'000) return FileError{5};
            return Succeeded();
        }
    };
    TempDir dir;
    // The movie is twice the clip's length, so the paste from frame 1 is within range and the read
    // error is what stops it.
    const Bytes movie = testing::MovieOfNumberedFrames(20'000);
    const std::string path = dir.Write("movie.pxr", movie);
    testing::ScriptedPrompter prompter;
    testing::SessionRun run(dir.File("state"), prompter);
    ASSERT_TRUE(run.Open(path));
    // The number given to FileError must reach the user in the message, and the outcome is Failed,
    // not the Refused that a bad range or an empty clip gives.
    prompter.ExpectMessage(MessageTitles::kFileIoError, Msg::ReadFailureText(5));
    EXPECT_EQ(run.session.Paste(1, 0, PasteMode::Overwrite, std::make_shared<const Unreadable>(), kAllBytes),
              Outcome::Failed);
    EXPECT_TRUE(prompter.Done());
    // The file must match byte for byte although most of the clip could be read, and no step may
    // be left in the history for a paste that did not happen.
    EXPECT_TRUE(SameBytes(TempDir::Read(path), movie));
    EXPECT_EQ(run.UndoWords(), "");
}

}  // namespace
}  // namespace plix
