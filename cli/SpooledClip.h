#pragma once

#include "clip/ClipSource.h"

#include <iosfwd>
#include <memory>
#include <string>

namespace plix {

// A clip read from its text (a file or standard input, which can be read
// only once), its frames kept in an unnamed temporary file in the
// TemporaryFolder() as they are read: a clip of any length takes the memory of one
// round, and is checked whole before a paste reads it again.
class SpooledClip final : public ClipSource {
public:
    ~SpooledClip() override;

    struct Spooled {
        std::shared_ptr<const SpooledClip> clip;  // null when refused or not kept
        std::string refused;                      // why the clip was refused ("Line 7: ...")
        std::string notKept;                      // why its frames could not be kept
    };
    static Spooled From(std::istream& in);

    Status Read(std::int64_t first, std::span<ClipFrame> into) const override;

private:
    SpooledClip(const ClipShape& shape, std::int64_t frames, int descriptor);

    int m_descriptor;
};

}  // namespace plix
