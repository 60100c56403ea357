#pragma once

#include <QStringList>

namespace tarnbeck::ctl {

// The names most like `wanted` (without regard to case), closest first, at most three: names that
// contain it, then names within a few edits of it.
QStringList closestNames(const QString& wanted, const QStringList& names);

} // namespace tarnbeck::ctl
