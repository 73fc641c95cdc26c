/*
 * Checks the placing of a window beside an anchor: to its right, else to its left, else against
 * the screen edge on the roomier side, with the top level with the anchor's unless the window must
 * move up. A size that cannot fit the screen gives no position.
 */
#include "common/WindowGeometry.h"

#include <gtest/gtest.h>

#include <optional>

namespace plix {
namespace {

TEST(PlaceBeside, TakesTheRightThenTheLeftThenCoversAsLittleAsTheScreenAllows)
{
    const QRect screen(0, 0, 1280, 1024);
    const QRect main(400, 300, 480, 380);  // right edge at 879
    struct Case {
        const char* why;
        QRect anchor;
        QSize size;
        std::optional<QPoint> at;
    };
    // A window 500 high beside an anchor at y 700 would end at 1200, so it moves up to 1024 - 500
    // = 524.
    const Case cases[] = {
        {"room on the right", main, QSize(300, 560), QPoint(880, 300)},
        {"the right just fits", main, QSize(400, 560), QPoint(880, 300)},
        {"too wide for the right, the left has room", QRect(700, 300, 480, 380), QSize(600, 560),
         QPoint(100, 300)},
        {"neither side has room, a tie: the left edge", main, QSize(760, 560), QPoint(0, 300)},
        {"neither side, the right roomier", QRect(300, 300, 480, 380), QSize(760, 560), QPoint(520, 300)},
        {"neither side, the left roomier", QRect(720, 300, 480, 380), QSize(822, 560), QPoint(0, 300)},
        {"larger than the screen", main, QSize(1400, 560), std::nullopt},
        {"a tall window moves up to stay on the screen", QRect(700, 700, 480, 300), QSize(100, 500),
         QPoint(1180, 524)},
        {"the screen's offset is kept", QRect(1400, 50, 480, 380), QSize(300, 300), QPoint(1880, 50)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // An anchor from x 1280 on belongs to a second screen, right of the first.
        const QRect room = c.anchor.left() >= 1280 ? QRect(1280, 0, 1280, 1024) : screen;
        EXPECT_EQ(PlaceBeside(c.anchor, c.size, room), c.at);
    }
}

}  // namespace
}  // namespace plix
