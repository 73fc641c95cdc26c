/*
 * Groups neighbouring grid columns into bands by byte and player, then words each band's caption
 * and tooltip from its byte, its player and the lock state.
 */
#include "frames/ColumnBands.h"

#include "pattern/PlayerWords.h"

namespace plix {

std::vector<ColumnBand> ColumnBands(const std::vector<FrameColumn>& columns)
{
    std::vector<ColumnBand> bands;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const FrameColumn& column = columns[i];
        // Compared with the last band only, so columns of one byte that stand apart get separate
        // bands; the player is compared too, as byte 3 can serve both.
        if (!bands.empty() && bands.back().byte == column.Bit.Byte && bands.back().player == column.Player) {
            ++bands.back().columns;
            continue;
        }
        // Grid columns count from 1, the index from 0.
        bands.push_back({column.Bit.Byte, column.Player, static_cast<int>(i) + 1, 1});
    }
    return bands;
}

std::string BandCaption(const ColumnBand& band, bool threePlayer, bool locked)
{
    // Byte 3 of the 2-player format belongs to neither player alone.
    const bool ownByte = threePlayer || band.byte == band.player - 1;
    // In the 2-player format, player 1 over byte index 2 gives "Byte 3", since 2 is not 0.
    const std::string name =
        ownByte ? "Player " + std::to_string(band.player) : "Byte " + std::to_string(band.byte + 1);
    return locked ? name + " locked" : name;
}

std::string BandDescription(const ColumnBand& band, bool threePlayer, bool locked)
{
    const std::string key = "a click or Alt+" + std::to_string(band.byte + 1);
    return ByteText(band.byte + 1, threePlayer) +
           (locked ? "; not ticked: no edit here changes these columns; " + key + " ticks it"
                   : "; ticked: edits change these columns; " + key + " unticks it");
}

}  // namespace plix
