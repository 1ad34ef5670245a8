#include <QApplication>
#include <QIcon>
#include <QPixmapCache>

#include <fontconfig/fontconfig.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <string>
#include <system_error>
#include <thread>

#include "app/window_entry.h"
#include "app/window_start.h"
#include "qtview/main_window.h"
#include "qtview/desktop_report.h"
#include "qtview/first_frame.h"
#include "qtview/desktop_look.h"

// The window, opened by pilotedit once the command line asks for it.
extern "C" __attribute__((visibility("default"))) int pilotedit_window_main(int argc, char* argv[],
                                                                          const char* file)
{
    // The entry's type is the one the program looks for.
    [[maybe_unused]] constexpr pilotedit::app::WindowEntry entry = pilotedit_window_main;
    pilotedit::app::describeApplication();

#if defined(__GLIBC__)
    // A second thread would get a malloc arena of its own, whose pages
    // stay resident beside the main heap's; one arena does for a dialog.
    mallopt(M_ARENA_MAX, 1);
#endif
    // Reading the font configuration takes longer than anything else before
    // the window shows, and needs nothing from Qt: it runs on a second core
    // while Qt connects to the display, and Qt finds it loaded.
    std::thread fontConfiguration;
    try {
        fontConfiguration = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to be had: Qt reads the configuration itself.
    }
    pilotedit::app::holdDesktopStartMessages();
    QApplication app(argc, argv);
    pilotedit::app::releaseDesktopStartMessages();
    if (fontConfiguration.joinable())
        fontConfiguration.join();
    // The style keeps a picture of each control it draws, for repaints this
    // small window does not need to be faster; they would only hold memory.
    QPixmapCache::setCacheLimit(0);
    pilotedit::qtview::installDesktopErrorReport();
    // The look before the window: a window made first would load the
    // default font as well as the dialog font.
    pilotedit::qtview::applyDesktopLook();

    pilotedit::qtview::MainWindow window;
    QApplication::setWindowIcon(window.windowIcon());
    window.show();
    window.activateWindow();
    // Opened once the window is on screen, so that a refusal's box comes
    // after it and above it, with the keyboard.
    if (file) {
        const std::string name(file);
        const pilotedit::files::Path path(name);
        pilotedit::qtview::afterFirstFrame(&window, [&window, path] {
            pilotedit::app::openCommandLineFile(window, path);
        });
    }
    return QApplication::exec();
}
