#pragma once

#include "engine/server/FailoverReadiness.h"

#include <QStringList>

namespace tarnbeck::test {

// The texts of the findings of one kind, in their order.
inline QStringList textsOf(const QList<FailoverReadiness::Finding>& findings, FailoverReadiness::Finding::Kind kind)
{
    QStringList texts;
    for (const FailoverReadiness::Finding& finding : findings) {
        if (finding.kind == kind) {
            texts << finding.text;
        }
    }
    return texts;
}

} // namespace tarnbeck::test
