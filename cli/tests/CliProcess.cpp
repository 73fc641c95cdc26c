/*
 * Runs programs as child processes for the tests and reports their exit status or signal and what
 * they wrote. The functions that wait go through Run, which calls Spawn, waits for the child and
 * reads the temporary files that caught its output. Those that only start a program call Spawn
 * directly and hand back the process id. Spawn sets up descriptors, user, folder and environment
 * between fork and exec, so the test process itself stays as it was.
 */
#include "cli/tests/CliProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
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
enum class Sigpipe { Default, Ignored };

// A descriptor of -1 stands for /dev/null. The parent gets the child's id, or -1 when fork failed,
// and has to tell the two apart before it waits.
pid_t Spawn(const std::string& program, const std::vector<std::string>& arguments,
            const std::string& stateHome, const std::string& folder, int out, int err,
            Display display = Display::Offscreen, int in = -1, Sigpipe sigpipe = Sigpipe::Default)
{
    const pid_t child = ::fork();
    if (child != 0) return child;
    // An ignored signal stays ignored across exec; a caught one is back to its default.
    ::signal(SIGPIPE, sigpipe == Sigpipe::Ignored ? SIG_IGN : SIG_DFL);
    // Opened for reading and writing so that it can serve as any of the three. The copies dup2
    // makes are not close-on-exec, so a descriptor opened with O_CLOEXEC still reaches the program
    // as 0, 1 or 2.
    const int none = ::open("/dev/null", O_RDWR);
    ::dup2(in >= 0 ? in : none, 0);
    ::dup2(out >= 0 ? out : none, 1);
    ::dup2(err >= 0 ? err : none, 2);
    // Real, effective and saved ids all take the effective value, so a program started by a test
    // that changed only its effective user cannot switch back.
    const gid_t group = ::getegid();
    const uid_t user = ::geteuid();
    if (::setresgid(group, group, group) != 0 || ::setresuid(user, user, user) != 0) ::_exit(126);
    // A relative program path is looked up from this folder, not from the test's. 126 marks a
    // failed set-up, 127 below a failed exec.
    if (!folder.empty() && ::chdir(folder.c_str()) != 0) ::_exit(126);
    ::setenv("XDG_STATE_HOME", stateHome.c_str(), 1);
    if (display == Display::Offscreen) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    } else {
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) ::unsetenv(name);
    }
    std::vector<std::string> copies = arguments;
    copies.insert(copies.begin(), program);
    // The pointers lead into the strings of copies, so copies must not change once they are taken.
    // execv needs the null at the end to find the last argument.
    std::vector<char*> argv;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
}

// A descriptor that reads `input`; -1 when none could be made. A pipe is
// fed by a process of its own, which `writer` names (0 for a file).
int OpenInput(const StandardInput& input, pid_t& writer)
{
    writer = 0;
    if (input.through == StandardInput::Through::File) {
        // The name is unlinked at once: the open descriptor keeps the data, and no file stays
        // behind if the test stops early.
        char name[] = "/tmp/plix-cli-in.XXXXXX";
        const int file = ::mkstemp(name);
        if (file < 0) return -1;
        ::unlink(name);
        const bool written =
            ::write(file, input.bytes.data(), input.bytes.size()) == static_cast<ssize_t>(input.bytes.size());
        // The write left the offset at the end; without going back the program would read end of
        // file at once. A short write counts as a failure.
        if (!written || ::lseek(file, 0, SEEK_SET) != 0) {
            ::close(file);
            return -1;
        }
        return file;
    }
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return -1;
    // A pipe holds only a limited amount. If the parent wrote the input before the program runs, a
    // larger one would block it for good.
    writer = ::fork();
    if (writer == 0) {
        // A reader that stops early ends this process alone, by SIGPIPE.
        ::close(ends[0]);
        for (std::size_t done = 0; done < input.bytes.size();) {
            const ssize_t put = ::write(ends[1], input.bytes.data() + done, input.bytes.size() - done);
            if (put <= 0) ::_exit(1);
            done += static_cast<std::size_t>(put);
        }
        ::_exit(0);
    }
    ::close(ends[1]);
    return writer > 0 ? ends[0] : -1;
}

// `output`: where standard output goes, captured when empty; `in`: standard input, /dev/null when -1;
// `given`: a descriptor to write standard output to instead, which the run closes.
CliRun Run(const std::string& program, const std::vector<std::string>& arguments,
           const std::string& stateHome, const std::string& folder, Display display,
           const std::string& output, int in = -1, int given = -1, Sigpipe sigpipe = Sigpipe::Default)
{
    // mkstemp writes the chosen name into these arrays. With files instead of pipes, a program
    // with much output does not have to wait for a reader.
    char outName[] = "/tmp/plix-cli-out.XXXXXX";
    char errName[] = "/tmp/plix-cli-err.XXXXXX";
    const bool captured = output.empty() && given < 0;
    // A given descriptor wins over `output`, and `output` over capturing. The path is opened
    // without O_CREAT, so it has to exist already.
    const int out = given >= 0 ? given
                    : captured ? ::mkstemp(outName)
                               : ::open(output.c_str(), O_WRONLY | O_CLOEXEC);
    const int err = ::mkstemp(errName);
    CliRun run;
    if (out < 0 || err < 0) return run;
    // Written by whichever user the run is.
    if (captured) (void)::fchmod(out, 0666);
    (void)::fchmod(err, 0666);
    const pid_t child = Spawn(program, arguments, stateHome, folder, out, err, display, in, sigpipe);
    int status = 0;
    // The check on child matters: waitpid with -1 would take any child, such as the writer that
    // feeds a pipe. A program ended by a signal sets only run.signal.
    if (child > 0 && ::waitpid(child, &status, 0) == child) {
        if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    }
    ::close(out);
    ::close(err);
    if (captured) {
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
    // Nothing waits here: the caller has to reap the process. Its output and errors go to
    // /dev/null.
    return Spawn(program, arguments, stateHome, folder, -1, -1);
}

pid_t StartCli(const std::vector<std::string>& arguments, const std::string& stateHome, int err)
{
    return Spawn(CliPath(), arguments, stateHome, {}, -1, err);
}

pid_t StartWindowProgramWithoutDisplay(const std::vector<std::string>& arguments,
                                       const std::string& stateHome, const std::string& folder)
{
    return Spawn(WindowProgramPath(), arguments, stateHome, folder, -1, -1, Display::None);
}

CliRun RunCliWithLostOutput(const std::vector<std::string>& arguments, const std::string& stateHome,
                            LostOutput output)
{
    int out = -1;
    if (output == LostOutput::FullDisk) {
        out = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    } else {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) return {};
        // No reader from the start: the first write fails, however small.
        ::close(ends[0]);
        out = ends[1];
    }
    if (out < 0) return {};
    // With SIGPIPE ignored the write fails with EPIPE and the program goes on; with the default
    // action the signal ends it, which shows in run.signal.
    const Sigpipe sigpipe =
        output == LostOutput::ClosedPipeSigpipeIgnored ? Sigpipe::Ignored : Sigpipe::Default;
    return Run(CliPath(), arguments, stateHome, {}, Display::Offscreen, {}, -1, out, sigpipe);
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

CliRun RunProgramWithInput(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& stateHome, const StandardInput& input,
                           const std::string& folder)
{
    pid_t writer = 0;
    const int in = OpenInput(input, writer);
    if (in < 0) return {};
    CliRun run = Run(program, arguments, stateHome, folder, Display::Offscreen, {}, in);
    ::close(in);
    // The read end has to be closed before this wait. A writer blocked on input the program did
    // not read then gets SIGPIPE and ends; otherwise both would hang.
    if (writer > 0) ::waitpid(writer, nullptr, 0);
    return run;
}

CliRun RunWindowProgramWithoutDisplay(const std::vector<std::string>& arguments, const std::string& stateHome,
                                      const std::string& output)
{
    return Run(WindowProgramPath(), arguments, stateHome, {}, Display::None, output);
}

std::string WithoutTimes(const std::string& listing)
{
    // A branch's rows stand in by two blanks a branch.
    static const std::regex timed(R"(^( *\d+) \d{4}-\d\d-\d\d \d\d:\d\d:\d\d (.*)$)");
    // Marks a step from 1 on that has no time, so a lost time shows: "3 Cut" becomes "3 (no time)
    // Cut". Step 0 does not match and stays "0 Opened as it was".
    static const std::regex step(R"(^( *[1-9]\d*) (.*)$)");
    std::istringstream lines(listing);
    std::string out;
    for (std::string line; std::getline(lines, line);) {
        std::smatch parts;
        // The pattern with a time has to be tried first, since such a row matches the other one as
        // well.
        if (std::regex_match(line, parts, timed))
            line = parts[1].str() + ' ' + parts[2].str();
        else if (std::regex_match(line, parts, step))
            line = parts[1].str() + " (no time) " + parts[2].str();
        out += line + '\n';
    }
    return out;
}

}  // namespace plix::testing
