/*
 * Records the movie's identity after a write; a failed read keeps the older value, so TakeOnTrust
 * can still tell whether it is the same file.
 */
#include "session/MovieIdentity.h"

#include "fileio/FileChannels.h"
#include "record/MovieFile.h"

namespace plix {

void MovieIdentity::Remember()
{
    const Result<FileIdentity> now = m_channels.Identity(MovieFile::kChannel);
    m_unknown = !now;
    if (now) m_value = now.Value();
}

bool MovieIdentity::TakeOnTrust(const Result<FileIdentity>& held)
{
    if (!m_unknown || !held || !held.Value().SameFile(m_value)) return false;
    m_value = held.Value();
    m_unknown = false;
    return true;
}

}  // namespace plix
