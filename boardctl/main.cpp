// boardctl: the office's in/out board from the command line, for scripts and administrators.

#include "boardctl/CtlCommandLine.h"
#include "shared/Clock.h"
#include "shared/Version.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <exception>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("boardctl"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(tarnbeck::TarnbeckVersion));
    QTextStream out(stdout);
    QTextStream err(stderr);
    try {
        tarnbeck::SystemClock clock;
        return tarnbeck::ctl::run(QCoreApplication::arguments(), out, err, clock);
    } catch (const std::exception& error) {
        err << "boardctl: " << QString::fromUtf8(error.what()).simplified() << Qt::endl;
        return 1;
    }
}
