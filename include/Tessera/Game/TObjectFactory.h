#pragma once

#include <Tessera/Game/ProgressInfo.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <string>

namespace tsr {

class Screen;
class SettingsNode;
class TObject;

// Makes the objects of one type from their settings nodes.
class TObjectFactory {
public:
  virtual ~TObjectFactory() = default;
  virtual std::wstring GetObjectTypeName() const = 0;
  virtual void CreateTObject(Screen& screen, SettingsNode& node, ProgressInfo progress,
                             RefCounterPtr<TObject>& object) const = 0;
};

} // namespace tsr
