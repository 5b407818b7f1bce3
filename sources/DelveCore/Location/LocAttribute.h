#pragma once

#include <Tessera/Graphics/Point.h>

#include <string>

namespace tsr {
class SettingsNode;
}

namespace DelveCore {

// A named marker of a location object or of one of its positions.
class LocAttribute {
public:
  virtual ~LocAttribute() = default;
  virtual std::wstring GetAttributeName() const = 0;
  virtual LocAttribute* Clone() const = 0;
  virtual void Load(const tsr::SettingsNode& /*node*/) {}
};

// Where effects and bindings aim at the object, in level coordinates.
class LocAttributePivot : public LocAttribute {
public:
  static const wchar_t* const c_Name;
  LocAttributePivot() = default;
  explicit LocAttributePivot(const tsr::PointT<float>& pivot) : m_pivot(pivot) {}
  std::wstring GetAttributeName() const override { return c_Name; }
  LocAttribute* Clone() const override { return new LocAttributePivot(m_pivot); }
  // "Pivot" is required.
  void Load(const tsr::SettingsNode& node) override;
  const tsr::PointT<float>& GetPivot() const { return m_pivot; }

private:
  tsr::PointT<float> m_pivot;
};

// A marker without data.
template <const wchar_t* const& Name> class LocFlagAttribute : public LocAttribute {
public:
  static constexpr const wchar_t* const& c_Name = Name;
  std::wstring GetAttributeName() const override { return Name; }
  LocAttribute* Clone() const override { return new LocFlagAttribute(); }
};

extern const wchar_t* const c_NormalWorldName;
extern const wchar_t* const c_GhostWorldName;
extern const wchar_t* const c_HideAtDayName;
extern const wchar_t* const c_HideAtNightName;

using LocAttributeNormalWorld = LocFlagAttribute<c_NormalWorldName>;
using LocAttributeGhostWorld = LocFlagAttribute<c_GhostWorldName>;
using LocAttributeHideAtDay = LocFlagAttribute<c_HideAtDayName>;
using LocAttributeHideAtNight = LocFlagAttribute<c_HideAtNightName>;

// The background object, by extract id, that covers the object.
class LocAttributeHiddenBeneath : public LocAttribute {
public:
  static const wchar_t* const c_Name;
  std::wstring GetAttributeName() const override { return c_Name; }
  LocAttribute* Clone() const override;
  void Load(const tsr::SettingsNode& node) override;
  void SetCover(int extractId) { m_cover = extractId; }
  int GetCover() const { return m_cover; }
  bool IsEmpty() const { return m_cover == 0; }

private:
  int m_cover = 0;
};

} // namespace DelveCore
