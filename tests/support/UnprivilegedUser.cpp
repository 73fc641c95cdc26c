#include "tests/support/UnprivilegedUser.h"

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
        (void)::seteuid(0);
        (void)::setegid(0);
        (void)::setgroups(m_groups.size(), m_groups.data());
        return;
    }
    m_switched = true;
}

UnprivilegedUser::~UnprivilegedUser()
{
    if (!m_switched) return;
    // Losing root here would silently change every later test of the process.
    if (::seteuid(0) != 0 || ::setegid(0) != 0 || ::setgroups(m_groups.size(), m_groups.data()) != 0) {
        ADD_FAILURE() << "cannot switch back to root: " << std::strerror(errno);
        std::abort();
    }
}

}  // namespace plix::testing
