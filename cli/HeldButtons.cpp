/*
 * Turns a --hold text into player and button pairs, the pairs into pattern cells, and cells back
 * into such a text. Parse judges only how the text is written and knows no controller format;
 * Cells and BitOf judge the pairs against the format later, so a text can parse and still be
 * refused for a movie.
 */
#include "cli/HeldButtons.h"

#include "record/ButtonLayout.h"
#include "record/PatternButtons.h"

#include <algorithm>

namespace plix {
namespace {

int ButtonOfLetter(char letter)
{
    // The place in the letters plus one is the button's number, U being 1 and A being 5, which
    // leaves 0 free to mean no such letter.
    const auto* found = std::find(kButtonLetters.begin(), kButtonLetters.end(), letter);
    return found == kButtonLetters.end() ? 0 : static_cast<int>(found - kButtonLetters.begin()) + 1;
}

std::string FormatName(bool threePlayer)
{
    return threePlayer ? "3-player" : "2-player";
}

}  // namespace

std::optional<HeldButtons> HeldButtons::Parse(const std::string& text, std::string& error)
{
    HeldButtons held;
    std::size_t at = 0;
    while (at < text.size()) {
        // Without a further comma find gives npos, which min cuts to the text's length; `at` then
        // lands one past the end and the loop stops.
        const std::size_t comma = std::min(text.find(',', at), text.size());
        const std::string part = text.substr(at, comma - at);
        at = comma + 1;
        // The length is tested first because part[1] is read next. "1:" passes and adds nothing;
        // the empty part in "1:A,,2:B" is refused.
        if (part.size() < 2 || part[1] != ':' || part[0] < '1' || part[0] > '3') {
            error = "\"" + part + "\" is not a player 1-3, a colon and button letters";
            return std::nullopt;
        }
        const int player = part[0] - '0';
        for (char letter : part.substr(2)) {
            const int button = ButtonOfLetter(letter);
            if (button == 0) {
                error = std::string("'") + letter + "' is not a button letter (U D L R A B C S X Y Z M)";
                return std::nullopt;
            }
            // Repeats are kept: for "1:AA" Cells sets one cell twice, but ParseOne counts two
            // buttons and refuses.
            held.m_buttons.push_back({player, button});
        }
        // A trailing comma leaves an empty part, which names no player at all.
        if (comma + 1 == text.size()) {
            error = "\"" + text + "\" ends with a comma";
            return std::nullopt;
        }
    }
    return held;
}

std::optional<HeldButtons::Held> HeldButtons::ParseOne(const std::string& text, std::string& error)
{
    const std::optional<HeldButtons> buttons = Parse(text, error);
    if (!buttons) return std::nullopt;
    // Fails for none, as in "1:", as well as for several.
    if (buttons->m_buttons.size() == 1) return buttons->m_buttons.front();
    error = "\"" + text + "\" does not name one button";
    return std::nullopt;
}

std::optional<PatternCells> HeldButtons::Cells(bool threePlayer, std::string& error) const
{
    PatternCells cells{};
    for (const Held& held : m_buttons) {
        const std::optional<ButtonBit> at = BitOf(held, threePlayer, error);
        if (!at) return std::nullopt;
        SetCellAt(cells, *at, true);
    }
    return cells;
}

std::optional<ButtonBit> HeldButtons::BitOf(const Held& held, bool threePlayer, std::string& error)
{
    const std::optional<ButtonBit> at = FindButtonBit(held.player, held.button, threePlayer);
    if (at) return at;
    // The player is judged before the button, so a player the format lacks is reported even when
    // the button is missing too.
    if (held.player > PlayerCount(threePlayer))
        error = "the " + FormatName(threePlayer) + " format has no player " + std::to_string(held.player);
    else
        error = std::string("the ") + FormatName(threePlayer) + " format has no button " +
                kButtonLetters[held.button - 1];
    return std::nullopt;
}

// Letters come out in label order and players without buttons are left out, so "2:B,1:AR" comes
// back as "1:RA,2:B".
std::string HeldButtons::Describe(const PatternCells& cells, bool threePlayer)
{
    std::string text;
    for (int player = 1; player <= PlayerCount(threePlayer); ++player) {
        std::string letters;
        for (int button = 1; button <= ButtonsPerPlayer(threePlayer); ++button)
            if (CellAt(cells, *FindButtonBit(player, button, threePlayer)))
                letters += kButtonLetters[button - 1];
        if (letters.empty()) continue;
        if (!text.empty()) text += ',';
        text += std::to_string(player) + ":" + letters;
    }
    return text;
}

}  // namespace plix
