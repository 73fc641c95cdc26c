#pragma once

// The words about clips that the clip's readers and the paste share.
namespace plix::ClipMessages {

// A clip without a single frame: nothing to paste.
inline constexpr char kEmptyClipText[] = "The clip holds no frames.";

}  // namespace plix::ClipMessages
