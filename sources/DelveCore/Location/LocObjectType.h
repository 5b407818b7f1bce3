#pragma once

namespace DelveCore {

// The kind of a location object (not its layer type).
enum e_LocObjectType {
  e_LocObjectType_Background = 0,
  e_LocObjectType_Animation = 1,
  e_LocObjectType_Search = 2,
  e_LocObjectType_Inventory = 3,
  e_LocObjectType_Drag = 4,
  e_LocObjectType_Drop = 5,
  e_LocObjectType_Passage = 6,
  e_LocObjectType_Portal = 7,
};

// Why a point is tested against an object.
enum e_HitTestReason {
  e_HitTestReason_Pointer = 0,
  e_HitTestReason_InventoryApplied = 1,
};

// Indexes an object's advice effects.
enum e_AdviceType {
  e_AdviceType_Script = 0,
  e_AdviceType_Cover = 1,
};

} // namespace DelveCore
