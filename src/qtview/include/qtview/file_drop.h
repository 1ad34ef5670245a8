#pragma once

#include <QObject>
#include <QString>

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

    // The one local file (not a folder) a drag carries, or "".
    static QString droppedFile(const QMimeData* data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_OLEDragDrop(const QString& fileName);

    MainWindow* m_window;
};

} // namespace pilotedit::qtview
