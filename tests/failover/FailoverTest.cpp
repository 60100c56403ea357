// An office on a primary with a synchronous streaming standby, its server file naming both: the
// receptionist's board runs and boardctl changes people's statuses in loops of processes while the
// primary's machine is lost (stopped at once) and the standby is promoted. Every change a command
// reported done is on the new primary; nobody has two open absences; the board carries on by itself
// with no box: a banner while no server takes changes, then the changes made on the new primary.

#include "engine/Database.h"
#include "engine/Table.h"
#include "engine/server/PgConnection.h"
#include "engine/server/ServerOffice.h"
#include "shared/BoardTables.h"
#include "support/ProgramOutcome.h"
#include "support/StandbyPair.h"
#include "support/Worker.h"

#include <QDeadlineTimer>
#include <QMap>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <utility>

using namespace tarnbeck;
using namespace tarnbeck::test;
using namespace tarnbeck::board;

namespace {

constexpr int LunchItem = 1; // of the receptionist's status menu
constexpr int SuccessesEachSide = 3;

// One boardctl command of a loop, and how it ended.
struct Command
{
    QString title;
    QString notes; // of an absence: its own, so that the history shows which command wrote it
    bool afterPromotion = false;
    int exitCode = -1;
};

// One person's status changed again and again by boardctl, one process after the other as a script's
// loop runs it: away (Lunch, with notes of its own), then back in, then away again; a command that
// failed is run again until it is done, as a script retries.
class SetLoop
{
public:
    SetLoop(QString folder, QString person) : m_folder(std::move(folder)), m_person(std::move(person)) {}

    const QString& person() const { return m_person; }
    const std::vector<Command>& commands() const { return m_commands; }

    // Takes the outcome of the command under way when it has ended, and starts the next one unless
    // the loop is to stop: after `successes` commands done since the promotion, the last of them done.
    void step(bool promoted, int successes)
    {
        if (m_process && m_process->state() != QProcess::NotRunning && !m_process->waitForFinished(0)) {
            return; // (with no event loop here, only a wait takes in that the process ended)
        }
        if (m_process) {
            m_commands.back().exitCode = m_process->exitStatus() == QProcess::NormalExit ? m_process->exitCode() : -1;
            m_process.reset();
        }
        if (promoted && doneAfterPromotion() >= successes && m_commands.back().exitCode == 0) {
            m_stopped = true;
            return;
        }
        startNext(promoted);
    }
    bool stopped() const { return m_stopped; }
    int doneBeforeCrash() const
    {
        return int(std::count_if(m_commands.begin(), m_commands.end(),
                                 [](const Command& c) { return !c.afterPromotion && c.exitCode == 0; }));
    }
    int doneAfterPromotion() const
    {
        return int(std::count_if(m_commands.begin(), m_commands.end(),
                                 [](const Command& c) { return c.afterPromotion && c.exitCode == 0; }));
    }
    void waitForTheOneUnderWay()
    {
        if (m_process) {
            m_process->waitForFinished(60000);
        }
    }

private:
    void startNext(bool promoted)
    {
        if (!m_commands.empty() && m_commands.back().exitCode == 0) {
            ++m_step;
        }
        const bool away = m_step % 2 == 0;
        Command next;
        next.title = away ? QStringLiteral("Lunch") : QStringLiteral("In");
        next.notes = away ? QStringLiteral("%1 #%2").arg(m_person).arg(m_step) : QString();
        next.afterPromotion = promoted;
        QStringList arguments{QStringLiteral("set"), m_person, next.title};
        if (away) {
            arguments << QStringLiteral("--notes") << next.notes;
        }
        m_commands.push_back(next);
        m_process = std::make_unique<QProcess>();
        m_process->setWorkingDirectory(m_folder);
        m_process->setStandardOutputFile(QProcess::nullDevice());
        m_process->setStandardErrorFile(QProcess::nullDevice()); // the refusals while no server takes changes
        m_process->start(QStringLiteral(TARNBECK_BOARDCTL), arguments);
        m_process->closeWriteChannel();
    }

    QString m_folder;
    QString m_person;
    std::vector<Command> m_commands;
    std::unique_ptr<QProcess> m_process;
    int m_step = 0;
    bool m_stopped = false;
};

// Steps every loop until `enough` says so or `seconds` have passed; whether `enough` came.
bool runLoops(std::vector<SetLoop>& loops, bool promoted, int seconds, const std::function<bool()>& enough)
{
    const QDeadlineTimer deadline(seconds * 1000);
    while (!enough()) {
        if (deadline.hasExpired()) {
            return false;
        }
        for (SetLoop& loop : loops) {
            if (!loop.stopped()) {
                loop.step(promoted, SuccessesEachSide);
            }
        }
        QThread::msleep(20);
    }
    return true;
}

struct History
{
    std::vector<Record> rows;
    // The row of the absence whose notes are `notes`, if any.
    const Record* absence(const QString& person, const QString& notes) const
    {
        for (const Record& row : rows) {
            if (row.text(field::Logon) == person && row.text(field::Job_Site) == notes) {
                return &row;
            }
        }
        return nullptr;
    }
};

// Everything a command reported done is in the tables: each absence it opened, each return it
// wrote (to the absence the last done command opened), and the person's status is the last command's.
void expectEveryDoneCommandKept(const SetLoop& loop, const History& history, const Table& roster)
{
    const std::vector<Command>& commands = loop.commands();
    QString lastAway;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const Command& command = commands[i];
        if (command.exitCode != 0) {
            continue;
        }
        SCOPED_TRACE(QStringLiteral("%1: command %2 (%3)").arg(loop.person()).arg(i).arg(command.title).toStdString());
        if (command.title != QLatin1String("In")) {
            EXPECT_NE(history.absence(loop.person(), command.notes), nullptr) << "the absence it opened is kept";
            lastAway = command.notes;
        } else if (!lastAway.isEmpty()) {
            const Record* closed = history.absence(loop.person(), lastAway);
            ASSERT_NE(closed, nullptr);
            EXPECT_FALSE(closed->value(field::Time_In).isNull()) << "the return it wrote is kept";
        }
    }
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.back().exitCode, 0);
    EXPECT_EQ(roster.text(field::Situation), commands.back().title) << loop.person().toStdString();
}

void report(const std::vector<SetLoop>& loops)
{
    for (const SetLoop& loop : loops) {
        const auto& commands = loop.commands();
        const auto failed =
            std::count_if(commands.begin(), commands.end(), [](const Command& c) { return c.exitCode != 0; });
        std::cout << loop.person().toStdString() << ": " << commands.size() << " commands, " << loop.doneBeforeCrash()
                  << " done before the failover, " << loop.doneAfterPromotion() << " after it, " << failed << " refused"
                  << std::endl;
    }
}

TEST(Failover, EveryChangeReportedDoneSurvivesAndTheBoardCarriesOn)
{
    const StandbyPair pair;
    if (!pair.started()) {
        GTEST_SKIP() << "PostgreSQL is not installed";
    }
    const QTemporaryDir office;
    const QString folder = office.path();
    const ProgramOutcome made =
        runIn(folder, QStringLiteral(TARNBECK_BOARDSETUP), {"--server", pair.conninfo(), "--sample", folder});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    Worker receptionist(QStringList{folder},
                        [](QProcess& process) { process.setProgram(QStringLiteral(TARNBECK_RECEPTIONIST)); });
    ASSERT_TRUE(receptionist.waitReady()) << receptionist.errors().toStdString();

    std::vector<SetLoop> loops;
    for (const char* person : {"Dunmore, Patrick", "Fairweather, Juno", "Halloran, Mei"}) {
        loops.emplace_back(folder, QString::fromUtf8(person));
    }
    ASSERT_TRUE(runLoops(loops, false, 60, [&] {
        return std::all_of(loops.begin(), loops.end(),
                           [](const SetLoop& loop) { return loop.doneBeforeCrash() >= SuccessesEachSide; });
    })) << "the loops do not get their changes done on the primary";

    pair.crashPrimary(); // with a command of each loop under way
    runLoops(loops, false, 2, [] { return false; });
    const std::optional<QStringList> away = receptionist.ask({"rows"});
    ASSERT_TRUE(away) << "the board ended: " << receptionist.errors().toStdString();
    const std::optional<QStringList> notice = receptionist.ask({"notice"});
    ASSERT_TRUE(notice && notice->size() == 1);
    EXPECT_TRUE(notice->first().startsWith(QStringLiteral("server away\t"))) << notice->first().toStdString();

    pair.promoteStandby();
    ASSERT_TRUE(runLoops(loops, true, 90, [&] {
        return std::all_of(loops.begin(), loops.end(), [](const SetLoop& loop) { return loop.stopped(); });
    })) << "the loops do not get their changes done on the new primary";
    for (SetLoop& loop : loops) {
        loop.waitForTheOneUnderWay();
    }
    report(loops);

    // The board's next refreshes find the new primary by themselves and show what was done there.
    std::optional<QStringList> rows;
    for (int refresh = 0; refresh < 3; ++refresh) {
        rows = receptionist.ask({"rows"});
        ASSERT_TRUE(rows) << "the board ended: " << receptionist.errors().toStdString();
    }
    EXPECT_EQ(receptionist.ask({"notice"}), QStringList{QStringLiteral("reached")});
    for (const SetLoop& loop : loops) {
        const QString shown = loop.person() + QLatin1Char('\t') + loop.commands().back().title + QLatin1Char('\t');
        EXPECT_TRUE(std::any_of(rows->begin(), rows->end(), [&](const QString& row) { return row.startsWith(shown); }))
            << shown.toStdString() << " in:\n"
            << rows->join('\n').toStdString();
    }
    ASSERT_TRUE(receptionist.ask({"status", "Abbott, Rosalind", QString::number(LunchItem)}));
    rows = receptionist.ask({"rows"});
    ASSERT_TRUE(rows);
    EXPECT_TRUE(rows->contains(QStringLiteral("Abbott, Rosalind\tLunch\t?\t"))) << rows->join('\n').toStdString();
    EXPECT_FALSE(receptionist.errors().contains(QStringLiteral("box: "))) << "the failover showed a box";
    EXPECT_EQ(receptionist.end(), 0);

    // What the new primary holds, read through the office's own string.
    const ServerOffice server = *ServerOffice::of(folder);
    EXPECT_EQ(server.connection().host(), pair.standbyHost()) << "the string leads to the promoted standby";
    Database database(folder);
    Table log(database, EventLogTable);
    log.open();
    const History history{log.readAll()};
    Table roster(database, InOutTable);
    roster.open();
    for (const SetLoop& loop : loops) {
        ASSERT_TRUE(roster.locate(field::EmpName, loop.person()));
        expectEveryDoneCommandKept(loop, history, roster);
    }
    QMap<QString, int> open;
    for (const Record& row : history.rows) {
        if (row.value(field::Time_In).isNull()) {
            ++open[row.text(field::Logon)];
        }
    }
    for (auto each = open.cbegin(); each != open.cend(); ++each) {
        EXPECT_LE(each.value(), 1) << "two open absences of " << each.key().toStdString();
    }
    EXPECT_EQ(open.value(QStringLiteral("Abbott, Rosalind")), 1);
}

} // namespace
