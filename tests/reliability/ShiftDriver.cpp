// A second process making one shift through the program's own movie
// session: opens the movie given, answers Yes to every question, says
// "shifting" on its output, then inserts COUNT blank frames before frame
// FRAME ("insert") or deletes COUNT frames from FRAME on ("delete"), and
// says "done". A test kills it part-way to see what a crash leaves.
#include "common/Prompter.h"
#include "fileio/FileChannels.h"
#include "movie/MovieFile.h"
#include "movie/MovieSession.h"

#include <cstdio>
#include <cstdlib>
#include <string>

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
    const std::string kind = argc == 5 ? argv[2] : "";
    if (kind != "insert" && kind != "delete") {
        std::fprintf(stderr, "usage: %s MOVIE insert|delete FRAME COUNT\n", argv[0]);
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
    std::printf("shifting\n");
    std::fflush(stdout);
    const auto frame = static_cast<std::int32_t>(std::atol(argv[3]));
    const auto count = static_cast<std::int32_t>(std::atol(argv[4]));
    const auto outcome =
        kind == "insert" ? session.InsertFrames(frame, count) : session.DeleteFrames(frame, count);
    std::printf(outcome == plix::MovieSession::Outcome::Done ? "done\n" : "failed\n");
    return 0;
}
