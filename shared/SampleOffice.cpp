/*
 * Seeds an office folder with a fixed set of sample people and a generated history, and sums up a
 * folder's roster and history as text. addSamplePeople writes the history first and then the
 * roster, each under its own write transaction. It also appends an open absence for every sample
 * person whose status is not In. describe only reads both tables.
 */
#include "shared/SampleOffice.h"

#include "engine/Database.h"
#include "engine/Table.h"
#include "engine/TableFile.h"
#include "engine/WriteTransaction.h"
#include "shared/BoardTables.h"
#include "shared/BoardTexts.h"
#include "shared/ReturnDates.h"

#include <QTextStream>
#include <array>

namespace tarnbeck::SampleOffice {

using namespace board;

namespace {

struct SamplePerson
{
    const char* name;
    const char* logon;
    const char* department;
    const char* phone;
    // Any status other than exactly "In" counts as out: that person gets a return time, a return
    // date and an open absence.
    const char* status; // the status now; "In" for those in
    const char* backAt;
    const char* notes;
};

constexpr std::array people{
    SamplePerson{"Abbott, Rosalind", "RABBOTT", "Sales", "555-0101", "In", "", ""},
    SamplePerson{"Brennan, Tomas", "TBRENNAN", "Sales", "555-0102", "Lunch", "1:00 pm", ""},
    SamplePerson{"Castellano, Ines", "ICASTELLANO", "Service", "555-0103", "At Job Site", "3:30 pm",
                 "Boiler fit at 14 Mill Lane"},
    SamplePerson{"Dunmore, Patrick", "PDUNMORE", "Service", "555-0104", "In", "", ""},
    SamplePerson{"Ekwueme, Ada", "AEKWUEME", "Accounts", "555-0105", "In Meeting", "11:30 am", "Quarterly review"},
    SamplePerson{"Fairweather, Juno", "JFAIRWEATHER", "Accounts", "555-0106", "In", "", ""},
    SamplePerson{"Gallagher, Sean", "SGALLAGHER", "Office", "555-0107", "Vacation", "Monday", "Back from leave Monday"},
    SamplePerson{"Halloran, Mei", "MHALLORAN", "Office", "555-0108", "In", "", ""},
    SamplePerson{"O'Connell, Brigid", "BOCONNELL", "Service", "555-0109", "With Customer", "2:00 pm", ""},
    SamplePerson{"Varga, Laszlo", "LVARGA", "Sales", "555-0110", "Gone For The Day", "Tomorrow", ""},
    SamplePerson{"Whitlock, Nora", "NWHITLOCK", "Office", "555-0111", "In", "", ""},
};

// The titles a past absence other than lunch is drawn from, one chosen per absence by the
// pattern's next number.
constexpr std::array pastAbsences{"Lunch", "In Meeting", "At Job Site", "With Customer", "Medical / Sick", "Other"};

void appendAbsence(Table& log, const QString& name, const QString& title, const QDateTime& out, const QDateTime& in,
                   const QString& notes)
{
    log.append();
    // The history's Logon field is given the display name, not the log-on name.
    log.setValue(field::Logon, name);
    log.setValue(field::Time_Out, out);
    // An invalid time in leaves Time_In unset, which keeps the absence open.
    if (in.isValid()) {
        log.setValue(field::Time_In, in);
    }
    log.setValue(field::Situation, title);
    log.setValue(field::Job_Site, notes);
    log.post();
}

void addHistory(Table& log, const QDateTime& now)
{
    // A fixed pattern, the same on every run: each person goes out once or twice on each working
    // day of the last three weeks.
    quint32 seed = 20261213;
    // A linear congruential step whose arithmetic wraps modulo 2^32; the low 8 bits are dropped
    // before the remainder is taken. Every call advances the same seed, so adding, removing or
    // reordering a call changes every absence after it.
    auto nextNumber = [&seed](quint32 range) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % range;
    };
    for (int daysAgo = 21; daysAgo >= 1; --daysAgo) {
        const QDate day = now.date().addDays(-daysAgo);
        // dayOfWeek is 6 or 7 for Saturday and Sunday, so weekends are skipped; today itself
        // (daysAgo 0) is never included.
        if (day.dayOfWeek() > Qt::Friday) {
            continue;
        }
        for (const SamplePerson& person : people) {
            const QString name = QString::fromUtf8(person.name);
            // Lunch starts at 12:00 plus 0 to 29 minutes and lasts 30 to 59 minutes. For example,
            // draws of 7 and 12 give 12:07 to 12:49.
            const QDateTime lunch(day, QTime(12, int(nextNumber(30))));
            appendAbsence(log, name, QStringLiteral("Lunch"), lunch, lunch.addSecs(qint64(60) * (30 + nextNumber(30))),
                          QString());
            // About one draw in three gives the person a second absence that day, starting between
            // 9:00 and 11:59 and lasting 20 to 119 minutes.
            if (nextNumber(3) == 0) {
                const QDateTime out(day, QTime(9 + int(nextNumber(3)), int(nextNumber(60))));
                appendAbsence(log, name, QString::fromUtf8(pastAbsences.at(nextNumber(pastAbsences.size()))), out,
                              out.addSecs(qint64(60) * (20 + nextNumber(100))), QString());
            }
        }
    }
}

} // namespace

void addSamplePeople(const QString& folder, const QDateTime& now)
{
    Database database(folder);
    Table roster(database, InOutTable);
    Table log(database, EventLogTable);
    roster.open();
    log.open();

    // The history's transaction is opened first and committed last, so the roster is committed
    // within the span of the history's.
    WriteTransaction logTransaction(log.file());
    addHistory(log, now);
    WriteTransaction rosterTransaction(roster.file());
    for (const SamplePerson& person : people) {
        const QString status = QString::fromUtf8(person.status);
        roster.append();
        roster.setValue(field::EmpName, QString::fromUtf8(person.name));
        roster.setValue(field::Logon, QString::fromUtf8(person.logon));
        roster.setValue(field::Situation, status);
        roster.setValue(field::Job_Site, QString::fromUtf8(person.notes));
        // The department goes into the AM_PM field, which describe prints as the department
        // column.
        roster.setValue(field::AM_PM, QString::fromUtf8(person.department));
        roster.setValue(field::Cell_Phone, QString::fromUtf8(person.phone));
        if (status != QLatin1String("In")) {
            roster.setValue(field::Back_At, QString::fromUtf8(person.backAt));
            // Gone For The Day returns on the next working day; every other absence returns today.
            roster.setValue(field::Return_Date, status == GoneForTheDay ? nextWorkingDay(now.date()) : now.date());
            // The open absence starts 45 minutes before `now` and carries the person's notes.
            appendAbsence(log, QString::fromUtf8(person.name), status, now.addSecs(qint64(-45) * 60), QDateTime(),
                          QString::fromUtf8(person.notes));
        }
        roster.post();
    }
    rosterTransaction.commit();
    logTransaction.commit();
}

QString describe(const QString& folder)
{
    Database database(folder);
    Table roster(database, InOutTable);
    // The names index makes readAll list people in that index's order.
    roster.setIndexName(NamesIndex);
    roster.open();
    Table log(database, EventLogTable);
    log.open();

    QString text;
    QTextStream out(&text);
    out << "Office folder " << folder << "\n";
    for (const Record& person : roster.readAll()) {
        // leftJustified pads the name to 26 and the department to 11 characters but does not cut
        // longer ones. A name of 30 characters therefore pushes the rest of its row to the right.
        out << "  " << person.text(field::EmpName).leftJustified(26) << person.text(field::AM_PM).leftJustified(11)
            << person.text(field::Situation);
        if (!person.text(field::Back_At).isEmpty()) {
            out << ", back at " << person.text(field::Back_At);
        }
        out << "\n";
    }
    out << roster.recordCount() << " people, " << log.recordCount() << " history rows.\n";
    return text;
}

} // namespace tarnbeck::SampleOffice
