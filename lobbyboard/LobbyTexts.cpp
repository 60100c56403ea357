/*
 * Builds the receptionist board's texts that take a value, or that add a shared board text to the
 * board's own wording.
 */
#include "lobbyboard/LobbyTexts.h"

#include "shared/BoardTexts.h"

namespace tarnbeck::lobby {

QString tableMissing(const QString& fileName)
{
    // %1 takes the file name, so tableMissing("InOut.dat") quotes that file in the sentence. Each
    // \r breaks a line in the message box.
    return QStringLiteral("While opening the \"receptionist\" program the file \"%1\" appears to be missing from your "
                          "in/out folder or has become corrupt!\r\rYour computer person will need to re-install the "
                          "program!")
        .arg(fileName);
}

QString notAnOfficeFolder(const QString& folder)
{
    // The second argument is this program's usage example, shown inside the shared wording: start
    // it from the office folder, or name the folder.
    return board::notAnOfficeFolder(folder,
                                    QStringLiteral("        cd OFFICE-FOLDER  &&  lobbyboard\r        lobbyboard "
                                                   "OFFICE-FOLDER"));
}

QString networkRefused()
{
    // The three checks end with the shared text about errors that persist.
    return QStringLiteral("The network is not allowing access to the database files!  Please have\r your computer "
                          "person or consultant check these 3 things:\r\r1. Users have FULL rights AND permissions to "
                          "the new in/out folder!\r2. This user's shortcut has both the \"Start In\" and \"Target\" "
                          "properties filled in!\r3. Make sure none of the files in the in/out folder are "
                          "\"Read-Only\"!\r\r") +
           board::ifErrorPersists();
}

QString removeNameQuestion(const QString& name)
{
    // Joined without arg(), so the name shows exactly as stored: "Mary Smith" gives "Completely
    // remove Mary Smith ?".
    return QStringLiteral("Completely remove ") + name + QStringLiteral(" ?");
}

QString removedElsewhere(const QString& name)
{
    // Only one %1, so the quoted name is the removed person's display name.
    return QStringLiteral("\"%1\" was removed from the board by another program meanwhile: what you typed for this "
                          "person was not stored.\r\rThe list now shows the names as they are stored.")
        .arg(name);
}

} // namespace tarnbeck::lobby
