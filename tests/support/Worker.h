#pragma once

#include <QProcess>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace tarnbeck::test {

// Another program on the same folder: the test worker started as a real process.
//   hold FOLDER TABLE...           opens the tables, says "ready", waits until killed or stdin closes
//   post FOLDER NAME FIELD VALUE   sets one field of a person's roster row
//   delete FOLDER NAME             removes a person's roster row
//   changes FOLDER NAME COUNT      changes the person away and back COUNT times, then says "done";
//                                  any box shown makes it fail
//   add FOLDER NAME LOGON STATUS   adds a roster row and, when the status is not "In", an open absence
//   stall FOLDER NAME FIELD VALUE  sets one field inside a write transaction, says "ready" and waits
//                                  (killed meanwhile, it leaves the table's journal behind)
//   holdwrite FOLDER TABLE         holds the table in a write transaction, says "ready" and waits
//                                  until its input closes: every other writer waits on it
//   reindex FOLDER TABLE INDEX     rebuilds a named index, its file included
//   isopen FOLDER TABLE            says "open" or "closed": whether any program has the table open
// A worker may also be another test program (see the constructor with `prepare`) that answers
// commands on its input (see `ask`).
class Worker
{
public:
    explicit Worker(const QStringList& arguments);
    // `prepare` may change the process (who runs it, which copy of the worker) before it starts.
    Worker(const QStringList& arguments, const std::function<void(QProcess&)>& prepare);
    ~Worker();

    // Waits for the line "ready"; false when the worker ended or timed out first.
    bool waitReady(int timeoutMs = 20000);
    // Sends one command line and returns the lines the worker answers up to its line "end"; none
    // when the worker ended or timed out first.
    std::optional<QStringList> ask(const QStringList& command, int timeoutMs = 20000);
    // Waits for the worker to end; its exit code, or -1 when it did not end normally in time.
    int finish(int timeoutMs = 60000);
    void kill();
    // Closes the worker's input: a holding worker closes its tables and ends normally.
    int end();
    QString errors();
    QString output();
    qint64 pid() const { return m_process->processId(); }

private:
    // Reads lines up to `last`; false when the worker ended or timed out first.
    bool readUntil(const QByteArray& last, QStringList* lines, int timeoutMs);

    std::unique_ptr<QProcess> m_process;
};

} // namespace tarnbeck::test
