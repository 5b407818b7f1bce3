#pragma once

#include <string>

namespace DelveCore {

// Layer type words of the location file.
enum e_LocLayerType {
  e_LocLayerType_Folder = 0,
  e_LocLayerType_Background = 1,
  e_LocLayerType_Animation = 2,
  e_LocLayerType_Drag = 3,
  e_LocLayerType_Drop = 4,
  e_LocLayerType_SearchObject = 5,
  e_LocLayerType_Inventory = 6,
  e_LocLayerType_LocationPassage = 7,
  e_LocLayerType_GhostPortal = 8,
  e_LocLayerType_Mask = 9,
  e_LocLayerType_Image = 10,
};

// Exact match of a type word; false leaves type unchanged.
bool FromString(const std::wstring& word, e_LocLayerType& type);
// The first word of the value ("LocationPassage" for 7); "" when unknown.
std::wstring ToString(e_LocLayerType type);

// Group word and rest of a layer name, split at the first blank.
void ParseLayerName(const std::wstring& name, std::wstring* group, std::wstring* rest);
// Leading digits as the family and the rest as the member of a drag-drop group.
void ParseDragDropGroup(const std::wstring& text, std::wstring* family, std::wstring* member);

} // namespace DelveCore
