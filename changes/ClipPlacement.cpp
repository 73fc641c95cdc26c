/*
 * Works out once which movie bits each field of a clip drives, then turns clip frames into records
 * by table look-up. The constructor collects the writable buttons of the ticked players, pairs
 * those players with fields and fills one table of 4096 entries for each player placed. Place only
 * reads these tables, so one placement can serve a clip handed over in pieces.
 */
#include "changes/ClipPlacement.h"

#include "record/ButtonLayout.h"

#include <algorithm>
#include <utility>

namespace plix {

ClipPlacement::ClipPlacement(const ClipShape& shape, bool threePlayer, const ByteSelection& selection)
{
    m_playersInFormat = PlayerCount(threePlayer);
    const int buttons = std::min(shape.buttons, ButtonsPerPlayer(threePlayer));
    m_extraButtonsLeftOut = shape.buttons > ButtonsPerPlayer(threePlayer);

    // Each ticked player's buttons that are written: the button and its bit.
    using Written = std::vector<std::pair<int, ButtonBit>>;
    std::vector<Written> targets;
    std::vector<int> targetPlayers;
    for (int player = 1; player <= m_playersInFormat; ++player) {
        Written target;
        for (int button = 1; button <= buttons; ++button) {
            const ButtonBit bit = *FindButtonBit(player, button, threePlayer);
            if (selection[static_cast<std::size_t>(bit.Byte)]) target.emplace_back(button, bit);
        }
        if (target.empty()) continue;
        targets.push_back(std::move(target));
        targetPlayers.push_back(player);
    }
    m_playersTicked = static_cast<int>(targets.size());
    // With 2 fields and 3 ticked players, 2 are placed and the third player gets nothing. With 1
    // field and 3 ticked players all 3 are placed, yet m_fieldsPlaced is 1, since it counts fields
    // and not players.
    const bool everyTicked = shape.fields == 1;
    const std::size_t placed =
        everyTicked ? targets.size() : std::min<std::size_t>(shape.fields, targets.size());
    m_fieldsPlaced = everyTicked ? std::min<int>(1, m_playersTicked) : static_cast<int>(placed);

    // A frame is placed by table, one look-up a player: clips are pasted by the million frames.
    m_heldBits.assign(placed * kFieldValues, 0);
    for (std::size_t t = 0; t < placed; ++t) {
        m_fieldOf.push_back(everyTicked ? 0 : t);
        m_playersWritten |= 1 << (targetPlayers[t] - 1);
        for (const auto& [button, bit] : targets[t]) {
            m_written[static_cast<std::size_t>(bit.Byte)] |= bit.Mask();
            // Bit n - 1 of a field's value is button n: value 5 holds buttons 1 and 3.
            for (std::size_t held = 0; held < kFieldValues; ++held)
                if ((held >> (button - 1)) & 1u)
                    m_heldBits[t * kFieldValues + held] |= std::uint32_t{bit.Mask()} << (8 * bit.Byte);
        }
    }
}

// `records` needs room for 3 bytes a frame. The mask to 12 bits keeps each look-up inside its own
// player's table, and the final inversion makes held buttons 0 bits, so a frame with nothing held
// becomes three 0xFF bytes.
void ClipPlacement::Place(std::span<const ClipFrame> frames, std::span<std::uint8_t> records) const
{
    for (std::size_t f = 0; f < frames.size(); ++f) {
        std::uint32_t held = 0;
        for (std::size_t t = 0; t < m_fieldOf.size(); ++t)
            held |= m_heldBits[t * kFieldValues + (frames[f].held[m_fieldOf[t]] & (kFieldValues - 1))];
        for (std::size_t i = 0; i < 3; ++i)
            records[3 * f + i] = static_cast<std::uint8_t>(~(held >> (8 * i)));
    }
}

}  // namespace plix
