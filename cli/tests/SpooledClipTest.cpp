// Both clip sources keep the same contract: the frames a clip's text reads
// as, from any frame, across the rounds they were kept in.
#include "cli/SpooledClip.h"
#include "clip/HeldClip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace plix {
namespace {

// A generated clip is read once by ReadClip as the reference, then served by a source that holds
// the parsed frames and by one that spools the text, and both must return the same frames for the
// same ranges. The length is two full rounds and five frames, so reads can cross a round's edge
// and end in a partly filled one. The last test covers text that the spooling source refuses.
constexpr std::int64_t kFrames = 2 * static_cast<std::int64_t>(kClipRoundFrames) + 5;

std::string ClipText()
{
    static constexpr char kLetters[] = "UDLRABCSXYZM";
    std::string text;
    for (std::int64_t line = 0; line < kFrames; ++line) {
        for (int field = 0; field < 2; ++field) {
            text += field ? "|" : "";
            for (int b = 0; b < 12; ++b) text += (line >> (b + 3 * field)) & 1 ? kLetters[b] : '.';
        }
        text += '\n';
    }
    return text;
}

// A source of the clip `text`, which reads as `read`.
using MakeSource =
    std::function<std::shared_ptr<const ClipSource>(const std::string& text, const Clip& read)>;

TEST(ClipSources, GiveTheFramesTheTextReadsAsFromAnyFrame)
{
    const std::string text = ClipText();
    std::istringstream whole(text);
    const ClipRead expected = ReadClip(whole);
    ASSERT_TRUE(expected.clip) << expected.error;
    const struct {
        const char* name;
        MakeSource make;
    } sources[] = {
        {"held",
         [](const std::string&, const Clip& read) -> std::shared_ptr<const ClipSource> {
             return std::make_shared<const HeldClip>(read.shape, read.frames);
         }},
        {"spooled",
         [](const std::string& clip, const Clip&) -> std::shared_ptr<const ClipSource> {
             // The stream ends with this lambda, so the clip's later reads must do without it.
             // EXPECT is used because a fatal ASSERT cannot stand in a function that returns a
             // value.
             std::istringstream in(clip);
             SpooledClip::Spooled spooled = SpooledClip::From(in);
             EXPECT_EQ(spooled.refused, "");
             EXPECT_EQ(spooled.notKept, "");
             return spooled.clip;
         }},
    };
    for (const auto& s : sources) {
        SCOPED_TRACE(s.name);
        const std::shared_ptr<const ClipSource> source = s.make(text, *expected.clip);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->Frames(), kFrames);
        EXPECT_EQ(source->Shape(), (ClipShape{2, 12}));
        // In turn: the first frame, two frames from the end of the first round with three from the
        // second, the last three, and the whole clip. The last read goes back to frame 0, so a
        // source that only moves forward would fail.
        const struct {
            std::int64_t first;
            std::size_t count;
        } reads[] = {
            {0, 1}, {static_cast<std::int64_t>(kClipRoundFrames) - 2, 5}, {kFrames - 3, 3}, {0, kFrames}};
        for (const auto& read : reads) {
            // The size of the buffer is what tells Read how many frames to give.
            std::vector<ClipFrame> frames(read.count);
            ASSERT_TRUE(source->Read(read.first, frames)) << "from " << read.first;
            EXPECT_TRUE(std::equal(frames.begin(), frames.end(), expected.clip->frames.begin() + read.first))
                << "from " << read.first;
        }
    }
}

TEST(SpooledClip, SaysWhyAClipIsRefused)
{
    std::istringstream in("U.......\n........|........\n");
    const SpooledClip::Spooled spooled = SpooledClip::From(in);
    EXPECT_EQ(spooled.clip, nullptr);
    EXPECT_EQ(spooled.refused, "Line 2: 2 player fields where line 1 has 1");
    std::istringstream empty("");
    EXPECT_EQ(SpooledClip::From(empty).refused, "The clip holds no frames.");
}

}  // namespace
}  // namespace plix
