/*
 * Builds the individual user's program texts that take a value, through QString::arg or
 * concatenation; \r separates their lines, as in the fixed texts of the header.
 */
#include "myboard/MyTexts.h"

#include "shared/BoardTexts.h"

namespace tarnbeck::my {

QString alreadyRunningHelp(const QString& keys)
{
    // %1 takes the key names, StatusWindowKeys or BoardWindowKeys, chosen by which window was
    // found.
    return QStringLiteral("If the program does not appear please do the following (write this down):\r\r1. Click the "
                          "\"Ok\" button to clear this message\r\r2. On your keyboard press these 3 keys (together): "
                          "%1\r\r3. Click the  \"Task Manager\"  button\r\r4. Click the  \"Processes\"  tab\r\r5. If "
                          "you see  \"Myboard.exe\"  in the list click on it, then click the  \"End Task\"  "
                          "button.\r\rThis will clear it from memory and you will be able to re-open your program!")
        .arg(keys);
}

QString tableMissing(const QString& fileName)
{
    return QStringLiteral("In the \"individual user\" program, the file \"%1\" is missing from your in/out folder or "
                          "has become corrupt!\r\rYour computer person will need to re-install the program!")
        .arg(fileName);
}

QString notAnOfficeFolder(const QString& folder)
{
    // The shared folder text receives this program's example commands for starting inside an
    // office folder.
    return board::notAnOfficeFolder(folder, QStringLiteral("        cd OFFICE-FOLDER  &&  myboard\r        myboard "
                                                           "--folder OFFICE-FOLDER"));
}

QString networkRefused()
{
    // Ends with the shared board::ifErrorPersists text.
    return QStringLiteral("In the \"individual user\" program, the network is not allowing access to the database "
                          "files!  Please have\r your computer person or consultant check these 3 things:\r\r1. "
                          "Individuals have FULL rights AND permissions to ALL of the files in the in/out program "
                          "folder!\r2. This user's shortcut has both the \"Start In\" and \"Target\" properties filled "
                          "in!\r3. Make sure none of the files in the in/out program folder are \"Read-Only\"!\r\r") +
           board::ifErrorPersists();
}

QString cannotFind(const QString& login)
{
    // Example: login "msmith" yields "…Please make sure  " msmith "  has been added to the
    // receptionist's program !", the login padded inside the quotes by one space on each side.
    return QStringLiteral("Cannot find this individual's name yet !\r\rPlease make sure") + QStringLiteral("  \" ") +
           login + QStringLiteral(" \"  ") + QStringLiteral("has been added to the") + QLatin1Char(' ') +
           QStringLiteral("receptionist's program !");
}

} // namespace tarnbeck::my
