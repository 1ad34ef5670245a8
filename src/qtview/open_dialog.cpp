#include "qtview/open_dialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QListView>
#include <QScreen>
#include <QStyle>
#include <QTreeView>
#include <QWidget>

#include "qtview/qt_conversions.h"
#include "qtview/window_manager.h"

#include <algorithm>

namespace pilotedit::qtview {
namespace {

QString qtPattern(const QString& pattern)
{
    if (pattern == QLatin1String("*.*"))
        return QStringLiteral("*");
    QString out;
    for (const QChar c : pattern) {
        if (c.isLetter() && c.toLower() != c.toUpper())
            out += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
        else
            out += c;
    }
    return out;
}

} // namespace

QStringList qtNameFilters(const std::vector<form::FileFilter>& filters)
{
    QStringList out;
    for (const form::FileFilter& filter : filters) {
        QStringList patterns;
        for (const std::string& pattern : filter.patterns)
            patterns << qtPattern(qtText(pattern));
        out << qtText(filter.description) + QStringLiteral(" (") + patterns.join(QLatin1Char(' '))
                + QLatin1Char(')');
    }
    return out;
}

void configureFileDialog(QFileDialog& dialog, const OpenRequest& request)
{
    // Qt uses the desktop's own dialog where the platform theme offers one
    // (Plasma, GTK, the desktop portal) and its widget dialog elsewhere.
    // Shows "All Files (*.*)" rather than the pattern Qt matches with.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    // The desktop's own dialogs show no title unless given one.
    dialog.setWindowTitle(QFileDialog::tr("Open"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(request.nameFilters);
    if (request.selectedFilter >= 0 && request.selectedFilter < request.nameFilters.size())
        dialog.selectNameFilter(request.nameFilters[request.selectedFilter]);
    if (!request.startFolder.isEmpty())
        dialog.setDirectory(request.startFolder);
}

// Qt sizes the detail view's columns for a short date and a large font;
// with our small font and the locale's dates the sizes, types and dates come
// out cut ("600…tes"). Fits them to what the folder holds, and widens the
// dialog to show them. A desktop's own dialog has no such view.
void fitDetailColumns(QFileDialog& dialog)
{
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (view == nullptr || model == nullptr)
        return;
    // The places on the left ("Computer", home) uncut as well.
    if (auto* places = dialog.findChild<QListView*>(QStringLiteral("sidebar"))) {
        places->setMinimumWidth(places->sizeHintForColumn(0) + 2 * places->frameWidth()
                                + places->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    }
    auto fit = [&dialog, view, model] {
        for (int column = 1; column < model->columnCount(); ++column)
            view->resizeColumnToContents(column);
        const int missing = view->header()->length() - view->viewport()->width();
        if (missing <= 0)
            return;
        QRect area = dialog.screen() != nullptr ? dialog.screen()->availableGeometry() : QRect();
        const int width = area.isValid() ? std::min(dialog.width() + missing, area.width())
                                         : dialog.width() + missing;
        dialog.resize(width, dialog.height());
    };
    QObject::connect(model, &QFileSystemModel::directoryLoaded, &dialog, fit,
                     Qt::QueuedConnection);
}

std::optional<QString> chooseWithFileDialog(const OpenRequest& request)
{
    QFileDialog dialog(request.parent);
    configureFileDialog(dialog, request);
    fitDetailColumns(dialog);
    syncWindowPosition(request.parent);
    const int result = dialog.exec();
    returnFocusTo(request.parent);
    if (result != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return std::nullopt;
    return files.first();
}

} // namespace pilotedit::qtview
