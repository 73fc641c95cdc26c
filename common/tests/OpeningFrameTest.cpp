/*
 * Checks where a window opens, given the main window's frame, a wanted size, the frame remembered
 * from last time and the screen's usable area. Each row of the table feeds one run of the
 * parameterised test, which compares the whole resulting rectangle. A remembered frame that lies
 * on the screen and is large enough is kept; otherwise its size, or the wanted size when none is
 * remembered, is fitted to the screen and placed beside the main window.
 */
#include "common/WindowGeometry.h"

#include "tests/support/GeometryPrinting.h"

#include <gtest/gtest.h>

#include <optional>

namespace plix {
namespace {

// A 1280 by 1024 screen with a 30 pixel panel along its top.
const QRect kScreen(0, 30, 1280, 994);
const QRect kCentredMain(400, 300, 480, 380);  // 400 free on either side
const QRect kMainAtLeft(0, 300, 480, 380);     // 800 free on its right
const QRect kMainAtRight(800, 300, 480, 380);  // 800 free on its left
// Wider than the free space beside each of the three main windows above, so a remembered case that
// wrongly took this size would not get its expected frame.
const QSize kWindow(838, 602);
const QSize kLeast(94, 181);

struct OpeningCase {
    // Becomes the test's name through the generator at the end of the table, so it must be unique
    // and hold just letters, digits and underscores.
    const char* fault;
    QRect anchor;
    QSize size;
    // Empty when the window has no earlier frame to return to.
    std::optional<QRect> remembered;
    QRect screen;
    QRect frame;

    // GoogleTest finds this by argument-dependent lookup and prints the row's name for a failing
    // parameter.
    friend void PrintTo(const OpeningCase& c, std::ostream* out) { *out << c.fault; }
};

class OpeningFrameTest : public ::testing::TestWithParam<OpeningCase> {};

TEST_P(OpeningFrameTest, LiesWhollyOnTheScreenAndCoversTheMainWindowOnlyWhereItMust)
{
    const OpeningCase& c = GetParam();
    const QRect frame = OpeningFrame(c.anchor, c.size, c.remembered, kLeast, c.screen);
    EXPECT_EQ(frame, c.frame);
}

// With the main window at x 300 to 779, 300 pixels are free on the left and 500 on the right; a
// width of 838 fits neither, so the window ends at the right edge, at 1280 - 838 = 442. The least
// size wins over the screen: a 90 by 150 screen still gets 94 by 181, held at the screen's top
// left corner.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpeningFrameTest,
    ::testing::Values(
        OpeningCase{"first_opening_beside_the_main_window", kCentredMain, QSize(400, 500), std::nullopt,
                    kScreen, QRect(880, 300, 400, 500)},
        OpeningCase{"main_window_at_the_left_edge_the_window_goes_right_of_it", kMainAtLeft, QSize(700, 500),
                    std::nullopt, kScreen, QRect(480, 300, 700, 500)},
        OpeningCase{"main_window_at_the_right_edge_the_window_goes_left_of_it", kMainAtRight, QSize(700, 500),
                    std::nullopt, kScreen, QRect(100, 300, 700, 500)},
        OpeningCase{"no_room_beside_it_covers_the_main_window_from_the_roomier_side",
                    QRect(300, 300, 480, 380), kWindow, std::nullopt, kScreen, QRect(442, 300, 838, 602)},
        OpeningCase{"taller_than_the_screen_is_shrunk_to_it", kMainAtLeft, QSize(700, 1200), std::nullopt,
                    kScreen, QRect(480, 30, 700, 994)},
        OpeningCase{"a_screen_smaller_than_the_window_at_twice_the_scale", QRect(240, 102, 480, 337), kWindow,
                    std::nullopt, QRect(0, 0, 960, 540), QRect(0, 0, 838, 540)},
        OpeningCase{"the_main_window_at_the_left_of_a_small_screen", QRect(0, 100, 480, 337), kWindow,
                    std::nullopt, QRect(0, 0, 960, 540), QRect(122, 0, 838, 540)},
        OpeningCase{"the_main_window_at_the_right_of_a_small_screen", QRect(480, 100, 480, 337), kWindow,
                    std::nullopt, QRect(0, 0, 960, 540), QRect(0, 0, 838, 540)},
        OpeningCase{"a_screen_smaller_than_the_least_size_keeps_the_title_bar_on_it", QRect(0, 0, 80, 80),
                    kWindow, std::nullopt, QRect(10, 20, 90, 150), QRect(10, 20, 94, 181)},
        OpeningCase{"remembered_wholly_on_the_screen_stays_even_over_the_main_window", kCentredMain, kWindow,
                    QRect(350, 250, 600, 400), kScreen, QRect(350, 250, 600, 400)},
        OpeningCase{"remembered_partly_off_the_screen_opens_beside_with_its_size", kMainAtLeft, kWindow,
                    QRect(1000, 900, 600, 400), kScreen, QRect(480, 300, 600, 400)},
        OpeningCase{"remembered_above_the_panel_opens_beside", kMainAtRight, kWindow,
                    QRect(100, 10, 600, 400), kScreen, QRect(200, 300, 600, 400)},
        OpeningCase{"remembered_larger_than_the_screen_is_shrunk_to_it", kCentredMain, kWindow,
                    QRect(0, 30, 1400, 1100), kScreen, QRect(0, 30, 1280, 994)},
        OpeningCase{"remembered_on_a_screen_since_gone", kMainAtLeft, kWindow, QRect(1400, 100, 600, 400),
                    kScreen, QRect(480, 300, 600, 400)},
        OpeningCase{"remembered_smaller_than_the_least_size_grows_to_it", kMainAtLeft, kWindow,
                    QRect(600, 300, 50, 50), kScreen, QRect(480, 300, 94, 181)},
        OpeningCase{"on_a_second_screen_its_offset_is_kept", QRect(1280, 100, 480, 380), QSize(700, 1200),
                    std::nullopt, QRect(1280, 0, 1920, 1080), QRect(1760, 0, 700, 1080)}),
    [](const auto& info) { return std::string(info.param.fault); });

}  // namespace
}  // namespace plix
