#include "widgets/BoardColors.h"

#include <QDir>
#include <QSettings>

namespace tarnbeck {

namespace {

const QString section = QStringLiteral("Colors");

QColor readColor(const QSettings& settings, const QString& key, const QColor& current)
{
    const QVariant stored = settings.value(section + QLatin1Char('/') + key);
    bool ok = false;
    const qint32 value = stored.toString().trimmed().toInt(&ok);
    return ok ? BoardColors::fromStored(value) : current;
}

} // namespace

qint32 BoardColors::toStored(const QColor& color)
{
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

void BoardColors::write(const QString& settingsPath) const
{
    QDir().mkpath(QFileInfo(settingsPath).path());
    QSettings settings(settingsPath, QSettings::IniFormat);
    settings.setValue(section + QStringLiteral("/HighlightBrushColor"), QString::number(toStored(HighlightBrushColor)));
    settings.setValue(section + QStringLiteral("/HighlightBackGroundColor"),
                      QString::number(toStored(HighlightBackGroundColor)));
    settings.setValue(section + QStringLiteral("/HighlightFontColor"), QString::number(toStored(HighlightFontColor)));
}

} // namespace tarnbeck
