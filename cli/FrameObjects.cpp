#include "cli/FrameObjects.h"

#include "cli/JsonObject.h"
#include "record/FrameDecoder.h"

namespace plix {

void FrameObjects::Append(std::string& out, std::int64_t frame, std::span<const std::uint8_t, 3> record)
{
    m_array.Next(out);
    JsonObject object(out);
    object.Number("frame", frame);
    AddPlayers(object, record);
    object.Close();
}

void FrameObjects::AddPlayers(JsonObject& object, std::span<const std::uint8_t, 3> record) const
{
    for (const PlayerInput& input : DecodeFrame({record[0], record[1], record[2]}, m_threePlayer)) {
        if (!m_players[static_cast<std::size_t>(input.Player - 1)]) continue;
        std::string held;
        for (const ButtonState& button : input.Buttons)
            if (button.Held) held += button.Letter;
        // One digit: players are 1 to 3.
        const char key[] = {'p', static_cast<char>('0' + input.Player), '\0'};
        object.Text(key, held);
    }
}

void FrameObjects::Close(std::string& out) const
{
    m_array.Close(out);
}

}  // namespace plix
