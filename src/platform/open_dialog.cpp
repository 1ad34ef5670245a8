/*
 * Runs the open-file dialog for CommonDialog and turns its pipe-separated filter string into Qt
 * name filters. ShowOpen builds an OpenRequest from the current filter, filter index and file
 * name, and passes it to m_chooser when one is set and to chooseWithFileDialog otherwise. It then
 * stores the chosen path and its file-name part through choose. A cancelled choice leaves both
 * unchanged, and raises DialogCancelled only when m_cancelError is set.
 */
#include "platform/open_dialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QWidget>

#include "errors/runtime_error.h"
#include "platform/window_chrome.h"

namespace pilotedit::platform {
namespace {

// Letters with case become bracket pairs so that matching ignores case, as "*.Txt" to
// "*.[tT][xX][tT]"; "*.*" becomes "*" so that names without an extension match too.
QString qtPattern(QString pattern)
{
    pattern = pattern.trimmed();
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

CommonDialog::CommonDialog(QObject* parent)
    : QObject(parent)
{
}

OpenRequest CommonDialog::request() const
{
    OpenRequest request;
    request.parent = qobject_cast<QWidget*>(parent());
    request.nameFilters = qtNameFilters(m_filter);
    // m_filterIndex counts from 1, so 2 selects the second filter; 0 or an index past the last
    // filter falls back to the first.
    request.selectedFilter = m_filterIndex - 1;
    if (request.selectedFilter < 0 || request.selectedFilter >= request.nameFilters.size())
        request.selectedFilter = 0;
    if (!m_fileName.isEmpty())
        request.startFolder = QFileInfo(m_fileName).absolutePath();
    return request;
}

void CommonDialog::ShowOpen()
{
    const OpenRequest settings = request();
    const std::optional<QString> chosen =
        m_chooser ? m_chooser(settings) : chooseWithFileDialog(settings);
    if (!chosen || chosen->isEmpty()) {
        if (m_cancelError)
            raiseError(ErrorNumber::DialogCancelled, "Cancel was selected.");
        return;
    }
    choose(*chosen);
}

void CommonDialog::choose(const QString& fileName)
{
    m_fileName = fileName;
    m_fileTitle = QFileInfo(fileName).fileName();
}

QStringList qtNameFilters(const QString& filter)
{
    QStringList filters;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Parts pair as a description followed by its patterns, so "Text|*.txt;*.log|All|*.*" yields
    // two filters; a trailing description without patterns is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            patterns << qtPattern(pattern);
        filters << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' '))
                + QLatin1Char(')');
    }
    return filters;
}

void configureFileDialog(QFileDialog& dialog, const OpenRequest& request)
{
    // Qt uses the desktop's own dialog where the platform theme offers one
    // (Plasma, GTK, the desktop portal) and its widget dialog elsewhere.
    // Shows "All Files (*.*)" rather than the pattern Qt matches with.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(request.nameFilters);
    if (request.selectedFilter >= 0 && request.selectedFilter < request.nameFilters.size())
        dialog.selectNameFilter(request.nameFilters[request.selectedFilter]);
    if (!request.startFolder.isEmpty())
        dialog.setDirectory(request.startFolder);
}

std::optional<QString> chooseWithFileDialog(const OpenRequest& request)
{
    QFileDialog dialog(request.parent);
    configureFileDialog(dialog, request);
    syncWindowPosition(request.parent);
    const int result = dialog.exec();
    returnFocusTo(request.parent);
    // A rejected dialog or an empty selection returns nothing, which ShowOpen treats as cancel.
    if (result != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return std::nullopt;
    return files.first();
}

} // namespace pilotedit::platform
