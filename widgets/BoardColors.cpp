/*
 * Keeps the three board colours in an INI file. read goes through QSettings key by key and keeps
 * the caller's colour wherever a value is missing or out of range. write instead rebuilds the file
 * text by hand: it drops the old Colors section, appends a fresh one, and commits the result
 * through QSaveFile. Each colour is stored as one integer with red in its lowest byte, through
 * toStored and fromStored.
 */
#include "widgets/BoardColors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

namespace tarnbeck {

namespace {

const QString section = QStringLiteral("Colors");

QColor readColor(const QSettings& settings, const QString& key, const QColor& current)
{
    // QSettings addresses a key of a section as "Colors/Key".
    const QVariant stored = settings.value(section + QLatin1Char('/') + key);
    bool ok = false;
    // toInt reads base 10, so "65535" gives 0x00FFFF, which fromStored turns into red 255, green
    // 255, blue 0.
    const qint32 value = stored.toString().trimmed().toInt(&ok);
    // A negative value, such as -1, or one above 0xFFFFFF keeps the current colour.
    return ok && value >= 0 && value <= 0xFFFFFF ? BoardColors::fromStored(value) : current;
}

// The file's lines with the section `name` (matched without case) taken out.
QStringList linesWithoutSection(const QString& path, const QString& name)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {};
    }
    QStringList kept;
    bool inSection = false;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        // Only header lines change the state, so lines before the first header are always kept.
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            inSection = trimmed.mid(1, trimmed.size() - 2).trimmed().compare(name, Qt::CaseInsensitive) == 0;
        }
        if (!inSection) {
            kept << line;
        }
    }
    // Trailing blank lines are dropped, so write adds exactly one blank line before the new
    // section.
    while (!kept.isEmpty() && kept.last().trimmed().isEmpty()) {
        kept.removeLast();
    }
    return kept;
}

} // namespace

qint32 BoardColors::toStored(const QColor& color)
{
    // For example, cyan (0, 255, 255) gives 255<<16 | 255<<8 | 0 = 16776960.
    return qint32((color.blue() << 16) | (color.green() << 8) | color.red());
}

QColor BoardColors::fromStored(qint32 value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

QString BoardColors::defaultSettingsPath()
{
    QString folder = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (folder.isEmpty()) {
        folder = QDir::home().filePath(QStringLiteral(".config"));
    }
    return QDir(folder).filePath(QStringLiteral("ScreenOptions.ini"));
}

BoardColors BoardColors::read(const QString& settingsPath, const BoardColors& current)
{
    const QSettings settings(settingsPath, QSettings::IniFormat);
    BoardColors colors;
    colors.HighlightBrushColor =
        readColor(settings, QStringLiteral("HighlightBrushColor"), current.HighlightBrushColor);
    colors.HighlightBackGroundColor =
        readColor(settings, QStringLiteral("HighlightBackGroundColor"), current.HighlightBackGroundColor);
    colors.HighlightFontColor = readColor(settings, QStringLiteral("HighlightFontColor"), current.HighlightFontColor);
    return colors;
}

bool BoardColors::write(const QString& settingsPath) const
{
    // A missing or unreadable file gives an empty list, and the section is then written alone with
    // no leading blank line.
    QStringList lines = linesWithoutSection(settingsPath, section);
    if (!lines.isEmpty()) {
        lines << QString();
    }
    lines << QLatin1Char('[') + section + QLatin1Char(']');
    lines << QStringLiteral("HighlightBrushColor=%1").arg(toStored(HighlightBrushColor));
    lines << QStringLiteral("HighlightBackGroundColor=%1").arg(toStored(HighlightBackGroundColor));
    lines << QStringLiteral("HighlightFontColor=%1").arg(toStored(HighlightFontColor));
    lines << QString();

    // mkpath creates the config folder when it is missing and also succeeds when the folder
    // already exists.
    if (!QDir().mkpath(QFileInfo(settingsPath).path())) {
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
    // before commit leaves the old file in place.
    QSaveFile file(settingsPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        return false;
    }
    // The final empty entry makes the joined text end with a newline.
    file.write(lines.join(QLatin1Char('\n')).toUtf8());
    return file.commit();
}

} // namespace tarnbeck
