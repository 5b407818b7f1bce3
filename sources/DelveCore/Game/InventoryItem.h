#pragma once

#include <Tessera/Nucleus/RefCounter.h>

#include <string>
#include <utility>

namespace DelveCore {

// One of the two items a composite item is made of.
struct InventoryItemSource {
  std::wstring name;
  bool disappearAfterCombine = true;

  bool operator==(const InventoryItemSource& other) const {
    return name == other.name && disappearAfterCombine == other.disappearAfterCombine;
  }
};

using InventoryItemSources = std::pair<InventoryItemSource, InventoryItemSource>;

// The definition of an item the player can hold, keyed by its name.
class InventoryItem : public tsr::RefCounter {
public:
  const std::wstring& GetName() const { return m_name; }
  const std::wstring& GetGroupName() const { return m_groupName; }
  bool IsComposite() const { return m_composite; }
  bool IsEquipment() const { return m_equipment; }
  bool IsPermanent() const { return m_permanent; }
  bool IsCustom() const { return m_custom; }
  InventoryItemSources GetSourceItems() const { return m_sources; }
  // Without an own source, the default thumbnail when withDefault is set.
  std::wstring GetThumbnailImageSource(bool withDefault) const;
  // Tooltip form: "InventoryTooltips/" and the text id, or the name without one.
  std::wstring GetTextId(bool tooltip) const;
  // Empty unless composite.
  std::wstring GetAssembleSound() const { return m_composite ? m_assembleSound : std::wstring(); }

  // Only for custom or equipment items.
  void SetName(const std::wstring& name);
  // Only for custom items that are not composite.
  void SetPermanent(bool permanent);
  // Only for composite items.
  void SetAssembleSound(const std::wstring& sound);
  void SetEquipment(bool equipment) { m_equipment = equipment; }
  void SetGroupName(const std::wstring& group) { m_groupName = group; }
  void SetThumbnailImageSource(const std::wstring& source) { m_thumbnail = source; }
  void SetTextId(const std::wstring& id) { m_textId = id; }
  void SetSourceItems(const InventoryItemSources& sources) { m_sources = sources; }

  // Name, kind flags and sources; the texts are not compared.
  bool Equals(const InventoryItem& other) const;
  // Whether the sources are the two names, in either order.
  bool IsMadeOf(const std::wstring& first, const std::wstring& second) const;

private:
  friend class InventoryComposer;

  std::wstring m_name;
  std::wstring m_groupName;
  std::wstring m_thumbnail;
  std::wstring m_defaultThumbnail;
  std::wstring m_textId;
  bool m_composite = false;
  InventoryItemSources m_sources;
  std::wstring m_assembleSound;
  bool m_equipment = false;
  bool m_permanent = false;
  bool m_custom = true;
};

} // namespace DelveCore
