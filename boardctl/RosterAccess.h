#pragma once

#include "boardctl/CtlCommands.h"
#include "boardctl/CtlPrompter.h"
#include "shared/OfficeDesk.h"

#include <memory>

namespace tarnbeck {
class OfficePresence;
}

namespace tarnbeck::ctl {

// The office opened for a change of who is on its roster: this program's presence in the folder
// first, then the roster. A change is refused, saying why, while a repair or upgrade is under way
// (it would copy its own roster over the change) or where this person may not change the roster.
class RosterAccess
{
public:
    explicit RosterAccess(const CtlContext& context);
    ~RosterAccess();
    RosterAccess(const RosterAccess&) = delete;
    RosterAccess& operator=(const RosterAccess&) = delete;

    // Whether the roster may be changed now; reports why not.
    bool mayChange();

    OfficeDesk& desk() { return *m_desk; }
    Table& roster() { return m_desk->roster; }

private:
    const CtlContext& m_context;
    std::unique_ptr<OfficePresence> m_presence;
    CtlPrompter m_prompter;
    std::unique_ptr<OfficeDesk> m_desk;
};

} // namespace tarnbeck::ctl
