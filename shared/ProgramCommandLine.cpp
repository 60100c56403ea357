/*
 * Parses a suite program's command line with QCommandLineParser before any application object
 * exists. The constructor names the application and registers --help and --version. For a windowed
 * program it also registers Qt's windowing options, so that parsing accepts them. `read` answers
 * help or version on standard output, or reports a parse mistake or a surplus argument through
 * `usageError`, which writes one line to standard error and yields 2. A result of nothing means
 * the caller goes on, perhaps calling `enterFolder` next.
 */
#include "shared/ProgramCommandLine.h"

#include "shared/Version.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

namespace tarnbeck {

namespace {

// The options that Qt's windowing reads from a command line, and whether each takes a value.
struct WindowingOption
{
    const char* name;
    bool takesValue;
};

// Registered only so that parsing does not reject them as unknown; Qt's application object reads
// them later from the same arguments.
constexpr WindowingOption WindowingOptions[] = {
    {"platform", true},    {"platformpluginpath", true}, {"platformtheme", true},
    {"plugin", true},      {"qmljsdebugger", true},      {"qwindowgeometry", true},
    {"qwindowicon", true}, {"qwindowtitle", true},       {"session", true},
    {"display", true},     {"geometry", true},           {"style", true},
    {"stylesheet", true},  {"reverse", false},           {"widgetcount", false},
};

void addWindowingOptions(QCommandLineParser& parser)
{
    for (const WindowingOption& windowing : WindowingOptions) {
        QCommandLineOption option(QString::fromLatin1(windowing.name));
        if (windowing.takesValue) {
            option.setValueName(QStringLiteral("VALUE"));
        }
        // Hidden so that the help lists only the program's own options.
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    // Qt's own options begin with one dash, so every word after one dash is one option.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
}

// The help, with the program's plain name on its usage line.
QString helpTextOf(const QCommandLineParser& parser, const QString& program)
{
    // The parser takes the usage line's program name from the running application's arguments.
    // When none exists yet, a short-lived one whose only argument is the plain program name
    // supplies it, and it ends on return.
    if (QCoreApplication::instance() != nullptr) {
        return parser.helpText();
    }
    QByteArray name = program.toLocal8Bit();
    int argc = 1;
    char* argv[] = {name.data(), nullptr};
    const QCoreApplication usageOnly(argc, argv);
    return parser.helpText();
}

} // namespace

ProgramCommandLine::ProgramCommandLine(const QString& program, const QString& description, Kind kind)
    : m_program(program),
      m_help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and end.")),
      m_version({QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("Show the version and end."))
{
    // Set before parsing so that help, version and everything later use this name and version.
    QCoreApplication::setApplicationName(program);
    QCoreApplication::setApplicationVersion(QString::fromLatin1(TarnbeckVersion));
    m_parser.setApplicationDescription(description);
    m_parser.addOption(m_help);
    m_parser.addOption(m_version);
    if (kind == Kind::Windowed) {
        addWindowingOptions(m_parser);
    }
}

std::optional<int> ProgramCommandLine::read(int argc, char* argv[], int mostArguments)
{
    QStringList arguments;
    // argv[0] is kept: the parser expects the program path first and leaves it out of the
    // positional arguments.
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    // Fails on an unknown option or a missing option value; help and version are checked only
    // after a successful parse.
    if (!m_parser.parse(arguments)) {
        return usageError(m_parser.errorText());
    }
    if (m_parser.isSet(m_help)) {
        QTextStream(stdout) << helpTextOf(m_parser, m_program);
        return 0;
    }
    if (m_parser.isSet(m_version)) {
        QTextStream(stdout) << m_program << ' ' << TarnbeckVersion << '\n';
        return 0;
    }
    // Everything past the allowed count is surplus: with mostArguments 1 and positional arguments
    // "a b", "b" is reported.
    const QStringList extra = m_parser.positionalArguments().mid(mostArguments);
    if (!extra.isEmpty()) {
        return usageError(QStringLiteral("unexpected argument '%1'").arg(extra.first()));
    }
    return std::nullopt;
}

namespace {

// Why `path` cannot be used as a folder; empty when it can.
QString notAFolder(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        return QStringLiteral("the folder '%1' does not exist").arg(path);
    }
    if (!info.isDir()) {
        return QStringLiteral("'%1' is not a folder").arg(path);
    }
    return {};
}

} // namespace

std::optional<int> ProgramCommandLine::enterFolder(const QString& folder) const
{
    if (const QString why = notAFolder(folder); !why.isEmpty()) {
        return usageError(why);
    }
    // Checked apart from notAFolder: a path that exists and is a folder may still fail to be
    // entered.
    if (!QDir::setCurrent(folder)) {
        return usageError(QStringLiteral("cannot enter the folder '%1'").arg(folder));
    }
    return std::nullopt;
}

int ProgramCommandLine::usageError(const QString& text) const
{
    QString line = text.simplified();
    // The trailing full stop is dropped so that the bracket follows the text: "Unknown option
    // 'x'." becomes "prog: Unknown option 'x' (see prog --help).".
    if (line.endsWith(QLatin1Char('.'))) {
        line.chop(1);
    }
    QTextStream(stderr) << m_program << ": " << line << " (see " << m_program << " --help).\n";
    return 2;
}

} // namespace tarnbeck
