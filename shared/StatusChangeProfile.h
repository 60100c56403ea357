#pragma once

#include <QDate>
#include <QString>
#include <functional>

namespace tarnbeck {

// Where the status changes of the receptionist's board and of the individual program differ:
// their failure texts, the log-size warning, how "Gone For The Day" is recognised, whether a
// change-everyone command can hold back the "?" return time and the notes question, and whether
// blank log rows may be deleted.
struct StatusChangeProfile
{
    QString collectFailed;
    QString postNewFailed;
    bool repairAdviceAfterPostNewFailure = true;
    QString updateInOutFailed;
    QString checkInLogFailed;
    QString checkInRosterFailed;
    bool warnWhenLogIsLong = true;
    Qt::CaseSensitivity goneForTheDayCase = Qt::CaseSensitive;
    // False: every change away writes "?" as the return time and every check-in with notes asks
    // about them, whatever the bulk-change flag says.
    bool bulkChangeApplies = true;
    bool deletesBlankLogs = true;

    static StatusChangeProfile receptionist();
    static StatusChangeProfile individualUser();
};

// What the program around the status changes does at their moments.
struct StatusChangeHooks
{
    std::function<QString()> inTitle;                                      // the first event title
    std::function<void()> restoreNormalCursor = [] {};                     // on every failure path
    std::function<void()> afterRosterPostFailed = [] {};                   // the board switches its refresh back on
    std::function<void(const QDate&)> returnDateSet = [](const QDate&) {}; // the status screen shows it
};

// The log holds "too many" rows above this count.
inline constexpr int LogRowWarningLimit = 15000;

QString logTooLongWarning();

// A change of everyone that stopped at its first failure: how many of how many were changed, and
// why it stopped (a full disk is said as such; else `failure` is the failure's own text).
QString everyoneStopped(int changed, int total, bool diskFull, const QString& failure);

} // namespace tarnbeck
