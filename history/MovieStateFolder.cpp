/*
 * The class derives a state folder for a movie from its device and inode numbers, below a base
 * taken from the environment, and creates it on request.
 */
#include "history/MovieStateFolder.h"

#include "fileio/FileChannels.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace plix {
namespace {

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    // Reached when HOME is unset or not absolute; the user database is asked next.
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir && entry->pw_dir[0] == '/')
        return entry->pw_dir;
    return "/tmp";
}

}  // namespace

std::string MovieStateFolder::DefaultBase()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME counts as unset.
    const std::string base = state && state[0] == '/' ? std::string(state) : HomeFolder() + "/.local/state";
    return base + "/plix-tindrel";
}

MovieStateFolder::MovieStateFolder(const std::string& base, const FileIdentity& movie)
    : m_base(base), m_path(base + "/" + std::to_string(movie.device) + "-" + std::to_string(movie.inode))
{
}

Status MovieStateFolder::Make(FileChannels& channels) const
{
    if (Status made = channels.MakeDirectories(m_path); !made) return made;
    // The movie folder's name is an entry in m_base, so that is the folder to sync, once the entry
    // exists.
    return channels.SyncFolder(m_base);
}

}  // namespace plix
