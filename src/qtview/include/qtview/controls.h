#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <cstdint>
#include <functional>

namespace pilotedit::platform {

// The window's controls with the event semantics the handlers rely on:
// every change, by the user or by the program, runs the control's handler
// once, synchronously. Programmatic changes block Qt's own signals and
// call the handler directly, so nothing runs twice.
using EventHandler = std::function<void()>;

// A drop-down list with an editable text field and an item code per item.
// Choosing an item with the mouse, the arrow keys or the wheel runs the
// Click handler; typing into the text field runs none and never adds an
// item. When the typing ends (Return, or the focus leaves the field), a
// text that equals an item's, in any letter case, chooses that item just
// as the mouse would; any other text gives way to the selected item's
// text, or to none when nothing is selected, and runs nothing.
class ComboList : public QComboBox
{
    Q_OBJECT
public:
    explicit ComboList(QWidget* parent = nullptr);

    void setClickHandler(EventHandler handler) { m_click = std::move(handler); }

    // Removes every item and the text; no selection, no event.
    void Clear();
    // Appends an item; selects nothing, raises no event.
    void AddItem(const QString& text);
    // Index of the item added last, -1 before the first.
    int NewIndex() const { return m_newIndex; }
    int ListCount() const { return count(); }

    // Raise 381 for an index that has no item.
    std::int32_t ItemData(int index) const;
    void SetItemData(int index, std::int32_t code);

    // The selected index, -1 for none.
    int ListIndex() const { return currentIndex(); }
    // Selects the item (-1: none) and runs the Click handler, also when the
    // index is unchanged. Raises 380 for an index outside -1..count-1.
    void SetListIndex(int index);

    // Places the list from where the window really is (see
    // syncWindowPosition): a stale position put it far from its box.
    void showPopup() override;

private:
    void checkItemIndex(int index) const;
    void settleTypedText();
    void runClick();

    EventHandler m_click;
    int m_newIndex = -1;
};

// A single-line text box whose Change handler runs on every change of its
// text, typed or written.
class TextBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent = nullptr);

    void setChangeHandler(EventHandler handler) { m_change = std::move(handler); }

    QString Text() const { return text(); }
    // Replaces the text and runs the Change handler.
    void SetText(const QString& text);

private:
    void runChange();

    EventHandler m_change;
};

// One of a pair of option buttons on the same parent: selecting one clears
// the other. Its Click handler runs whenever it becomes selected. The pair
// is one Tab stop, entered at the selected button.
class OptionButton : public QRadioButton
{
    Q_OBJECT
public:
    explicit OptionButton(const QString& caption, QWidget* parent = nullptr);

    void setClickHandler(EventHandler handler) { m_click = std::move(handler); }

    bool Value() const { return isChecked(); }
    // True selects the button, clears its partner and runs the Click
    // handler; False clears it and runs nothing.
    void SetValue(bool selected);

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    void runClick();

    EventHandler m_click;
};

} // namespace pilotedit::platform
