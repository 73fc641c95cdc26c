/*
 * Forks, runs the body in the child and carries its text back through a pipe. The child leaves
 * through _exit, so the parent's objects are not destroyed a second time there.
 */
#include "fileio/tests/ForkedChild.h"

#include <sys/wait.h>
#include <unistd.h>

namespace plix::testing {

std::string RunInChild(const std::function<std::string()>& body)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return "child failed: no pipe";
    const pid_t pid = ::fork();
    if (pid < 0) return "child failed: no fork";
    if (pid == 0) {
        ::close(pipeEnds[0]);
        const std::string text = body();
        const ssize_t written = ::write(pipeEnds[1], text.data(), text.size());
        ::_exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    std::string text;
    char buffer[256];
    // Reading to the end before waiting keeps a long text from blocking the child on a full pipe.
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
        if (got > 0) text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed: " + text;
    return text;
}

}  // namespace plix::testing
