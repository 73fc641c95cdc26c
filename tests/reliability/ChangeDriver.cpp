// A second process making one change through the program's own movie
// session, for a test to kill part-way and see what a crash leaves: opens
// MOVIE, answers Yes to every question, says "changing" on its output, then
// writes a pattern over frames A..B ("overwrite"), inserts B blank frames
// before frame A ("insert") or deletes B frames from A on ("delete"), and
// says "done".
#include "common/Prompter.h"
#include "fileio/FileChannels.h"
#include "record/MovieFile.h"
#include "session/MovieSession.h"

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
    if (kind != "overwrite" && kind != "insert" && kind != "delete") {
        std::fprintf(stderr, "usage: %s MOVIE overwrite|insert|delete A B\n", argv[0]);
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
    std::printf("changing\n");
    std::fflush(stdout);
    const auto a = static_cast<std::int32_t>(std::atol(argv[3]));
    const auto b = static_cast<std::int32_t>(std::atol(argv[4]));
    plix::MovieSession::Outcome outcome = plix::MovieSession::Outcome::Refused;
    if (kind == "overwrite")
        outcome = session.Overwrite(a, b, plix::FrameBytes{0x12, 0x34, 0x56}, {true, true, true});
    else if (kind == "insert")
        outcome = session.InsertFrames(a, b);
    else
        outcome = session.DeleteFrames(a, b);
    std::printf(outcome == plix::MovieSession::Outcome::Done ? "done\n" : "failed\n");
    return 0;
}
