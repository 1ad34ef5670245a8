#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>

#include "form/form_host.h"
#include "form/pilot_form.h"
#include "qtview/open_dialog.h"

namespace pilotedit::qtview {

class FormWidget;

// The editor's window on a Linux desktop: Qt widgets built from the layout
// table over the toolkit-free form, which owns all state and runs every
// handler. This class adds what only a desktop has: the frame, the drag by
// the background, the open dialog, centring, and staying off the task bar.
class MainWindow : public QWidget, private form::FormHost
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    form::PilotForm& form() { return m_form; }
    const form::PilotForm& form() const { return m_form; }

    // Opens a save exactly as choosing it in the open dialog does. True
    // when the save is on screen; false when an error was reported.
    bool openSaveFile(const QString& fileName);

    // How closing the window ends the program; the status is 0. The
    // default leaves the application's event loop with that status.
    void setEndProgram(std::function<void(int status)> endProgram);

    // Replaces Qt's file dialog (tests); an empty function restores it.
    void setFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What the form asks of its window.
    std::optional<files::Path> chooseFileToOpen(const form::OpenRequest& request) override;
    void showControl(form::ControlId id) override;
    void closeWindow() override;

    void createControls();
    QWidget* createControl(const form::ControlLayout& entry);
    QWidget* widget(form::ControlId id) const { return m_widgets[static_cast<std::size_t>(id)]; }

    form::PilotForm m_form;
    std::function<void(int)> m_endProgram;
    FileChooser m_chooser;
    bool m_placed = false;
    bool m_dragging = false;
    QPoint m_dragOffset;

    QWidget* m_client = nullptr;
    std::array<QWidget*, form::kControlCount> m_widgets{};
    // The widgets over the form's controls with state; null for the others.
    std::array<FormWidget*, form::kControlCount> m_formWidgets{};
};

} // namespace pilotedit::qtview
