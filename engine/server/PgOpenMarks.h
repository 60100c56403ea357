#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <map>
#include <vector>

namespace tarnbeck {

class PgResult;

// The "table is open" marks of one connection: a shared session lock on the key of each table open
// here (PgKeys::openKey), taken without waiting, so that a session that holds the key in its own
// mode stops nobody (the table is then simply not marked). Marks are taken and let go with the
// connection's next statement, never in a round trip of their own; a connection made again takes
// every mark of a table still open once more.
class PgOpenMarks
{
public:
    // One more holder of the table's mark, or one fewer.
    void mark(quint32 table);
    void unmark(quint32 table);

    // The statement that brings the server's locks in line with the holders, or empty when they
    // are. Its answer (one column for each key asked) goes to answered(), or notAnswered() when the
    // server did not answer it.
    QByteArray pendingStatement();
    void answered(const PgResult& answer);
    void notAnswered();
    // The connection is gone, and its locks with it.
    void connectionLost();

    // Whether the server holds the table's mark for this connection.
    bool isHeld(quint32 table) const;
    // Whether any table is open here.
    bool anyOpen() const;

private:
    enum class OnServer
    {
        NotAsked,
        Held,
        Refused, // another session holds the key in its own mode
    };
    struct Mark
    {
        int holders = 0;
        OnServer onServer = OnServer::NotAsked;
    };
    struct Asked
    {
        quint32 table = 0;
        bool take = true;
    };
    void forgetUnheld();

    std::map<quint32, Mark> m_marks;
    std::vector<Asked> m_asked;
};

} // namespace tarnbeck
