#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QFileDialog;
class QWidget;

namespace pilotedit::platform {

// What the open dialog is asked to show.
struct OpenRequest
{
    QWidget* parent = nullptr;
    QStringList nameFilters; // in Qt's "Description (patterns)" form
    int selectedFilter = 0; // index into nameFilters
    QString startFolder; // empty: Qt's default
};

// Shows a modal open dialog: the chosen file's full path, or nothing when
// the user cancelled. Tests install their own in place of Qt's dialog.
using FileChooser = std::function<std::optional<QString>(const OpenRequest&)>;

// The open-file dialog component of the window. It keeps its settings and
// the file chosen last, like the classic common dialog: set it up, call
// ShowOpen, then read FileName and FileTitle.
class CommonDialog : public QObject
{
    Q_OBJECT
public:
    explicit CommonDialog(QObject* parent = nullptr);

    // When true, a cancelled ShowOpen raises 32755.
    void setCancelError(bool on) { m_cancelError = on; }
    // Qt's dialog has no read-only check box, so the one flag in use
    // (4: hide it) always holds; the value is kept for completeness.
    void setFlags(int flags) { m_flags = flags; }
    int flags() const { return m_flags; }
    // Descriptions and patterns in pairs, all separated by "|".
    void setFilter(const QString& filter) { m_filter = filter; }
    // 1-based number of the filter selected when the dialog opens.
    void setFilterIndex(int index) { m_filterIndex = index; }

    // Shows the dialog. A choice sets FileName and FileTitle; a cancel
    // leaves them and raises 32755 when CancelError is set.
    void ShowOpen();

    // Full path of the file chosen last ("" before the first choice).
    QString FileName() const { return m_fileName; }
    // That file's name without its folder.
    QString FileTitle() const { return m_fileTitle; }

    // Takes a path as if the user had chosen it in the dialog.
    void choose(const QString& fileName);

    // The request ShowOpen makes from the current settings.
    OpenRequest request() const;

    // Replaces Qt's file dialog; an empty function restores it.
    void setChooser(FileChooser chooser) { m_chooser = std::move(chooser); }

private:
    bool m_cancelError = false;
    int m_flags = 0;
    QString m_filter;
    int m_filterIndex = 1;
    QString m_fileName;
    QString m_fileTitle;
    FileChooser m_chooser;
};

// A "description|pattern|..." filter in Qt's form. Patterns follow the
// Windows rules the filter was written for: "*.*" matches every file, and
// letters match either case, so "*.iff" also shows PILOT.IFF. Qt shows
// only the description (see configureFileDialog), so the player sees the
// filter text as written.
QStringList qtNameFilters(const QString& filter);

// Sets up Qt's own file dialog for a request.
void configureFileDialog(QFileDialog& dialog, const OpenRequest& request);

// Fits the widget dialog's detail columns (size, type, date) to the folder
// once it is listed, widening the dialog so that none is cut.
void fitDetailColumns(QFileDialog& dialog);

// The default chooser: Qt's file dialog, modal.
std::optional<QString> chooseWithFileDialog(const OpenRequest& request);

} // namespace pilotedit::platform
