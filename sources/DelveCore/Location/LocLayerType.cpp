/*
 * Converts between type words and layer types through one table, and splits layer names and
 * drag-drop groups into two parts. The functions keep no state and work only on their arguments.
 */
#include <DelveCore/Location/LocLayerType.h>

#include <iterator>

namespace DelveCore {

namespace {

struct TypeWord {
  const wchar_t* word;
  e_LocLayerType type;
};

// Order matters where a type has two words: ToString returns the first match, so
// "SubLocationPassage" is read as the passage type but written back as "LocationPassage".
const TypeWord c_TypeWords[] = {
    {L"Folder", e_LocLayerType_Folder},
    {L"Background", e_LocLayerType_Background},
    {L"Animation", e_LocLayerType_Animation},
    {L"Drag", e_LocLayerType_Drag},
    {L"Drop", e_LocLayerType_Drop},
    {L"SearchObject", e_LocLayerType_SearchObject},
    {L"Inventory", e_LocLayerType_Inventory},
    {L"LocationPassage", e_LocLayerType_LocationPassage},
    {L"SubLocationPassage", e_LocLayerType_LocationPassage},
    {L"GhostPortal", e_LocLayerType_GhostPortal},
    {L"Mask", e_LocLayerType_Mask},
    {L"Image", e_LocLayerType_Image},
};

const wchar_t* const c_Blanks = L" \t";

} // namespace

bool FromString(const std::wstring& word, e_LocLayerType& type) {
  for (const TypeWord& entry : c_TypeWords) {
    if (word == entry.word) {
      type = entry.type;
      return true;
    }
  }
  return false;
}

std::wstring ToString(e_LocLayerType type) {
  for (const TypeWord& entry : c_TypeWords) {
    if (entry.type == type)
      return entry.word;
  }
  return std::wstring();
}

// Blanks around the name and between the parts are dropped: "  obj  red cup " gives "obj" and "red
// cup". A blank or empty name gives two empty strings. Either output may be null.
void ParseLayerName(const std::wstring& name, std::wstring* group, std::wstring* rest) {
  const std::size_t first = name.find_first_not_of(c_Blanks);
  std::wstring trimmed;
  if (first != std::wstring::npos)
    trimmed = name.substr(first, name.find_last_not_of(c_Blanks) - first + 1);
  const std::size_t blank = trimmed.find_first_of(c_Blanks);
  std::wstring groupWord = trimmed.substr(0, blank);
  std::wstring restText;
  if (blank != std::wstring::npos) {
    const std::size_t next = trimmed.find_first_not_of(c_Blanks, blank);
    // The trimmed text ends in a non-blank, so `next` is always found.
    restText = trimmed.substr(next);
  }
  if (group)
    *group = groupWord;
  if (rest)
    *rest = restText;
}

// "12a" gives family "12" and member "a", and "12" gives an empty member. Text that does not start
// with a digit, such as "abc", becomes both family and member. Either output may be null.
void ParseDragDropGroup(const std::wstring& text, std::wstring* family, std::wstring* member) {
  const std::size_t other = text.find_first_not_of(L"0123456789");
  std::wstring familyText = text;
  std::wstring memberText;
  if (other == 0)
    memberText = text;
  else if (other != std::wstring::npos) {
    familyText = text.substr(0, other);
    memberText = text.substr(other);
  }
  if (family)
    *family = familyText;
  if (member)
    *member = memberText;
}

} // namespace DelveCore
