#include "boardmend/MendTexts.h"
#include "boardmend/TfrmUpgrade.h"
#include "widgets/QtPrompter.h"
#include "widgets/StreamPrompter.h"

#include <QApplication>
#include <QDir>

using namespace tarnbeck;

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("boardmend"));
    // Unattended runs (the tests) have every box written to standard output and answered at once.
    QtPrompter boxes(nullptr, mend::WindowCaption);
    StreamPrompter stream;
    Prompter& prompter = qEnvironmentVariableIsSet("TARNBECK_UNATTENDED") ? static_cast<Prompter&>(stream) : boxes;
    TfrmUpgrade window(prompter, QDir::currentPath(), [] { QCoreApplication::exit(0); });
    window.show();
    return app.exec();
}
