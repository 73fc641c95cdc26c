#include "tests/support/UnprivilegedUser.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace plix::testing {

UnprivilegedUser::UnprivilegedUser()
{
    if (::geteuid() != 0) return;
    const int count = ::getgroups(0, nullptr);
    m_groups.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
    if (count > 0 && ::getgroups(count, m_groups.data()) != count) m_groups.clear();
    // The group first: once the user id is dropped, the group may no longer change.
    if (::setgroups(0, nullptr) != 0 || ::setegid(kId) != 0 || ::seteuid(kId) != 0) {
        m_skipReason = std::string("cannot switch from root to user 65534: ") + std::strerror(errno);
        BackToRoot();
        return;
    }
    // The tests' folders lie under the temp folder; where the user cannot
    // even reach it (a private chroot root, say), there is nothing to test.
    const char* base = std::getenv("TMPDIR");
    const std::string temp = base && *base ? base : "/tmp";
    if (::faccessat(AT_FDCWD, temp.c_str(), X_OK, AT_EACCESS) != 0) {
        m_skipReason = "user 65534 cannot reach " + temp + ": " + std::strerror(errno);
        BackToRoot();
        return;
    }
    m_switched = true;
}

UnprivilegedUser::~UnprivilegedUser()
{
    if (!m_switched) return;
    // Losing root here would silently change every later test of the process.
    if (!BackToRoot()) {
        ADD_FAILURE() << "cannot switch back to root: " << std::strerror(errno);
        std::abort();
    }
}

bool UnprivilegedUser::BackToRoot()
{
    return ::seteuid(0) == 0 && ::setegid(0) == 0 && ::setgroups(m_groups.size(), m_groups.data()) == 0;
}

}  // namespace plix::testing
