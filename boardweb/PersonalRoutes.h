#pragma once

#include <QHttpServerResponder>

class QHttpServerRequest;

namespace tarnbeck {
class Clock;
}

namespace tarnbeck::web {

class WebAccess;

// What a person does with their link: signs in (/signin), sees and changes their own row from
// their phone (/me, /api/me), signs out (/signout), or lets a program change it (/api/status with
// the secret as a bearer token). A change never reaches another person's row: the row is the one
// whose log-on name the link belongs to, whatever the request says.
class PersonalRoutes
{
public:
    PersonalRoutes(QString folder, WebAccess& access, const Clock& clock)
        : m_folder(std::move(folder)), m_access(access), m_clock(clock)
    {}

    // False when the request is for none of them.
    bool handle(const QHttpServerRequest& request, QHttpServerResponder& responder);

private:
    void signIn(const QHttpServerRequest& request, QHttpServerResponder& responder);
    void signOut(const QHttpServerRequest& request, QHttpServerResponder& responder);
    void showOwnRow(const QHttpServerRequest& request, QHttpServerResponder& responder);
    void changeOwnRow(const QHttpServerRequest& request, QHttpServerResponder& responder, bool fromProgram);
    // Answers the change of the caller's row (their own, always: found by their log-on name) from a JSON body.
    void change(const QString& logon, const QByteArray& body, bool statusRequired, QHttpServerResponder& responder);

    QString m_folder;
    WebAccess& m_access;
    const Clock& m_clock;
};

} // namespace tarnbeck::web
