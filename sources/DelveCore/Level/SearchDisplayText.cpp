/*
 * Builds the label for a search id from the first object it matches in the location. The
 * vocabulary's text is preferred; the design's reference name serves when there is no vocabulary
 * or its text is empty.
 */
#include <DelveCore/Level/SearchDisplayText.h>

#include <DelveCore/Location/LocFindOperations.h>
#include <DelveCore/Location/LocVocabulary.h>
#include <DelveCore/Location/Location.h>

namespace DelveCore {

std::wstring GetSearchDisplayText(const Location& location, const SearchId& id, bool countPrefix) {
  LocFindObjectsBySearchIdOperation find(id);
  location.ForEachObject(find);
  const auto& objects = find.GetObjects();
  if (objects.empty())
    return std::wstring();
  const LocObject& first = *objects.front();
  std::wstring text;
  if (const LocVocabulary* vocabulary = location.GetVocabulary())
    text = vocabulary->GetText(first);
  if (text.empty())
    text = first.Design().GetReferenceName(false);
  // The prefix counts objects left, not objects matched: of three, one vanished gives "2x ", two
  // vanished give the bare name.
  if (countPrefix && objects.size() >= 2) {
    int remaining = 0;
    for (const tsr::RefCounterPtr<LocObject>& object : objects) {
      const LocObjectGameState& state = object->State();
      if (!state.IsObjectVanished() && state.IsExisting() && !state.IsHidden())
        ++remaining;
    }
    if (remaining > 1)
      text = std::to_wstring(remaining) + L"x " + text;
  }
  return text;
}

} // namespace DelveCore
