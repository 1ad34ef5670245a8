#include "qtview/first_frame.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace pilotedit::qtview {

namespace {

// Waits for the window's first paint. Qt flushes what it painted to the
// display before it returns to the event loop, so the action, posted from
// the paint, runs after the frame is out.
class FirstPaint : public QObject
{
public:
    FirstPaint(QWidget* window, std::function<void()> action)
        : QObject(window)
        , m_window(window)
        , m_action(std::move(action))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Paint) {
            m_window->removeEventFilter(this);
            QTimer::singleShot(0, m_window, std::move(m_action));
            deleteLater();
        }
        return false;
    }

private:
    QWidget* m_window;
    std::function<void()> m_action;
};

} // namespace

void afterFirstFrame(QWidget* window, std::function<void()> action)
{
    // Qt paints a window while it handles the event that exposes it: a
    // window exposed now has drawn its first frame.
    const QWindow* handle = window->windowHandle();
    if (window->isVisible() && handle != nullptr && handle->isExposed())
        QTimer::singleShot(0, window, std::move(action));
    else
        new FirstPaint(window, std::move(action));
}

} // namespace pilotedit::qtview
