#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace plix::testing {

// One run of the built plix-tindrel-cli as a process of its own.
struct CliRun {
    int status = -1;  // the exit status; -1 when it did not exit normally
    int signal = 0;   // the signal that ended it; 0 when it exited
    std::string out;
    std::string err;
};

// Runs plix-tindrel-cli with `arguments` and XDG_STATE_HOME=`stateHome`, its
// standard input empty, in the working folder `folder` (the test's own when
// empty). A process running with changed effective ids passes them on whole,
// so the run is that user's and no set-id program.
CliRun RunCli(const std::vector<std::string>& arguments, const std::string& stateHome,
              const std::string& folder = {});

// The same for any program; the window program runs on the offscreen platform.
CliRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& stateHome, const std::string& folder = {});

// What a run reads on standard input: `bytes`, through a pipe or from a regular file.
struct StandardInput {
    enum class Through { Pipe, File };
    std::string bytes;
    Through through = Through::Pipe;
};

// RunProgram with `input` on standard input.
CliRun RunProgramWithInput(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& stateHome, const StandardInput& input,
                           const std::string& folder = {});

// Standard output that takes no byte: a full disk (/dev/full), or a pipe whose
// reader is gone before the run starts, with SIGPIPE left as it is by default
// (the run ends by it) or ignored (the write fails with EPIPE).
enum class LostOutput { FullDisk, ClosedPipe, ClosedPipeSigpipeIgnored };
CliRun RunCliWithLostOutput(const std::vector<std::string>& arguments, const std::string& stateHome,
                            LostOutput output);

// Starts `program` the same way without waiting for it; its output is dropped.
pid_t StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& stateHome, const std::string& folder = {});

// The window program started where there is no display: DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM unset.
// Standard output goes to `output` when given (then `out` stays empty), else it is captured.
CliRun RunWindowProgramWithoutDisplay(const std::vector<std::string>& arguments, const std::string& stateHome,
                                      const std::string& output = {});

// Starts the window program as RunWindowProgramWithoutDisplay runs it, without waiting for it.
pid_t StartWindowProgramWithoutDisplay(const std::vector<std::string>& arguments,
                                       const std::string& stateHome, const std::string& folder);

// Starts plix-tindrel-cli as RunCli runs it, its output dropped and its
// standard error on `err` (a terminal or a pipe the caller reads), without
// waiting for it.
pid_t StartCli(const std::vector<std::string>& arguments, const std::string& stateHome, int err);

// What `history` printed with the time of each step's row taken out:
// "1 2026-12-24 17:42:05 Insert ..." reads "1 Insert ...". Every step of a
// history made by this build has a time; a step row without one reads
// "1 (no time) Insert ...", so that a comparison shows it.
std::string WithoutTimes(const std::string& listing);

// The built programs.
std::string CliPath();
std::string WindowProgramPath();

}  // namespace plix::testing
