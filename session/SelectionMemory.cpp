/*
 * Keeps the selection's start and duration texts from before and after each finished new change,
 * gathered as an observer of the session. A record starts with its before side alone; Settle fills
 * in the after side, at the latest when the next such change, an undo or a redo comes. Undo and
 * Redo put the matching side back once the session reports Done.
 */
#include "session/SelectionMemory.h"

#include "changes/HistoryStep.h"
#include "session/FrameSelection.h"

namespace plix {
namespace {

// As many as the history itself keeps.
constexpr std::size_t kMaxRecords = HistoryStore::kMaxSteps;

}  // namespace

SelectionMemory::SelectionMemory(MovieSession& session, FrameSelection& selection)
    : m_session(session), m_selection(selection)
{
    m_session.Subscribe(*this);
}

SelectionMemory::~SelectionMemory()
{
    m_session.Unsubscribe(*this);
}

SelectionMemory::Texts SelectionMemory::Now() const
{
    return {m_selection.StartText(), m_selection.DurationText()};
}

void SelectionMemory::Settle()
{
    // Only the newest record can lack its after side, since MovieChanged settles before adding
    // one. A side already filled stays, so later moves of the selection do not count.
    if (!m_records.empty() && !m_records.back().after) m_records.back().after = Now();
}

void SelectionMemory::MovieChanged(const ChangeNotice& notice)
{
    if (notice.cause != ChangeCause::Made || !notice.finished) return;
    // The command that made it moves the selection only once it returns.
    Settle();
    m_records.push_back({notice.step, Now(), std::nullopt});
    if (m_records.size() > kMaxRecords) m_records.erase(m_records.begin());
}

const SelectionMemory::Record* SelectionMemory::Find(const HistoryStep* step) const
{
    if (!step) return nullptr;
    // Newest first, so of two equal steps the later one is found.
    for (auto record = m_records.rbegin(); record != m_records.rend(); ++record)
        if (record->step == *step) return &*record;
    return nullptr;
}

MovieSession::Outcome SelectionMemory::Undo()
{
    Settle();
    const HistoryStep* step = m_session.UndoStep();
    const Record* record = Find(step);
    // Looked up and copied before the session moves, because UndoStep() names another step
    // afterwards.
    const std::optional<Record> kept = record ? std::optional<Record>(*record) : std::nullopt;
    // A step of an earlier run: Insert's frames come back selected.
    const std::optional<RecordEdit> frames = step ? step->change->WrittenFrames() : std::nullopt;
    const MovieSession::Outcome outcome = m_session.Undo();
    if (outcome != MovieSession::Outcome::Done) return outcome;
    if (kept) {
        // A record whose two sides are equal moves nothing, yet still keeps the Pick below from
        // running.
        if (kept->after && *kept->after != kept->before)
            m_selection.SetTexts(kept->before.start, kept->before.duration);
    } else if (frames) {
        m_selection.Pick(frames->first, frames->last);
    }
    return outcome;
}

MovieSession::Outcome SelectionMemory::Redo()
{
    Settle();
    const Record* record = Find(m_session.RedoStep());
    const std::optional<Record> kept = record ? std::optional<Record>(*record) : std::nullopt;
    const MovieSession::Outcome outcome = m_session.Redo();
    if (outcome == MovieSession::Outcome::Done && kept && kept->after && *kept->after != kept->before)
        m_selection.SetTexts(kept->after->start, kept->after->duration);
    return outcome;
}

}  // namespace plix
