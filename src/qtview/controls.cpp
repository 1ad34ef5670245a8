#include "qtview/controls.h"

#include <QFocusEvent>
#include <QSignalBlocker>

#include "errors/runtime_error.h"
#include "qtview/window_chrome.h"

namespace pilotedit::platform {

ComboList::ComboList(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // The completer and Qt's own handling of the line edit would pick an
    // item while the player types; typing must not choose anything. What
    // was typed is settled once, when the player is done with it.
    setCompleter(nullptr);
    disconnect(lineEdit(), SIGNAL(editingFinished()), this, nullptr);
    disconnect(lineEdit(), SIGNAL(returnPressed()), this, nullptr);
    connect(this, &QComboBox::activated, this, [this](int) { runClick(); });
    connect(lineEdit(), &QLineEdit::editingFinished, this, [this] { settleTypedText(); });
}

void ComboList::settleTypedText()
{
    QLineEdit* edit = lineEdit();
    // Return and the focus leaving both end the typing; only text the
    // player changed since the list last showed an item is settled.
    if (!edit->isModified())
        return;
    edit->setModified(false);
    const int row = findText(edit->text(), Qt::MatchFixedString); // any letter case
    {
        const QSignalBlocker blocker(this);
        if (row >= 0)
            setCurrentIndex(row);
        // The field never shows text that is not the selected item's.
        setEditText(currentIndex() >= 0 ? itemText(currentIndex()) : QString());
    }
    if (row >= 0)
        runClick();
}

void ComboList::Clear()
{
    const QSignalBlocker blocker(this);
    clear();
    clearEditText();
    m_newIndex = -1;
}

void ComboList::AddItem(const QString& text)
{
    const QSignalBlocker blocker(this);
    const int before = currentIndex();
    addItem(text, QVariant::fromValue<std::int32_t>(0));
    // Qt selects the first item added to an empty list; the list must stay
    // without a selection.
    if (currentIndex() != before)
        setCurrentIndex(before);
    m_newIndex = count() - 1;
}

void ComboList::checkItemIndex(int index) const
{
    if (index < 0 || index >= count())
        raiseError(ErrorNumber::InvalidArrayIndex);
}

std::int32_t ComboList::ItemData(int index) const
{
    checkItemIndex(index);
    return itemData(index).value<std::int32_t>();
}

void ComboList::SetItemData(int index, std::int32_t code)
{
    checkItemIndex(index);
    setItemData(index, QVariant::fromValue<std::int32_t>(code));
}

void ComboList::SetListIndex(int index)
{
    if (index < -1 || index >= count())
        raiseError(ErrorNumber::InvalidPropertyValue);
    {
        const QSignalBlocker blocker(this);
        setCurrentIndex(index);
    }
    runClick();
}

void ComboList::showPopup()
{
    syncWindowPosition(window());
    QComboBox::showPopup();
}

void ComboList::runClick()
{
    if (m_click)
        m_click();
}

TextBox::TextBox(QWidget* parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, [this](const QString&) { runChange(); });
}

void TextBox::SetText(const QString& text)
{
    {
        const QSignalBlocker blocker(this);
        setText(text);
    }
    runChange();
}

void TextBox::runChange()
{
    if (m_change)
        m_change();
}

OptionButton::OptionButton(const QString& caption, QWidget* parent)
    : QRadioButton(caption, parent)
{
    connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        if (on)
            runClick();
    });
}

void OptionButton::SetValue(bool selected)
{
    {
        const QSignalBlocker blocker(this);
        if (selected) {
            setChecked(true);
        } else {
            // An exclusive button cannot be cleared while it is exclusive.
            setAutoExclusive(false);
            setChecked(false);
            setAutoExclusive(true);
        }
    }
    if (selected)
        runClick();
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

void OptionButton::runClick()
{
    if (m_click)
        m_click();
}

} // namespace pilotedit::platform
