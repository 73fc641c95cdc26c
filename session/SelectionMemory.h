#pragma once

#include "session/MovieObserver.h"
#include "session/MovieSession.h"

#include <optional>
#include <string>
#include <vector>

namespace plix {

class FrameSelection;

// The selection around each change made in this run, so that undo puts the
// range back as it was before the change it takes back, and redo as it was
// after it; a change that did not move the range leaves it alone both ways.
// Undo and Redo go through here instead of the session.
class SelectionMemory : private MovieObserver {
public:
    SelectionMemory(MovieSession& session, FrameSelection& selection);
    ~SelectionMemory() override;
    SelectionMemory(const SelectionMemory&) = delete;
    SelectionMemory& operator=(const SelectionMemory&) = delete;

    // The command that made the latest change is over: the selection now is
    // the one after it.
    void Settle();

    MovieSession::Outcome Undo();
    MovieSession::Outcome Redo();

private:
    struct Texts {
        std::string start;
        std::string duration;
        bool operator==(const Texts&) const = default;
    };
    struct Record {
        HistoryStep step;
        Texts before;
        std::optional<Texts> after;
    };

    void MovieChanged(const ChangeNotice& notice) override;
    Texts Now() const;
    const Record* Find(const HistoryStep* step) const;

    MovieSession& m_session;
    FrameSelection& m_selection;
    std::vector<Record> m_records;
};

}  // namespace plix
