/*
 * Opens the office desk and its roster for a change, and decides whether the change may go ahead.
 * Members are initialised in declaration order, so m_prompter exists before the desk is made with
 * it. mayChange refuses first while a repair marker is in the folder, then while the roster file
 * is read-only, each time saying why on the error stream.
 */
#include "boardctl/RosterAccess.h"

#include "engine/TableFile.h"
#include "shared/RepairMarkers.h"

namespace tarnbeck::ctl {

RosterAccess::RosterAccess(const CtlContext& context)
    : m_context(context), m_prompter(context.err, false),
      m_desk(std::make_unique<OfficeDesk>(context.folder, m_prompter, context.clock))
{
    // Opened at once, so roster() is usable as soon as the object exists.
    m_desk->roster.open();
}

bool RosterAccess::mayChange()
{
    // repairUnderWay gives the marker's name, or empty when there is none.
    if (const QString marker = board::repairUnderWay(m_context.folder); !marker.isEmpty()) {
        m_context.err << "boardctl: a repair or upgrade of the office folder is under way (" << marker
                      << " is present); nobody was added, changed or removed. Try again when boardmend has finished."
                      << Qt::endl;
        return false;
    }
    if (const TableFile& file = roster().file(); file.isReadOnly()) {
        // simplified folds the reason onto one line.
        m_context.err << "boardctl: the roster cannot be changed here: " << file.readOnlyReason().simplified()
                      << " Nobody was added, changed or removed." << Qt::endl;
        return false;
    }
    return true;
}

} // namespace tarnbeck::ctl
