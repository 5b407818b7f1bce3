#pragma once

#include <DelveCore/Location/LocObject.h>

namespace DelveCore {

// An object that is its own design, settings and state part.
class LocObjectImpl : public LocObject,
                      public LocObjectDesign,
                      public LocObjectSettings,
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

} // namespace DelveCore
