#pragma once

#include <cstdint>

class QAccessibleInterface;

namespace plix {

class FrameGrid;

// Makes screen readers see a FrameGrid as a table whose cells say what they
// hold ("Frame 1000, player 1, A held"); the focused cell is its focus child.
// Safe to call more than once.
void InstallFrameGridAccessibility();

// The interface of one cell of `grid` (column 0: the frame number).
QAccessibleInterface* FrameCellInterface(FrameGrid& grid, std::int64_t frame, int column);

// Drops the cell interfaces of a grid that goes away.
void ForgetFrameCells(const FrameGrid& grid);

}  // namespace plix
