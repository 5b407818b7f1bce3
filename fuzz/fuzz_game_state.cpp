// Arbitrary bytes as a saved game document, loaded into the game state of a
// small world of two locations with a passage each and one level. Only
// tsr::Exception may leave the load; whatever loaded saves and loads again.
#include "GameStateWorld.h"

#include <Tessera/Data/PlayerDataStorage.h>
#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DelveCore::GameState& state = gamefuzz::World();
  if (size > (1u << 20))
    return 0;
  tsr::PlayerDataStorage& storage = tsr::ActivePlayerDataStorage();
  FuzzDataRoot::WriteFile(tsr::CharConv::WToA(storage.GetDataFilePath(L"fuzz")), data, size);
  state.RestartGame();
  try {
    state.LoadGameStateImpl(storage, L"fuzz");
  } catch (const tsr::Exception&) {
    return 0;
  }
  state.GetCurrentLocationName();
  state.WasGamePlayed();
  // What loaded saves, and the saved game loads again.
  state.SaveGameState();
  state.LoadGameStateImpl(storage, DelveCore::GameState::c_Documents[0]);
  return 0;
}
