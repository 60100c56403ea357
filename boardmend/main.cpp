#include "boardmend/MendTexts.h"
#include "boardmend/TfrmUpgrade.h"
#include "widgets/ProgramGuard.h"
#include "widgets/ProgramPrompter.h"

#include <QApplication>
#include <QDir>

using namespace tarnbeck;

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("boardmend"));
    const std::unique_ptr<Prompter> boxes = makeProgramPrompter(mend::WindowCaption);
    Prompter& prompter = *boxes;
    return runShowingEscapedErrors(prompter, [&] {
        TfrmUpgrade window(prompter, QDir::currentPath(), [] { QCoreApplication::exit(0); });
        window.show();
        return QApplication::exec();
    });
}
