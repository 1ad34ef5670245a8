/*
 * Reads the window's command line on the Qt side. holdDesktopStartMessages installs a handler that
 * collects Qt's messages in g_heldMessages and turns a fatal one into a single line and status 1;
 * releaseDesktopStartMessages restores the earlier handler and replays them, so the two must
 * bracket the QApplication's construction. fileArgument, run after that, parses with configure's
 * options and exits on usage errors; openCommandLineFile then opens the file through the form.
 */
#include "app/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "cli/run.h"

#include "qtview/main_window.h"
#include "qtview/qt_conversions.h"

namespace pilotedit::app {

namespace {

// Help, version and at most one positional FILE, so any other option is an error when process()
// runs.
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
// themselves, and whether a value follows.
const std::vector<cli::ToolkitOption>& qtOptions()
{
    // Each pair is an option name and whether a value follows it; the table goes to
    // cli::answerWithoutWindow along with the arguments.
    static const std::vector<cli::ToolkitOption> options = {
        {"platform", true},      {"platformpluginpath", true}, {"platformtheme", true},
        {"plugin", true},        {"qwindowgeometry", true},    {"geometry", true},
        {"qwindowtitle", true},  {"title", true},              {"qwindowicon", true},
        {"icon", true},          {"reverse", false},           {"session", true},
        {"display", true},       {"name", true},               {"style", true},
        {"stylesheet", true},    {"widgetcount", false},       {"nograb", false},
        {"dograb", false},       {"sync", false},              {"qmljsdebugger", true},
        {"testability", false},
    };
    return options;
}

// Prints the program name, the message and a hint to run --help on standard error, then exits with
// status 2.
[[noreturn]] void refuse(const QString& message)
{
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", qPrintable(QCoreApplication::applicationName()),
                 qPrintable(message), qPrintable(QCoreApplication::applicationName()));
    std::exit(2);
}

class StandardStreams : public cli::Console
{
public:
    void out(std::string_view text) override { write(stdout, text); }
    void err(std::string_view text) override { write(stderr, text); }

private:
    // Each write is flushed at once, so standard output and error keep their order when both go to
    // one terminal.
    static void write(std::FILE* stream, std::string_view text)
    {
        std::fwrite(text.data(), 1, text.size(), stream);
        std::fflush(stream);
    }
};

std::optional<std::string> environmentVariable(const char* name)
{
    if (const char* value = std::getenv(name))
        return std::string(value);
    return std::nullopt;
}

// What Qt says while it connects to the display, held back: shown as it
// comes once the connection stands, or folded into one line if it fails.
QtMessageHandler g_previousHandler = nullptr;
QStringList g_heldMessages;

void holdStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg) {
        g_heldMessages << message;
        return;
    }
    // The first held message is given as the cause when there is one, else the fatal message
    // itself; simplified() folds line breaks and runs of spaces so it fits on one line.
    const QString cause = g_heldMessages.isEmpty() ? message : g_heldMessages.first();
    std::fprintf(stderr,
                 "pilotedit: the window needs a desktop, and none could be opened (%s); --show, "
                 "--set and --restore work without one\n",
                 qPrintable(cause.simplified()));
    std::fflush(stderr);
    (void)context;
    // _Exit ends at once with status 1, running no atexit handlers or static destructors.
    std::_Exit(1);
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

std::optional<int> answerWithoutWindow(int argc, char* argv[])
{
    StandardStreams streams;
    return cli::answerWithoutWindow(cli::argumentsOf(argc, argv), streams, qtOptions(),
                                    environmentVariable);
}

void holdDesktopStartMessages()
{
    // Cleared first so a second hold starts empty; the handler it replaces is kept for the
    // release.
    g_heldMessages.clear();
    g_previousHandler = qInstallMessageHandler(holdStartMessage);
}

void releaseDesktopStartMessages()
{
    // The previous handler goes back before the replay, so the replayed messages reach it instead
    // of being held again; every held message is replayed as a warning, whatever its original
    // type.
    qInstallMessageHandler(g_previousHandler);
    const QStringList held = g_heldMessages;
    g_heldMessages.clear();
    for (const QString& message : held)
        qWarning().noquote() << message;
}

QString fileArgument(const QStringList& arguments)
{
    if (arguments.size() <= 1)
        return {};
    QCommandLineParser parser;
    configure(parser);
    // process() prints help or version and exits, and exits with an error on an unknown option.
    parser.process(arguments);
    refuseExtraFiles(parser);
    return parser.positionalArguments().value(0);
}

bool openCommandLineFile(qtview::MainWindow& window, const QString& file, int argc, char* argv[])
{
    // Qt decodes the arguments as text; a name that is not valid text
    // would lose its bytes. The argument as the shell passed it keeps them.
    files::Path path = qtview::pathFrom(file);
    // The first argument that decodes to the same text wins; with argc 0, the default, the decoded
    // name is used as it is.
    for (int i = 1; i < argc; ++i) {
        if (QFile::decodeName(argv[i]) == file) {
            path = files::Path(argv[i]);
            break;
        }
    }
    return window.form().openNamedFile(path, "CommandLine");
}

} // namespace pilotedit::app
