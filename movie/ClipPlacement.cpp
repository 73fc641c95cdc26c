/*
 * Turns a clip's per-player button masks into movie records plus a mask of the bits a paste may
 * change. It first lists, for each player, the buttons whose input byte is ticked, then matches
 * clip fields to those players in order. The same lists drive both the mask and the records, so
 * the two agree on which bits count.
 */
#include "movie/ClipPlacement.h"

#include "pattern/ButtonLayout.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace plix {

ClipPlacement PlaceClip(const ClipShape& shape, std::span<const ClipFrame> frames, bool threePlayer,
                        const ByteSelection& selection)
{
    ClipPlacement placement;
    placement.playersInFormat = PlayerCount(threePlayer);
    const int buttons = std::min(shape.buttons, ButtonsPerPlayer(threePlayer));
    placement.extraButtonsLeftOut = shape.buttons > ButtonsPerPlayer(threePlayer);

    // Each ticked player's buttons that are written: the button and its bit.
    using Written = std::vector<std::pair<int, ButtonBit>>;
    std::vector<Written> targets;
    for (int player = 1; player <= placement.playersInFormat; ++player) {
        Written target;
        for (int button = 1; button <= buttons; ++button) {
            const ButtonBit bit = *FindButtonBit(player, button, threePlayer);
            // A player with no button in a ticked byte gets no target, so the next ticked player
            // takes the next field.
            if (selection[static_cast<std::size_t>(bit.Byte)]) target.emplace_back(button, bit);
        }
        if (!target.empty()) targets.push_back(std::move(target));
    }
    placement.playersTicked = static_cast<int>(targets.size());
    const bool everyTicked = shape.fields == 1;
    // Two fields with three ticked players fill the first two; three fields with two ticked
    // players leave field 3 out.
    const std::size_t placed =
        everyTicked ? targets.size() : std::min<std::size_t>(shape.fields, targets.size());
    placement.fieldsPlaced =
        everyTicked ? std::min<int>(1, placement.playersTicked) : static_cast<int>(placed);

    // Marks released buttons too, as the mask depends on the targets and not on what a frame
    // holds.
    for (std::size_t t = 0; t < placed; ++t)
        for (const auto& [button, bit] : targets[t])
            placement.pasted.written[static_cast<std::size_t>(bit.Byte)] |= bit.Mask();

    placement.pasted.records.reserve(frames.size() * kInputByteCount);
    for (const ClipFrame& frame : frames) {
        FrameBytes record = kNothingHeld;
        for (std::size_t t = 0; t < placed; ++t) {
            const std::uint16_t held = frame.held[everyTicked ? 0 : t];
            for (const auto& [button, bit] : targets[t])
                if ((held >> (button - 1)) & 1u) SetHeld(record, bit, true);
        }
        placement.pasted.records.insert(placement.pasted.records.end(), record.begin(), record.end());
    }
    return placement;
}

}  // namespace plix
