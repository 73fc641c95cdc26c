#pragma once

#include <cstddef>
#include <cstdint>

class QAccessibleInterface;

namespace plix {

class FrameGrid;

// Makes screen readers see a FrameGrid as a table whose cells say what they
// hold ("Frame 1000, player 1, A held"), then the bands over its columns;
// the focused cell is its focus child.
// Safe to call more than once.
void InstallFrameGridAccessibility();

// The interface of one cell of `grid` (column 0: the frame number).
QAccessibleInterface* FrameCellInterface(FrameGrid& grid, std::int64_t frame, int column);

// The interface of a band over the captions (FrameGrid::Bands()): a check
// box, checked while its byte is ticked, named as it shows ("Player 2
// locked"), whose press ticks or unticks the byte. The grid's last children.
QAccessibleInterface* FrameBandInterface(FrameGrid& grid, std::size_t band);

// Drops the cell interfaces of a grid that goes away.
void ForgetFrameCells(const FrameGrid& grid);

}  // namespace plix
