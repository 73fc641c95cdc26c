#pragma once

#include "clip/FrameClip.h"
#include "record/FrameBytes.h"

#include <cstdint>
#include <span>
#include <vector>

namespace plix {

// Where a clip's player fields go in a movie: to the ticked players in
// order (a player is ticked when a ticked byte holds one of its buttons the
// clip has), a clip of one field to every ticked one. In the 3-player
// format bytes 1, 2 and 3 are players 1, 2 and 3.
class ClipPlacement {
public:
    ClipPlacement(const ClipShape& shape, bool threePlayer, const ByteSelection& selection);

    // The clip's frames as records of the movie's format, 3 bytes a frame
    // into `records`: a held button is a 0 bit, and the bits not Written()
    // are 1 (nothing held).
    void Place(std::span<const ClipFrame> frames, std::span<std::uint8_t> records) const;

    // The bits of a record the clip writes: the ticked players' buttons the clip has.
    const FrameBytes& Written() const { return m_written; }
    int FieldsPlaced() const
    {
        return m_fieldsPlaced;
    }  // fields 1..this went somewhere; the rest were left out
    int PlayersInFormat() const
    {
        return m_playersInFormat;
    }  // the movie's players: fields past them have no player
    int PlayersTicked() const { return m_playersTicked; }
    // The movie's players that take a field, bit p - 1 for player p.
    int PlayersWritten() const { return m_playersWritten; }
    bool ExtraButtonsLeftOut() const
    {
        return m_extraButtonsLeftOut;
    }  // X Y Z M of 2-player fields in a 3-player movie

private:
    // Every value a field's 12 bits can take.
    static constexpr std::size_t kFieldValues = std::size_t{1} << 12;

    FrameBytes m_written{};
    int m_fieldsPlaced = 0;
    int m_playersInFormat = 0;
    int m_playersTicked = 0;
    int m_playersWritten = 0;
    bool m_extraButtonsLeftOut = false;
    // The clip's field each placed player takes, and for each value of that
    // field the bits it holds in a record (byte b at bits 8b..8b+7),
    // kFieldValues a player.
    std::vector<std::size_t> m_fieldOf;
    std::vector<std::uint32_t> m_heldBits;
};

}  // namespace plix
