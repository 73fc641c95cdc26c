/*
 * Uses two pipes to steer a forked child: one reports the code of its exclusive open, the other
 * keeps it alive. The constructor returns only after the report arrives or fails, so a test can
 * rely on the lock from then on.
 */
#include "fileio/tests/LockingChild.h"

#include "fileio/FileChannels.h"

#include <sys/wait.h>
#include <unistd.h>

namespace plix::testing {

LockingChild::LockingChild(const std::string& path)
{
    int report[2];
    int release[2];
    if (::pipe(report) != 0) return;
    if (::pipe(release) != 0) {
        ::close(report[0]);
        ::close(report[1]);
        return;
    }
    m_pid = ::fork();
    if (m_pid == 0) {
        ::close(report[0]);
        ::close(release[1]);
        FileChannels channels;
        const Status held = channels.OpenExclusive(1, path);
        const int code = held ? 0 : held.Error();
        if (::write(report[1], &code, sizeof code) != sizeof code) ::_exit(1);
        char ignored;
        // Nothing is ever sent; the read ends when the parent closes its end.
        while (::read(release[0], &ignored, 1) > 0) {
        }
        ::_exit(0);  // the lock goes with the process, as after a crash
    }
    ::close(report[1]);
    ::close(release[0]);
    m_release = release[1];
    if (m_pid < 0 || ::read(report[0], &m_acquireCode, sizeof m_acquireCode) != sizeof m_acquireCode)
        m_acquireCode = -1;
    ::close(report[0]);
}

LockingChild::~LockingChild()
{
    Release();
}

void LockingChild::Release()
{
    // Resetting both members makes a second call, such as the destructor's, do nothing.
    if (m_release >= 0) ::close(m_release);
    m_release = -1;
    if (m_pid > 0) ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

}  // namespace plix::testing
