/*
 * Builds the people-facing advice texts from two build-time strings, the maker's web address and
 * the support e-mail address, and falls back to a manual page or "your computer person" when
 * either is empty. makerAddress strips closing slashes so that repairPage can append "/repair".
 * hasMakerAddress, helpAddress, repairPage and repairAdvice all rest on it, while supportContact
 * and ifErrorPersists rest on supportEmail. officeRefusal chooses between a server's own message
 * and the caller's folder text.
 */
#include "shared/BoardTexts.h"

#include "engine/EngineError.h"
#include "shared/Version.h"

namespace tarnbeck::board {

namespace {

QString supportEmail()
{
    return QString::fromUtf8(TarnbeckSupportEmail);
}

} // namespace

bool hasMakerAddress()
{
    return !makerAddress().isEmpty();
}

QString makerAddress()
{
    QString address = QString::fromUtf8(TarnbeckMakerAddress);
    // Every closing slash goes, so an address ending in "//" loses both, and "/repair" is never
    // added after a second slash.
    while (address.endsWith(QLatin1Char('/'))) {
        address.chop(1);
    }
    return address;
}

QString helpAddress(const QString& localPage)
{
    const QString address = makerAddress();
    return address.isEmpty() ? localPage : address;
}

QString repairPage()
{
    const QString address = makerAddress();
    // With no address, the manual page's command stands in for the web page.
    return address.isEmpty() ? QStringLiteral("man boardmend") : address + QStringLiteral("/repair");
}

QString supportContact()
{
    const QString email = supportEmail();
    return email.isEmpty() ? QStringLiteral("your computer person") : email;
}

QString ifErrorPersists()
{
    const QString email = supportEmail();
    if (email.isEmpty()) {
        return QStringLiteral("If error persists run  \"boardsetup --check\"  on the in/out folder as this user\r"
                              "(see  \"man boardsetup\") !");
    }
    return QStringLiteral("If error persists contact \"") + email + QStringLiteral("\" !");
}

QString notAnOfficeFolder(const QString& folder, const QString& startIn)
{
    // %1 is filled in before startIn is added, so a percent sign in startIn is never read as a
    // placeholder.
    return QStringLiteral("The folder \"%1\" is not an office folder: it holds no \"InOut.dat\".\r\rStart the "
                          "program from its launcher in your menu, or in the office folder:\r\r")
               .arg(folder) +
           startIn + QStringLiteral("\r\rA new office folder is made with   boardsetup FOLDER");
}

QString officeRefusal(const std::exception& error, const QString& folderText)
{
    // The cast yields null for any exception that is not an EngineError, and that case falls to
    // folderText.
    const auto* engineError = dynamic_cast<const EngineError*>(&error);
    // Only these two kinds pass the engine's message through. Every other kind, even of an
    // EngineError, gets folderText.
    const bool fromServer = engineError != nullptr && (engineError->kind() == EngineError::Kind::ServerUnreachable ||
                                                       engineError->kind() == EngineError::Kind::ServerRefused);
    return fromServer ? engineError->message() : folderText;
}

QString repairAdvice()
{
    // Both branches indent the page by 26 blanks and end with a blank, a carriage return and a
    // blank. Only the sentence before the page differs.
    if (!hasMakerAddress()) {
        return QStringLiteral("If error persists please have your computer person follow the repair steps "
                              "\rin the manual page:\r\r") +
               QString(26, QLatin1Char(' ')) + repairPage() + QStringLiteral(" \r ");
    }
    return QStringLiteral("If error persists please have your computer person download our unique repair / update file "
                          "\rby visiting:\r\r") +
           QString(26, QLatin1Char(' ')) + repairPage() + QStringLiteral(" \r ");
}

} // namespace tarnbeck::board
