#pragma once

#include "engine/Database.h"
#include "engine/Query.h"
#include "engine/Table.h"
#include "shared/Clock.h"
#include "shared/Prompter.h"
#include "shared/StatusChanges.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace tarnbeck::bench {

// An office in a temporary folder with `people` people (named "Person 0001" ..., log-on name
// "P0001" ...) and `logRows`
// closed absences spread over them, made once per benchmark.
class BenchOffice
{
public:
    // With `conninfo`, the office's tables live in that (empty) database.
    BenchOffice(int people, int logRows, const QString& conninfo = {});
    const QString& folder() const { return m_folder; }

private:
    QTemporaryDir m_dir;
    QString m_folder;
};

// Answers every box without a person: No to questions.
class SilentPrompter final : public Prompter
{
public:
    void information(const QString&) override {}
    void warning(const QString&) override {}
    void error(const QString&) override {}
    bool askYesNo(const QString&) override { return false; }
    bool askOkCancel(const QString&) override { return false; }
    std::optional<QString> editMemo(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> askText(const QString&, const QString&, const QString&) override { return std::nullopt; }
};

// The handles of the receptionist's board with its status changes, on one office.
class BoardHandles
{
public:
    explicit BoardHandles(const QString& folder);
    Database database;
    Table roster;
    Table log;
    Query lookup;
    SilentPrompter prompter;
    SystemClock clock;
    std::unique_ptr<StatusChanges> changes;
};

// The receptionist's status change of one person, away and away again (two commits each), as a
// benchmark's loop on the office in `folder`.
void measureStatusChangeAwayOnly(benchmark::State& state, const QString& folder, int person);

// A bare durable single-row SQLite commit in the folder (rollback journal, full sync), the
// yardstick of the status changes.
void measureBareDurableCommit(benchmark::State& state, const QString& folder);

// The resident memory of this process, in bytes.
long residentBytes();

QString personName(int index);
QString personLogin(int index);

} // namespace tarnbeck::bench
