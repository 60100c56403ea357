#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <optional>

namespace tarnbeck {

// The command line of a program of the suite, read before any window or table is opened (so that
// --help and --version need no display). --help and --version are answered on standard output; a
// mistake is one line on standard error that points at --help, and the program ends with status 2.
class ProgramCommandLine
{
public:
    // A windowed program also takes the options of Qt's windowing (-style, -session …), which
    // its application object consumes later; they are not listed in the help.
    enum class Kind
    {
        Console,
        Windowed
    };

    // Names the application (and its version) for everything that follows.
    ProgramCommandLine(const QString& program, const QString& description, Kind kind);

    // For adding the program's own options and arguments before `read`.
    QCommandLineParser& parser() { return m_parser; }
    const QCommandLineParser& parser() const { return m_parser; }

    // Reads the arguments, of which the program takes at most `mostArguments` that are no option.
    // The exit status when the program ends here: 0 after --help or --version, 2 after a mistake.
    // Nothing when the program goes on to run.
    std::optional<int> read(int argc, char* argv[], int mostArguments = 0);

    // A mistake that the program itself finds in its arguments: writes the one-line error; 2.
    int usageError(const QString& text) const;

    // Makes `folder` the working folder, as a launcher's start-in folder does. A path that is no
    // folder, or one that cannot be entered, is a mistake: the exit status 2. Nothing when entered.
    std::optional<int> enterFolder(const QString& folder) const;

private:
    QString m_program;
    QCommandLineParser m_parser;
    QCommandLineOption m_help;
    QCommandLineOption m_version;
};

} // namespace tarnbeck
