/*
 * Builds the JSON array in a string the caller owns and may empty between calls, since the array's
 * state is kept in the object; Close comes once, after the last Append.
 */
#include "cli/DiffObjects.h"

#include "cli/JsonObject.h"

namespace plix {

void DiffObjects::Append(std::string& out, std::int64_t frame, const Record& a, const Record& b)
{
    m_array.Next(out);
    JsonObject object(out);
    object.Number("frame", frame);
    const auto side = [&object](const char* key, const FrameObjects& players, const Record& record) {
        if (!record) {
            object.Null(key);
            return;
        }
        JsonObject nested = object.Nested(key);
        players.AddPlayers(nested, *record);
        // The nested object must end before the outer one takes its next key.
        nested.Close();
    };
    side("a", m_a, a);
    side("b", m_b, b);
    object.Close();
}

void DiffObjects::Close(std::string& out) const
{
    m_array.Close(out);
}

}  // namespace plix
