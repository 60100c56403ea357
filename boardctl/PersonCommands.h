#pragma once

#include "boardctl/CtlCommands.h"

#include <optional>

namespace tarnbeck::ctl {

// One change of who is on the roster, as the receptionist's roster editors make it.
struct PersonRequest
{
    enum class Action
    {
        Add,
        Rename,
        Set,
        Remove
    } action = Action::Add;
    QString name;
    QString newName; // Rename
    std::optional<QString> login;
    std::optional<QString> department;
    std::optional<QString> phone;
};

// Adds, renames, changes or removes one person. A field that breaks the roster's rules is a mistake
// on the command line; a name or log-on name that another person has already, or a person who is
// not on the board, fails. A removed person's history stays, and so does a renamed person's, under
// the old name; the web link of a removed person, or of a log-on name changed, ends.
int personCommand(const CtlContext& context, const PersonRequest& request);

} // namespace tarnbeck::ctl
