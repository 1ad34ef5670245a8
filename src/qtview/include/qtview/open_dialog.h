#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

#include "form/layout.h"

class QFileDialog;
class QWidget;

namespace pilotedit::qtview {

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

// The open dialog's filters in Qt's form. Patterns follow the
// Windows rules the filter was written for: "*.*" matches every file, and
// letters match either case, so "*.iff" also shows PILOT.IFF. Qt shows
// only the description (see configureFileDialog), so the player sees the
// filter text as written.
QStringList qtNameFilters(const std::vector<form::FileFilter>& filters);

// Sets up Qt's own file dialog for a request.
void configureFileDialog(QFileDialog& dialog, const OpenRequest& request);

// Fits the widget dialog's detail columns (size, type, date) to the folder
// once it is listed, widening the dialog so that none is cut.
void fitDetailColumns(QFileDialog& dialog);

// The default chooser: Qt's file dialog, modal.
std::optional<QString> chooseWithFileDialog(const OpenRequest& request);

} // namespace pilotedit::qtview
