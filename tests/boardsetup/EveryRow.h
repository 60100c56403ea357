#pragma once

#include <QString>
#include <QStringList>

namespace tarnbeck::test {

// Every row of every declared table the office in `folder` has (a folder's or a server's), with its
// record number: what a move must carry over unchanged.
QStringList everyRow(const QString& folder);

} // namespace tarnbeck::test
