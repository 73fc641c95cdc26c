#pragma once

#include "record/ButtonLayout.h"
#include "record/PatternCells.h"

#include <optional>
#include <string>
#include <vector>

namespace plix {

// The held buttons of a --hold value such as "1:RA,2:B": player, a colon,
// then button letters as `show` prints them (U D L R A B C S X Y Z M). An
// empty value, or a player with no letters, holds nothing.
class HeldButtons {
public:
    struct Held {
        int player = 0;  // 1..3
        int button = 0;  // 1..12, in label order
    };

    // The buttons `text` names; nullopt with `error` set when it is not well formed.
    static std::optional<HeldButtons> Parse(const std::string& text, std::string& error);
    // The one button `text` names ("1:A"); nullopt with `error` set when it names another number of them.
    static std::optional<Held> ParseOne(const std::string& text, std::string& error);

    // The pattern cells in the given format; nullopt with `error` set when
    // the format has no such player or button (X Y Z M, or player 3, in the
    // other format).
    std::optional<PatternCells> Cells(bool threePlayer, std::string& error) const;

    // Where the button's bit is in the format; nullopt with `error` set as Cells sets it.
    static std::optional<ButtonBit> BitOf(const Held& held, bool threePlayer, std::string& error);

    // The held cells of `cells` in the format, written back as a value Parse reads.
    static std::string Describe(const PatternCells& cells, bool threePlayer);

    const std::vector<Held>& Buttons() const { return m_buttons; }

private:
    std::vector<Held> m_buttons;
};

}  // namespace plix
