// Reading a long table a page at a time: every way of paging gives the rows of the handle's order
// and filter, each exactly once, even where many rows share one key.

#include "engine/Condition.h"
#include "engine/Table.h"
#include "engine/WriteTransaction.h"
#include "shared/BoardTables.h"
#include "support/TempOffice.h"

#include <gtest/gtest.h>

using namespace tarnbeck;
using namespace tarnbeck::board;

namespace {

QList<qint64> ids(const std::vector<Record>& rows)
{
    QList<qint64> result;
    for (const Record& row : rows) {
        result << row.id();
    }
    return result;
}

TEST(TablePagesTest, PagesFollowTheOrderAndFilterWithoutGapsOrRepeats)
{
    test::TempOffice office;
    Database database(office.folder());
    Table log(database, EventLogTable);
    log.setIndexName(LogonIndex);
    log.open();
    {
        WriteTransaction transaction(log.file());
        const char* names[] = {"cy", "Al", "bo", "al", "", "Bo"}; // ties, case, an empty name
        for (int i = 0; i < 250; ++i) {
            log.append();
            log.setValue(field::Logon, QString::fromUtf8(names[(i * 7) % 6]));
            log.setValue(field::Time_Out, QDateTime(QDate(2026, 12, 1), QTime(8, 0)).addSecs(i));
            log.post();
        }
        transaction.commit();
    }
    for (const QString& filter : {QString(), Condition::equals(field::Logon, QStringLiteral("bo"))}) {
        SCOPED_TRACE(filter.toStdString());
        log.setFilter(filter);
        log.setFiltered(!filter.isEmpty());
        const QList<qint64> all = ids(log.readAll());
        ASSERT_EQ(all.size(), log.recordCount());

        QList<qint64> forward;
        for (std::vector<Record> page = log.readPageAfter(Record(), 30); !page.empty();
             page = log.readPageAfter(page.back(), 30)) {
            forward << ids(page);
        }
        EXPECT_EQ(forward, all);

        QList<qint64> backward;
        for (std::vector<Record> page = log.readPageBefore(Record(), 30); !page.empty();
             page = log.readPageBefore(page.back(), 30)) {
            backward << ids(page);
        }
        std::reverse(backward.begin(), backward.end());
        EXPECT_EQ(backward, all);

        EXPECT_EQ(ids(log.readPageAt(7, 5, false)), all.mid(7, 5));
        QList<qint64> fromEnd = ids(log.readPageAt(7, 5, true));
        std::reverse(fromEnd.begin(), fromEnd.end());
        EXPECT_EQ(fromEnd, all.mid(all.size() - 12, 5));

        QList<qint64> streamed;
        log.forEachRow([&](const Record& row) { streamed << row.id(); }, 16);
        EXPECT_EQ(streamed, all);
    }
}

// A handle limited to the rows of one moment keeps counting, reading and paging exactly those rows,
// under any filter, whatever another handle adds; closing it forgets the limit.
TEST(TablePagesTest, ARecordLimitKeepsTheRowsOfAMoment)
{
    test::TempOffice office;
    Database database(office.folder());
    const auto add = [&](const QString& name, int count) {
        Table other(database, EventLogTable);
        other.open();
        WriteTransaction transaction(other.file());
        for (int i = 0; i < count; ++i) {
            other.append();
            other.setValue(field::Logon, name);
            other.setValue(field::Time_Out, QDateTime(QDate(2026, 12, 1), QTime(8, 0)).addSecs(i));
            other.post();
        }
        transaction.commit();
    };
    add(QStringLiteral("bo"), 40);
    add(QStringLiteral("cy"), 40);
    Table log(database, EventLogTable);
    log.setIndexName(LogonIndex);
    log.open();
    const qint64 highest = log.highestRecordId();
    log.setRecordLimit(highest);
    const QList<qint64> moment = ids(log.readAll());
    const QList<qint64> bo = ids(log.readPageAt(0, 40, false));

    add(QStringLiteral("al"), 15); // sorts first
    add(QStringLiteral("bo"), 15);
    EXPECT_GT(log.highestRecordId(), highest);
    EXPECT_EQ(log.recordCount(), 80);
    EXPECT_EQ(ids(log.readAll()), moment);
    QList<qint64> paged;
    for (std::vector<Record> page = log.readPageAfter(Record(), 30); !page.empty();
         page = log.readPageAfter(page.back(), 30)) {
        paged << ids(page);
    }
    EXPECT_EQ(paged, moment);
    log.setFilter(Condition::equals(field::Logon, QStringLiteral("bo")));
    log.setFiltered(true);
    EXPECT_EQ(ids(log.readAll()), bo) << "the limit holds under a filter";
    log.setFiltered(false);
    log.last();
    EXPECT_EQ(log.recordId(), moment.last());

    log.close();
    log.open();
    EXPECT_FALSE(log.recordLimit().has_value());
    EXPECT_EQ(log.recordCount(), 110);
}

} // namespace
