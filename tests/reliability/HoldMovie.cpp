// A second process of the program holding a movie: acquires the file given
// as its argument through the program's own file channels, says "held" (or
// "error <code>") on its output, and keeps the file until its input closes.
#include "fileio/FileChannels.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s MOVIE\n", argv[0]);
        return 2;
    }
    plix::FileChannels channels;
    const plix::Status held = channels.OpenExclusive(1, argv[1]);
    if (held)
        std::printf("held\n");
    else
        std::printf("error %d\n", held.Error());
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return held ? 0 : 1;
}
