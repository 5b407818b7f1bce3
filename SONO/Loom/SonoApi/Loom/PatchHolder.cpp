/*
 * Feeds a patch to its holder one property at a time through HandleParameterChange. SetPatch runs
 * the OnStartSetPatch and OnEndSetPatch hooks around that loop, and IsSettingPatch reads the flag
 * they keep. The holder stores a pointer and no copy, so the patch has to stay alive while it is
 * set.
 */
#include "PatchHolder.h"

#include "Hash.h"
#include "LoomStatus.h"

namespace Loom {

int cPatchHolder::SetPatch(const cPropertySet& patch) {
  static const uint32_t kTagList = Hash("TagList");
  static const uint32_t kPlayerType = Hash("PlayerType");
  static const uint32_t kName = Hash("Name");
  // The start hook still finds the previous patch in mpPatch; the handlers called from the loop
  // already find the new one.
  OnStartSetPatch(patch);
  mpPatch = &patch;
  for (const auto& property : patch) {
    const uint32_t key = property.first;
    if (key == kTagList || key == kPlayerType || key == kName || IgnorePropertyWhileSettingPatch(key))
      continue;
    HandleParameterChange(key, property.second, false);
  }
  OnEndSetPatch();
  return kOk;
}

int cPatchHolder::HandleParameterChange(uint32_t key, bool propagate) {
  static const tVariant undefined;
  if (!mpPatch)
    return HandleParameterChange(key, undefined, propagate);
  auto it = mpPatch->find(key);
  return HandleParameterChange(key, it == mpPatch->end() ? undefined : it->second, propagate);
}

bool cPatchHolder::IgnorePropertyWhileSettingPatch(uint32_t) {
  return false;
}

int cPatchHolder::OnStartSetPatch(const cPropertySet&) {
  mSettingPatch = true;
  return kOk;
}

int cPatchHolder::OnEndSetPatch() {
  mSettingPatch = false;
  return kOk;
}

} // namespace Loom
