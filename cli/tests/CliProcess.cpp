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

enum class Display { Offscreen, None };

pid_t Spawn(const std::string& program, const std::vector<std::string>& arguments,
            const std::string& stateHome, const std::string& folder, int out, int err,
            Display display = Display::Offscreen)
{
    const pid_t child = ::fork();
    if (child != 0) return child;
    const int none = ::open("/dev/null", O_RDWR);
    ::dup2(none, 0);
    ::dup2(out >= 0 ? out : none, 1);
    ::dup2(err >= 0 ? err : none, 2);
    const gid_t group = ::getegid();
    const uid_t user = ::geteuid();
    if (::setresgid(group, group, group) != 0 || ::setresuid(user, user, user) != 0) ::_exit(126);
    if (!folder.empty() && ::chdir(folder.c_str()) != 0) ::_exit(126);
    ::setenv("XDG_STATE_HOME", stateHome.c_str(), 1);
    if (display == Display::Offscreen) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    } else {
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) ::unsetenv(name);
    }
    std::vector<std::string> copies = arguments;
    copies.insert(copies.begin(), program);
    std::vector<char*> argv;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
}

// `output`: where standard output goes, captured when empty.
CliRun Run(const std::string& program, const std::vector<std::string>& arguments,
           const std::string& stateHome, const std::string& folder, Display display,
           const std::string& output)
{
    char outName[] = "/tmp/plix-cli-out.XXXXXX";
    char errName[] = "/tmp/plix-cli-err.XXXXXX";
    const int out = output.empty() ? ::mkstemp(outName) : ::open(output.c_str(), O_WRONLY | O_CLOEXEC);
    const int err = ::mkstemp(errName);
    CliRun run;
    if (out < 0 || err < 0) return run;
    // Written by whichever user the run is.
    if (output.empty()) (void)::fchmod(out, 0666);
    (void)::fchmod(err, 0666);
    const pid_t child = Spawn(program, arguments, stateHome, folder, out, err, display);
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    ::close(out);
    ::close(err);
    if (output.empty()) {
        run.out = Slurp(outName);
        ::unlink(outName);
    }
    run.err = Slurp(errName);
    ::unlink(errName);
    return run;
}

}  // namespace

std::string CliPath()
{
    return PLIX_CLI_PATH;
}

std::string WindowProgramPath()
{
    return PLIX_WINDOW_PATH;
}

pid_t StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& stateHome, const std::string& folder)
{
    return Spawn(program, arguments, stateHome, folder, -1, -1);
}

pid_t StartCli(const std::vector<std::string>& arguments, const std::string& stateHome, int err)
{
    return Spawn(CliPath(), arguments, stateHome, {}, -1, err);
}

CliRun RunCli(const std::vector<std::string>& arguments, const std::string& stateHome,
              const std::string& folder)
{
    return RunProgram(CliPath(), arguments, stateHome, folder);
}

CliRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& stateHome, const std::string& folder)
{
    return Run(program, arguments, stateHome, folder, Display::Offscreen, {});
}

CliRun RunWindowProgramWithoutDisplay(const std::vector<std::string>& arguments, const std::string& stateHome,
                                      const std::string& output)
{
    return Run(WindowProgramPath(), arguments, stateHome, {}, Display::None, output);
}

}  // namespace plix::testing
