/*
 * Loads an object's designer settings and derives its script name and pivot from them.
 * LoadSettings reads the object's own values first, then hands parts of the same node to the text,
 * multi-position and remarks parts that belong to the owner. The script name and pivot are
 * computed on request, so they follow the current layer, selected position and picture.
 */
#include <DelveCore/Location/LocObjectSettings.h>

#include <DelveCore/Location/LocGraphic.h>
#include <DelveCore/Location/LocLayer.h>
#include <DelveCore/Location/LocObject.h>
#include <DelveCore/Location/LocObjectMultiPos.h>
#include <DelveCore/Location/LocObjectMultiPosInfo.h>
#include <DelveCore/Location/LocObjectWithText.h>

#include <Tessera/Config/SettingsNode.h>

namespace DelveCore {

namespace {

// The child of node, or null.
tsr::RefCounterPtr<tsr::SettingsNode> Child(const tsr::SettingsNode& node, const wchar_t* name) {
  tsr::RefCounterPtr<tsr::SettingsNode> child;
  // A failed lookup yields null, which the loaders called below receive as a missing element.
  if (!node.GetChild(name, false, child))
    child = nullptr;
  return child;
}

} // namespace

LocObjectSettings::LocObjectSettings() {
  // A new object starts with both world attributes set, before any settings are loaded.
  m_attributes.SetAttribute(LocAttributeNormalWorld(), true);
  m_attributes.SetAttribute(LocAttributeGhostWorld(), true);
}

void LocObjectSettings::LoadSettings(const tsr::SettingsNode& node) {
  m_scriptName = node.GetString(L"ScriptName", std::wstring());
  m_initiallyExisting = node.Get<bool>(L"InitiallyExisting", true);
  m_clickSite = node.Get<bool>(L"ClickSite", false);
  m_optional = node.Get<bool>(L"Optional", false);
  m_attributes.Load(Child(node, L"Attributes").Get());
  LocObject& object = Owner();
  // The text and multi-position parts are optional, and a null query result means the object has
  // no such part to load.
  if (LocObjectWithText* text = object.QueryObjectText())
    text->LoadSettings(node);
  if (LocObjectMultiPos* multiPos = object.QueryObjectMultiPos())
    multiPos->LoadMultiPosSettings(Child(node, L"MultiPos").Get());
  object.Remarks().settings.LoadSettings(Child(node, L"Remarks").Get());
}

std::wstring LocObjectSettings::GetScriptName() const {
  if (!m_scriptName.empty())
    return m_scriptName;
  const LocLayer* layer = Owner().Design().GetLayer();
  return layer ? layer->GetGroup() : std::wstring();
}

void LocObjectSettings::SetScriptName(const std::wstring& name) {
  // The comparison uses the effective name. If nothing is stored and the layer's group is "door",
  // setting "door" stores nothing, and the name goes on following the layer.
  if (name == GetScriptName())
    return;
  m_scriptName = name;
}

tsr::PointT<float> LocObjectSettings::GetPivot() const {
  const LocObjectMultiPosInfo info(Owner());
  tsr::PointT<float> pivot = info.GetPivot(info.GetSelectedMultiPosition());
  if (const LocGraphic* image = Owner().GetImage()) {
    const tsr::PointT<float> shift = image->Placement().GetTranslation();
    // The pivot from the position info leaves out the picture's movement, so it is added here:
    // (100, 50) with a translation of (5, -10) gives (105, 40).
    pivot = tsr::PointT<float>(pivot.x + shift.x, pivot.y + shift.y);
  }
  return pivot;
}

} // namespace DelveCore
