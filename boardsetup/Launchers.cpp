#include "boardsetup/Launchers.h"

#include "engine/EngineError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace tarnbeck::Launchers {

namespace {

QString folderFromEnvironment(const char* variable, const QString& fallbackUnderHome, const QString& leaf)
{
    QString base = qEnvironmentVariable(variable);
    if (base.isEmpty()) {
        base = QDir::home().filePath(fallbackUnderHome);
    }
    return QDir(base).filePath(leaf);
}

// One launcher per office folder and program, so several offices can sit side by side.
QString entryFileName(const QString& program, const QString& officeFolder)
{
    const QByteArray key = QCryptographicHash::hash(officeFolder.toUtf8(), QCryptographicHash::Sha1).toHex().left(10);
    return QStringLiteral("tarnbeck-%1-%2.desktop").arg(program, QString::fromLatin1(key));
}

// Values of a desktop entry stand on one line: line breaks would start new keys.
QString oneLine(const QString& value)
{
    QString line = value;
    line.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    line.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    line.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    line.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    return line;
}

// The icon a launcher shows: the theme's name when the icon is installed where the desktop looks
// for icons (or not found at all), else the icon file of the build tree beside the programs.
QString iconFor(const QString& programFolder)
{
    const QString themeFile = QStringLiteral("icons/hicolor/scalable/apps/%1.svg").arg(IconName);
    const QFileInfo beside(QDir(programFolder).filePath(QStringLiteral("../share/") + themeFile));
    if (!beside.exists()) {
        return IconName;
    }
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        if (QFileInfo(QDir(data).filePath(themeFile)).canonicalFilePath() == beside.canonicalFilePath()) {
            return IconName;
        }
    }
    return beside.canonicalFilePath();
}

// One launcher: the program of the suite, started in the office folder.
struct Entry
{
    QString program;
    QString name;
    QString comment;
    QString extra; // further keys, each on its own line
};

QString writeEntry(const QString& folder, const QString& officeFolder, const QString& programFolder, const Entry& entry)
{
    if (!QDir().mkpath(folder)) {
        throw EngineError(QStringLiteral("Cannot make the folder %1").arg(folder));
    }
    QString path = QDir(folder).filePath(entryFileName(entry.program, officeFolder));
    const QString program = programPath(programFolder, entry.program);
    // The window class of a running program is its name, so StartupWMClass groups its windows with this launcher.
    // TryExec: once the program is removed, the desktop neither shows nor runs the entry.
    const QString text =
        QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\nName=%1\nComment=%2\nTryExec=%3\n"
                       "Exec=%4\nPath=%5\nIcon=%6\nStartupWMClass=%7\nTerminal=false\n%8")
            .arg(oneLine(entry.name), oneLine(entry.comment), oneLine(program), execLine(program),
                 oneLine(officeFolder), oneLine(iconFor(programFolder)), entry.program, entry.extra);
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw EngineError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    }
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    return path;
}

QString applicationsFolder()
{
    return folderFromEnvironment("XDG_DATA_HOME", QStringLiteral(".local/share"), QStringLiteral("applications"));
}

QString autostartFolder()
{
    return folderFromEnvironment("XDG_CONFIG_HOME", QStringLiteral(".config"), QStringLiteral("autostart"));
}

} // namespace

QString execLine(const QString& program)
{
    // The desktop looks the program up before it turns "%%" back into "%": such a path is started through env.
    return program.contains(QLatin1Char('%')) ? QStringLiteral("env ") + quotedForExec(program)
                                              : quotedForExec(program);
}

QString quotedForExec(const QString& path)
{
    QString quoted;
    for (const QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\')) {
            quoted += QLatin1Char('\\');
        }
        quoted += c;
    }
    // The desktop-entry reader unescapes backslashes once more before the Exec rules apply.
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    quoted.replace(QLatin1Char('%'), QLatin1String("%%"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString programPath(const QString& programFolder, const QString& program)
{
    for (const QString& candidate : {QDir(programFolder).filePath(program),
                                     QDir(programFolder).filePath(QStringLiteral("../%1/%1").arg(program))}) {
        if (QFileInfo(candidate).isExecutable()) {
            return QFileInfo(candidate).canonicalFilePath();
        }
    }
    return program;
}

QStringList writeDesktopLaunchers(const QString& officeFolder, const QString& programFolder)
{
    const QString applications = applicationsFolder();
    const QString office = QFileInfo(officeFolder).fileName();
    const QString categories = QStringLiteral("Categories=Office;\n");
    return {
        writeEntry(applications, officeFolder, programFolder,
                   {QStringLiteral("lobbyboard"), QStringLiteral("Tarnbeck Receptionist (%1)").arg(office),
                    QStringLiteral("The in/out board of the office in %1").arg(officeFolder), categories}),
        writeEntry(applications, officeFolder, programFolder,
                   {QStringLiteral("myboard"), QStringLiteral("Tarnbeck My Status (%1)").arg(office),
                    QStringLiteral("Your own in/out status in the office in %1").arg(officeFolder), categories}),
    };
}

QString writeAutostartEntry(const QString& officeFolder, const QString& programFolder)
{
    return writeEntry(
        autostartFolder(), officeFolder, programFolder,
        {QStringLiteral("boardnudge"), QStringLiteral("Tarnbeck Reminder (%1)").arg(QFileInfo(officeFolder).fileName()),
         QStringLiteral("Offers to check you back in at log-on"), QStringLiteral("X-GNOME-Autostart-enabled=true\n")});
}

QStringList removeLaunchers(const QString& officeFolder)
{
    QStringList removed;
    const QList<QPair<QString, QString>> entries{{applicationsFolder(), QStringLiteral("lobbyboard")},
                                                 {applicationsFolder(), QStringLiteral("myboard")},
                                                 {autostartFolder(), QStringLiteral("boardnudge")}};
    for (const auto& [folder, program] : entries) {
        QFile entry(QDir(folder).filePath(entryFileName(program, officeFolder)));
        if (!entry.exists()) {
            continue;
        }
        if (!entry.remove()) {
            throw EngineError(QStringLiteral("Cannot remove %1: %2").arg(entry.fileName(), entry.errorString()));
        }
        removed << entry.fileName();
    }
    return removed;
}

} // namespace tarnbeck::Launchers
