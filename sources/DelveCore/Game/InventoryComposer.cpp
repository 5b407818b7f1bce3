/*
 * Builds the item definitions and answers lookups and combinations from them. Loading reads items,
 * recipes and fail texts from the inventory document; syncing then drops plain items that no
 * location places and adds those that are placed but not defined. Names that clash on the way are
 * collected as duplicates instead of stopping the load. Once built, a combination searches the
 * recipes first and the fail texts only when no recipe fits.
 */
#include <DelveCore/Game/InventoryComposer.h>

#include <DelveCore/Location/LocObject.h>
#include <DelveCore/Location/LocObjectOperation.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/Location/LocationManager.h>

#include <Tessera/Config/XmlNode.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Data/XmlResourceLoader.h>

#include <algorithm>

namespace DelveCore {

namespace {

const wchar_t* const c_Document = L"xml/inventory.xml";
const wchar_t* const c_DefaultThumbnailFolder = L"gfx/project/game/inventory/";

// The inventory objects of a location, in its object order.
class CollectInventoryObjects : public LocObjectOperation {
public:
  void DoLocObjectOperation(LocObject& object) override {
    if (object.GetType() == e_LocObjectType_Inventory)
      objects.push_back(&object);
  }
  std::vector<LocObject*> objects;
};

// The pointers don't own the objects, so the result must not outlive the location's objects.
std::vector<LocObject*> InventoryObjects(const Location& location) {
  CollectInventoryObjects collect;
  location.ForEachObject(collect);
  return collect.objects;
}

// Both sources are mandatory in a recipe, and a source is consumed unless its element says
// otherwise.
InventoryItemSource ReadSource(const tsr::XmlNode& sources, const wchar_t* name) {
  tsr::RefCounterPtr<tsr::XmlNode> node;
  if (!sources.GetChild(name, node))
    sources.ThrowInvalidChildException(name);
  InventoryItemSource source;
  source.disappearAfterCombine = node->Get<bool>(L"DisappearAfterCombine", true);
  source.name = node->GetExistingString(L"Name");
  return source;
}

// A missing section counts as an empty one: the call simply never runs.
template <class Call> void ForEachChild(const tsr::XmlNode& root, const wchar_t* section, Call call) {
  tsr::RefCounterPtr<tsr::XmlNode> node;
  if (!root.GetChild(section, node))
    return;
  for (tsr::RefCounterPtr<tsr::XmlNode> child = node->GetFirstChild(); child; child = child->GetNextSibling())
    call(*child);
}

} // namespace

// The order matters: syncing prunes and completes the list that loading has filled.
InventoryComposer::InventoryComposer(const LocationManager& locations) {
  Load();
  SyncLocations(locations);
}

void InventoryComposer::Load() {
  m_items.clear();
  m_failInfos.clear();
  m_duplicates.clear();
  tsr::RefCounterPtr<tsr::XmlNode> root;
  // Without the document the lists stay empty, and syncing still creates an item for each placed
  // name.
  if (!tsr::ResourceLoader::Instance().Xml().LoadXmlFileEx(tsr::ResourceLocator(c_Document), root, false))
    return;
  LoadItems(*root);
  LoadFailInfo(*root);
}

void InventoryComposer::LoadItems(const tsr::XmlNode& root) {
  ForEachChild(root, L"InventoryItems", [this](const tsr::XmlNode& node) {
    tsr::RefCounterPtr<InventoryItem> item = new InventoryItem;
    item->m_name = node.GetExistingString(L"Name");
    item->m_groupName = node.GetString(L"Group", std::wstring());
    item->m_thumbnail = node.GetString(L"ThumbnailSource", std::wstring());
    item->m_textId = node.GetString(L"TextId", std::wstring());
    item->m_equipment = node.Get<bool>(L"Equipment", false);
    item->m_permanent = node.Get<bool>(L"Permanent", false);
    const bool custom = node.Get<bool>(L"Custom", false);
    tsr::RefCounterPtr<tsr::XmlNode> sources;
    item->m_composite = node.GetChild(L"SourceItems", sources);
    if (item->m_composite) {
      InventoryItemSource first = ReadSource(*sources, L"Source1");
      InventoryItemSource second = ReadSource(*sources, L"Source2");
      item->m_sources = {first, second};
      item->m_assembleSound = node.GetString(L"AssembleSound", std::wstring());
    }
    // Composites and equipment count as custom even when not marked so; otherwise syncing would
    // erase those that no location object is named after.
    item->m_custom = custom || item->m_composite || item->m_equipment;
    // A refused item is not stored; only its name is kept, in the duplicates.
    if (!AddItem(*item))
      AddDuplicate(item->m_name);
  });
}

void InventoryComposer::LoadFailInfo(const tsr::XmlNode& root) {
  ForEachChild(root, L"FailInfo", [this](const tsr::XmlNode& node) {
    ItemCombineFailInfo info;
    info.source1 = node.GetExistingString(L"Source1");
    info.source2 = node.GetExistingString(L"Source2");
    info.infoTextId = node.GetExistingString(L"InfoTextId");
    m_failInfos.push_back(info);
  });
}

void InventoryComposer::SyncLocations(const LocationManager& locations) {
  std::vector<std::vector<LocObject*>> objects;
  for (const tsr::RefCounterPtr<Location>& location : locations.GetLocations())
    objects.push_back(InventoryObjects(*location));

  // Entry i of objects belongs to location i, so both lists have to keep the same order and length
  // throughout the sync.
  const auto placed = [&](const std::wstring& name) {
    for (std::size_t i = 0; i < objects.size(); ++i) {
      for (const LocObject* object : objects[i]) {
        if (MakeInventoryItemName(*locations.GetLocations()[i], *object) == name)
          return true;
      }
    }
    return false;
  };
  // Pruning comes before the pass below, which gives a default thumbnail to each item still
  // placed.
  m_items.erase(std::remove_if(m_items.begin(), m_items.end(),
                               [&](const tsr::RefCounterPtr<InventoryItem>& item) {
                                 return !item->IsCustom() && !placed(item->GetName());
                               }),
                m_items.end());

  for (std::size_t i = 0; i < objects.size(); ++i) {
    const Location& location = *locations.GetLocations()[i];
    // Started afresh for each location: a name placed once in each of two locations shares one
    // item, while a name placed twice in one location is recorded as a duplicate.
    std::vector<std::wstring> seen;
    for (const LocObject* object : objects[i]) {
      const std::wstring name = MakeInventoryItemName(location, *object);
      if (std::find(seen.begin(), seen.end(), name) != seen.end()) {
        AddDuplicate(name);
        continue;
      }
      seen.push_back(name);
      tsr::RefCounterPtr<InventoryItem> item = FindItem(name);
      if (!item) {
        item = new InventoryItem;
        item->m_name = name;
        item->m_custom = false;
        if (!AddItem(*item))
          AddDuplicate(name);
      }
      // Set for defined and newly created items alike. When several locations place the same name,
      // the last one decides the default thumbnail.
      item->m_defaultThumbnail = c_DefaultThumbnailFolder + object->Design().GetReferenceName(false);
    }
  }
}

bool InventoryComposer::AddItem(InventoryItem& item) {
  const tsr::RefCounterPtr<InventoryItem> existing = FindItem(item.GetName());
  // Composites may share a name, which gives one item several recipes; any other repeat is
  // refused. Testing the first match is enough, since names are shared among composites only.
  if (existing && !(existing->IsComposite() && item.IsComposite()))
    return false;
  m_items.push_back(&item);
  return true;
}

// For a name with several recipes this returns the one loaded first. CombineItems therefore walks
// the whole list instead of looking up by name.
tsr::RefCounterPtr<InventoryItem> InventoryComposer::FindItem(const std::wstring& name) const {
  for (const tsr::RefCounterPtr<InventoryItem>& item : m_items) {
    if (item->GetName() == name)
      return item;
  }
  return tsr::RefCounterPtr<InventoryItem>();
}

tsr::RefCounterPtr<InventoryItem> InventoryComposer::CombineItems(const std::wstring& first,
                                                                  const std::wstring& second,
                                                                  std::wstring* failText) const {
  // When several recipes fit the pair, the one loaded first wins.
  for (const tsr::RefCounterPtr<InventoryItem>& item : m_items) {
    if (item->IsMadeOf(first, second))
      return item;
  }
  // The pair matches in either order, and the first matching entry is used. Without a match the
  // caller's string is left as it was, so it should be cleared beforehand.
  if (failText) {
    for (const ItemCombineFailInfo& info : m_failInfos) {
      if ((info.source1 == first && info.source2 == second) ||
          (info.source1 == second && info.source2 == first)) {
        *failText = info.infoTextId;
        break;
      }
    }
  }
  return tsr::RefCounterPtr<InventoryItem>();
}

// Each name is listed once, however often it clashes.
void InventoryComposer::AddDuplicate(const std::wstring& name) {
  if (std::find(m_duplicates.begin(), m_duplicates.end(), name) == m_duplicates.end())
    m_duplicates.push_back(name);
}

// The location does not enter the name, so objects with the same script name in different
// locations stand for the same item.
std::wstring MakeInventoryItemName(const Location& /*location*/, const LocObject& object) {
  return object.Settings().GetScriptName();
}

} // namespace DelveCore
