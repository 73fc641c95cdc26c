#include "changes/MaskedWrite.h"

#include "changes/RecordEdits.h"
#include "history/ByteCodec.h"

#include <algorithm>

namespace plix {

MovieChange MaskedWrite::Make(const RecordEdit& edit)
{
    return MovieChange(std::make_shared<MaskedWrite>(edit));
}

std::vector<std::uint8_t> MaskedWrite::Params() const
{
    std::vector<std::uint8_t> params;
    ByteWriter out(params);
    out.I32(m_edit.first);
    out.I32(m_edit.last);
    out.I32(m_edit.every);
    out.Raw(m_edit.keep);
    out.Raw(m_edit.set);
    return params;
}

std::optional<MovieChange> MaskedWrite::Decode(std::span<const std::uint8_t> params)
{
    if (params.size() != kParamsSize) return std::nullopt;
    ByteReader in(params);
    RecordEdit edit;
    edit.first = in.I32();
    edit.last = in.I32();
    edit.every = in.I32();
    const auto keep = in.Raw(edit.keep.size());
    const auto set = in.Raw(edit.set.size());
    std::copy(keep.begin(), keep.end(), edit.keep.begin());
    std::copy(set.begin(), set.end(), edit.set.begin());
    // Frame numbers start at 1 and a run steps forward: anything else is a damaged index.
    if (edit.first < 1 || edit.every < 1) return std::nullopt;
    return Make(edit);
}

ChangeRegion MaskedWrite::Region(std::uint64_t lengthBefore) const
{
    const EditSpan span = SpanOf(m_edit);
    if (span.size == 0) return {std::min(span.offset, lengthBefore), 0, 0};
    // A span that starts past the end takes the gap before it into the
    // region: the gap fills with zeros, as any write past the end leaves it.
    const std::uint64_t offset = std::min(span.offset, lengthBefore);
    const std::uint64_t end = span.offset + span.size;
    return {offset, std::min(end, lengthBefore) - offset, end - offset};
}

ChangeMetrics MaskedWrite::Metrics() const
{
    ChangeMetrics metrics;
    metrics.firstFrame = m_edit.first;
    metrics.lastFrame = static_cast<std::int32_t>(LastTouchedFrame(m_edit));
    return metrics;
}

Status MaskedWrite::After(const ChangeRegion& region, RegionSource& before, std::uint64_t at,
                          std::span<std::uint8_t> into) const
{
    if (Status read = before.Read(at, into); !read) return read;
    TransformBytes(m_edit, region.offset + at, into);
    return Succeeded();
}

Status MaskedWrite::Apply(MovieFile& movie, std::uint64_t, const ChunkDone& done) const
{
    return ApplyRecordEdit(movie, m_edit, kEditChunkFrames, done);
}

}  // namespace plix
