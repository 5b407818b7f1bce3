/*
 * Reads the ghost effect settings from a settings node and finds the attribute that applies to an
 * object. A default-constructed attribute is the one source of default values, used both for keys
 * absent on loading and for the test whether anything was set.
 */
#include <DelveCore/Location/LocAttributeList.h>
#include <DelveCore/Location/LocGhostEffectAttribute.h>
#include <DelveCore/Location/LocObject.h>
#include <DelveCore/Location/LocObjectMultiPosInfo.h>

#include <Tessera/Config/SettingsNode.h>

namespace DelveCore {

const wchar_t* const LocGhostEffectAttribute::c_Name = L"ghost-effect";

void LocGhostEffectAttribute::Load(const tsr::SettingsNode& node) {
  // Fallbacks come from a fresh attribute, not from the current values, so loading again does not
  // keep old values for absent keys.
  const LocGhostEffectAttribute defaults;
  defaultColor = node.Get<bool>(L"DefaultColor", defaults.defaultColor);
  addColor = node.Get<tsr::Color>(L"AddColor", defaults.addColor);
  alpha = node.Get<float>(L"Alpha", defaults.alpha);
  defaultOscillation = node.Get<bool>(L"DefaultOscillation", defaults.defaultOscillation);
  oscillationSpan = node.Get<float>(L"OscillationSpan", defaults.oscillationSpan);
  oscillationSpeed = node.Get<float>(L"OscillationSpeed", defaults.oscillationSpeed);
}

bool LocGhostEffectAttribute::IsEmpty() const {
  const LocGhostEffectAttribute d;
  return defaultColor == d.defaultColor && addColor == d.addColor && alpha == d.alpha &&
         defaultOscillation == d.defaultOscillation && oscillationSpan == d.oscillationSpan &&
         oscillationSpeed == d.oscillationSpeed;
}

// The two sources are not merged: an attribute on the selected position hides the object's whole
// attribute, even where its values are defaults.
const LocGhostEffectAttribute* GetGhostEffectAttribute(const LocObject& object) {
  const LocObjectMultiPosInfo info(object);
  if (const auto* own =
          info.Attributes(info.GetSelectedMultiPosition()).GetAttribute<LocGhostEffectAttribute>())
    return own;
  return object.Settings().Attributes().GetAttribute<LocGhostEffectAttribute>();
}

} // namespace DelveCore
