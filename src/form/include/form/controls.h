#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "files/path.h"

namespace pilotedit::form {

// The window's controls as data, with the rules the handlers rely on. A
// change made by the program raises the same event as the player's, at once
// and nested inside the call. Every change of state is first announced to
// the window (the observer), so that it shows the new state before any
// handler runs. The player's gestures come in through the user* calls.
using Handler = std::function<void()>;

class Control
{
public:
    // The window's hook: called after every change of this control's state.
    void setObserver(Handler observer) { m_observer = std::move(observer); }

protected:
    void changed() const
    {
        if (m_observer)
            m_observer();
    }

private:
    Handler m_observer;
};

// A drop-down list with an editable text field and an item code per item.
class ListControl : public Control
{
public:
    struct Item
    {
        std::string text;
        std::int32_t data = 0;
    };

    void setClickHandler(Handler handler) { m_click = std::move(handler); }

    // Removes every item and the text; no selection, no event.
    void Clear();
    // Appends an item; selects nothing, raises no event.
    void AddItem(const std::string& text);
    // Index of the item added last, -1 before the first.
    int NewIndex() const { return m_newIndex; }
    int ListCount() const { return static_cast<int>(m_items.size()); }
    // Raise 381 for an index that has no item.
    std::int32_t ItemData(int index) const;
    void SetItemData(int index, std::int32_t code);

    // The selected index, -1 for none.
    int ListIndex() const { return m_listIndex; }
    // Selects the item (-1: none) and raises Click, also when the index is
    // unchanged. Raises 380 for an index outside -1..count-1.
    void SetListIndex(int index);

    // The text field: the selected item's text, or what the player is typing.
    const std::string& Text() const { return m_text; }
    const std::vector<Item>& items() const { return m_items; }
    // Goes up whenever the items change, so a window rebuilds them only
    // then. Never 0: a window that keeps 0 has shown no items yet.
    unsigned itemsVersion() const { return m_itemsVersion; }

    // The player chose an item (mouse, arrow keys, wheel): as SetListIndex.
    // An index outside the list is ignored.
    void userSelect(int index);
    // The player typed into the text field: no event, nothing chosen.
    void userType(const std::string& text);
    // The typing ended (Return, or the focus left the field). A text equal
    // to an item's, in any letter case, chooses that item as the mouse
    // would; any other text gives way to the selected item's (or to none),
    // and raises nothing. Does nothing when nothing was typed since.
    void userFinishTyping();

private:
    void select(int index);
    void raiseClick();

    std::vector<Item> m_items;
    std::string m_text;
    int m_listIndex = -1;
    int m_newIndex = -1;
    unsigned m_itemsVersion = 1;
    bool m_typed = false;
    Handler m_click;
};

// A single-line text box whose Change runs on every change of its text.
class TextControl : public Control
{
public:
    void setChangeHandler(Handler handler) { m_change = std::move(handler); }

    const std::string& Text() const { return m_text; }
    // Replaces the text and raises Change (also when it is unchanged).
    void SetText(const std::string& text);
    // The player changed the text: raises Change when it differs.
    void userEdit(const std::string& text);

private:
    std::string m_text;
    Handler m_change;
};

// One button of an option pair: selecting one clears the other.
class OptionControl : public Control
{
public:
    void setClickHandler(Handler handler) { m_click = std::move(handler); }
    // The other button of the pair; both are told.
    static void pair(OptionControl& a, OptionControl& b);

    bool Value() const { return m_value; }
    // True selects the button, clears its partner and raises Click; False
    // clears it and raises nothing.
    void SetValue(bool selected);
    // The player selected the button: Click when it was not selected yet.
    void userSelect();

private:
    bool m_value = false;
    OptionControl* m_partner = nullptr;
    Handler m_click;
};

// A label whose caption and visibility the handlers change.
class LabelControl : public Control
{
public:
    explicit LabelControl(std::string caption = {}, bool visible = true)
        : m_caption(std::move(caption))
        , m_visible(visible)
    {
    }

    const std::string& Caption() const { return m_caption; }
    void SetCaption(const std::string& caption);
    // A caption that names a file, with the file's full path, which a
    // window offers as the label's tooltip and to a screen reader.
    void SetCaption(const std::string& caption, const files::Path& fullPath);
    // Empty when the caption names no file.
    const files::Path& FullPath() const { return m_fullPath; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible);

private:
    std::string m_caption;
    files::Path m_fullPath;
    bool m_visible = true;
};

} // namespace pilotedit::form
