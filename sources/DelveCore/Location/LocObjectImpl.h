#pragma once

#include <DelveCore/Location/LocObject.h>

namespace DelveCore {

// An object that is its own design, settings and state part; the settings
// part may be a kind's own settings interface.
template <class SettingsPart>
class LocObjectImplT : public LocObject,
                       public LocObjectDesign,
                       public SettingsPart,
                       public LocObjectGameState {
public:
  LocObjectDesign& Design() override { return *this; }
  const LocObjectDesign& Design() const override { return *this; }
  LocObjectSettings& Settings() override { return *this; }
  const LocObjectSettings& Settings() const override { return *this; }
  LocObjectGameState& State() override { return *this; }
  const LocObjectGameState& State() const override { return *this; }
  LocObject& Owner() override { return *this; }
  const LocObject& Owner() const override { return *this; }
};

using LocObjectImpl = LocObjectImplT<LocObjectSettings>;

} // namespace DelveCore
