// The items pilotedit's four lists hold, from the code tables, for the
// yardstick windows that show the same lists.
#pragma once

#include "form/layout.h"
#include "savedata/code_tables.h"

namespace bench {

// Calls addItem with each item's text (UTF-8) of the list `list`, in order.
template <typename AddItem>
void forEachListItem(pilotedit::form::ControlId list, AddItem addItem)
{
    const auto addAll = [&](const auto& table) {
        for (const pilotedit::CodeEntry& entry : table)
            addItem(entry.text);
    };
    switch (list) {
    case pilotedit::form::ControlId::cboMission: addAll(pilotedit::kMissionTable); break;
    case pilotedit::form::ControlId::cboRank: addAll(pilotedit::kRankTable); break;
    case pilotedit::form::ControlId::cboAccess: addAll(pilotedit::kAccessTable); break;
    case pilotedit::form::ControlId::cboDifficulty: addAll(pilotedit::kDifficultyTable); break;
    default: break;
    }
}

} // namespace bench
