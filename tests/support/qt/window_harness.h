#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

#include "file_helpers.h"
#include "qtview/main_window.h"
#include "qtview/open_dialog.h"
#include "save_fixture.h"

class QLabel;
class QMimeData;

namespace pilotedit::qtview {
class ComboList;
class OptionButton;
class TextBox;
} // namespace pilotedit::qtview

// The Qt window on the offscreen desktop with its dialog and its end
// replaced: the dialog answers with the next queued path (nothing means
// Cancel), and closing records the status instead of leaving the event
// loop. Checks report the line of the test that called them.
class WindowHarness
{
public:
    WindowHarness();
    ~WindowHarness();

    template <typename T = QWidget>
    T* control(const char* name) const
    {
        return window->findChild<T*>(QLatin1String(name));
    }
    pilotedit::qtview::ComboList* list(const char* name) const;
    pilotedit::qtview::TextBox* kills() const;
    pilotedit::qtview::OptionButton* option(const char* name) const;
    QString fileLabel() const;
    bool maxShown() const;
    int imageByte(int distance) const;
    QByteArray imageBytes() const;
    // The file label's tooltip as the player reads it.
    QString fileToolTip() const;

    // Writes a save into the harness's folder; false when that fails (the
    // caller checks it, so a failure points at the test's line).
    [[nodiscard]] bool writeSave(const QString& name, const std::vector<std::uint8_t>& bytes,
                                 QString* path);

    // "Open File", answered in the dialog with the path (or Cancel).
    void open(const std::optional<QString>& path);
    // A fixture save written and opened; empty when it could not be written.
    [[nodiscard]] QString openFixture(const PilotFields& fields = {},
                                      const QString& name = QStringLiteral("save.iff"));

    // A user edit of the kills text, as a paste replacing it would make.
    void editKills(const QString& text);

    // Shows the window and waits until it is active.
    [[nodiscard]] bool showActive();

    // A drag from a file manager that ends over `target` (its centre; the
    // background's bare corner), delivered the way the platform does: to
    // the window, which hands it to the control that takes drops there.
    // Returns whether the drag was taken.
    bool drop(QWidget* target, const QMimeData& data);

    QTemporaryDir dir;
    std::unique_ptr<pilotedit::qtview::MainWindow> window;
    QList<std::optional<QString>> answers;
    QList<pilotedit::qtview::OpenRequest> requests;
    std::optional<int> endStatus;
};
