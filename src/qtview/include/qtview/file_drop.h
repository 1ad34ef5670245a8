#pragma once

#include <QObject>

#include <optional>

#include "files/path.h"

class QMimeData;

namespace pilotedit::qtview {

class MainWindow;

// Lets the player drop one save file anywhere on the window: it opens
// exactly as if it had been chosen in the open dialog. Other files (several,
// a folder, a remote one) are refused anywhere on the window; a drag of
// plain text is left alone, so the kills box still takes dropped text.
class FileDrop : public QObject
{
    Q_OBJECT
public:
    // Watches the window and every control of it that takes drops itself.
    explicit FileDrop(MainWindow* window);

    // The save a drag carries (form::droppedSave), or nothing.
    static std::optional<files::Path> droppedSave(const QMimeData* data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_OLEDragDrop(const files::Path& fileName);

    MainWindow* m_window;
};

} // namespace pilotedit::qtview
