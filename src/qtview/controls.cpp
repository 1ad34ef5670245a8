#include "qtview/controls.h"

#include <QCompleter>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QSignalBlocker>

#include "qtview/qt_conversions.h"
#include "qtview/window_manager.h"

namespace pilotedit::qtview {

namespace {
// Stands in as a text field's completer while the field is handed to its
// list, so that Qt does not build a completer over the items only for the
// list to remove it. One serves every list, and goes with the application.
QCompleter* standInCompleter()
{
    static QPointer<QCompleter> completer;
    if (completer.isNull())
        completer = new QCompleter(QCoreApplication::instance());
    return completer;
}
} // namespace

ComboList::ComboList(form::ListControl& control, QWidget* parent)
    : QComboBox(parent)
    , m_control(control)
{
    // The items first: Qt makes the first item added to an empty list the
    // current one, which with the text field in place would lay out its
    // text only for the form's selection to replace it.
    {
        const QSignalBlocker blocker(this);
        showItems();
    }
    // The text field given directly rather than by setEditable(true), which
    // would build the drop-down list's popup now; Qt makes it when the list
    // first opens.
    auto* field = new QLineEdit(this);
    field->setCompleter(standInCompleter());
    setLineEdit(field);
    setInsertPolicy(QComboBox::NoInsert);
    // A completer and Qt's own handling of the line edit would pick an
    // item while the player types; typing must not choose anything. What
    // was typed is settled once, when the player is done with it.
    setCompleter(nullptr);
    disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
    disconnect(lineEdit(), &QLineEdit::returnPressed, this, nullptr);
    connect(this, &QComboBox::activated, this, [this](int index) { m_control.userSelect(index); });
    connect(lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString& text) { m_control.userType(text.toStdString()); });
    connect(lineEdit(), &QLineEdit::editingFinished, this, [this] { m_control.userFinishTyping(); });
    showState();
}

ComboList::~ComboList()
{
    detach();
}

void ComboList::detach()
{
    disconnect(lineEdit(), nullptr, this, nullptr);
    disconnect(this, nullptr, this, nullptr);
}

void ComboList::showState()
{
    const QSignalBlocker blocker(this);
    showItems();
    const QString text = QString::fromStdString(m_control.Text());
    if (currentText() != text)
        setEditText(text);
}

void ComboList::showItems()
{
    if (m_itemsShown != m_control.itemsVersion()) {
        clear();
        QStringList texts;
        for (const form::ListControl::Item& item : m_control.items())
            texts << QString::fromStdString(item.text);
        insertItems(0, texts);
        m_itemsShown = m_control.itemsVersion();
    }
    // Qt selects the first item added to an empty list; the form decides.
    if (currentIndex() != m_control.ListIndex())
        setCurrentIndex(m_control.ListIndex());
}

void ComboList::showPopup()
{
    syncWindowPosition(window());
    QComboBox::showPopup();
}

TextBox::TextBox(form::TextControl& control, QWidget* parent)
    : QLineEdit(parent)
    , m_control(control)
{
    connect(this, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_control.userEdit(text.toStdString()); });
}

TextBox::~TextBox()
{
    detach();
}

void TextBox::detach()
{
    disconnect(this, nullptr, this, nullptr);
}

void TextBox::showState()
{
    const QString text = QString::fromStdString(m_control.Text());
    if (this->text() == text)
        return;
    const QSignalBlocker blocker(this);
    setText(text);
}

OptionButton::OptionButton(form::OptionControl& control, const QString& caption, QWidget* parent)
    : QRadioButton(caption, parent)
    , m_control(control)
{
    connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        if (on)
            m_control.userSelect();
    });
}

OptionButton::~OptionButton()
{
    detach();
}

void OptionButton::detach()
{
    disconnect(this, nullptr, this, nullptr);
}

void OptionButton::showState()
{
    if (isChecked() == m_control.Value())
        return;
    const QSignalBlocker blocker(this);
    if (m_control.Value()) {
        setChecked(true);
    } else {
        // An exclusive button cannot be cleared while it is exclusive.
        setAutoExclusive(false);
        setChecked(false);
        setAutoExclusive(true);
    }
}

void OptionButton::focusInEvent(QFocusEvent* event)
{
    // Qt enters the group at whichever button comes first in the focus
    // chain; the desktop convention is the selected one.
    const bool byTab =
        event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    if (byTab && !isChecked() && autoExclusive() && parentWidget() != nullptr) {
        const auto siblings =
            parentWidget()->findChildren<OptionButton*>(Qt::FindDirectChildrenOnly);
        for (OptionButton* sibling : siblings) {
            if (sibling != this && sibling->autoExclusive() && sibling->isChecked()
                && sibling->isEnabled() && sibling->isVisible()) {
                sibling->setFocus(event->reason());
                return;
            }
        }
    }
    QRadioButton::focusInEvent(event);
}

StateLabel::StateLabel(const form::LabelControl& control, QWidget* parent)
    : QLabel(parent)
    , m_control(control)
{
}

void StateLabel::showState()
{
    setText(qtText(m_control.Caption()));
    const QString path = qtPath(m_control.FullPath());
    // A tooltip has no plain-text setting: escaped, the path shows as written.
    setToolTip(path.isEmpty() ? QString()
                              : QStringLiteral("<p style='white-space:pre'>%1</p>").arg(path.toHtmlEscaped()));
    // Screen readers would otherwise read the tooltip's markup.
    setAccessibleDescription(path);
    if (isHidden() == m_control.Visible())
        setVisible(m_control.Visible());
}

} // namespace pilotedit::qtview
