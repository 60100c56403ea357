#include "widgets/ApplicationIdentity.h"

#include <QApplication>
#include <QDir>

namespace tarnbeck {

QIcon applicationIcon()
{
    // The resources hold the icon theme's size folders ("16x16", "32x32" …) as the build drew them.
    const QDir sizes(QStringLiteral(":/icons"));
    QIcon icon;
    for (const QString& size : sizes.entryList(QDir::Dirs)) {
        icon.addFile(sizes.filePath(size + QStringLiteral("/apps/tarnbeck.png")));
    }
    return icon;
}

void showAsSuiteProgram(const QString& program)
{
    QApplication::setWindowIcon(applicationIcon());
    QGuiApplication::setDesktopFileName(program);
}

} // namespace tarnbeck
