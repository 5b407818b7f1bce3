#include <DelveCore/GameUI/DragDetectShift.h>

#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Data/PlatformWildcard.h>

namespace DelveCore {

int GetDragDetectShift() {
  static int shift = -1;
  if (shift >= 0)
    return shift;
  const int read = tsr::EasySettings(L"project/GameParameters")
                       ->Get<int>(L"DragDetectShift_" + tsr::PlatformIdString(tsr::PlatformId()), 10);
  // A negative value is handed out as it is but not kept, so it is read again next time.
  if (read >= 0)
    shift = read;
  return read;
}

} // namespace DelveCore
