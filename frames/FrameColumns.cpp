/*
 * Builds the list of button columns for a movie format and supplies each player's colour and the
 * spoken text of a cell. Both cell texts share one prefix, so readable and unreadable cells are
 * named alike.
 */
#include "frames/FrameColumns.h"

#include "common/NumberText.h"
#include "pattern/PaletteEntry.h"
#include "record/PatternButtons.h"

namespace plix {

std::vector<FrameColumn> ButtonColumns(bool threePlayer)
{
    std::vector<FrameColumn> columns;
    // The two counts keep each pair within the format, which lets the bit found for it be used
    // without a test.
    for (int player = 1; player <= PlayerCount(threePlayer); ++player)
        for (int button = 1; button <= ButtonsPerPlayer(threePlayer); ++button)
            columns.push_back({player, button, *FindButtonBit(player, button, threePlayer)});
    return columns;
}

// Takes the entry of this player alone, one bit set: player 1 reads index 1, player 2 index 2 and
// player 3 index 1 << 2 = 4.
std::uint32_t PlayerColor(int player, bool threePlayer)
{
    // A palette index stands for the players of its bits.
    const PaletteEntry& entry = kStartPalette.at(std::size_t{1} << (player - 1));
    return threePlayer ? entry.Color3P : entry.Color2P;
}

namespace {

std::string CellPrefix(std::int64_t frame, const FrameColumn& column)
{
    return "Frame " + TrimmedNumberText(static_cast<double>(frame)) + ", player " +
           TrimmedNumberText(column.Player) + ", " + std::string(kButtonNames.at(column.Button - 1));
}

}  // namespace

std::string CellText(std::int64_t frame, const FrameColumn& column, bool held)
{
    return CellPrefix(frame, column) + (held ? " held" : " released");
}

std::string UnreadableCellText(std::int64_t frame, const FrameColumn& column)
{
    return CellPrefix(frame, column) + " unreadable";
}

}  // namespace plix
