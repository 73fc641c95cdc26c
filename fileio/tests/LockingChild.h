#pragma once

#include <sys/types.h>
#include <string>

namespace plix::testing {

// Another process of this program that holds `path` on an exclusive channel
// until Release() (or destruction) ends it.
class LockingChild {
public:
    explicit LockingChild(const std::string& path);
    ~LockingChild();
    LockingChild(const LockingChild&) = delete;
    LockingChild& operator=(const LockingChild&) = delete;

    // The file error code of the child's acquisition, 0 when it holds the file.
    int AcquireCode() const { return m_acquireCode; }

    // Lets the child exit and waits for it.
    void Release();

private:
    pid_t m_pid = -1;
    int m_release = -1;
    int m_acquireCode = -1;
};

}  // namespace plix::testing
