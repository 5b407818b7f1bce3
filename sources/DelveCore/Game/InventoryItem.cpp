/*
 * Answers lookups on one item definition and guards those setters that apply only to some kinds of
 * item. The kind flags decide what a setter does: a call that does not suit the kind is dropped
 * silently, with no result to tell the caller.
 */
#include <DelveCore/Game/InventoryItem.h>

namespace DelveCore {

std::wstring InventoryItem::GetThumbnailImageSource(bool withDefault) const {
  if (!m_thumbnail.empty() || !withDefault)
    return m_thumbnail;
  return m_defaultThumbnail;
}

// The plain form may be empty; the tooltip form falls back to the name. An item "lamp" without a
// text id gives "" and "InventoryTooltips/lamp".
std::wstring InventoryItem::GetTextId(bool tooltip) const {
  if (!tooltip)
    return m_textId;
  return L"InventoryTooltips/" + (m_textId.empty() ? m_name : m_textId);
}

void InventoryItem::SetName(const std::wstring& name) {
  if (m_custom || m_equipment)
    m_name = name;
}

void InventoryItem::SetPermanent(bool permanent) {
  if (!m_composite && m_custom)
    m_permanent = permanent;
}

void InventoryItem::SetAssembleSound(const std::wstring& sound) {
  if (m_composite)
    m_assembleSound = sound;
}

// Sources are compared in order and with their disappear flags, so a+b differs from b+a here,
// though IsMadeOf accepts both.
bool InventoryItem::Equals(const InventoryItem& other) const {
  return m_name == other.m_name && m_equipment == other.m_equipment && m_composite == other.m_composite &&
         m_custom == other.m_custom && m_sources == other.m_sources;
}

bool InventoryItem::IsMadeOf(const std::wstring& first, const std::wstring& second) const {
  return m_composite && ((m_sources.first.name == first && m_sources.second.name == second) ||
                         (m_sources.first.name == second && m_sources.second.name == first));
}

} // namespace DelveCore
