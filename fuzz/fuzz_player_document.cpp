// Arbitrary bytes as a per-player document, plain XML or the compressed form
// ("tsrpd" header and zlib payload). A document that loads is saved in both
// forms and must load again. Only tsr::Exception may leave.
#include "FuzzDataRoot.h"

#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Data/Player.h>
#include <Tessera/Data/PlayerDataStorage.h>
#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzDataRoot root;
  if (size > (1u << 20))
    return 0;
  tsr::PlayerManager& players = tsr::PlayerManager::Instance();
  tsr::PlayerDataStorage& storage = tsr::DefaultPlayerDataStorage();
  FuzzDataRoot::WriteFile(tsr::CharConv::WToA(storage.GetDataFilePath(L"fuzz")), data, size);
  tsr::RefCounterPtr<tsr::XmlNode> document;
  try {
    storage.Load(L"fuzz", document);
  } catch (const tsr::Exception&) {
    return 0;
  }
  const unsigned children = document->GetChildrenCount(true);
  for (bool compressed : {false, true}) {
    players.SetDataCompression(compressed);
    storage.Save(*document, L"again");
    tsr::RefCounterPtr<tsr::XmlNode> again;
    storage.Load(L"again", again); // what was saved loads
    if (again->GetChildrenCount(true) != children)
      std::abort();
  }
  return 0;
}
