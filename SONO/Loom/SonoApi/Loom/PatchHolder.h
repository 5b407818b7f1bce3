#pragma once
#include <cstdint>

#include "PropertySet.h"

namespace Loom {

// Everything a patch can be instantiated as.
class cIPatchHolder {
public:
  virtual ~cIPatchHolder() = default;
  virtual int SetPatch(const cPropertySet& patch) = 0;
  virtual const cPropertySet* Patch() const = 0;
  virtual int HandleParameterChange(uint32_t key, const tVariant& value, bool propagate) = 0;
  // Re-applies the patch's own value of key (undefined when the patch lacks it).
  virtual int HandleParameterChange(uint32_t key, bool propagate) = 0;
};

// Applies a patch property by property, in ascending key order.
class cPatchHolder : public cIPatchHolder {
public:
  int SetPatch(const cPropertySet& patch) override;
  const cPropertySet* Patch() const override { return mpPatch; }
  using cIPatchHolder::HandleParameterChange;
  int HandleParameterChange(uint32_t key, bool propagate) override;
  virtual bool IgnorePropertyWhileSettingPatch(uint32_t key);
  virtual int OnStartSetPatch(const cPropertySet& patch);
  virtual int OnEndSetPatch();

  bool IsSettingPatch() const { return mSettingPatch; }

protected:
  const cPropertySet* mpPatch = nullptr;
  bool mSettingPatch = false;
};

} // namespace Loom
