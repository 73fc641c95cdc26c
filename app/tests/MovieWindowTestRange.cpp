/*
 * Types into the start and duration boxes of an open 100-frame movie and checks the start,
 * duration and end that the window then shows. The tables give the edits as keystrokes, because
 * the window applies its rules after each key and the result depends on the order of the edits. A
 * change of the start may rewrite the duration, while a change of the duration leaves the start
 * alone, and the end stays empty unless both are valid.
 */
#include "app/tests/MovieWindowTestFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <vector>

namespace plix {
namespace {

using testing::MovieOfFrames;

enum class Box { Start, Duration };

// One edit by the user: keys typed at the end of a box's text, "\b" erasing
// the character before the cursor.
struct Keys {
    Box box;
    std::string keys;
};

class RangeBoxesTest : public testing::MovieWindowTest {
protected:
    void SetUp() override
    {
        testing::MovieWindowTest::SetUp();
        OpenMovie(MovieOfFrames(100));
    }

    QLineEdit& Field(Box box) const
    {
        return box == Box::Start ? *Controls().txtStart : *Controls().txtDuration;
    }

    void Type(const Keys& edit)
    {
        QLineEdit& field = Field(edit.box);
        field.setFocus();
        // Puts the cursor at the end without selecting, so the keys add to the text instead of
        // replacing it.
        field.end(false);
        // One event per character makes the rules run on the texts in between as well: "10" passes
        // through "1" first.
        for (char key : edit.keys) {
            if (key == '\b')
                QTest::keyClick(&field, Qt::Key_Backspace);
            else
                QTest::keyClicks(&field, QString(QChar(key)));
        }
    }

    void ExpectFields(const std::string& start, const std::string& duration, const std::string& end)
    {
        EXPECT_EQ(Controls().txtStart->text().toStdString(), start);
        EXPECT_EQ(Controls().txtDuration->text().toStdString(), duration);
        EXPECT_EQ(Controls().txtEnd->text().toStdString(), end);
    }
};

TEST_F(RangeBoxesTest, TypingRunsTheRulesAfterEveryKey)
{
    struct Row {
        const char* name;
        std::vector<Keys> edits;
        const char* start;
        const char* duration;
        const char* end;
    };
    // Typing a first start fills in the duration 1, so "\b5" erases that 1 and leaves 5; with
    // start 10 the end is 10 + 5 - 1 = 14. A further "0" makes the duration 50 and the end 59. An
    // empty or invalid duration stays as typed until the next start key, which puts it back to 1
    // even if the start itself is invalid.
    const Row rows[] = {
        {"a first start sets the duration to 1", {{Box::Start, "5"}}, "5", "1", "5"},
        {"the end is start + duration - 1", {{Box::Start, "10"}, {Box::Duration, "\b5"}}, "10", "5", "14"},
        {"each duration key recomputes the end",
         {{Box::Start, "10"}, {Box::Duration, "\b5"}, {Box::Duration, "0"}},
         "10",
         "50",
         "59"},
        {"each start key recomputes the end",
         {{Box::Start, "1"}, {Box::Duration, "\b3"}, {Box::Start, "2"}},
         "12",
         "3",
         "14"},
        {"an emptied duration empties the end and stays empty",
         {{Box::Start, "10"}, {Box::Duration, "\b"}},
         "10",
         "",
         ""},
        {"a start change puts an emptied duration back to 1",
         {{Box::Start, "10"}, {Box::Duration, "\b"}, {Box::Start, "\b"}},
         "1",
         "1",
         "1"},
        {"an invalid start still resets an invalid duration",
         {{Box::Duration, "x"}, {Box::Start, "0"}},
         "0",
         "1",
         ""},
        {"an emptied start empties the end and keeps the duration",
         {{Box::Start, "7"}, {Box::Duration, "\b4"}, {Box::Start, "\b"}},
         "",
         "4",
         ""},
        {"a duration of 0 empties the end but is kept",
         {{Box::Start, "7"}, {Box::Duration, "\b0"}},
         "7",
         "0",
         ""},
        {"a fractional duration empties the end but is kept",
         {{Box::Start, "7"}, {Box::Duration, "\b2.5"}},
         "7",
         "2.5",
         ""},
        {"the next start key resets a kept invalid duration",
         {{Box::Start, "7"}, {Box::Duration, "\b2.5"}, {Box::Start, "1"}},
         "71",
         "1",
         "71"},
        {"frame 1 for 1 frame ends on frame 1", {{Box::Start, "1"}}, "1", "1", "1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (const Keys& edit : row.edits) Type(edit);
        ExpectFields(row.start, row.duration, row.end);
        // Closing and reopening empties all three for the next row.
        Click(Controls().cmdOpen);
        ExpectFields("", "", "");
        OpenMovie(MovieOfFrames(100));
    }
}

TEST_F(RangeBoxesTest, StartsThatAreNotFrameNumbersGiveNoEnd)
{
    // A start must be plain digits without a leading zero, sign, blank, fraction or exponent, and
    // at least 1.
    const char* const starts[] = {"0", "-3", "007", "1.0", "+5", "1e3", " 5", "5 ", "12a"};
    for (const char* start : starts) {
        SCOPED_TRACE(std::string("start \"") + start + "\"");
        // The valid duration goes in first: a start key would turn an invalid one into 1, and the
        // check for "4" would fail.
        Retype(*Controls().txtDuration, "4");
        Retype(*Controls().txtStart, start);
        ExpectFields(start, "4", "");
        // The same duration with a valid start does give an end, so the
        // start alone made it empty.
        Retype(*Controls().txtStart, "5");
        // 5 + 4 - 1 = 8.
        ExpectFields("5", "4", "8");
    }
}

}  // namespace
}  // namespace plix
