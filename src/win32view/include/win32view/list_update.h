#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "form/controls.h"

namespace pilotedit::win32view {

// How a drop-down list that shows `shown` comes to show the form's items.
// The form fills a list an item at a time: when the items only grew at the
// end, the items shown stay and only the new ones are added; otherwise the
// list is emptied first and all of them are added.
struct ListUpdate
{
    bool clear = false; // empty the list first
    std::size_t firstAdded = 0; // the form's items from here on are added
};
ListUpdate listUpdate(const std::vector<std::string>& shown,
                      const std::vector<form::ListControl::Item>& items);

} // namespace pilotedit::win32view
