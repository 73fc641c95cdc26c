#include "historystore/HistoryStore.h"

#include "changes/StepCodec.h"
#include "fileio/FileChannels.h"
#include "fileio/FileErrorCodes.h"
#include "fileio/WholeFile.h"
#include "history/DamagedHistory.h"
#include "history/IndexSlots.h"
#include "history/MovieStateFolder.h"
#include "history/PayloadFile.h"
#include "history/StepTree.h"
#include "historystore/KeptHistory.h"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <optional>
#include <utility>

namespace plix {

using namespace FileErrorCodes;

namespace {

constexpr int kIndexChannel = HistoryStore::kIndexChannel;
constexpr int kDataChannel = HistoryStore::kDataChannel;

// The store was asked for something its state does not allow (a caller's
// mistake, never a file's).
const int kMisuse = FromErrno(EINVAL);

Status Failed(int code)
{
    return FileError{code};
}

const HistoryIndex& IndexFormat()
{
    static const HistoryIndex format(StepCodec::ParamBytes());
    return format;
}

const std::vector<HistoryStep> kNoSteps;

// The steps the movie's state reaches by undo and redo without passing a
// `damaged` one; nothing when that is no step, or leaves out the step under
// way, whose bytes recovery needs.
std::optional<std::vector<bool>> Reachable(const KeptHistory& kept, const std::vector<bool>& damaged)
{
    const StepTree tree(kept.links);
    std::vector<bool> keep(kept.links.size(), false);
    // From the current state up, as far as undo gets; a damaged step there
    // leaves the state after it as the oldest.
    std::vector<std::uint64_t> states{kept.current};
    for (std::optional<std::size_t> at = tree.PositionOf(kept.current); at && !damaged[*at];
         at = tree.PositionOf(kept.links[*at].parent)) {
        keep[*at] = true;
        states.push_back(kept.links[*at].parent);
    }
    // Then down every other way from those states, as far as redo gets;
    // parents come before their children.
    for (std::size_t at = 0; at < kept.links.size(); ++at) {
        if (keep[at] || damaged[at]) continue;
        const std::uint64_t parent = kept.links[at].parent;
        const std::optional<std::size_t> from = tree.PositionOf(parent);
        if ((from && keep[*from]) || std::ranges::find(states, parent) != states.end()) keep[at] = true;
    }
    const std::optional<std::size_t> underWay = tree.PositionOf(kept.underWay);
    const bool unfinishedLeftOut = kept.pending != Unfinished::None && !(underWay && keep[*underWay]);
    if (std::ranges::find(keep, true) == keep.end() || unfinishedLeftOut) return std::nullopt;
    return keep;
}

}  // namespace

struct HistoryStore::State {
    State(FileChannels& files, const std::string& base, const FileIdentity& movie)
        : channels(files),
          folder(base, movie),
          slots(files, kIndexChannel, IndexFormat(), folder.Path()),
          reader(files, kDataChannel)
    {
    }

    FileChannels& channels;
    MovieStateFolder folder;
    bool folderMade = false;
    IndexSlots slots;
    KeptHistory kept;  // what the index on disk says
    // Where Redo is headed when it differs from the branch last taken (SetRoute).
    std::uint64_t route = 0;
    // The current branch (KeptHistory::Line) and its steps, as Steps() gives them.
    std::vector<std::size_t> line;
    std::vector<HistoryStep> lineSteps;
    DroppedSteps dropped;             // by the last SealStep
    std::vector<Bookmark> bookmarks;  // as their file says
    std::vector<Bookmark> lost;       // removed since TakeLostBookmarks, their step gone
    bool mayDropBookmarked = false;   // by the next SealStep
    std::string BookmarksPath() const { return folder.Entry("bookmarks"); }
    std::vector<std::uint64_t> BookmarkedSteps() const
    {
        std::vector<std::uint64_t> steps;
        for (const Bookmark& bookmark : bookmarks) steps.push_back(bookmark.step);
        return steps;
    }
    bool Keeps(std::uint64_t step) const { return step == 0 || StepTree(kept.links).PositionOf(step); }
    // Moves to `lost` the bookmarks whose step went as `from` became `kept`,
    // and those of the oldest state when that state became another.
    void LoseBookmarks(const KeptHistory& from);
    void Reline()
    {
        line = kept.Line(route);
        lineSteps.clear();
        for (const std::size_t at : line) lineSteps.push_back(kept.steps[at]);
    }
    // The newest record's sequence as read, 0 for none: what a store that
    // only looks compares with to learn that another program wrote since.
    std::uint64_t readSequence = 0;

    // Files no index refers to any more, or only the slot before the newest
    // does: removed after the next durable index write, and tried again
    // after each later one when that fails.
    std::vector<std::uint64_t> garbage;

    // A new step between StartStep and SealStep.
    struct Build {
        Build(const HistoryStep& made, std::uint64_t fileId, FileChannels& files)
            : step(made), id(fileId), writer(files, kDataChannel)
        {
        }
        HistoryStep step;
        std::uint64_t id;
        PayloadWriter writer;
    };
    std::optional<Build> build;

    // The step whose data file channel 5 holds open for ReadOld.
    std::optional<std::uint64_t> reading;
    PayloadReader reader;

    std::string DataPath(std::uint64_t id) const { return PayloadFile::PathOf(folder.Path(), id); }

    Status EnsureFolder();
    Status Commit(KeptHistory next);
    // Moves the data files of the steps `keep` leaves out of `record` (what
    // `kept` holds) to a folder set aside, with the index as it was, and
    // keeps the rest.
    Status SetPartAside(const HistoryRecord& record, const std::vector<bool>& keep);
    // Removes the files no index refers to any more; only after an index
    // write is durable, since the slot before may name them.
    void CollectGarbage();
    // Removes a file that no slot names, not even the one before: a step's
    // file that never made it into a durable index.
    void Discard(std::uint64_t id);
    bool Remove(std::uint64_t id);
    void CloseReader();
    void AbandonBuild();
    // Writes the companion's sides to a new data file, for the next index write to name.
    Result<CompanionSides> KeepCompanion(const CompanionBytes& companion, std::uint64_t id);
};

HistoryStore::HistoryStore(FileChannels& channels, std::string base, std::uint64_t limitBytes,
                           std::size_t maxSteps)
    : m_channels(channels),
      m_base(std::move(base)),
      m_limitBytes(limitBytes),
      m_maxSteps(std::min(maxSteps, kMaxSteps))
{
}

HistoryStore::~HistoryStore()
{
    Detach();
}

bool HistoryStore::Attached() const
{
    return m_state != nullptr;
}

const std::vector<HistoryStep>& HistoryStore::Steps() const
{
    return m_state ? m_state->lineSteps : kNoSteps;
}

std::size_t HistoryStore::Applied() const
{
    return m_state ? m_state->kept.Depth() : 0;
}

Unfinished HistoryStore::Pending() const
{
    return m_state ? m_state->kept.pending : Unfinished::None;
}

bool HistoryStore::Redoing() const
{
    return m_state && m_state->kept.redoing;
}

const std::vector<HistoryStep>& HistoryStore::AllSteps() const
{
    return m_state ? m_state->kept.steps : kNoSteps;
}

const std::vector<StepLink>& HistoryStore::Links() const
{
    static const std::vector<StepLink> kNoLinks;
    return m_state ? m_state->kept.links : kNoLinks;
}

std::uint64_t HistoryStore::Current() const
{
    return m_state ? m_state->kept.current : 0;
}

const std::vector<std::size_t>& HistoryStore::Line() const
{
    static const std::vector<std::size_t> kNoLine;
    return m_state ? m_state->line : kNoLine;
}

void HistoryStore::SetRoute(std::uint64_t number)
{
    if (!m_state) return;
    m_state->route = number;
    m_state->Reline();
}

DroppedSteps HistoryStore::Dropped() const
{
    return m_state ? m_state->dropped : DroppedSteps{};
}

void HistoryStore::Detach()
{
    if (!m_state) return;
    m_state->AbandonBuild();
    m_state->CloseReader();
    m_state.reset();
}

Result<HistoryStore::AttachReport> HistoryStore::Attach(const FileIdentity& now)
{
    Result<AttachReport> report = Read(now, true);
    if (!report) return report;
    if (Status read = ReadBookmarks(); !read) {
        Detach();
        return FileError{read.Error()};
    }
    // Those a kill left naming a step dropped since are removed now.
    if (!m_state->lost.empty()) (void)WriteBookmarks(m_state->bookmarks);
    return report;
}

Result<HistoryStore::AttachReport> HistoryStore::Look(const FileIdentity& now)
{
    Result<AttachReport> report = Read(now, false);
    if (!report) return report;
    if (Status read = ReadBookmarks(); !read) {
        Detach();
        return FileError{read.Error()};
    }
    return report;
}

Result<HistoryStore::AttachReport> HistoryStore::Read(const FileIdentity& now, bool tidy)
{
    Detach();
    auto state = std::make_unique<State>(m_channels, m_base, now);
    state->kept.identity = now;
    const std::string& folder = state->folder.Path();

    AttachReport report;
    const Result<IndexSlots::Found> read = state->slots.Read();
    if (!read) return FileError{read.Error()};
    const IndexSlots::Found& found = read.Value();
    const std::optional<HistoryRecord>& record = found.newest;
    state->readSequence = record ? record->sequence : 0;
    const auto removeOthers = [&](std::span<const std::uint64_t> keep) {
        if (tidy) PayloadFile::RemoveOthers(m_channels, folder, keep);
    };
    // Moves the whole folder away; looking, it stays for the next Attach.
    const auto setAside = [&](SetAside why) -> Result<AttachReport> {
        if (tidy) {
            if (Status moved = DamagedHistory::SetAside(m_channels, folder); !moved)
                return FileError{moved.Error()};
            report.setAside = why;
        }
        state->folderMade = false;
        state->slots.Forget();
        state->garbage.clear();
        m_state = std::move(state);
        return report;
    };
    // Files the slot before names stay until the next index write is durable.
    std::vector<std::uint64_t> named = found.otherFiles;
    state->garbage = found.otherFiles;
    if (record)
        for (const std::uint64_t id : record->FileIds()) named.push_back(id);

    // A lone slot that does not read is the very first write, cut off.
    if (found.present == 0 || (!record && found.present == 1)) {
        state->folderMade = found.present > 0;
        removeOthers(named);
        m_state = std::move(state);
        return report;
    }
    state->folderMade = true;
    if (!record) return setAside(SetAside::Damaged);
    if (record->pending == Unfinished::None && record->identity != now) {
        // Changed elsewhere while closed: the kept bytes no longer fit it.
        if (!record->steps.empty() && tidy) return setAside(SetAside::ChangedElsewhere);
        for (const std::uint64_t id : record->FileIds()) state->garbage.push_back(id);
        state->kept.nextFileId = record->nextFileId;
        state->kept.sequence = record->sequence;
        removeOthers(named);
        m_state = std::move(state);
        return report;
    }
    std::vector<std::uint64_t> storedBytes;
    std::vector<bool> damaged;
    for (const IndexedStep& step : record->steps) {
        // How much the file holds depends on the change (its added bytes).
        const std::optional<HistoryStep> decoded = StepCodec::Decode(step);
        if (!decoded) return setAside(SetAside::Damaged);
        const Result<std::optional<std::uint64_t>> checked =
            PayloadFile::Check(m_channels, kDataChannel, state->DataPath(step.file.id), decoded->KeptSize(),
                               step.file.checksum, step.file.packing);
        if (!checked) return FileError{checked.Error()};
        damaged.push_back(!checked.Value());
        storedBytes.push_back(checked.Value().value_or(0));
    }
    // Without its companion a step under way could not be settled whole.
    if (record->companion) {
        const CompanionSides& companion = *record->companion;
        const Result<std::optional<std::uint64_t>> checked = PayloadFile::Check(
            m_channels, kDataChannel, state->DataPath(companion.file.id),
            companion.beforeSize + companion.afterSize, companion.file.checksum, companion.file.packing);
        if (!checked) return FileError{checked.Error()};
        if (!checked.Value()) return setAside(SetAside::Damaged);
    }
    std::optional<KeptHistory> kept = KeptHistory::From(*record, storedBytes);
    if (!kept) return setAside(SetAside::Damaged);
    std::optional<std::vector<bool>> keep;
    if (std::ranges::find(damaged, true) != damaged.end()) {
        keep = Reachable(*kept, damaged);
        if (!keep) return setAside(SetAside::Damaged);
    }
    removeOthers(named);
    if (keep) {
        if (tidy) {
            state->kept = std::move(*kept);
            if (Status moved = state->SetPartAside(*record, *keep); !moved) return FileError{moved.Error()};
            report.setAside = SetAside::DamagedSteps;
        } else {
            kept->Keep(*keep);
            state->kept = std::move(*kept);
        }
    } else {
        state->kept = std::move(*kept);
    }
    state->Reline();
    m_state = std::move(state);
    return report;
}

Status HistoryStore::State::SetPartAside(const HistoryRecord& record, const std::vector<bool>& keep)
{
    const Result<std::string> aside = DamagedHistory::MakeAside(channels, folder.Path());
    if (!aside) return FileError{aside.Error()};
    // The index as it was goes with them, so that what they were can still be read.
    IndexSlots asideSlots(channels, kIndexChannel, IndexFormat(), aside.Value());
    if (const IndexSlots::Committed copied = asideSlots.Commit(record); !copied.status) return copied.status;
    for (std::size_t i = 0; i < record.steps.size(); ++i) {
        if (keep[i]) continue;
        const std::uint64_t id = record.steps[i].file.id;
        const Status moved = channels.Rename(DataPath(id), PayloadFile::PathOf(aside.Value(), id));
        // A file already gone is damaged all the same; moved ones are missing
        // to the index until the next write, which a stop before it repeats.
        if (!moved && moved.Error() != FileNotFound) return moved;
    }
    KeptHistory next = kept;
    next.Keep(keep);
    return Commit(std::move(next));
}

Result<bool> HistoryStore::UnchangedOnDisk()
{
    if (!m_state) return FileError{kMisuse};
    const Result<IndexSlots::Found> read = m_state->slots.Read();
    if (!read) return FileError{read.Error()};
    const std::optional<HistoryRecord>& record = read.Value().newest;
    return (record ? record->sequence : 0) == m_state->readSequence;
}

Status HistoryStore::State::EnsureFolder()
{
    if (folderMade) return Succeeded();
    if (Status made = folder.Make(channels); !made) return made;
    folderMade = true;
    return Succeeded();
}

Status HistoryStore::State::Commit(KeptHistory next)
{
    if (Status made = EnsureFolder(); !made) return made;
    next.sequence = kept.sequence + 1;
    next.ForgetVisitsWithoutBranch();
    const IndexSlots::Committed committed = slots.Commit(next.ToRecord());
    if (!committed.status && !committed.inFile) return committed.status;

    for (const KeptFile& file : kept.files) {
        const auto same = [&](const KeptFile& other) { return other.file == file.file; };
        if (std::ranges::none_of(next.files, same)) garbage.push_back(file.file.id);
    }
    if (kept.companion && next.companion != kept.companion) garbage.push_back(kept.companion->file.id);
    const KeptHistory from = std::move(kept);
    kept = std::move(next);
    Reline();
    LoseBookmarks(from);
    // Files the slot before still names stay until a write is surely durable.
    if (committed.status) CollectGarbage();
    return committed.status;
}

void HistoryStore::State::LoseBookmarks(const KeptHistory& from)
{
    // The oldest state is another once the path to the movie loses its
    // first step, or a step moves there from under another.
    const StepTree before(from.links);
    const std::vector<std::size_t> path = before.PathTo(from.current);
    bool originMoved = !path.empty() && !Keeps(from.links[path.front()].number);
    for (const StepLink& link : kept.links)
        if (const std::optional<std::size_t> was = before.PositionOf(link.number);
            was && link.parent == 0 && from.links[*was].parent != 0)
            originMoved = true;
    std::vector<Bookmark> left;
    for (const Bookmark& bookmark : bookmarks) {
        if ((bookmark.step == 0 && originMoved) || !Keeps(bookmark.step))
            lost.push_back(bookmark);
        else
            left.push_back(bookmark);
    }
    if (left.size() == bookmarks.size()) return;
    bookmarks = std::move(left);
    // Should the write fail, the next read leaves them out all the same.
    (void)WholeFile::Replace(channels, kIndexChannel, BookmarksPath(), Bookmarks::Format(bookmarks));
}

void HistoryStore::State::CollectGarbage()
{
    std::vector<std::uint64_t> left;
    for (const std::uint64_t id : garbage)
        if (!Remove(id)) left.push_back(id);
    garbage = std::move(left);
}

bool HistoryStore::State::Remove(std::uint64_t id)
{
    if (kept.Names(id)) return true;  // taken again by a newer step
    if (reading == id) CloseReader();
    const Status removed = channels.Delete(DataPath(id));
    return removed || removed.Error() == FileNotFound;
}

void HistoryStore::State::Discard(std::uint64_t id)
{
    // Kept for a later try; an orphan costs space, never history.
    if (!Remove(id)) garbage.push_back(id);
}

void HistoryStore::State::CloseReader()
{
    if (!reading) return;
    (void)reader.Close();
    reading.reset();
}

Result<CompanionSides> HistoryStore::State::KeepCompanion(const CompanionBytes& companion, std::uint64_t id)
{
    std::erase(garbage, id);
    PayloadWriter writer(channels, kDataChannel);
    // Not counted by the limit: it goes again when the step is settled.
    const auto bytesOf = [](const std::string& text) {
        return std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    };
    Status written = writer.Create(DataPath(id), UINT64_MAX, Packing::Zstd);
    if (written) written = writer.Append(bytesOf(companion.before));
    if (written) written = writer.Append(bytesOf(companion.after));
    if (!written) {
        writer.Close();
        Discard(id);
        return FileError{written.Error()};
    }
    const Result<PayloadWriter::Sealed> sealed = writer.Seal(folder.Path());
    if (!sealed) {
        Discard(id);
        return FileError{sealed.Error()};
    }
    return CompanionSides{DataFile{id, sealed.Value().checksum, sealed.Value().packing},
                          companion.before.size(), companion.after.size()};
}

void HistoryStore::State::AbandonBuild()
{
    if (!build) return;
    build->writer.Close();
    const std::uint64_t id = build->id;
    build.reset();
    Discard(id);
}

Status HistoryStore::StartStep(const HistoryStep& step)
{
    if (!m_state || m_state->build || m_state->kept.pending != Unfinished::None) return Failed(kMisuse);
    if (step.description.size() > kMaxDescriptionBytes) return Failed(kMisuse);
    m_state->CloseReader();
    if (Status made = m_state->EnsureFolder(); !made) return made;

    m_state->dropped = {};
    // A file of this name can only be a leftover of a step never recorded.
    const std::uint64_t id = m_state->kept.nextFileId;
    std::erase(m_state->garbage, id);
    m_state->build.emplace(step, id, m_channels);
    if (Status created = m_state->build->writer.Create(m_state->DataPath(id), m_limitBytes, Packing::Zstd);
        !created) {
        m_state->build.reset();
        return created;
    }
    return Succeeded();
}

void HistoryStore::AbandonStep()
{
    if (m_state) m_state->AbandonBuild();
}

Status HistoryStore::AppendOld(std::span<const std::uint8_t> bytes)
{
    if (!m_state || !m_state->build) return Failed(kMisuse);
    State::Build& build = *m_state->build;
    if (bytes.size() > build.step.KeptSize() - build.writer.Taken()) {
        m_state->AbandonBuild();
        return Failed(kMisuse);
    }
    if (Status appended = build.writer.Append(bytes); !appended) {
        m_state->AbandonBuild();
        return appended;
    }
    return Succeeded();
}

Status HistoryStore::SealStep(const CompanionBytes* companion)
{
    if (!m_state || !m_state->build) return Failed(kMisuse);
    State::Build& build = *m_state->build;
    if (build.writer.Taken() != build.step.KeptSize()) {
        m_state->AbandonBuild();
        return Failed(kMisuse);
    }
    const Result<PayloadWriter::Sealed> sealed = build.writer.Seal(m_state->folder.Path());
    if (!sealed) {
        m_state->AbandonBuild();
        return FileError{sealed.Error()};
    }

    // The dropped steps go in the same index write that adds the new one, so
    // a failure keeps the history exactly as it was. Steps undone stay, on
    // a branch of their own.
    KeptHistory next = m_state->kept;
    DroppedSteps dropped;
    const std::vector<std::uint64_t> bookmarked = m_state->BookmarkedSteps();
    const bool mayDropBookmarked = std::exchange(m_state->mayDropBookmarked, false);
    while (!next.steps.empty() && (next.steps.size() + 1 > m_maxSteps ||
                                   next.StoredBytes() + sealed.Value().fileBytes > m_limitBytes)) {
        if (!next.DropForRoom(dropped, bookmarked, mayDropBookmarked)) {
            m_state->AbandonBuild();
            return Failed(kBookmarkedStepsNeeded);
        }
    }
    next.Add(build.step,
             {DataFile{build.id, sealed.Value().checksum, sealed.Value().packing}, sealed.Value().fileBytes});
    // Making it is taking its branch: Redo goes there if it is put back.
    next.links.back().visited = m_state->kept.sequence + 1;
    next.nextFileId = build.id + 1;
    const std::uint64_t id = build.id;
    m_state->build.reset();
    if (companion) {
        const Result<CompanionSides> kept = m_state->KeepCompanion(*companion, next.nextFileId);
        if (!kept) {
            m_state->Discard(id);
            return FileError{kept.Error()};
        }
        next.companion = kept.Value();
        ++next.nextFileId;
    }
    const std::optional<CompanionSides> written = next.companion;
    if (Status committed = m_state->Commit(std::move(next)); !committed) {
        m_state->Discard(id);
        if (written) m_state->Discard(written->file.id);
        return committed;
    }
    m_state->route = 0;
    m_state->Reline();
    m_state->dropped = dropped;
    return Succeeded();
}

const std::vector<Bookmark>& HistoryStore::Bookmarks() const
{
    static const std::vector<Bookmark> kNoBookmarks;
    return m_state ? m_state->bookmarks : kNoBookmarks;
}

Status HistoryStore::AddBookmark(const Bookmark& bookmark)
{
    if (!m_state || !Bookmarks::NameAllowed(bookmark.name) ||
        Bookmarks::StepOf(m_state->bookmarks, bookmark.name) || !m_state->Keeps(bookmark.step))
        return Failed(kMisuse);
    std::vector<Bookmark> next = m_state->bookmarks;
    next.push_back(bookmark);
    return WriteBookmarks(std::move(next));
}

Status HistoryStore::RenameBookmark(const std::string& name, const std::string& newName)
{
    if (!m_state || !Bookmarks::NameAllowed(newName) ||
        (newName != name && Bookmarks::StepOf(m_state->bookmarks, newName)))
        return Failed(kMisuse);
    std::vector<Bookmark> next = m_state->bookmarks;
    const auto found = std::ranges::find(next, name, &Bookmark::name);
    if (found == next.end()) return Failed(kMisuse);
    found->name = newName;
    return WriteBookmarks(std::move(next));
}

Status HistoryStore::RemoveBookmark(const std::string& name)
{
    if (!m_state) return Failed(kMisuse);
    std::vector<Bookmark> next = m_state->bookmarks;
    if (std::erase_if(next, [&](const Bookmark& bookmark) { return bookmark.name == name; }) == 0)
        return Failed(kMisuse);
    return WriteBookmarks(std::move(next));
}

std::vector<Bookmark> HistoryStore::TakeLostBookmarks()
{
    return m_state ? std::exchange(m_state->lost, {}) : std::vector<Bookmark>{};
}

void HistoryStore::AllowDroppingBookmarked()
{
    if (m_state) m_state->mayDropBookmarked = true;
}

Status HistoryStore::WriteBookmarks(std::vector<Bookmark> bookmarks)
{
    // The index's channel is free between its writes, and a step under way holds only the data channel.
    if (m_state->build || m_state->kept.pending != Unfinished::None) return Failed(kMisuse);
    m_state->CloseReader();
    if (Status made = m_state->EnsureFolder(); !made) return made;
    if (Status written = WholeFile::Replace(m_channels, kIndexChannel, m_state->BookmarksPath(),
                                            Bookmarks::Format(bookmarks));
        !written)
        return written;
    m_state->bookmarks = std::move(bookmarks);
    return Succeeded();
}

Status HistoryStore::ReadBookmarks()
{
    const std::string path = m_state->BookmarksPath();
    if (WholeFile::Missing(path)) return Succeeded();
    // Far more than any person names; a longer file is not theirs.
    constexpr std::uint64_t kMaxBytes = std::uint64_t{1} << 20;
    const Result<std::string> text = WholeFile::Read(m_channels, kIndexChannel, path, kMaxBytes);
    if (!text) return FileError{text.Error()};
    for (Bookmark& bookmark : Bookmarks::Parse(text.Value()))
        (m_state->Keeps(bookmark.step) ? m_state->bookmarks : m_state->lost).push_back(std::move(bookmark));
    return Succeeded();
}

Result<std::size_t> HistoryStore::ReadOld(std::size_t index, std::uint64_t at, std::span<std::uint8_t> into)
{
    if (!m_state || index >= m_state->line.size()) return FileError{kMisuse};
    return ReadOldOf(m_state->line[index], at, into);
}

Result<std::size_t> HistoryStore::ReadAdded(std::size_t index, std::uint64_t at, std::span<std::uint8_t> into)
{
    if (!m_state || index >= m_state->line.size()) return FileError{kMisuse};
    return ReadAddedOf(m_state->line[index], at, into);
}

Result<std::size_t> HistoryStore::ReadOldOf(std::size_t position, std::uint64_t at,
                                            std::span<std::uint8_t> into)
{
    if (!m_state || position >= m_state->kept.steps.size()) return FileError{kMisuse};
    return ReadKept(position, at, m_state->kept.steps[position].oldSize, into);
}

Result<std::size_t> HistoryStore::ReadAddedOf(std::size_t position, std::uint64_t at,
                                              std::span<std::uint8_t> into)
{
    if (!m_state || position >= m_state->kept.steps.size()) return FileError{kMisuse};
    const HistoryStep& step = m_state->kept.steps[position];
    return ReadKept(position, step.oldSize + std::min(at, step.change->AddedSize()), step.KeptSize(), into);
}

Result<std::size_t> HistoryStore::ReadKept(std::size_t position, std::uint64_t at, std::uint64_t end,
                                           std::span<std::uint8_t> into)
{
    if (m_state->build) return FileError{kMisuse};
    if (at >= end) return std::size_t{0};
    const std::uint64_t id = m_state->kept.files[position].file.id;
    if (m_state->reading != id) {
        m_state->CloseReader();
        const Result<bool> opened =
            m_state->reader.Open(m_state->DataPath(id), m_state->kept.steps[position].KeptSize(),
                                 m_state->kept.files[position].file.packing);
        if (!opened) return FileError{opened.Error()};
        if (!opened.Value()) return FileError{PayloadFile::DamagedCode()};
        m_state->reading = id;
    }
    const Result<std::size_t> got = m_state->reader.Read(
        at, into.first(static_cast<std::size_t>(std::min<std::uint64_t>(into.size(), end - at))));
    if (!got) m_state->CloseReader();
    return got;
}

Status HistoryStore::StartUndo(const CompanionBytes* companion)
{
    if (m_state && m_state->kept.current == 0) return Failed(kMisuse);
    return StartReplay(Unfinished::Reverting, companion);
}

Status HistoryStore::StartRedo(const CompanionBytes* companion)
{
    if (m_state && Applied() == m_state->line.size()) return Failed(kMisuse);
    return StartReplay(Unfinished::Applying, companion);
}

Status HistoryStore::StartReplay(Unfinished pending, const CompanionBytes* companion)
{
    if (!m_state || m_state->build || m_state->kept.pending != Unfinished::None) return Failed(kMisuse);
    m_state->CloseReader();
    KeptHistory next = m_state->kept;
    next.pending = pending;
    next.underWay =
        pending == Unfinished::Reverting ? next.current : next.links[m_state->line[Applied()]].number;
    next.redoing = pending == Unfinished::Applying;
    if (companion) {
        const Result<CompanionSides> kept = m_state->KeepCompanion(*companion, next.nextFileId);
        if (!kept) return FileError{kept.Error()};
        next.companion = kept.Value();
        ++next.nextFileId;
    }
    const std::optional<CompanionSides> written = next.companion;
    if (Status committed = m_state->Commit(std::move(next)); !committed) {
        if (written && !m_state->kept.companion) m_state->Discard(written->file.id);
        return committed;
    }
    return Succeeded();
}

Result<std::optional<HistoryStore::CompanionBytes>> HistoryStore::PendingCompanion()
{
    using Found = std::optional<CompanionBytes>;
    if (!m_state || m_state->build || !m_state->kept.companion) return Found{};
    const CompanionSides sides = *m_state->kept.companion;
    m_state->CloseReader();
    PayloadReader reader(m_channels, kDataChannel);
    const Result<bool> opened =
        reader.Open(m_state->DataPath(sides.file.id), sides.beforeSize + sides.afterSize, sides.file.packing);
    if (!opened) return FileError{opened.Error()};
    if (!opened.Value()) return FileError{PayloadFile::DamagedCode()};
    const auto readSide = [&](std::uint64_t at, std::uint64_t size) -> Result<std::string> {
        std::string text(static_cast<std::size_t>(size), '\0');
        const Result<std::size_t> got =
            reader.Read(at, std::span(reinterpret_cast<std::uint8_t*>(text.data()), text.size()));
        if (!got) return FileError{got.Error()};
        if (got.Value() != text.size()) return FileError{PayloadFile::DamagedCode()};
        return text;
    };
    Result<std::string> before = readSide(0, sides.beforeSize);
    Result<std::string> after = before ? readSide(sides.beforeSize, sides.afterSize) : before;
    (void)reader.Close();
    if (!before) return FileError{before.Error()};
    if (!after) return FileError{after.Error()};
    return Found{CompanionBytes{std::move(before.Value()), std::move(after.Value())}};
}

Status HistoryStore::Finish(const FileIdentity& after)
{
    if (!m_state || m_state->build) return Failed(kMisuse);
    m_state->CloseReader();
    KeptHistory next = m_state->kept;
    const std::uint64_t visit = next.sequence + 1;  // the sequence of this write
    if (next.pending == Unfinished::Applying) next.Visit(next.underWay, visit);
    if (next.pending == Unfinished::Reverting) {
        const std::optional<std::size_t> at = StepTree(next.links).PositionOf(next.current);
        next.Visit(at ? next.links[*at].parent : 0, visit);
    }
    next.pending = Unfinished::None;
    next.underWay = 0;
    next.redoing = false;
    next.companion.reset();
    next.identity = after;
    return m_state->Commit(std::move(next));
}

Status HistoryStore::Resolve(bool restored, const FileIdentity& after)
{
    if (!m_state || m_state->build || m_state->kept.pending == Unfinished::None) return Failed(kMisuse);
    m_state->CloseReader();
    KeptHistory next = m_state->kept;
    if (!restored) {
        // The interrupted step goes, with every step after it: its bytes in
        // the movie are part old, part new, and the steps after built on it.
        if (next.pending == Unfinished::Reverting) {
            const std::optional<std::size_t> at = StepTree(next.links).PositionOf(next.current);
            next.current = at ? next.links[*at].parent : 0;
        }
        // A new change never made was never a step: its number is the next one's again.
        const bool newest =
            next.pending == Unfinished::Applying && !next.redoing && next.underWay + 1 == next.nextNumber;
        next.DropSubtree(next.underWay);
        if (newest) --next.nextNumber;
    }
    next.pending = Unfinished::None;
    next.underWay = 0;
    next.redoing = false;
    next.companion.reset();
    next.identity = after;
    return m_state->Commit(std::move(next));
}

Status HistoryStore::Clear(const FileIdentity& after)
{
    if (!m_state) return Failed(kMisuse);
    m_state->AbandonBuild();
    m_state->CloseReader();
    KeptHistory next;
    next.identity = after;
    next.nextFileId = m_state->kept.nextFileId;
    // The movie changed where no step can take it back: no state named is reachable.
    std::ranges::move(m_state->bookmarks, std::back_inserter(m_state->lost));
    m_state->bookmarks.clear();
    if (Status removed = WholeFile::Replace(m_channels, kIndexChannel, m_state->BookmarksPath(), "");
        !removed)
        return removed;
    return m_state->Commit(std::move(next));
}

}  // namespace plix
