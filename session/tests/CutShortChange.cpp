/*
 * Carries out an overwrite with zeros by hand and stops at a chosen byte. The old bytes are stored
 * and sealed in the history before any zero reaches the movie, so they can be put back however far
 * the write got. The image of the file in memory gets the same zeros and is returned for
 * comparison.
 */
#include "session/tests/CutShortChange.h"

#include "changes/MaskedWrite.h"
#include "changes/RecordEdits.h"
#include "fileio/FileChannels.h"
#include "historystore/HistoryStore.h"
#include "record/MovieFile.h"
#include "session/MovieMessages.h"

#include <gtest/gtest.h>

#include <chrono>

namespace plix::testing {

Bytes CutShortInsert(FileChannels& channels, const std::string& base, std::int32_t first, std::int32_t last,
                     std::size_t written)
{
    const int movie = MovieFile::kChannel;
    const Result<std::uint64_t> length = channels.Length(movie);
    const Result<FileIdentity> identity = channels.Identity(movie);
    if (!length || !identity) {
        ADD_FAILURE() << "no movie on channel 1";
        return {};
    }
    Bytes bytes(length.Value());
    EXPECT_TRUE(channels.Read(movie, 0, bytes));
    HistoryStore store(channels, base);
    EXPECT_TRUE(store.Attach(identity.Value()));

    const RecordEdit edit = OverwriteEdit(first, last, FrameBytes{0, 0, 0}, ByteSelection{true, true, true});
    HistoryStep step{MovieMessages::OverwriteDescription(first, last), MaskedWrite::Make(edit),
                     length.Value()};
    step.oldOffset = SpanOf(edit).offset;
    step.oldSize = SpanOf(edit).size;
    // As the stopped program's session stamped it.
    step.madeMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
    EXPECT_TRUE(store.StartStep(step));
    EXPECT_TRUE(store.AppendOld(std::span(bytes).subspan(step.oldOffset, step.oldSize)));
    EXPECT_TRUE(store.SealStep());
    // `written` must not exceed the step's size, as nothing here checks it. With 3 bytes a frame,
    // 4 zeroes the first frame and one byte of the next; 0 leaves the movie untouched with the
    // step already sealed.
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(step.oldOffset), written, 0);
    if (written > 0) {
        EXPECT_TRUE(channels.Write(movie, step.oldOffset, std::span(bytes).subspan(step.oldOffset, written)));
        EXPECT_TRUE(channels.Sync(movie));
    }
    return bytes;
}

}  // namespace plix::testing
