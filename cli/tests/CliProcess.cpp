#include "cli/tests/CliProcess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace plix::testing {
namespace {

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

CliRun RunCli(const std::vector<std::string>& arguments, const std::string& stateHome,
              const std::string& folder)
{
    char outName[] = "/tmp/plix-cli-out.XXXXXX";
    char errName[] = "/tmp/plix-cli-err.XXXXXX";
    const int out = ::mkstemp(outName);
    const int err = ::mkstemp(errName);
    CliRun run;
    if (out < 0 || err < 0) return run;
    // Written by whichever user the run is.
    (void)::fchmod(out, 0666);
    (void)::fchmod(err, 0666);

    const pid_t child = ::fork();
    if (child == 0) {
        const int input = ::open("/dev/null", O_RDONLY);
        ::dup2(input, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        const gid_t group = ::getegid();
        const uid_t user = ::geteuid();
        if (::setresgid(group, group, group) != 0 || ::setresuid(user, user, user) != 0) ::_exit(126);
        if (!folder.empty() && ::chdir(folder.c_str()) != 0) ::_exit(126);
        ::setenv("XDG_STATE_HOME", stateHome.c_str(), 1);
        std::vector<char*> argv;
        std::string program = PLIX_CLI_PATH;
        argv.push_back(program.data());
        std::vector<std::string> copies = arguments;
        for (std::string& argument : copies) argv.push_back(argument.data());
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    ::close(out);
    ::close(err);
    run.out = Slurp(outName);
    run.err = Slurp(errName);
    ::unlink(outName);
    ::unlink(errName);
    return run;
}

}  // namespace plix::testing
