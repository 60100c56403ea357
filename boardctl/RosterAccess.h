#pragma once

#include "boardctl/CtlCommands.h"
#include "boardctl/CtlPrompter.h"
#include "shared/OfficeDesk.h"

#include <memory>

namespace tarnbeck::ctl {

// The office opened for a change of who is on its roster (opening the roster gives this program its
// presence in the folder). A change is refused, saying why, while a repair or upgrade is under way
// (it would copy its own roster over the change) or where this person may not change the roster.
class RosterAccess
{
public:
    explicit RosterAccess(const CtlContext& context);
    RosterAccess(const RosterAccess&) = delete;
    RosterAccess& operator=(const RosterAccess&) = delete;

    // Whether the roster may be changed now; reports why not.
    bool mayChange();

    OfficeDesk& desk() { return *m_desk; }
    Table& roster() { return m_desk->roster; }

private:
    const CtlContext& m_context;
    CtlPrompter m_prompter;
    std::unique_ptr<OfficeDesk> m_desk;
};

} // namespace tarnbeck::ctl
