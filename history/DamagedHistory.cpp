/*
 * Gets a history folder out of the way under a numbered sibling name, either by renaming the whole
 * folder or by making an empty sibling for the caller to move parts into. Both ways list the
 * parent folder to learn the numbers in use, take one past the highest, and have the new name in
 * place before removing any old one. A failure to list, rename, make or sync therefore leaves the
 * earlier set-aside folders as they were. Nothing is kept between calls: the names on disk are the
 * only record.
 */
#include "history/DamagedHistory.h"

#include "fileio/FileChannels.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

namespace plix {

namespace {

constexpr std::string_view kAsideMark = ".damaged-";

struct Place {
    std::string parent;
    std::string leaf;
};

Place PlaceOf(const std::string& folder)
{
    // The path must not end in a slash, or the leaf would be empty. `a/b/h` gives `a/b` and `h`;
    // `/h` keeps `/` as its parent, where a plain cut would leave an empty string.
    const std::size_t slash = folder.find_last_of('/');
    if (slash == std::string::npos) return {".", folder};
    return {slash == 0 ? "/" : folder.substr(0, slash), folder.substr(slash + 1)};
}

std::string AsideName(const std::string& folder, std::uint64_t n)
{
    return folder + std::string(kAsideMark) + std::to_string(n);
}

// The n of "<leaf>.damaged-<n>"; nothing for every other name.
std::optional<std::uint64_t> AsideNumber(std::string_view name, std::string_view leaf)
{
    if (!name.starts_with(leaf)) return std::nullopt;
    name.remove_prefix(leaf.size());
    if (!name.starts_with(kAsideMark)) return std::nullopt;
    name.remove_prefix(kAsideMark.size());
    // At most 18 digits stay below 10^18, so neither the sum below nor the small additions made to
    // n later can overflow 64 bits.
    if (name.empty() || name.size() > 18 ||
        !std::ranges::all_of(name, [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::uint64_t n = 0;
    for (const char c : name) n = n * 10 + static_cast<std::uint64_t>(c - '0');
    return n;
}

// The numbers of the folders set aside so far.
Result<std::vector<std::uint64_t>> AsideNumbers(FileChannels& channels, const std::string& folder)
{
    const Place place = PlaceOf(folder);
    const Result<std::vector<std::string>> names = channels.FolderEntries(place.parent);
    if (!names) return FileError{names.Error()};
    std::vector<std::uint64_t> numbers;
    for (const std::string& name : names.Value())
        if (const std::optional<std::uint64_t> n = AsideNumber(name, place.leaf)) numbers.push_back(*n);
    return numbers;
}

std::uint64_t NextNumber(const std::vector<std::uint64_t>& taken)
{
    // One past the highest, not the first gap: with 2, 3 and 4 taken it gives 5, so a higher
    // number means a later folder, which the removal relies on.
    return taken.empty() ? 1 : *std::ranges::max_element(taken) + 1;
}

// Removes the folders set aside before the newest kKeptAside, `made` the
// newest. Best effort: what cannot be removed is tried again next time.
void RemoveOldest(FileChannels& channels, const std::string& folder, const std::vector<std::uint64_t>& taken,
                  std::uint64_t made)
{
    for (const std::uint64_t n : taken) {
        // With 5 just made and three kept, 2 + 3 is not above 5, so 2 goes, while 3 and 4 stay
        // beside 5. Adding on the left avoids `made` - 3, which would wrap for the first two
        // folders.
        if (n + DamagedHistory::kKeptAside > made) continue;
        const std::string aside = AsideName(folder, n);
        const Result<std::vector<std::string>> names = channels.FolderEntries(aside);
        if (!names) continue;
        for (const std::string& name : names.Value()) (void)channels.Delete(aside + "/" + name);
        (void)channels.RemoveFolder(aside);
    }
}

}  // namespace

Status DamagedHistory::SetAside(FileChannels& channels, const std::string& folder)
{
    const Result<std::vector<std::uint64_t>> taken = AsideNumbers(channels, folder);
    if (!taken) return FileError{taken.Error()};
    const std::uint64_t n = NextNumber(taken.Value());
    if (Status moved = channels.Rename(folder, AsideName(folder, n)); !moved) return moved;
    RemoveOldest(channels, folder, taken.Value(), n);
    return Succeeded();
}

Result<std::string> DamagedHistory::MakeAside(FileChannels& channels, const std::string& folder)
{
    const Result<std::vector<std::uint64_t>> taken = AsideNumbers(channels, folder);
    if (!taken) return FileError{taken.Error()};
    const std::uint64_t n = NextNumber(taken.Value());
    const std::string aside = AsideName(folder, n);
    if (Status made = channels.MakeDirectories(aside); !made) return FileError{made.Error()};
    // What is moved into it must not vanish with its name.
    if (Status synced = channels.SyncFolder(PlaceOf(folder).parent); !synced)
        return FileError{synced.Error()};
    RemoveOldest(channels, folder, taken.Value(), n);
    return aside;
}

}  // namespace plix
