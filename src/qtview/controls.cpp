#include "qtview/controls.h"

#include <QFocusEvent>
#include <QSignalBlocker>

#include "qtview/window_chrome.h"

namespace pilotedit::qtview {

ComboList::ComboList(form::ListControl& control, QWidget* parent)
    : QComboBox(parent)
    , m_control(control)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // The completer and Qt's own handling of the line edit would pick an
    // item while the player types; typing must not choose anything. What
    // was typed is settled once, when the player is done with it.
    setCompleter(nullptr);
    disconnect(lineEdit(), SIGNAL(editingFinished()), this, nullptr);
    disconnect(lineEdit(), SIGNAL(returnPressed()), this, nullptr);
    connect(this, &QComboBox::activated, this, [this](int index) { m_control.userSelect(index); });
    connect(lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString& text) { m_control.userType(text.toStdString()); });
    connect(lineEdit(), &QLineEdit::editingFinished, this, [this] { m_control.userFinishTyping(); });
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
    if (!m_anyItemsShown || m_itemsShown != m_control.itemsVersion()) {
        clear();
        for (const form::ListControl::Item& item : m_control.items())
            addItem(QString::fromStdString(item.text));
        m_itemsShown = m_control.itemsVersion();
        m_anyItemsShown = true;
    }
    // Qt selects the first item added to an empty list; the form decides.
    if (currentIndex() != m_control.ListIndex())
        setCurrentIndex(m_control.ListIndex());
    const QString text = QString::fromStdString(m_control.Text());
    if (currentText() != text)
        setEditText(text);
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

} // namespace pilotedit::qtview
