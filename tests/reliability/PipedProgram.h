#pragma once

#include <sys/types.h>
#include <string>
#include <vector>

namespace plix::testing {

// A program run beside the test with its input and output on pipes. It is
// told to end by closing its input; the destructor does that and waits.
class PipedProgram {
public:
    explicit PipedProgram(const std::vector<std::string>& arguments);
    ~PipedProgram();
    PipedProgram(const PipedProgram&) = delete;
    PipedProgram& operator=(const PipedProgram&) = delete;

    // The next line of its output, without the line feed; "" at its end.
    std::string ReadLine();

    // Closes its input and waits for it: its exit status, or -1 when it did
    // not exit normally.
    int Finish();

    // Whether it has ended by itself; it stays to be waited for.
    bool Ended() const;

    // Sends it `signal` and waits for it to end.
    void Kill(int signal);

private:
    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
};

}  // namespace plix::testing
