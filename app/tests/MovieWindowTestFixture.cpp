/*
 * Takes the window's state once and derives the expected state from that same snapshot, so that
 * both sides of a comparison describe the same moment.
 */
#include "app/tests/MovieWindowTestFixture.h"

namespace plix::testing {

void MovieWindowTest::ExpectNoMovieState(bool afterClose)
{
    const WindowState now = State();
    ExpectState(WithoutMovie(now, afterClose), now);
}

void MovieWindowTest::ExpectMovieOpenState(const std::string& path, const std::string& label,
                                           bool threePlayer)
{
    const WindowState now = State();
    ExpectState(MovieOpened(now, path, label, threePlayer), now);
}

}  // namespace plix::testing
