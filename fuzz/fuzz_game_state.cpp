// Arbitrary bytes as a saved game document, loaded into the game state of a
// small world of two locations with a passage each and one level. Only
// tsr::Exception may leave the load; whatever loaded saves and loads again.
#include "FuzzDataRoot.h"

#include <DelveCore/Game/GameState.h>

#include <Tessera/Data/PlayerDataStorage.h>
#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void PutLocation(const FuzzDataRoot& root, const std::string& name, const std::string& target) {
  root.PutData("xml/locations/" + name + ".xml",
               "<Location><Group><Type>Folder</Type><Name>root</Name><Group><Type>Folder</Type><Name>level0"
               "</Name><Group><Type>LocationPassage</Type><Name>p" +
                   name +
                   "</Name><ExtractId>1</ExtractId><Position>100, 150, 0, 50</Position></Group>"
                   "</Group></Group></Location>");
  root.PutData("xml/locations/" + name + "_settings.xml",
               "<Settings><Object1><GotoLocation>" + target +
                   "</GotoLocation><InitiallyOpen>true</InitiallyOpen></Object1></Settings>");
}

DelveCore::GameState& World(const FuzzDataRoot& root) {
  root.PutData("xml/locations.xml", "<Locations><StartLocation>a</StartLocation><Location><Name>a</Name>"
                                    "<Source>a.loc</Source></Location><Location><Name>b</Name><Source>b.loc"
                                    "</Source></Location></Locations>");
  PutLocation(root, "a", "b");
  PutLocation(root, "b", "a");
  root.PutData("xml/levels.xml", "<levels><Location1><LocationName>a</LocationName><Level1><LevelName>a_1"
                                 "</LevelName></Level1></Location1></levels>");
  root.PutData("xml/text_levels.xml", "<text_levels><Location1><Level1/></Location1></text_levels>");
  static tsr::RefCounterPtr<DelveCore::GameState> state =
      new DelveCore::GameState(tsr::ProgressInfo(nullptr, "fuzz"));
  return *state;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static DelveCore::GameState& state = World(FuzzDataRoot::ForResources());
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
