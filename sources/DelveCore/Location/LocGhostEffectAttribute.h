#pragma once

#include <DelveCore/Location/LocAttribute.h>

#include <Tessera/Graphics/Color.h>

namespace DelveCore {

class LocObject;

// The ghost world's tint and sway of one object (or one of its positions).
class LocGhostEffectAttribute : public LocAttribute {
public:
  static const wchar_t* const c_Name;

  std::wstring GetAttributeName() const override { return c_Name; }
  LocAttribute* Clone() const override { return new LocGhostEffectAttribute(*this); }
  void Load(const tsr::SettingsNode& node) override;
  // Every value at its default.
  bool IsEmpty() const;

  bool defaultColor = true;
  tsr::Color addColor = tsr::Color::Black();
  float alpha = 1.0f;
  bool defaultOscillation = true;
  float oscillationSpan = 0.0f;
  float oscillationSpeed = 0.0f;
};

// The attribute of the object's selected position, else the object's own; null without either.
const LocGhostEffectAttribute* GetGhostEffectAttribute(const LocObject& object);

} // namespace DelveCore
