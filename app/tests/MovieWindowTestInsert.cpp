/*
 * Presses Insert with a known pattern, byte selection and frame range and compares the resulting
 * file with AfterSingleWrites, which builds the expected bytes from the original movie. Prepare
 * opens the movie, sets the pattern and types the range; a test may then replace the pattern or
 * the selection before the press. The range boxes are checked too, since a successful insert moves
 * the start to the last written frame, while a refused one corrects the range. The last test makes
 * single file operations fail and requires the movie to hold either all of the change or none of
 * it. Tests that loop over rows close the movie at the end of each pass.
 */
#include "app/tests/MovieWindowTestFixture.h"
#include "fileio/FaultSeam.h"
#include "session/MovieMessages.h"
#include "session/MovieSession.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <limits>

namespace plix {
namespace {

using testing::AfterSingleWrites;
using testing::Bytes;
using testing::MovieOfFrames;
using testing::MovieOfLength;
using testing::TempDir;
namespace Msg = MovieMessages;

// AfterSingleWrites takes the number of writes to carry out. The largest value never cuts a range
// short, so it stands for a completed insert; the failure test passes smaller counts.
constexpr std::size_t kAllWrites = std::numeric_limits<std::size_t>::max();
constexpr ByteSelection kAllBytes{true, true, true};
// Armed as the failure code and expected again in the message, except for the write cut short,
// which shows a code of its own.
constexpr int kIoError = 57;

// Row 1 holds bits 0 and 2, row 2 bit 7, row 3 bits 1, 3 and 4.
PatternCells MixedPattern()
{
    // The braces start with no cell held. The three rows differ from each other, so bytes written
    // in the wrong order or with reversed bits give a different result.
    PatternCells cells{};
    cells[0][0] = cells[0][2] = true;
    cells[1][7] = true;
    cells[2][1] = cells[2][3] = cells[2][4] = true;
    return cells;
}
// Held buttons are zero bits, so each byte is the complement of its row: bits 0 and 2 make 0x05
// and give 0xFA, bit 7 makes 0x80 and gives 0x7F, bits 1, 3 and 4 make 0x1A and give 0xE5.
constexpr FrameBytes kMixedBytes{0xFA, 0x7F, 0xE5};

class InsertTest : public testing::MovieWindowTest {
protected:
    // Opens `movie` with the mixed pattern set and `start`/`duration` typed.
    void Prepare(const Bytes& movie, const std::string& start, const std::string& duration)
    {
        // The movie comes first, because opening one ticks all three byte boxes and the range
        // boxes can be typed into only while the window has a movie. A different selection must
        // therefore be set after this call.
        m_path = OpenMovie(movie);
        window.Editor().SetCells(MixedPattern());
        EnterRange(start, duration);
    }

    Bytes OnDisk() const { return TempDir::Read(m_path); }

    // Compares the texts, since an empty ending frame is how the window shows that start and
    // duration give no valid range.
    void ExpectFields(const std::string& start, const std::string& duration, const std::string& end)
    {
        EXPECT_EQ(Controls().txtStart->text().toStdString(), start);
        EXPECT_EQ(Controls().txtDuration->text().toStdString(), duration);
        EXPECT_EQ(Controls().txtEnd->text().toStdString(), end);
    }

    std::string m_path;
};

TEST_F(InsertTest, WritesTheSelectedBytesOfEveryFrameAndMovesTheStartToTheEnd)
{
    // The last frame is start + duration - 1. After the insert that frame becomes the new start
    // and the duration stays, so 10 and 5 write frames 10 to 14 and then show 14 to 14 + 5 - 1 =
    // 18.
    struct Row {
        const char* name;
        Bytes movie;
        const char* start;
        const char* duration;
        ByteSelection selection;
        std::int64_t first, last;
        const char* nextStart;
        const char* nextEnd;
    };
    // Frame n begins at byte 64 + 3 * (n - 1), so frame 10 is at 91. The 81-byte movie, 64 + 15 +
    // 2, counts as 6 frames although the last has only two bytes; writing its byte 3 at offset 81
    // makes the file 82 bytes long. The row ending on frame 100 shows that the next range, up to
    // 104, may pass the end until Insert is pressed again.
    const Row rows[] = {
        {"all three bytes of frames 10 to 14", MovieOfFrames(100), "10", "5", kAllBytes, 10, 14, "14", "18"},
        {"only byte 2 changes the middle of each record",
         MovieOfFrames(100),
         "10",
         "5",
         {false, true, false},
         10,
         14,
         "14",
         "18"},
        {"bytes 1 and 3 leave the middle alone",
         MovieOfFrames(100),
         "10",
         "5",
         {true, false, true},
         10,
         14,
         "14",
         "18"},
        {"only byte 3", MovieOfFrames(100), "10", "5", {false, false, true}, 10, 14, "14", "18"},
        {"no byte ticked writes nothing yet moves the start",
         MovieOfFrames(100),
         "10",
         "5",
         {},
         10,
         14,
         "14",
         "18"},
        {"frame 1 lies right after the header", MovieOfFrames(100), "1", "2", kAllBytes, 1, 2, "2", "3"},
        {"a range ending on the last frame is taken", MovieOfFrames(100), "96", "5", kAllBytes, 96, 100,
         "100", "104"},
        {"a duration of 1 stays on its frame", MovieOfFrames(100), "7", "1", kAllBytes, 7, 7, "7", "7"},
        {"byte 3 of a record that lacks it grows the file by one", MovieOfLength(64 + 3 * 5 + 2), "6", "1",
         kAllBytes, 6, 6, "6", "6"},
        {"bytes 1 and 2 of that record leave the length",
         MovieOfLength(64 + 3 * 5 + 2),
         "5",
         "2",
         {true, true, false},
         5,
         6,
         "6",
         "7"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Prepare(row.movie, row.start, row.duration);
        // Follows Prepare because the opening has just ticked all three boxes.
        SelectBytes(row.selection);

        Click(Controls().cmdInsert);
        EXPECT_EQ(OnDisk(),
                  AfterSingleWrites(row.movie, row.first, row.last, kMixedBytes, row.selection, kAllWrites));
        ExpectFields(row.nextStart, row.duration, row.nextEnd);
        EXPECT_EQ(Controls().chkByte1->isChecked(), row.selection[0]) << "the selection is kept";
        EXPECT_EQ(Controls().chkByte3->isChecked(), row.selection[2]);
        Click(Controls().cmdOpen);
    }
}

TEST_F(InsertTest, TheNextPressWritesOnFromWhereTheLastEnded)
{
    // The first press writes frames 10 to 14 and the second 14 to 18. Frame 14 is written twice
    // with the same bytes, so the file equals a single insert into 10 to 18.
    const Bytes movie = MovieOfFrames(30);
    Prepare(movie, "10", "5");
    Click(Controls().cmdInsert);
    Click(Controls().cmdInsert);
    EXPECT_EQ(OnDisk(), AfterSingleWrites(movie, 10, 18, kMixedBytes, kAllBytes, kAllWrites));
    ExpectFields("18", "5", "22");
}

TEST_F(InsertTest, HeldButtonsAreZeroBits)
{
    struct Row {
        const char* name;
        PatternCells cells;
        FrameBytes bytes;
    };
    // Cells are indexed from 0, so [1] is row 2, [0][7] is column 8 of row 1 and [2][0] is column
    // 1 of row 3. Clearing bit 7 gives 0x7F and clearing bit 0 gives 0xFE.
    PatternCells fullRow2{};
    fullRow2[1].fill(true);
    PatternCells topBits{};
    topBits[0][7] = topBits[2][0] = true;
    const Row rows[] = {
        {"no cell set holds no button", {}, {0xFF, 0xFF, 0xFF}},
        {"a full row holds every button", fullRow2, {0xFF, 0x00, 0xFF}},
        {"column 8 is the top bit, column 1 the lowest", topBits, {0x7F, 0xFF, 0xFE}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Bytes movie = MovieOfFrames(4);
        Prepare(movie, "2", "2");
        // Replaces the mixed pattern that Prepare has set.
        window.Editor().SetCells(row.cells);
        Click(Controls().cmdInsert);
        EXPECT_EQ(OnDisk(), AfterSingleWrites(movie, 2, 3, row.bytes, kAllBytes, kAllWrites));
        Click(Controls().cmdOpen);
    }
}

TEST_F(InsertTest, AnEmptyEndingFrameAsksForValidNumbersAndFocusesTheStart)
{
    struct Row {
        const char* name;
        const char* start;
        const char* duration;
    };
    // Frames count from 1, so a start of 0 is as invalid as no number at all.
    const Row rows[] = {
        {"nothing entered", "", ""},
        {"an invalid duration", "5", "x"},
        {"an invalid start", "0", "3"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Bytes movie = MovieOfFrames(10);
        Prepare(movie, row.start, row.duration);
        // Read back from the boxes instead of taken from the row, so the check below asks only
        // that the refused press changes nothing, whatever the range rules made of the typing.
        const std::string start = Controls().txtStart->text().toStdString();
        const std::string duration = Controls().txtDuration->text().toStdString();
        prompter.ExpectMessage("Invalid entry",
                               "Please enter valid numbers for Starting frame and/or Duration");
        Click(Controls().cmdInsert);
        EXPECT_TRUE(prompter.Done());
        EXPECT_EQ(QApplication::focusWidget(), Controls().txtStart);
        ExpectFields(start, duration, "");
        EXPECT_EQ(OnDisk(), movie);
        Click(Controls().cmdOpen);
    }
}

TEST_F(InsertTest, ARangePastTheEndIsRefusedAndCorrected)
{
    struct Row {
        const char* name;
        Bytes movie;
        const char* start;
        const char* duration;
        const char* prompt;
        const char* correctedStart;
        const char* correctedDuration;
        const char* correctedEnd;
        bool focusOnDuration;
    };
    // The two blanks are intended: a count of zero or more has a blank in the place of its sign,
    // while -1 puts the minus there and leaves one blank.
    const char* const only100 = "This movie is only  100 frames - input cannot be inserted beyond that frame";
    // The start is first brought down to the last frame if it lies beyond it; otherwise the
    // duration is cut to what remains: 100 - 90 + 1 = 11 and 100 - 5 + 1 = 96. The 15-digit
    // numbers do not fit into 32 bits and must still compare as too large. With 0 or -1 frames the
    // corrected start is itself no valid frame, so the ending frame turns empty.
    const Row rows[] = {
        {"an end past the last frame shortens the duration", MovieOfFrames(100), "90", "20", only100, "90",
         "11", "100", true},
        {"a start past the last frame moves to it", MovieOfFrames(100), "150", "1", only100, "100", "1",
         "100", false},
        {"a 15-digit duration is refused, not wrapped", MovieOfFrames(100), "5", "999999999999999", only100,
         "5", "96", "100", true},
        {"a 15-digit start is refused, not wrapped", MovieOfFrames(100), "999999999999999", "1", only100,
         "100", "1", "100", false},
        {"a movie of 0 frames refuses frame 1", MovieOfFrames(0), "1", "1",
         "This movie is only  0 frames - input cannot be inserted beyond that frame", "0", "1", "", false},
        {"a file shorter than the header shows the sign", MovieOfLength(61), "3", "1",
         "This movie is only -1 frames - input cannot be inserted beyond that frame", "-1", "1", "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Prepare(row.movie, row.start, row.duration);
        prompter.ExpectMessage("Invalid frame range", row.prompt);
        Click(Controls().cmdInsert);
        EXPECT_TRUE(prompter.Done());
        ExpectFields(row.correctedStart, row.correctedDuration, row.correctedEnd);
        // A shortened duration takes the focus, while a corrected start leaves it on the pressed
        // button. The cast gives the conditional a common type, as QLineEdit and QPushButton
        // pointers do not convert to each other.
        EXPECT_EQ(QApplication::focusWidget(),
                  row.focusOnDuration ? static_cast<QWidget*>(Controls().txtDuration) : Controls().cmdInsert);
        EXPECT_EQ(OnDisk(), row.movie);
        Click(Controls().cmdOpen);
    }
}

TEST_F(InsertTest, TheCorrectedRangeIsWrittenByTheNextPress)
{
    const Bytes movie = MovieOfFrames(100);
    // Asks for frames 90 to 109. The first press only corrects the duration to 11, and the second
    // writes 90 to 100 and moves the start to 100, with 100 + 11 - 1 = 110 as the end.
    Prepare(movie, "90", "20");
    prompter.ExpectMessage("Invalid frame range",
                           "This movie is only  100 frames - input cannot be inserted beyond that frame");
    Click(Controls().cmdInsert);
    Click(Controls().cmdInsert);
    EXPECT_EQ(OnDisk(), AfterSingleWrites(movie, 90, 100, kMixedBytes, kAllBytes, kAllWrites));
    ExpectFields("100", "11", "110");
}

TEST_F(InsertTest, A0FrameMovieAsksForValidNumbersOnTheSecondPress)
{
    const Bytes movie = MovieOfFrames(0);
    Prepare(movie, "4", "2");
    prompter.ExpectMessage("Invalid frame range",
                           "This movie is only  0 frames - input cannot be inserted beyond that frame");
    // This press corrects the start from 4 to 0. That leaves the ending frame empty, so the second
    // press is stopped by the check for valid numbers and no longer by the one against the length.
    Click(Controls().cmdInsert);
    prompter.ExpectMessage("Invalid entry", "Please enter valid numbers for Starting frame and/or Duration");
    Click(Controls().cmdInsert);
    EXPECT_EQ(QApplication::focusWidget(), Controls().txtStart);
    EXPECT_EQ(OnDisk(), movie);
}

TEST_F(InsertTest, AFailureInTheWriteLoopLeavesTheMovieWholeOnOneSideAndTheStartUnmoved)
{
    struct Row {
        const char* name;
        // Operations on the movie's channel: 1 takes its identity, 2 reads
        // the records for the undo history, 3 reads them again to change
        // them, 4 writes them back, 5 syncs.
        int operation;
        // Transient makes the operation fail with the armed code; ShortWrite lets only part of the
        // write through, which is the case where the old bytes must be put back.
        FaultSeam::Mode mode;
        int shownCode;
        bool fully;  // the change reached the file (only its sync failed)
    };
    // A write cut short is put back from the bytes kept for undo.
    const Row rows[] = {
        {"the records cannot be read", 3, FaultSeam::Mode::Transient, kIoError, false},
        {"the write is refused", 4, FaultSeam::Mode::Transient, kIoError, false},
        {"the write stops part-way", 4, FaultSeam::Mode::ShortWrite, 61, false},
        {"the sync after the writes fails", 5, FaultSeam::Mode::Transient, kIoError, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Bytes movie = MovieOfFrames(40);
        Prepare(movie, "10", "10");
        // Armed after Prepare, so that the operations of the opening are not counted.
        window.Channels().Faults().Arm(row.operation, kIoError, row.mode, 1);
        prompter.ExpectMessage("File I/O Error", Msg::WriteFailureText(row.shownCode));
        Click(Controls().cmdInsert);
        ASSERT_TRUE(prompter.Done());

        const Bytes onDisk = OnDisk();
        const std::size_t total = testing::SingleWriteCount(10, 19, kAllBytes);
        // One more than the total stands for no match. The loop looks for the number of single
        // writes that explains the file and stops at the first: 0 is the untouched movie, total
        // the complete change, and a number between them a half-written range, which the assertion
        // below rejects and reports.
        std::size_t written = total + 1;
        for (std::size_t k = 0; k <= total && written > total; ++k)
            if (onDisk == AfterSingleWrites(movie, 10, 19, kMixedBytes, kAllBytes, k)) written = k;
        ASSERT_TRUE(written == 0 || written == total) << written << " of " << total;
        EXPECT_EQ(written == total, row.fully) << written << " of " << total;
        // The start stays at 10 even if the bytes did reach the file and only the sync failed,
        // since the press was reported as failed.
        ExpectFields("10", "10", "19");
        EXPECT_TRUE(window.Session().IsOpen());
        // A failed insert keeps the session and its channel open, unlike a failed format switch,
        // which closes the movie.
        EXPECT_TRUE(IsChannel1Open());

        // The movie is still usable: the same press now completes the range.
        Click(Controls().cmdInsert);
        // After the failed sync this writes the same bytes over themselves, so the result is the
        // same for each row. The start then moves to 19, and 19 + 10 - 1 = 28 is the new end.
        EXPECT_EQ(OnDisk(), AfterSingleWrites(movie, 10, 19, kMixedBytes, kAllBytes, kAllWrites));
        ExpectFields("19", "10", "28");
        Click(Controls().cmdOpen);
    }
}

}  // namespace
}  // namespace plix
