#pragma once
#include "PatchHolder.h"

namespace Loom {

// One declared numeric parameter of an event; its patch carries the "Index".
class cEventParameter : public cPatchHolder {
public:
  using cPatchHolder::HandleParameterChange;
  int HandleParameterChange(uint32_t, const tVariant&, bool) override { return 0; }
};

} // namespace Loom
