#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace tarnbeck::bench {

class LinkOffice;

// A program run as a whole process in an office's folder, with the office's environment, whose
// round trips are counted from the lines it logs under tarnbeck.server.roundtrip: one for each
// connection made and one for each exchange with the server.
class CountedProcess
{
public:
    CountedProcess(const QString& program, const QStringList& arguments, const LinkOffice& office);
    // Waits for the process to end.
    ~CountedProcess();
    CountedProcess(const CountedProcess&) = delete;
    CountedProcess& operator=(const CountedProcess&) = delete;

    // The round trips it made until it ended, successfully; throws std::runtime_error otherwise.
    quint64 roundTripsToTheEnd();
    // The round trips it made until it logged the line `line` (later ones are not counted); throws
    // std::runtime_error when it ended without that line.
    quint64 roundTripsUntil(const QString& line);

private:
    // Reads its log until `line`, or to its end when `line` is empty.
    quint64 countUntil(const QString& line);
    [[noreturn]] void failed(const QString& why);

    QProcess m_process;
    QByteArray m_log; // what it logged besides the round trips, for its failure
};

} // namespace tarnbeck::bench
