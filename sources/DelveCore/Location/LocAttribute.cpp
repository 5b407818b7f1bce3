/*
 * Defines the names that identify attributes and reads the data of the two kinds that carry any,
 * the pivot and the cover.
 */
#include <DelveCore/Location/LocAttribute.h>

#include <Tessera/Config/SettingsNode.h>

namespace DelveCore {

const wchar_t* const LocAttributePivot::c_Name = L"pivot";
const wchar_t* const LocAttributeHiddenBeneath::c_Name = L"hidden-beneath";
// The header's extern declarations give these constants external linkage, which their use as
// template arguments of LocFlagAttribute across source files relies on.
const wchar_t* const c_NormalWorldName = L"normal-world";
const wchar_t* const c_GhostWorldName = L"ghost-world";
const wchar_t* const c_HideAtDayName = L"hide-at-day";
const wchar_t* const c_HideAtNightName = L"hide-at-night";

void LocAttributePivot::Load(const tsr::SettingsNode& node) {
  m_pivot = node.GetExisting<tsr::PointT<float>>(L"Pivot");
}

LocAttribute* LocAttributeHiddenBeneath::Clone() const {
  auto* copy = new LocAttributeHiddenBeneath();
  copy->m_cover = m_cover;
  return copy;
}

void LocAttributeHiddenBeneath::Load(const tsr::SettingsNode& node) {
  // A missing entry gives 0, which IsEmpty reports as no cover.
  m_cover = node.Get<int>(L"CoverExtractId", 0);
}

} // namespace DelveCore
