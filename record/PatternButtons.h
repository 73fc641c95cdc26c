#pragma once

#include <array>
#include <string_view>

namespace plix {

// Indexes of the pattern area's label array: buttons 1..12, palette swatches
// 20..27 (colour index = label index - 20) and the current-colour swatch 30.
constexpr int kButtonCount = 12;
constexpr int kButtonsIn3Player = 8;
constexpr int kColorCount = 8;
constexpr int kColorsIn2Player = 4;
constexpr int kFirstSwatch = 20;
constexpr int kCurrentSwatch = 30;

// Captions of buttons 1..12, in label order.
constexpr std::array<std::string_view, kButtonCount> kButtonCaptions = {"^", "v", "<", ">", "A", "B",
                                                                        "C", "S", "X", "Y", "Z", "M"};

// One letter for each, where text stands for the buttons (a frame as "UD..A..S").
constexpr std::array<char, kButtonCount> kButtonLetters = {'U', 'D', 'L', 'R', 'A', 'B',
                                                           'C', 'S', 'X', 'Y', 'Z', 'M'};

// The same buttons as a screen reader should say them.
constexpr std::array<std::string_view, kButtonCount> kButtonNames = {
    "Up", "Down", "Left", "Right", "A", "B", "C", "S", "X", "Y", "Z", "Mode"};

}  // namespace plix
