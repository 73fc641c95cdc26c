/*
 * Checks how the frame grid is painted, how it scrolls and how keys move within and out of it,
 * through the real Frames window. A typical test writes a movie file, opens it, shows the window,
 * acts by keys, clicks or drags, and then compares what the grid reports with its pixels, the
 * range fields or the bytes on disk. PaintOf and BandPaint give the colours the grid means to use,
 * and ExpectPaintedReadably holds a grab of the viewport against them. In the records a clear bit
 * is a held button. Tests that run through several movies close one before they open the next.
 */
#include "common/MessageTitles.h"
#include "frames/GoToFrame.h"
#include "frames/GridCues.h"
#include "frames/TextContrast.h"
#include "frames/tests/FramesWindowFixture.h"
#include "record/FrameBytes.h"
#include "record/PatternButtons.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <vector>

namespace plix {
namespace {

using testing::Bytes;
using testing::MovieOfFrames;

// Makes a movie of two players with twelve buttons each, where 0x27 makes three with eight. Both
// fill the three bytes of a frame and give 24 button columns.
constexpr std::uint8_t k2PlayerFlag = 0x07;

// Drops the alpha byte, which QColor sets to 0xFF for an opaque colour, so that 0xFF808080
// compares equal to the grid's plain 0x808080.
std::uint32_t Rgb(const QColor& color)
{
    return color.rgb() & 0xFFFFFF;
}

// The alpha byte is zero here, but fromRgb ignores it and makes the colour opaque.
QColor FromRgb(std::uint32_t rgb)
{
    return QColor::fromRgb(static_cast<QRgb>(rgb));
}

// Leading zeros are not written, so 0x0000FF reads "#ff". Different colours still give different
// texts, which is what the comparisons need.
std::string Hex(std::uint32_t rgb)
{
    std::ostringstream text;
    text << "#" << std::hex << rgb;
    return text.str();
}

// Base of the scroll and key tests too, so that they share the comparison of the painted grid with
// what it reports.
class FramesViewTest : public testing::FramesWindowTest {
protected:
    // Every cell, caption and player band wholly in sight is painted as
    // PaintOf says, the keyboard's cell with its ring and the rows of the
    // range and of the last change with their bars, and while the grid is
    // enabled every text on it reads well.
    void ExpectPaintedReadably()
    {
        FrameGrid& grid = Grid();
        // One grab serves the whole check, so the pixels compared all come from the same moment.
        const QImage image = grid.viewport()->grab().toImage();
        const GridColors colors = grid.Colors();
        const auto pixel = [&image](const QPoint& at) { return Hex(image.pixel(at) & 0xFFFFFF); };
        // The numbers column stays put while the button columns slide under it, so a button cell
        // that starts at or left of this edge is partly covered.
        const int numbersRight = grid.CellRect(0, 0).right();
        const auto expectCell = [&](const FrameGrid::CellPaint& paint, const QRect& cell, bool scrolls,
                                    const std::string& name, bool ringed = false) {
            // A cell cut off at the right, at the bottom or by the numbers column has no
            // dependable corner pixels and is passed over.
            if (cell.right() >= image.width() || cell.bottom() >= image.height() ||
                (scrolls && cell.left() <= numbersRight))
                return;
            SCOPED_TRACE(name);
            // The text of a held cell stands on the fill, that of any other cell on the row's
            // background.
            const std::uint32_t behind = paint.fill.value_or(paint.background);
            // Greyed text on a disabled grid is not held to the contrast limit; its pixels are
            // still compared.
            if (grid.isEnabled()) {
                EXPECT_GE(ContrastRatio(paint.text, behind), kReadableContrast)
                    << Hex(paint.text) << " on " << Hex(behind);
            }
            if (ringed) {
                // The ring is two lines, each one pixel wide, the outer on the edge of the
                // rectangle and the inner just within. The samples are taken 3 pixels from the
                // corners, on the top and the right side.
                const QRect ring = FocusRingRect(cell);
                EXPECT_EQ(pixel(ring.topLeft() + QPoint(3, 0)), Hex(colors.focusRingOuter));
                EXPECT_EQ(pixel(ring.bottomRight() - QPoint(0, 3)), Hex(colors.focusRingOuter));
                EXPECT_EQ(pixel(ring.topLeft() + QPoint(3, 1)), Hex(colors.focusRingInner));
                EXPECT_EQ(pixel(ring.bottomRight() - QPoint(1, 3)), Hex(colors.focusRingInner));
            } else {
                // One pixel in on the top edge lies outside the fill, so a held cell shows its
                // row's background there. With a ring this pixel may be covered, hence the
                // separate branch.
                EXPECT_EQ(pixel(cell.topLeft() + QPoint(1, 0)), Hex(paint.background));
            }
            if (paint.fill) {
                EXPECT_EQ(pixel(cell.topLeft() + QPoint(3, 3)), Hex(*paint.fill));
            }
        };
        const int columns = static_cast<int>(grid.Columns().size());
        // Column 0 holds the frame numbers and row 0 the captions, so the loop runs up to and
        // including the number of button columns.
        for (int column = 0; column <= columns; ++column)
            expectCell(grid.PaintOf(0, column), grid.CellRect(0, column), column > 0,
                       "caption of column " + std::to_string(column));
        for (std::size_t band = 0; band < grid.Bands().size(); ++band)
            expectCell(grid.BandPaint(band), grid.BandRect(band), true, "band " + std::to_string(band));
        // Ends at the last row in view or at the movie's last frame, whichever comes first: a
        // movie of 10 frames in a view of 20 rows stops at 10.
        const std::int64_t last =
            std::min<std::int64_t>(grid.FirstVisibleFrame() + grid.VisibleRows() - 1, grid.FrameCount());
        for (std::int64_t frame = grid.FirstVisibleFrame(); frame <= last; ++frame) {
            for (int column = 0; column <= columns; ++column)
                expectCell(grid.PaintOf(frame, column), grid.CellRect(frame, column), column > 0,
                           "frame " + std::to_string(frame) + " column " + std::to_string(column),
                           column > 0 && grid.hasFocus() && frame == grid.FocusFrame() &&
                               column == grid.FocusColumn());
            const QRect number = grid.CellRect(frame, 0);
            if (number.bottom() >= image.height()) continue;
            SCOPED_TRACE("bars of frame " + std::to_string(frame));
            const bool inRange = frame >= grid.RangeFirst() && frame <= grid.RangeLast();
            const bool hot = frame >= grid.HotFirst() && frame <= grid.HotLast();
            // A row with either bar has a strip in the plain background, so that a bar it lacks
            // shows that colour. A row with neither shows the background of its number cell.
            const std::string strip =
                Hex(inRange || hot ? colors.plain.background : grid.PaintOf(frame, 0).background);
            EXPECT_EQ(pixel(RangeBarRect(number).center()), inRange ? Hex(colors.rangeBar) : strip);
            EXPECT_EQ(pixel(LastChangeBarRect(number).center()), hot ? Hex(colors.hotBar) : strip);
        }
    }
};

// Colours are 0xRRGGBB. A case with both base and text 0 stands for the application's palette,
// whatever its other fields hold.
struct PaletteCase {
    const char* name;
    // 0: the application's own palette.
    std::uint32_t base, text, button, buttonText, highlight, highlightedText;
};

QPalette PaletteOf(const PaletteCase& c)
{
    QPalette palette = QApplication::palette();
    if (c.base == 0 && c.text == 0) return palette;
    // The disabled group keeps the application's colours. Active and inactive are set alike, so
    // the look does not depend on which window is active.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Base, FromRgb(c.base));
        palette.setColor(group, QPalette::Window, FromRgb(c.button));
        palette.setColor(group, QPalette::Text, FromRgb(c.text));
        palette.setColor(group, QPalette::WindowText, FromRgb(c.buttonText));
        palette.setColor(group, QPalette::Button, FromRgb(c.button));
        palette.setColor(group, QPalette::ButtonText, FromRgb(c.buttonText));
        palette.setColor(group, QPalette::Highlight, FromRgb(c.highlight));
        palette.setColor(group, QPalette::HighlightedText, FromRgb(c.highlightedText));
    }
    return palette;
}

// Straight-line distance over red, green and blue. 0x2B2B2B and 0x353535 differ by 10 in each
// channel, which gives the root of 300, about 17, and so falls short of kDistinct.
double Distance(std::uint32_t a, std::uint32_t b)
{
    double sum = 0;
    for (const int shift : {16, 8, 0}) {
        // The channels are made signed before the subtraction; unsigned, a darker first colour
        // would wrap round to a huge number.
        const double d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        sum += d * d;
    }
    return std::sqrt(sum);
}

// Colours this far apart (in steps of 0..255 across the three channels) tell apart at a glance.
constexpr double kDistinct = 32;

TEST_F(FramesViewTest, EveryTextReadsWellOnEveryBackgroundInEveryPaletteAndFormat)
{
    const PaletteCase palettes[] = {
        {"the_default_palette", 0, 0, 0, 0, 0, 0},
        {"a_dark_palette", 0x2B2B2B, 0xE6E6E6, 0x353535, 0xFFFFFF, 0x2A82DA, 0xFFFFFF},
        {"text_too_faint_for_its_backgrounds", 0xFFFFFF, 0x999999, 0xD0D0D0, 0xA8A8A8, 0x6080FF, 0x7090FF},
        {"a_warm_highlight_like_the_hot_rows", 0xFFFFFF, 0x000000, 0xEFEFEF, 0x000000, 0xE95420, 0xFFFFFF},
    };
    int run = 0;
    for (const PaletteCase& palette : palettes) {
        for (const bool threePlayer : {true, false}) {
            SCOPED_TRACE(std::string(palette.name) + (threePlayer ? ", 3 players" : ", 2 players"));
            // Every button held, but in every 10th frame.
            Bytes movie = MovieOfFrames(600, threePlayer ? 0x27 : k2PlayerFlag);
            for (int frame = 1; frame <= 600; ++frame)
                for (int byte = 0; byte < 3; ++byte)
                    RecordByte(movie, frame, byte) = frame % 10 ? 0x00 : 0xFF;
            if (run > 0) CloseMovie();
            // Each round gets a file name of its own, so no round opens what an earlier one wrote.
            Open(movie, "look" + std::to_string(run++) + ".pxr");
            ShowFrames();
            Frames().setPalette(PaletteOf(palette));

            // The last change wrote 5..8; the range is 3..6; the keyboard is on frame 2.
            Drag(5, 8, Column(1, 2));
            // The fields take a start and a duration, so 3 and 4 give frames 3 to 6. Frames 5 and
            // 6 are then in both the range and the last change.
            EnterRange("3", "4");
            // Ctrl+Home goes to the first frame, Down to frame 2 and Home to the first button, a
            // cell outside the range and the last change.
            Key(Qt::Key_Home, Qt::ControlModifier);
            Key(Qt::Key_Down);
            Key(Qt::Key_Home);
            ASSERT_TRUE(Grid().hasFocus());

            const GridColors colors = Grid().Colors();
            const std::pair<const char*, std::uint32_t> backgrounds[] = {{"plain", colors.plain.background},
                                                                         {"range", colors.range.background},
                                                                         {"hot", colors.hot.background},
                                                                         {"focus", colors.focus.background}};
            // Each pair of row backgrounds is compared once, and each background with the players'
            // colours, since a held cell lies directly on its row.
            for (std::size_t a = 0; a < std::size(backgrounds); ++a) {
                for (std::size_t b = a + 1; b < std::size(backgrounds); ++b)
                    EXPECT_GE(Distance(backgrounds[a].second, backgrounds[b].second), kDistinct)
                        << backgrounds[a].first << " and " << backgrounds[b].first;
                for (int player = 1; player <= PlayerCount(threePlayer); ++player)
                    EXPECT_GE(Distance(backgrounds[a].second, PlayerColor(player, threePlayer)), kDistinct)
                        << backgrounds[a].first << " and player " << player;
            }
            // The cues reach 3:1 against what is around them: the bars against their strip, the ring's
            // outer colour against the rows and lines round the cell, its inner one against what is inside.
            for (const std::uint32_t bar : {colors.rangeBar, colors.hotBar})
                EXPECT_GE(ContrastRatio(bar, colors.plain.background), kCueContrast) << Hex(bar);
            EXPECT_NE(colors.rangeBar, colors.hotBar);
            for (const std::uint32_t around :
                 {colors.plain.background, colors.range.background, colors.hot.background, colors.lines})
                EXPECT_GE(ContrastRatio(colors.focusRingOuter, around), kCueContrast) << Hex(around);
            // The focused cell can be empty or held, so the ring's inner line has to stand out
            // from the focus background and from each player's fill.
            std::vector<std::uint32_t> inside{colors.focus.background};
            for (int player = 1; player <= PlayerCount(threePlayer); ++player)
                inside.push_back(HeldCellColors(colors, PlayerColor(player, threePlayer)).background);
            for (const std::uint32_t within : inside)
                EXPECT_GE(ContrastRatio(colors.focusRingInner, within), kCueContrast) << Hex(within);
            // Shows which colour wins where several apply. Frame 5 is in the range and in the last
            // change: its button cells take the range colour, its number cell the hot one.
            EXPECT_EQ(Grid().PaintOf(2, 1).background, colors.focus.background);
            EXPECT_EQ(Grid().PaintOf(3, 1).background, colors.range.background);
            EXPECT_EQ(Grid().PaintOf(5, 1).background, colors.range.background);
            EXPECT_EQ(Grid().PaintOf(5, 0).background, colors.hot.background);
            EXPECT_EQ(Grid().PaintOf(7, 1).background, colors.hot.background);
            EXPECT_EQ(Grid().PaintOf(9, 1).background, colors.plain.background);
            // A held button is filled with its player's colour, moved as far as it takes to stand out
            // from every row's background, whatever row it is on.
            for (int player = 1; player <= PlayerCount(threePlayer); ++player) {
                const std::uint32_t fill =
                    HeldCellColors(colors, PlayerColor(player, threePlayer)).background;
                for (const std::uint32_t row :
                     {colors.plain.background, colors.range.background, colors.hot.background})
                    EXPECT_GE(ContrastRatio(fill, row), kCueContrast)
                        << "player " << player << " on " << Hex(row);
                // The frames stand for the focused row, the range, range and last change together,
                // the last change alone, and a plain row. The fill must be the same on each.
                for (const std::int64_t frame : {2, 3, 5, 7, 9})
                    EXPECT_EQ(Grid().PaintOf(frame, Column(player, 1)).fill, fill)
                        << "frame " << frame << " player " << player;
            }
            EXPECT_FALSE(Grid().PaintOf(10, 1).fill);
            EXPECT_FALSE(Grid().PaintOf(7, Column(1, 2)).fill) << "the drag released it there";

            // The focus on each player's first button in turn, a held one.
            for (int player = 1; player <= PlayerCount(threePlayer); ++player) {
                SCOPED_TRACE("focus on player " + std::to_string(player));
                while (Grid().FocusColumn() < Column(player, 1)) Key(Qt::Key_Right);
                ExpectPaintedReadably();
            }

            // Another program keeps 300 frames: the rest shows as unreadable.
            std::filesystem::resize_file(m_path, 64 + 3 * 300);
            // Must come before the scrolling, which makes the grid read past the cut and raises
            // the message.
            prompter.ExpectMessage(MessageTitles::kFileIoError, FramesMessages::kCutShortText);
            // Brings the rows round the cut into view, so that frame 301, the first one lost, is
            // read and painted.
            Grid().verticalScrollBar()->setValue(289);
            Settle();
            ASSERT_EQ(Grid().Rows().Get(301).state, FrameRowCache::State::Unreadable);
            EXPECT_EQ(Grid().PaintOf(301, 0).background, colors.unreadable.background);
            ExpectPaintedReadably();
            Frames().setPalette(QPalette());
        }
    }
}

// A locked column stays readable, and tells apart from an unlocked one on
// every kind of row, held or not; its band shows no player's colour.
TEST_F(FramesViewTest, ALockedColumnIsDimmedOnEveryRowAndStillReadsWell)
{
    const PaletteCase palettes[] = {
        {"the_default_palette", 0, 0, 0, 0, 0, 0},
        {"a_dark_palette", 0x2B2B2B, 0xE6E6E6, 0x353535, 0xFFFFFF, 0x2A82DA, 0xFFFFFF},
    };
    int run = 0;
    for (const PaletteCase& palette : palettes) {
        for (const bool threePlayer : {true, false}) {
            SCOPED_TRACE(std::string(palette.name) + (threePlayer ? ", 3 players" : ", 2 players"));
            // Every button held, but in every 10th frame.
            Bytes movie = MovieOfFrames(40, threePlayer ? 0x27 : k2PlayerFlag);
            for (int frame = 1; frame <= 40; ++frame)
                for (int byte = 0; byte < 3; ++byte)
                    RecordByte(movie, frame, byte) = frame % 10 ? 0x00 : 0xFF;
            if (run > 0) CloseMovie();
            Open(movie, "locked" + std::to_string(run++) + ".pxr");
            ShowFrames();
            Frames().setPalette(PaletteOf(palette));
            // The last change wrote 5..6 (twice released, so held again); the range is 3..4; byte 2 is
            // locked.
            Drag(5, 6, Column(1, 2));
            Drag(5, 6, Column(1, 2));
            EnterRange("3", "2");
            // Alt+2 locks the second byte, index 1, which holds player 2's first buttons in either
            // format.
            Key(Qt::Key_2, Qt::AltModifier);
            const int locked = Column(2, 1);
            const int open = Column(1, 1);
            ASSERT_TRUE(Grid().IsLocked(locked));
            ASSERT_FALSE(Grid().IsLocked(open));

            // One frame for each kind of row: 3 in the range, 5 in the last change, 9 plain, and
            // 10 plain with nothing held.
            for (const std::int64_t frame : {3, 5, 9, 10}) {
                SCOPED_TRACE("frame " + std::to_string(frame));
                const FrameGrid::CellPaint dimmed = Grid().PaintOf(frame, locked);
                EXPECT_GE(Distance(dimmed.background, Grid().PaintOf(frame, open).background), kDistinct);
                // With every button released there is no fill to compare, just the dimmed
                // background checked above.
                if (frame == 10) {
                    EXPECT_FALSE(dimmed.fill);
                    continue;
                }
                ASSERT_TRUE(dimmed.fill);
                EXPECT_GE(Distance(*dimmed.fill, PlayerColor(2, threePlayer)), kDistinct);
            }
            // Bands follow the columns. Player 1's twelve buttons do not fit one byte and take two
            // bands, so in a two-player movie player 2's first band has index 2 instead of 1.
            const std::size_t band = threePlayer ? 1 : 2;
            ASSERT_EQ(Grid().Bands()[band].byte, 1);
            EXPECT_FALSE(Grid().BandPaint(band).fill);
            EXPECT_TRUE(Grid().BandPaint(0).fill);
            ExpectPaintedReadably();
            // The keyboard's cell shows as such in a locked column too.
            ClickCell(2, locked);
            ASSERT_TRUE(Grid().hasFocus());
            EXPECT_EQ(Grid().PaintOf(2, locked).background, Grid().Colors().focus.background);
            ExpectPaintedReadably();
            Frames().setPalette(QPalette());
        }
    }
}

TEST_F(FramesViewTest, TheFocusedCellsFrameNumberAndCaptionAreHighlightedWhileTheGridHasFocus)
{
    Open(MovieOfFrames(20));
    ShowFrames();
    Grid().setFocus();
    // From frame 1, column 1, the two keys lead to frame 2, column 2, so that the row and the
    // column differ from where the focus began.
    Key(Qt::Key_Down);
    Key(Qt::Key_Right);
    const std::uint32_t focus = Grid().Colors().focus.background;
    EXPECT_EQ(Grid().PaintOf(2, 2).background, focus);
    EXPECT_EQ(Grid().PaintOf(2, 0).background, focus) << "the focused row's number";
    EXPECT_EQ(Grid().PaintOf(0, 2).background, focus) << "the focused column's caption";
    // Neighbours of the focused cell, the next row's number, the next column's caption and the
    // corner: the highlight must not spill onto them.
    for (const auto& [frame, column] : {std::pair{2, 3}, {3, 2}, {3, 0}, {0, 3}, {0, 0}})
        EXPECT_NE(Grid().PaintOf(frame, column).background, focus) << frame << ", " << column;
    ExpectPaintedReadably();

    // Only the keyboard leaves the grid. The cell, its number and its caption must all drop the
    // highlight.
    Frames().Preview().setFocus();
    ASSERT_FALSE(Grid().hasFocus());
    for (const auto& [frame, column] : {std::pair{2, 2}, {2, 0}, {0, 2}})
        EXPECT_NE(Grid().PaintOf(frame, column).background, focus) << frame << ", " << column;
}

TEST_F(FramesViewTest, WithoutAMovieThePlayersCaptionsGreyLikeTheOthers)
{
    Open(MovieOfFrames(10));
    ShowFrames();
    // In a three-player movie each player has one band, so the index is the player's number less
    // one.
    for (int player = 1; player <= 3; ++player)
        EXPECT_EQ(Grid().BandPaint(static_cast<std::size_t>(player - 1)).fill, PlayerColor(player, true));
    CloseMovie();
    ASSERT_FALSE(Grid().isEnabled());
    // The expected grey is read from the grid's own palette, so the test does not depend on the
    // platform's colours.
    const std::uint32_t grey = Rgb(Grid().palette().color(QPalette::Disabled, QPalette::ButtonText));
    EXPECT_EQ(Grid().PaintOf(0, 1).text, grey);
    for (int player = 1; player <= 3; ++player) {
        const FrameGrid::CellPaint band = Grid().BandPaint(static_cast<std::size_t>(player - 1));
        EXPECT_FALSE(band.fill) << player;
        EXPECT_EQ(band.text, grey) << player;
    }
    ExpectPaintedReadably();
}

TEST_F(FramesViewTest, TheFrameNumbersColumnFitsTheMoviesLongestNumber)
{
    struct Case {
        const char* movie;
        std::int64_t frames;
    };
    // The width found in the round before, 0 in the first. It also tells the first round, which
    // has no movie to close and must show the window.
    int narrower = 0;
    // Two digits take less room than the caption "Frame".
    for (const Case c :
         {Case{"two_digits", 20}, Case{"six_digits", 100'000}, Case{"the_longest", 2147483647}}) {
        SCOPED_TRACE(c.movie);
        // The longest movie would take some 6.4 GB if its records were written out, hence the
        // sparse file.
        const std::string path = WriteSparseMovie(std::string(c.movie) + ".pxr", c.frames);
        if (narrower > 0) CloseMovie();
        OpenMovieAt(path);
        if (narrower == 0) ShowFrames();
        ASSERT_EQ(Grid().FrameCount(), c.frames);
        const QFontMetrics metrics = Grid().fontMetrics();
        const int width = Grid().CellRect(c.frames, 0).width();
        // The last frame has the longest number, and there must be room for " ?" after it as well.
        EXPECT_GT(width, metrics.horizontalAdvance(QString::number(c.frames) + QStringLiteral(" ?")));
        EXPECT_GT(width, metrics.horizontalAdvance(QStringLiteral("Frame")));
        EXPECT_GT(width, narrower);
        // The first button column has to begin exactly where the numbers column ends, with no gap
        // and no overlap.
        EXPECT_EQ(Grid().CellRect(c.frames, 1).left(), width);
        narrower = width;
    }
}

TEST_F(FramesViewTest, TheGridKeepsItsHeightWhenTheLinesUnderItWrap)
{
    Open(MovieOfFrames(100));
    ShowFrames();
    // Narrow enough that the line written after the insert needs a second row of text.
    Frames().resize(560, 600);
    Settle();
    const int height = Grid().height();
    const int lineHeight = Frames().Written().fontMetrics().lineSpacing();
    PatternCells cells{};
    cells[0][3] = cells[0][4] = true;
    window.Editor().SetCells(cells);
    window.DrawPattern();
    EnterRange("10", "5");
    // Choosing bytes may change the texts under the grid too, so the height is checked here before
    // anything is written.
    SelectBytes({true, false, true});
    Settle();
    EXPECT_EQ(Grid().height(), height);

    Click(Controls().cmdInsert);
    Settle();
    QLabel& written = Frames().Written();
    // Without a wrapped line the height checks would prove nothing. Half a line of slack tells two
    // lines from one with some margin round it.
    ASSERT_GT(written.heightForWidth(written.width()), lineHeight * 3 / 2) << "the line did not wrap";
    EXPECT_EQ(Grid().height(), height);
    // The height must also hold when the long line is replaced after the undo.
    Undo();
    Settle();
    EXPECT_EQ(Grid().height(), height);
}

class FramesScrollTest : public FramesViewTest {
protected:
    // QRect::right() is the last pixel inside the rectangle, so the buttons begin one further on.
    int ButtonAreaLeft() { return Grid().CellRect(1, 0).right() + 1; }
    // The cell must lie wholly between the fixed numbers column and the right edge of the
    // viewport; a cell partly under the numbers does not count as in sight.
    void ExpectFocusInSight()
    {
        const QRect cell = Grid().CellRect(Grid().FocusFrame(), Grid().FocusColumn());
        EXPECT_GE(cell.left(), ButtonAreaLeft()) << "column " << Grid().FocusColumn();
        EXPECT_LE(cell.right(), Grid().viewport()->width() - 1) << "column " << Grid().FocusColumn();
    }
    // The frame numbers' strip of the painted grid.
    QImage Numbers() { return Grid().viewport()->grab().toImage().copy(0, 0, ButtonAreaLeft(), 200); }
    // The event goes straight to the viewport, so the point may lie outside it, as it does when a
    // drag leaves the window. The left button is given as held down, which makes the move part of
    // a drag.
    void MoveTo(const QPoint& at)
    {
        QWidget* viewport = Grid().viewport();
        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &move);
    }
    // The file as it was before the action under test, from which the expected bytes are built.
    Bytes before;
};

TEST_F(FramesScrollTest, TheFocusedCellScrollsIntoSightSidewaysWhileTheFrameNumbersStay)
{
    Open(MovieOfFrames(30, k2PlayerFlag));
    before = OnDisk();
    ShowFrames();
    Frames().resize(400, 300);
    Settle();
    Grid().setFocus();
    // If the columns all fitted there would be nothing to scroll, and the checks below would pass
    // without testing anything.
    ASSERT_LT(Grid().viewport()->width(), Grid().CellRect(1, 24).right()) << "every column in sight";
    const QImage numbers = Numbers();

    // End goes to player 2's M, which Space then changes where it can be seen.
    Key(Qt::Key_End);
    ASSERT_EQ(Grid().FocusColumn(), 24);
    ExpectFocusInSight();
    EXPECT_GT(Grid().horizontalScrollBar()->value(), 0);
    EXPECT_EQ(Grid().CellRect(1, 0).left(), 0);
    EXPECT_EQ(Numbers(), numbers) << "the frame numbers moved or were painted over";
    Key(Qt::Key_Space);
    Bytes expected = before;
    // Column 24 is the top bit of the third byte. The exclusive or flips it, whichever state it
    // was in.
    RecordByte(expected, 1, 2) ^= 0x80;
    EXPECT_EQ(OnDisk(), expected);
    ExpectFocusInSight();

    // A click lands on the column under the pointer, scrolled or not.
    const std::string left = Grid().CellText(3, 19);
    const std::string right = Grid().CellText(3, 21);
    const std::string clicked = Grid().CellText(3, 20);
    ClickCell(3, 20);
    // The click puts all of row 3 in the last change, so its neighbours gain just that suffix. The
    // clicked cell's own state changes too, so its text must differ by more; a click landing one
    // column off would fail here.
    EXPECT_NE(Grid().CellText(3, 20), clicked + ", last change");
    EXPECT_EQ(Grid().CellText(3, 19), left + ", last change");
    EXPECT_EQ(Grid().CellText(3, 21), right + ", last change");
    // Column 0 is fixed, so a click on it must pick the row even while the buttons are scrolled
    // sideways.
    ClickCell(5, 0);
    EXPECT_EQ(Controls().txtStart->text().toStdString(), "5");

    Key(Qt::Key_Home);
    ExpectFocusInSight();
    EXPECT_EQ(Grid().horizontalScrollBar()->value(), 0);
    // Walking one column at a time in both directions tests the cells that are cut by either edge
    // of the view.
    for (int column = 2; column <= 24; ++column) {
        Key(Qt::Key_Right);
        ExpectFocusInSight();
    }
    for (int column = 23; column >= 1; --column) {
        Key(Qt::Key_Left);
        ExpectFocusInSight();
    }
    EXPECT_EQ(Grid().FocusColumn(), 1);
}

TEST_F(FramesScrollTest, HoldingADragPastTheEdgeKeepsScrollingAndTheRunFollows)
{
    // Player 1's ^ and v held everywhere.
    Bytes movie = MovieOfFrames(1000);
    // Clears bits 0 and 1 and leaves the others as they were, so both buttons are held from the
    // first frame to the last.
    for (int frame = 1; frame <= 1000; ++frame) RecordByte(movie, frame, 0) &= 0xFC;
    Open(movie);
    ShowFrames();
    struct Case {
        const char* drag;
        int column;
    };
    for (const Case c : {Case{"a_run_of_a_button", Column(1, 1)}, Case{"rows_picked", 0}}) {
        SCOPED_TRACE(c.drag);
        // The round before left the view scrolled down; frame 3 has to be in sight to be pressed.
        Grid().verticalScrollBar()->setValue(0);
        before = OnDisk();
        QWidget* viewport = Grid().viewport();
        const QPoint pressed = Grid().CellRect(3, c.column).center();
        QTest::mousePress(viewport, Qt::LeftButton, {}, pressed);
        // Two rows below the viewport, still in the pressed column, so only the vertical position
        // asks for scrolling.
        const QPoint below(pressed.x(), viewport->height() + 2 * Grid().CellRect(1, 0).height());
        MoveTo(below);
        // One move, then the timer alone.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Grid().FirstVisibleFrame() > 40; }, 5000))
            << Grid().FirstVisibleFrame();
        // The last whole row in view, which is where the run or the picked rows should reach while
        // the pointer is below.
        const std::int64_t last = Grid().FirstVisibleFrame() + Grid().VisibleRows() - 1;
        if (c.column > 0) {
            EXPECT_EQ(OnDisk(), before) << "written before the release";
            // The drag began on a held cell, so it releases: the run shows empty down to the last
            // row in view, while the row after it and the next column still show as held. The file
            // is unchanged until the mouse button goes up.
            EXPECT_FALSE(Grid().PaintOf(last, c.column).fill) << "the run did not follow";
            EXPECT_TRUE(Grid().PaintOf(last + 1, c.column).fill);
            EXPECT_TRUE(Grid().PaintOf(last, c.column + 1).fill);
        } else {
            EXPECT_EQ(Controls().txtStart->text().toStdString(), "3");
            EXPECT_EQ(Controls().txtEnd->text().toStdString(), std::to_string(last));
        }

        // Back over the rows, it stops.
        MoveTo(Grid().CellRect(last, c.column).center());
        const std::int64_t stopped = Grid().FirstVisibleFrame();
        // Five timer periods are long enough for a scroll still running to show.
        QTest::qWait(5 * FrameGrid::kEdgeScrollMilliseconds);
        EXPECT_EQ(Grid().FirstVisibleFrame(), stopped);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, Grid().CellRect(last, c.column).center());
        if (c.column > 0) {
            Bytes expected = before;
            // Setting bit 0 releases the dragged button. The other bits must stay as they were,
            // and the run covers frames 3 to the last, both included.
            for (std::int64_t frame = 3; frame <= last; ++frame) RecordByte(expected, frame, 0) |= 0x01;
            EXPECT_EQ(OnDisk(), expected);
        }
    }
}

TEST_F(FramesScrollTest, TheFartherPastTheEdgeTheFasterItScrolls)
{
    Open(MovieOfFrames(10'000));
    ShowFrames();
    // Starts in the midst of the movie, so that there are rows enough to scroll up through.
    Grid().verticalScrollBar()->setValue(5000);
    QWidget* viewport = Grid().viewport();
    const int rowHeight = Grid().CellRect(1, 0).height();
    const QRect top = Grid().CellRect(Grid().FirstVisibleFrame(), 0);
    QTest::mousePress(viewport, Qt::LeftButton, {}, top.center());
    // How far one step of the timer scrolls with the pointer `above` the rows.
    const auto step = [&](int above) {
        const std::int64_t from = Grid().FirstVisibleFrame();
        MoveTo(QPoint(top.center().x(), top.top() - above));
        EXPECT_TRUE(QTest::qWaitFor([&] { return Grid().FirstVisibleFrame() != from; }, 5000));
        const std::int64_t moved = from - Grid().FirstVisibleFrame();
        MoveTo(top.center());
        return moved;
    };
    const std::int64_t near = step(1);
    // One pixel past the edge against six rows past it; the second step must be strictly longer.
    const std::int64_t far = step(6 * rowHeight);
    EXPECT_GE(near, 1);
    EXPECT_GT(far, near);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, top.center());
}

class FramesKeysTest : public FramesViewTest {};

TEST_F(FramesKeysTest, TabAndShiftTabLeaveTheGridWhereArrowsMoveInsideIt)
{
    Open(MovieOfFrames(20));
    ShowFrames();
    for (const Qt::KeyboardModifiers out :
         {Qt::KeyboardModifiers{}, Qt::KeyboardModifiers{Qt::ShiftModifier}}) {
        SCOPED_TRACE(out == Qt::ShiftModifier ? "Shift+Tab" : "Tab");
        Grid().setFocus();
        // The four keys go round a square from the first cell and end where they began, so none of
        // them runs into an edge of the grid.
        for (const int key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up}) {
            Key(key);
            EXPECT_TRUE(Grid().hasFocus());
        }
        Key(Qt::Key_Tab, out);
        QWidget* now = QApplication::focusWidget();
        ASSERT_NE(now, nullptr);
        EXPECT_NE(now, &Grid());
        // Tab must move on to another control of the same window, not to the main window.
        EXPECT_EQ(now->window(), &Frames());
        // And the other way back.
        QTest::keyClick(now, Qt::Key_Tab, out == Qt::ShiftModifier ? Qt::NoModifier : Qt::ShiftModifier);
        EXPECT_TRUE(Grid().hasFocus());
    }
}

}  // namespace
}  // namespace plix
