#include <DelveCore/GameUI/InventoryTooltip.h>

#include <DelveCore/Game/InventoryItem.h>

#include <Tessera/Data/TextResource.h>
#include <Tessera/Data/TextResourceLoader.h>
#include <Tessera/Nucleus/Exception.h>

namespace DelveCore {

std::wstring InventoryTooltipText(const InventoryItem& item, bool* found) {
  // The ids are keys of the project table, not names of tables of their own.
  bool present = false;
  std::wstring text;
  try {
    text = tsr::TextResourceLoader::Current().Project().GetText(item.GetTextId(true), &present);
  } catch (const tsr::Exception&) {
    // Without the project's texts the item has no tooltip.
    present = false;
  }
  if (found)
    *found = present;
  return present ? text : std::wstring();
}

} // namespace DelveCore
