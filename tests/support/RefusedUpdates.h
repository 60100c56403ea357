#pragma once

#include "support/TempOffice.h"

#include <QString>

namespace tarnbeck::test {

// A table of the office that refuses every update for as long as this lives, as when another
// program holds it; on either home.
class RefusedUpdates
{
public:
    RefusedUpdates(const TempOffice& office, const QString& fileName, const QString& tableName);
    ~RefusedUpdates();
    RefusedUpdates(const RefusedUpdates&) = delete;
    RefusedUpdates& operator=(const RefusedUpdates&) = delete;

private:
    void run(const QString& folderSql, const QString& serverSql) const;

    const TempOffice& m_office;
    QString m_fileName;
    QString m_tableName;
};

} // namespace tarnbeck::test
