// A second process making one Insert through the program's own movie
// session: opens the movie given, answers Yes to every question, says
// "inserting" on its output and inserts a pattern into frames FIRST..LAST.
// A test kills it part-way to see what a crash leaves.
#include "common/Prompter.h"
#include "fileio/FileChannels.h"
#include "movie/MovieFile.h"
#include "movie/MovieSession.h"

#include <cstdio>
#include <cstdlib>

namespace {

class AgreeingPrompter : public plix::Prompter {
public:
    void ShowMessage(const std::string& title, const std::string& text) override
    {
        std::printf("message %s: %s\n", title.c_str(), text.c_str());
    }
    bool AskYesNo(const std::string&, const std::string&, Default) override { return true; }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s MOVIE FIRST LAST\n", argv[0]);
        return 2;
    }
    const std::string path = argv[1];
    plix::FileChannels channels;
    AgreeingPrompter prompter;
    plix::MovieSession session(channels, prompter);
    if (!channels.OpenExclusive(plix::MovieFile::kChannel, path) ||
        session.CheckAcquired(path) != plix::MovieSession::OpenStep::Ready || !session.EnterOpen()) {
        std::printf("not opened\n");
        return 1;
    }
    std::printf("inserting\n");
    std::fflush(stdout);
    const auto first = static_cast<std::int32_t>(std::atol(argv[2]));
    const auto last = static_cast<std::int32_t>(std::atol(argv[3]));
    const auto outcome = session.Overwrite(first, last, plix::FrameBytes{0x12, 0x34, 0x56}, {true, true, true});
    std::printf(outcome == plix::MovieSession::Outcome::Done ? "done\n" : "failed\n");
    return 0;
}
