#include "qtview/file_drop.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "qtview/first_frame.h"
#include "qtview/main_window.h"
#include "qtview/qt_conversions.h"
#include "qtview/window_manager.h"

namespace pilotedit::qtview {

FileDrop::FileDrop(MainWindow* window)
    : QObject(window)
    , m_window(window)
{
    window->setAcceptDrops(true);
    window->installEventFilter(this);
    // A control that takes drops of its own (the kills box takes text)
    // would otherwise keep a file dropped on it from the window.
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (control->acceptDrops())
            control->installEventFilter(this);
    }
}

std::optional<files::Path> FileDrop::droppedSave(const QMimeData* data)
{
    if (data == nullptr || !data->hasUrls())
        return std::nullopt;
    // Something that is no local file has no name here: an empty one.
    std::vector<files::Path> names;
    for (const QUrl& url : data->urls())
        names.push_back(url.isLocalFile() ? pathFrom(url.toLocalFile()) : files::Path());
    return form::droppedSave(names);
}

bool FileDrop::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!drag->mimeData()->hasUrls())
            break;
        // Files that are not one save are refused here, so that the kills
        // box does not take their names as text either.
        if (!droppedSave(drag->mimeData()))
            drag->ignore();
        else
            drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!drop->mimeData()->hasUrls())
            break;
        const std::optional<files::Path> fileName = droppedSave(drop->mimeData());
        if (!fileName) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        // Opened once the drop is over, so that the program the file came
        // from is not kept waiting while the save opens (or an error box
        // is up), and never before the window's first frame.
        afterFirstFrame(m_window, [this, name = *fileName] { Form_OLEDragDrop(name); });
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void FileDrop::Form_OLEDragDrop(const files::Path& fileName)
{
    m_window->form().Form_OLEDragDrop(fileName);
    // The drop left the focus with the program the file came from; the
    // player goes on in this window.
    returnFocusTo(m_window);
}

} // namespace pilotedit::qtview
