#include "frames/EditWords.h"

#include "common/NumberText.h"
#include "frames/ButtonEdits.h"
#include "frames/FrameColumns.h"
#include "movie/OverwriteRange.h"
#include "movie/RecordEdits.h"
#include "pattern/PatternButtons.h"

#include <algorithm>
#include <variant>
#include <vector>

namespace plix {
namespace {

std::string Joined(const std::vector<std::string>& parts, const std::string& separator)
{
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : separator) + part;
    return text;
}

std::int32_t LastWritten(const RecordEdit& edit)
{
    return static_cast<std::int32_t>(std::max<std::int64_t>(LastTouchedFrame(edit), edit.first));
}

}  // namespace

std::string PlayersEditText(const RecordEdit& edit, bool threePlayer)
{
    std::vector<std::string> players;
    for (int player = 1; player <= PlayerCount(threePlayer); ++player) {
        std::vector<std::string> held;
        std::vector<std::string> released;
        std::vector<std::string> unchanged;
        for (int button = 1; button <= ButtonsPerPlayer(threePlayer); ++button) {
            const ButtonBit at = *FindButtonBit(player, button, threePlayer);
            const auto b = static_cast<std::size_t>(at.Byte);
            const std::string caption(kButtonCaptions.at(button - 1));
            const bool kept = (edit.keep[b] & at.Mask()) != 0;
            const bool setToOne = (edit.set[b] & at.Mask()) != 0;
            if (setToOne)
                released.push_back(caption);
            else if (kept)
                unchanged.push_back(caption);
            else
                held.push_back(caption);
        }
        std::string words;
        if (unchanged.empty()) {
            words = held.empty() ? "released" : Joined(held, " ");
        } else if (held.empty() && released.empty()) {
            words = "unchanged";
        } else {
            std::vector<std::string> groups;
            if (!held.empty()) groups.push_back(Joined(held, " ") + " held");
            if (!released.empty()) groups.push_back(Joined(released, " ") + " released");
            groups.push_back("others unchanged");
            words = Joined(groups, ", ");
        }
        players.push_back("player " + TrimmedNumberText(player) + " " + words);
    }
    return Joined(players, "; ");
}

std::string OverwritePreviewText(const std::string& startText, const std::string& endText,
                              std::int32_t frameCount, const FrameBytes& bytes,
                              const ByteSelection& selection, bool threePlayer)
{
    const OverwriteRangeCheck check = CheckOverwriteRange(startText, endText, frameCount);
    if (std::holds_alternative<NoRange>(check)) return "Insert needs a Starting Frame and a Duration";
    if (std::holds_alternative<BeyondMovie>(check)) return "Insert: the range runs past the end of the movie";
    const InRange& range = std::get<InRange>(check);
    return "Insert writes " + RunText({range.first, range.last, 1}) + ": " +
           PlayersEditText(OverwriteEdit(range.first, range.last, bytes, selection), threePlayer);
}

std::string WrittenText(std::int32_t first, std::int32_t last, const HistoryStep* step, bool tookBack,
                        bool threePlayer)
{
    const auto* frames = step ? std::get_if<RecordEdit>(&step->edit) : nullptr;
    if (!frames || frames->first != first || frames->last != last)
        return "Wrote " + RunText({first, last, 1});
    const std::string written = "Wrote " + RunText({first, LastWritten(*frames), frames->every});
    if (tookBack) return written + " (took back " + step->description + ")";
    return written + " (" + step->description + "): " + PlayersEditText(*frames, threePlayer);
}

}  // namespace plix
