#pragma once

#include <string>

namespace DelveCore {

class InventoryItem;

// The tooltip of an inventory item: the project text of its tooltip id
// ("InventoryTooltips/" and its text id or name). Empty, with found false,
// when the project table has no such text.
std::wstring InventoryTooltipText(const InventoryItem& item, bool* found = nullptr);

} // namespace DelveCore
