/*
 * Controls hold the window's state as plain data. Each change first calls changed(), so the
 * observer shows the new state, and only then runs the Click or Change handler. The program's Set
 * calls check their arguments and raise errors. The player's user* calls quietly ignore what does
 * not fit.
 */
#include "form/controls.h"

#include "errors/runtime_error.h"
#include "text/ascii.h"

namespace pilotedit::form {

void ListControl::Clear()
{
    m_items.clear();
    m_text.clear();
    m_listIndex = -1;
    m_newIndex = -1;
    m_typed = false;
    // The version goes up here and in AddItem, so a window can tell that it must rebuild its rows.
    ++m_itemsVersion;
    changed();
}

void ListControl::AddItem(const std::string& text)
{
    m_items.push_back({text, 0});
    m_newIndex = ListCount() - 1;
    ++m_itemsVersion;
    changed();
}

std::int32_t ListControl::ItemData(int index) const
{
    if (index < 0 || index >= ListCount())
        raiseError(ErrorNumber::InvalidArrayIndex);
    return m_items[static_cast<std::size_t>(index)].data;
}

void ListControl::SetItemData(int index, std::int32_t code)
{
    if (index < 0 || index >= ListCount())
        raiseError(ErrorNumber::InvalidArrayIndex);
    m_items[static_cast<std::size_t>(index)].data = code;
}

void ListControl::SetListIndex(int index)
{
    // -1 is accepted and clears the selection, yet Click is still raised.
    if (index < -1 || index >= ListCount())
        raiseError(ErrorNumber::InvalidPropertyValue);
    select(index);
    raiseClick();
}

void ListControl::userSelect(int index)
{
    // An index from the player's gesture that has no item is ignored here, where SetListIndex
    // raises an error.
    if (index < 0 || index >= ListCount())
        return;
    select(index);
    raiseClick();
}

void ListControl::userType(const std::string& text)
{
    m_text = text;
    m_typed = true;
}

void ListControl::userFinishTyping()
{
    if (!m_typed)
        return;
    m_typed = false;
    // The items' texts are ASCII, so ASCII folding finds every match.
    int row = -1;
    // The first match wins, so when two items have the same text, the one with the lower index is
    // chosen.
    for (int i = 0; i < ListCount(); ++i) {
        const std::string_view item = m_items[static_cast<std::size_t>(i)].text;
        if (text::equalIgnoringAsciiCase(item, std::string_view(m_text))) {
            row = i;
            break;
        }
    }
    if (row >= 0) {
        select(row);
        raiseClick();
        return;
    }
    // The field never keeps text that is not the selected item's.
    select(m_listIndex);
}

void ListControl::select(int index)
{
    m_listIndex = index;
    m_text = index >= 0 ? m_items[static_cast<std::size_t>(index)].text : std::string();
    m_typed = false;
    changed();
}

void ListControl::raiseClick()
{
    if (m_click)
        m_click();
}

void TextControl::SetText(const std::string& text)
{
    m_text = text;
    changed();
    if (m_change)
        m_change();
}

void TextControl::userEdit(const std::string& text)
{
    if (text == m_text)
        return;
    SetText(text);
}

void OptionControl::pair(OptionControl& a, OptionControl& b)
{
    a.m_partner = &b;
    b.m_partner = &a;
}

void OptionControl::SetValue(bool selected)
{
    m_value = selected;
    // The partner is told first, so the window never shows both buttons selected.
    if (selected && m_partner != nullptr && m_partner->m_value) {
        m_partner->m_value = false;
        m_partner->changed();
    }
    changed();
    if (selected && m_click)
        m_click();
}

void OptionControl::userSelect()
{
    // Selecting a button that is already selected raises nothing.
    if (!m_value)
        SetValue(true);
}

void LabelControl::SetCaption(const std::string& caption)
{
    m_caption = caption;
    changed();
}

void LabelControl::SetCaption(const std::string& caption, const files::Path& fullPath)
{
    m_caption = caption;
    m_fullPath = fullPath;
    changed();
}

void LabelControl::SetVisible(bool visible)
{
    m_visible = visible;
    changed();
}

} // namespace pilotedit::form
