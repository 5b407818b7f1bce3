/*
 * Reads a location's settings document and hands out its parts as settings nodes. Load replaces
 * the empty document made by the constructor, and the look-ups in it go through one search among
 * the root's direct children. An object's settings are found under a name built from its extract
 * id. Load has to come before LoadObjectSettings, which otherwise finds nothing to apply.
 */
#include <DelveCore/Location/LocationSettings.h>

#include <DelveCore/Location/LocObject.h>
#include <DelveCore/Location/LocObjectHost.h>
#include <DelveCore/Location/LocObjectOperation.h>
#include <DelveCore/Location/LocationFiles.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Data/ConvertString.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Data/XmlResourceLoader.h>

#include <vector>

namespace DelveCore {

namespace {

class LoadObjectSettingsOperation : public LocObjectOperation {
public:
  explicit LoadObjectSettingsOperation(const LocationSettings& settings) : m_settings(settings) {}
  // Applies the settings of the sub-objects first and those of the object itself last. An object
  // without a node of its own is left as it is.
  void DoLocObjectOperation(LocObject& object) override {
    std::vector<tsr::RefCounterPtr<LocObject>> objects;
    object.Design().GetSubObjects(objects);
    objects.push_back(&object);
    for (const tsr::RefCounterPtr<LocObject>& each : objects) {
      tsr::RefCounterPtr<const tsr::SettingsNode> node;
      if (m_settings.GetSettingsToRead(each->Design().GetExtractId(), node))
        each->Settings().LoadSettings(*node);
    }
  }

private:
  const LocationSettings& m_settings;
};

} // namespace

LocationSettings::LocationSettings(const std::wstring& name) : m_name(name) {
  // The empty root keeps m_document usable without a null check, even if Load is not called or
  // finds no file.
  tsr::XmlFactory::CreateNewRoot(L"Settings", m_document);
}

LocationSettings::~LocationSettings() = default;

void LocationSettings::Load() {
  // Loaded into a local pointer, so a failed load keeps the present document.
  tsr::RefCounterPtr<tsr::XmlNode> document;
  if (tsr::ResourceLoader::Instance().Xml().LoadXmlFileEx(
          tsr::ResourceLocator(GetLocationSettingsPath(m_name)), document, false))
    m_document = document;
}

std::wstring LocationSettings::IdToString(int id) {
  return L"Object" + std::to_wstring(id);
}

// Reverses IdToString: "Object" has six characters, so "Object42" gives 42, and a name shorter
// than seven has no room for a number and gives 0. The first six characters are cut off without
// being compared.
int LocationSettings::StringToId(const std::wstring& name) {
  if (name.size() < 7)
    return 0;
  return tsr::ConvertString<int>(name.substr(6), 0);
}

bool LocationSettings::GetSettingsToRead(const std::wstring& name,
                                         tsr::RefCounterPtr<const tsr::SettingsNode>& settings) const {
  tsr::RefCounterPtr<tsr::XmlNode> child;
  // Exactly a direct child of that name.
  for (child = m_document->GetFirstChild(); child; child = child->GetNextSibling()) {
    // The whole name must match, so "Object1" does not find "Object12". The first of several equal
    // names wins, and settings stays untouched when there is none.
    if (child->GetName() == name)
      break;
  }
  if (!child)
    return false;
  settings = new tsr::SettingsNode(tsr::SettingsNode::DataNodes{child});
  return true;
}

bool LocationSettings::GetSettingsToRead(int id,
                                         tsr::RefCounterPtr<const tsr::SettingsNode>& settings) const {
  return GetSettingsToRead(IdToString(id), settings);
}

// Caching is the default: both a missing node and a node without the value give true.
bool LocationSettings::IsLocationCached() const {
  tsr::RefCounterPtr<const tsr::SettingsNode> node;
  if (!GetSettingsToRead(L"CacheLocation", node))
    return true;
  return node->Get<bool>(L"Cache", true);
}

std::wstring LocationSettings::GetEnvironmentSound() const {
  tsr::RefCounterPtr<const tsr::SettingsNode> node;
  if (!GetSettingsToRead(L"SONOEnvironment", node))
    return std::wstring();
  return node->GetString(L"Start", std::wstring());
}

std::wstring LocationSettings::GetGhostWorldEnvironmentSound() const {
  // Comes from the project's effect settings, not from this location's document, so it is the same
  // for every location.
  return tsr::EasySettings(L"project/Effects")->GetString(L"GhostWorldEnvironment", std::wstring());
}

void LocationSettings::LoadObjectSettings(const LocObjectHost& objects) const {
  LoadObjectSettingsOperation operation(*this);
  objects.ForEachObject(operation);
}

} // namespace DelveCore
