/*
 * Decides, from the texts a list shows and the form's items, whether to append only the new tail
 * or to empty the list and add everything.
 */
#include "win32view/list_update.h"

#include <algorithm>

namespace pilotedit::win32view {

ListUpdate listUpdate(const std::vector<std::string>& shown,
                      const std::vector<form::ListControl::Item>& items)
{
    // Shown {a, b} with items {a, b, c}: add from 2; with items {a, c}: clear, add all.
    const bool grown = shown.size() <= items.size()
        && std::equal(shown.begin(), shown.end(), items.begin(),
                      [](const std::string& text, const form::ListControl::Item& item) {
                          return text == item.text;
                      });
    if (!grown)
        return {true, 0};
    return {false, shown.size()};
}

} // namespace pilotedit::win32view
