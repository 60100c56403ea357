#pragma once

#include <QColor>
#include <QString>

namespace tarnbeck {

// The three board colours that each computer keeps for itself, in the settings file
// "ScreenOptions.ini" (section "Colors") of the user's config folder.
struct BoardColors
{
    QColor HighlightBrushColor = QColor(0, 255, 255);        // cells of people who are out
    QColor HighlightBackGroundColor = QColor(192, 192, 192); // cells of people who are in
    QColor HighlightFontColor = QColor(0, 0, 0);             // text of every cell

    // The stored colours over `current`: a missing file, section or key, or a value that is not a
    // colour, keeps the current colour.
    static BoardColors read(const QString& settingsPath, const BoardColors& current);
    // Replaces the file's "Colors" section (other sections are kept) in one step: a failure leaves
    // the file as it was. False when the file could not be written.
    bool write(const QString& settingsPath) const;

    // "ScreenOptions.ini" in $XDG_CONFIG_HOME, else ~/.config.
    static QString defaultSettingsPath();

    // A colour as the file stores it: a signed decimal of 0x00BBGGRR, and back.
    static qint32 toStored(const QColor& color);
    static QColor fromStored(qint32 value);
};

} // namespace tarnbeck
