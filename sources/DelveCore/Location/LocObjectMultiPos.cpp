/*
 * Handles the attribute lists and the random choice for objects with alternative positions,
 * working through the virtual count, attribute and selection methods that the object supplies.
 */
#include <DelveCore/Location/LocObjectMultiPos.h>

#include <DelveCore/Location/LocAttributeList.h>
#include <DelveCore/Location/SettingsChildren.h>

#include <Tessera/Nucleus/GameRandom.h>

namespace DelveCore {

void LocObjectMultiPos::ClearMultiPosAttributes() {
  for (unsigned long i = 0; i < GetMultiPositionCount(); ++i)
    MultiPosAttributes(i).Clear();
}

void LocObjectMultiPos::LoadMultiPosSettings(const tsr::SettingsNode* node) {
  // Clearing comes first, so a position without an element ends up empty instead of keeping an
  // earlier load.
  ClearMultiPosAttributes();
  if (!node)
    return;
  ForEachChild(*node, [this](const tsr::SettingsNode& child) {
    if (child.GetName() != L"Attributes")
      return;
    const int index = child.GetExisting<int>(L"PositionIndex");
    // The cast makes a negative index huge, so this one comparison rejects -1 as well as an index
    // past the end.
    if (static_cast<unsigned long>(index) < GetMultiPositionCount())
      MultiPosAttributes(static_cast<unsigned long>(index)).Load(&child);
  });
}

void LocObjectMultiPos::SelectRandomMultiPosition() {
  // The count is the divisor and must be above zero. With 3 positions, a draw of 7 selects 1.
  SelectMultiPosition(static_cast<unsigned long>(tsr::GameRandom::Rand()) % GetMultiPositionCount());
}

} // namespace DelveCore
