#pragma once

#include "boardctl/CtlCommands.h"

namespace tarnbeck::ctl {

struct ImportRequest
{
    QString fileName;
    bool apply = false;         // otherwise a dry run: what would be done, with nothing changed
    bool removeMissing = false; // people on the board but not in the file are removed, not kept
};

// The roster made like a list of people in a CSV file (ImportPlan says how). Lists what is added,
// changed, removed and kept. A file with any problem is reported, every problem with its line, and
// nothing is changed; so is a change that fails on the way: all of it is made, or none.
int importPeople(const CtlContext& context, const ImportRequest& request);

} // namespace tarnbeck::ctl
