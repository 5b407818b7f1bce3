// Arbitrary bytes as the level documents: "xml/levels" up to the first NUL
// byte, "xml/text_levels" after it, read by the level manager. Only
// tsr::Exception may leave, and a level found by name is the one its
// location lists.
#include "FuzzDataRoot.h"

#include <DelveCore/Level/LevelManager.h>
#include <DelveCore/Level/LevelScript.h>

#include <Tessera/Nucleus/Exception.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20))
    return 0;
  FuzzDataRoot::ForResources().PutParts(data, size, "xml/levels.xml", "xml/text_levels.xml");
  try {
    tsr::RefCounterPtr<DelveCore::LevelManager> levels =
        new DelveCore::LevelManager(tsr::ProgressInfo(nullptr, "fuzz"));
    for (const wchar_t* name : {L"level1", L"Level1", L"hall"}) {
      tsr::RefCounterPtr<DelveCore::LevelScript> script;
      std::wstring location;
      if (levels->FindLevelByName(name, script, &location) &&
          levels->GetLevel(location, name) != script.Get())
        std::abort();
    }
  } catch (const tsr::Exception&) {
  }
  return 0;
}
