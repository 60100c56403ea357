#pragma once

#include "boardctl/CtlCommands.h"

namespace tarnbeck::ctl {

// Where a link points and how it is shown.
struct LinkRequest
{
    QString person; // empty for the lobby board's link
    QString baseUrl;
    bool revoke = false;
    bool qrCode = false;
};

// A person's sign-in link to the web board (or the lobby board's): a new link replaces theirs and
// is printed, with its QR code when asked; only a hash of its secret stays in the office folder.
// Revoking ends it.
int webLink(const CtlContext& context, const LinkRequest& request);

} // namespace tarnbeck::ctl
