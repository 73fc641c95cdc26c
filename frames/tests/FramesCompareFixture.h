#pragma once

#include "frames/tests/FramesWindowFixture.h"

#include "frames/CompareHunks.h"
#include "frames/FrameCompareCommands.h"

#include <QAction>
#include <QLabel>
#include <QTest>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace plix::testing {

inline constexpr std::int64_t kFrames = 100;

// The Frames window comparing the open movie with another.
class FramesCompareTest : public FramesWindowTest {
public:
    // A record's three bytes, low byte first.
    using Records = std::vector<std::uint32_t>;

    // The open movie with frames 5, 6 and 50 changed and 3 frames more.
    static Bytes Changed()
    {
        Bytes movie = MovieOfNumberedFrames(kFrames + 3);
        for (const std::int64_t frame : {5, 6, 50}) RecordByte(movie, frame, 2) ^= 0x80;
        return movie;
    }

    static Bytes MovieOf(const Records& records, std::uint8_t flag = 0x27)
    {
        Bytes movie = MovieOfLength(64, flag);
        for (const std::uint32_t record : records)
            for (int b = 0; b < 3; ++b) movie.push_back(static_cast<std::uint8_t>(record >> (8 * b)));
        return movie;
    }

    static Records Numbered(std::uint32_t first, std::uint32_t last)
    {
        Records records;
        for (std::uint32_t value = first; value <= last; ++value) records.push_back(value);
        return records;
    }

    // Against frames 1..100 numbered (old.pxr): its frames 20 to 22 missing,
    // three frames only this movie has as its frames 38 to 40, and frames
    // 60, 63, 80, 81, 90 and 98 changed. 61 and 62 join 60 and 63 into one
    // place, as 91..97 (7 frames) join 90 and 98; 82..89 (8 frames) part 81 from 90.
    static Records Edited()
    {
        Records records = Numbered(1, 19);
        for (std::uint32_t value = 23; value <= 40; ++value) records.push_back(value);
        for (std::uint32_t value : {1001u, 1002u, 1003u}) records.push_back(value);
        for (std::uint32_t value = 41; value <= 100; ++value) {
            const bool changed =
                value == 60 || value == 63 || value == 80 || value == 81 || value == 90 || value == 98;
            records.push_back(changed ? value + 2000 : value);
        }
        return records;
    }

protected:
    FrameCompareCommands& Compare() { return Frames().Compare(); }
    // Compare with Movie..., Next and Previous Difference, Stop Comparing, Take From Other Movie.
    QAction& Command(int index) { return *Compare().Actions().at(static_cast<std::size_t>(index)); }
    std::string CountLine() { return Frames().CompareLine().text().toStdString(); }

    // Frames 1..100, each holding its number, open in the Frames window.
    void OpenNumbered(const Bytes& movie = MovieOfNumberedFrames(kFrames))
    {
        Open(movie);
        ShowFrames();
    }

    // Compare with Movie..., `path` chosen, and waits until the count ends.
    void CompareWith(const std::string& path)
    {
        picker.WillPick(path);
        Trigger(&Command(0));
        WaitForCount();
    }

    // F4 (forward) or Shift+F4 from frame `from`: the place it highlights and
    // what the line under the grid says of it.
    struct PlaceStep {
        std::int32_t from;
        bool forward;
        std::int32_t first;
        std::int32_t last;
        std::string line;
    };
    void ExpectPlaces(std::span<const PlaceStep> steps)
    {
        for (const PlaceStep& step : steps) {
            SCOPED_TRACE(step.line);
            Grid().GoToFrame(step.from);
            QTest::keySequence(
                &Grid(), step.forward ? QKeySequence(Qt::Key_F4) : QKeySequence(Qt::SHIFT | Qt::Key_F4));
            EXPECT_EQ(Grid().FocusFrame(), step.first);
            EXPECT_EQ(Grid().RangeFirst(), step.first);
            EXPECT_EQ(Grid().RangeLast(), step.last);
            EXPECT_EQ(Written(), step.line);
        }
    }

    void WaitForCount(int milliseconds = 10000)
    {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !Compare().IsCounting(); }, milliseconds))
            << "the count never ended";
    }

    // The rows marked inserted or changed.
    std::vector<std::int32_t> MarkedRows()
    {
        std::vector<std::int32_t> rows;
        for (std::int32_t frame = 1; frame <= Grid().FrameCount(); ++frame)
            if (Differs(frame)) rows.push_back(frame);
        return rows;
    }

    bool Differs(std::int64_t frame)
    {
        const RowMark mark = Grid().CompareMarkOf(frame);
        return mark == RowMark::Inserted || mark == RowMark::Changed;
    }
};

}  // namespace plix::testing
