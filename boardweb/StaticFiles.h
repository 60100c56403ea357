#pragma once

#include <QHttpServerResponder>
#include <QString>

namespace tarnbeck::web {

// The pages, scripts and styles of the web board, built into the program. None holds data: every
// name, status and note reaches a page as JSON and is put on it as text.
namespace StaticFiles {

// Answers with the file served at `path`; false when none is.
bool serve(const QString& path, QHttpServerResponder& responder);
// Answers with one of the pages under its own name ("lobby.html") and a chosen status.
void page(const QString& name, QHttpServerResponder& responder, QHttpServerResponder::StatusCode status);

} // namespace StaticFiles
} // namespace tarnbeck::web
