/*
 * Names the application for Qt and the desktop, and holds back Qt's messages while the display
 * connection is made. holdDesktopStartMessages installs a handler that keeps every non-fatal
 * message; a fatal one prints one line through noDesktopLine and ends the process with status 1.
 * releaseDesktopStartMessages must follow a hold: it reinstalls the earlier handler and replays
 * what was kept as warnings.
 */
#include "app/window_start.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/window_entry.h"
#include "qtview/main_window.h"

namespace pilotedit::app {

namespace {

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
    // The earliest held message is taken as the cause; with none held, the fatal message itself
    // is.
    const QString cause = g_heldMessages.isEmpty() ? message : g_heldMessages.first();
    const std::string line =
        noDesktopLine("none could be opened (" + cause.simplified().toStdString() + ")");
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    (void)context;
    // _Exit ends the process at once, without atexit handlers or static destructors, which is why
    // stderr is flushed first.
    std::_Exit(1);
}

} // namespace

void describeApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("pilotedit"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PILOTEDIT_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.pilotedit.pilotedit"));
}

void holdDesktopStartMessages()
{
    g_heldMessages.clear();
    g_previousHandler = qInstallMessageHandler(holdStartMessage);
}

void releaseDesktopStartMessages()
{
    qInstallMessageHandler(g_previousHandler);
    // The earlier handler is back before the replay, so each qWarning reaches it and is not held
    // again.
    const QStringList held = g_heldMessages;
    g_heldMessages.clear();
    for (const QString& message : held)
        qWarning().noquote() << message;
}

bool openCommandLineFile(qtview::MainWindow& window, const files::Path& file)
{
    return window.form().openNamedFile(file, "CommandLine");
}

} // namespace pilotedit::app
