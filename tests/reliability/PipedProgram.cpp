/*
 * Starts a child program with pipes as its standard input and output, so a test can read what it
 * says and decide when it ends. Closing the input is the signal to end, so a child that reads
 * until end of input can be waited for without a deadlock. The process id is set to -1 once the
 * child has been waited for, which keeps later calls from waiting for or signalling a process that
 * is gone.
 */
#include "tests/reliability/PipedProgram.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace plix::testing {

PipedProgram::PipedProgram(const std::vector<std::string>& arguments)
{
    int toChild[2];
    int fromChild[2];
    if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "cannot make pipes";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The pipes are close-on-exec but these copies are not, so the child keeps just its two ends.
    // A leftover write end in the child would keep its input from ever ending.
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const int spawned = ::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    m_input = toChild[1];
    m_output = fromChild[0];
    if (spawned != 0) {
        m_pid = -1;
        ADD_FAILURE() << "cannot start " << arguments.front();
    }
}

PipedProgram::~PipedProgram()
{
    if (m_pid > 0) Finish();
    if (m_output >= 0) ::close(m_output);
}

std::string PipedProgram::ReadLine()
{
    // Read byte by byte, so nothing after the line feed is taken from the pipe and lost to the
    // next call.
    std::string line;
    char c = 0;
    while (::read(m_output, &c, 1) == 1 && c != '\n') line += c;
    return line;
}

int PipedProgram::Finish()
{
    if (m_input >= 0) ::close(m_input);
    m_input = -1;
    if (m_pid <= 0) return -1;
    int status = 0;
    const pid_t waited = ::waitpid(m_pid, &status, 0);
    m_pid = -1;
    return waited > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool PipedProgram::Ended() const
{
    if (m_pid <= 0) return true;
    siginfo_t info{};
    // WNOWAIT leaves the status for Finish, and with WNOHANG `si_pid` stays 0 while the child
    // still runs.
    return ::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == m_pid;
}

void PipedProgram::Kill(int signal)
{
    if (m_pid <= 0) return;
    ::kill(m_pid, signal);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
}

}  // namespace plix::testing
