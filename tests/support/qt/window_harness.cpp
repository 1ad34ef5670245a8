/*
 * Drives the Qt main window for tests through its real controls, found by object name. The
 * constructor swaps the file dialog for a queue of answers and swaps the program's end for a
 * recorded status. open and openFixture queue a path and then click cmdOpen. The read-back helpers
 * go through the form's SaveImage, and drop imitates a file manager by sending drag events to the
 * native window.
 */
#include "window_harness.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTextDocumentFragment>
#include <QWindow>

#include "qtview/controls.h"

using pilotedit::qtview::ComboList;
using pilotedit::qtview::MainWindow;
using pilotedit::qtview::OpenRequest;
using pilotedit::qtview::OptionButton;
using pilotedit::qtview::TextBox;

WindowHarness::WindowHarness()
{
    window = std::make_unique<MainWindow>();
    window->setFileChooser([this](const OpenRequest& request) {
        // Each request is logged before it is answered, so a test can check that the dialog was
        // asked even when the queue is empty.
        requests << request;
        std::optional<QString> answer;
        if (!answers.isEmpty())
            answer = answers.takeFirst();
        return answer;
    });
    window->setEndProgram([this](int status) { endStatus = status; });
}

WindowHarness::~WindowHarness() = default;

ComboList* WindowHarness::list(const char* name) const
{
    return control<ComboList>(name);
}

TextBox* WindowHarness::kills() const
{
    return control<TextBox>("txtKills");
}

OptionButton* WindowHarness::option(const char* name) const
{
    return control<OptionButton>(name);
}

QString WindowHarness::fileLabel() const
{
    return control<QLabel>("lblFile")->text();
}

bool WindowHarness::maxShown() const
{
    return !control<QLabel>("lblMax")->isHidden();
}

int WindowHarness::imageByte(int distance) const
{
    // The fixture's marker at file offset kFixtureMarkerOffset sits in slot kFixtureMarkerOffset +
    // 1. So distance 0 reads the marker, and distance 45, slot 146 with the default offset of 100,
    // reads the low kills byte.
    return window->form().saveImage().slot(kFixtureMarkerOffset + 1 + distance);
}

QByteArray WindowHarness::imageBytes() const
{
    return toBytes(window->form().saveImage().fileBytes());
}

QString WindowHarness::fileToolTip() const
{
    const QString tip = control<QLabel>("lblFile")->toolTip();
    return Qt::mightBeRichText(tip) ? QTextDocumentFragment::fromHtml(tip).toPlainText() : tip;
}

bool WindowHarness::writeSave(const QString& name, const std::vector<std::uint8_t>& bytes,
                              QString* path)
{
    *path = dir.filePath(name);
    return dir.isValid() && writeFile(*path, toBytes(bytes));
}

void WindowHarness::open(const std::optional<QString>& path)
{
    answers << path;
    control<QPushButton>("cmdOpen")->click();
}

QString WindowHarness::openFixture(const PilotFields& fields, const QString& name)
{
    QString path;
    if (!writeSave(name, makeSave(600, kFixtureMarkerOffset, fields), &path))
        return {};
    open(path);
    return path;
}

void WindowHarness::editKills(const QString& text)
{
    // Selecting all first makes the insert replace the whole text in one edit. An empty text
    // deletes the selection instead.
    kills()->selectAll();
    if (text.isEmpty())
        kills()->del();
    else
        kills()->insert(text);
}

bool WindowHarness::showActive()
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window.get());
}

bool WindowHarness::drop(QWidget* target, const QMimeData& data)
{
    QWindow* handle = window->windowHandle();
    const QPoint spot = target->objectName() == QLatin1String("clientArea")
        ? QPoint(4, target->height() - 4)
        : target->rect().center();
    const QPoint at = target->mapTo(window.get(), spot);
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    // The events go to the native window rather than the widget, so Qt itself routes them to
    // whichever control takes drops at that point.
    QCoreApplication::sendEvent(handle, &enter);
    const bool taken = enter.isAccepted();
    QDropEvent dropEvent(QPointF(at), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &dropEvent);
    // The save opens once the drop is over.
    QCoreApplication::processEvents();
    // The drag counts as taken only when both the enter and the drop were accepted.
    return taken && dropEvent.isAccepted();
}
