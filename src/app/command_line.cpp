#include "app/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "qtview/main_window.h"
#include "qtview/qt_conversions.h"

namespace pilotedit::app {

namespace {

void configure(QCommandLineParser& parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Change the pilot in a Starlancer save game."));
    // "-platform" is one option (Qt's), not the letters p, l, a, ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("FILE"),
        QStringLiteral("The save to open at start, as if chosen with Open File."),
        QStringLiteral("[FILE]"));
}

// Options that QGuiApplication and QApplication take out of the arguments
// themselves.
bool isQtOption(const QString& name)
{
    static const QStringList names = {
        QStringLiteral("platform"),     QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"), QStringLiteral("plugin"),
        QStringLiteral("qwindowgeometry"), QStringLiteral("geometry"),
        QStringLiteral("qwindowtitle"),  QStringLiteral("title"),
        QStringLiteral("qwindowicon"),   QStringLiteral("icon"),
        QStringLiteral("reverse"),       QStringLiteral("session"),
        QStringLiteral("display"),       QStringLiteral("name"),
        QStringLiteral("style"),         QStringLiteral("stylesheet"),
        QStringLiteral("widgetcount"),   QStringLiteral("nograb"),
        QStringLiteral("dograb"),        QStringLiteral("sync"),
        QStringLiteral("qmljsdebugger"), QStringLiteral("testability"),
    };
    return names.contains(name);
}

[[noreturn]] void refuse(const QString& message)
{
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", qPrintable(QCoreApplication::applicationName()),
                 qPrintable(message), qPrintable(QCoreApplication::applicationName()));
    std::exit(1);
}

void refuseExtraFiles(const QCommandLineParser& parser)
{
    if (parser.positionalArguments().size() > 1)
        refuse(QStringLiteral("only one FILE can be opened"));
}

} // namespace

void describeApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("pilotedit"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PILOTEDIT_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.pilotedit.pilotedit"));
}

void answerWithoutDisplay(int argc, char* argv[])
{
    // The usual start, with no arguments, asks for nothing.
    if (argc <= 1)
        return;
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    QCommandLineParser parser;
    configure(parser);
    if (parser.parse(arguments)) {
        const bool asksForText = parser.isSet(QStringLiteral("help"))
            || parser.isSet(QStringLiteral("help-all")) || parser.isSet(QStringLiteral("version"));
        if (!asksForText && parser.positionalArguments().size() <= 1)
            return;
    } else {
        // An unknown option may be one of Qt's, which only the application
        // object understands (and whose value then looks like a FILE here).
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty() && std::all_of(unknown.begin(), unknown.end(), isQtOption))
            return;
    }

    // Prints help, the version or the complaint, and ends the process.
    QCoreApplication application(argc, argv);
    parser.process(application);
    refuseExtraFiles(parser);
    std::exit(0);
}

QString fileArgument(const QStringList& arguments)
{
    if (arguments.size() <= 1)
        return {};
    QCommandLineParser parser;
    configure(parser);
    parser.process(arguments);
    refuseExtraFiles(parser);
    return parser.positionalArguments().value(0);
}

bool openCommandLineFile(qtview::MainWindow& window, const QString& file, int argc, char* argv[])
{
    // Qt decodes the arguments as text; a name that is not valid text
    // would lose its bytes. The argument as the shell passed it keeps them.
    files::Path path = qtview::pathFrom(file);
    for (int i = 1; i < argc; ++i) {
        if (QFile::decodeName(argv[i]) == file) {
            path = files::Path(argv[i]);
            break;
        }
    }
    return window.form().openNamedFile(path, "CommandLine");
}

} // namespace pilotedit::app
