#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace plix::testing {

// For its lifetime, makes the test process act as an ordinary user: a test
// started as root switches its effective ids to the unprivileged user 65534
// (root may read and replace anything, which would hide the rules under
// test) and switches back when the object goes. A test started as an
// ordinary user already is one and keeps its ids.
//
// Files made before, as root, belong to "someone else"; directories the user
// must reach need permissions for others.
class UnprivilegedUser {
public:
    static constexpr uid_t kId = 65534;

    UnprivilegedUser();
    ~UnprivilegedUser();
    UnprivilegedUser(const UnprivilegedUser&) = delete;
    UnprivilegedUser& operator=(const UnprivilegedUser&) = delete;

    // Empty when the process now runs as an ordinary user; otherwise why not.
    const std::string& SkipReason() const { return m_skipReason; }

    // Whether the ids were switched: only then do files made before belong to
    // another user.
    bool Switched() const { return m_switched; }

private:
    bool BackToRoot();

    bool m_switched = false;
    std::vector<gid_t> m_groups;
    std::string m_skipReason;
};

}  // namespace plix::testing
