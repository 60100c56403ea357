// boardctl: the office's in/out board from the command line, for scripts and administrators.

#include "boardctl/CtlCommandLine.h"
#include "shared/Clock.h"
#include "shared/Version.h"

#include <QCoreApplication>
#include <QTextStream>
#include <csignal>
#include <cstdio>
#include <exception>

int main(int argc, char* argv[])
{
    // A reader that goes away early (boardctl log | head) ends the output, not the program by a signal.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("boardctl"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(tarnbeck::TarnbeckVersion));
    QTextStream out(stdout);
    QTextStream err(stderr);
    try {
        tarnbeck::SystemClock clock;
        const int status = tarnbeck::ctl::run(QCoreApplication::arguments(), out, err, clock);
        out.flush();
        return out.status() == QTextStream::Ok ? status : 1; // the output did not all arrive
    } catch (const std::exception& error) {
        err << "boardctl: " << QString::fromUtf8(error.what()).simplified() << Qt::endl;
        return 1;
    }
}
