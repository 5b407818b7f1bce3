// The saved-game choice target's seeds reach what they were written for.
#include "FramedParts.h"
#include "GameStateWorld.h"

#include <Support/TestSupport.h>

#include <gtest/gtest.h>

#include <bitset>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

const std::string c_Seeds = mwtest::SourceDir() + "/fuzz/corpus/fuzz_game_state_choice";

const uint8_t* Bytes(const std::string& text) {
  return reinterpret_cast<const uint8_t*>(text.data());
}

TEST(GameStateChoiceSeeds, EachHoldsWholeDocumentsForItsFlags) {
  int seeds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(c_Seeds)) {
    SCOPED_TRACE(entry.path().filename().string());
    const std::string seed = mwtest::ReadFile(entry.path().string());
    ASSERT_FALSE(seed.empty());
    FramedParts parts(Bytes(seed) + 1, seed.size() - 1);
    for (size_t i = 0; i < std::bitset<4>(Bytes(seed)[0]).count(); ++i) {
      const std::string document = parts.Next();
      EXPECT_TRUE(document.rfind("<?xml", 0) == 0 || document.rfind("tsrpd", 0) == 0) << "part " << i;
    }
    EXPECT_EQ(0u, parts.Left());
    ++seeds;
  }
  EXPECT_GE(seeds, 5);
}

// Its newest document is compressed; the game loads it, not the plain
// at-quit one, only when the zlib reader got the whole document.
TEST(GameStateChoiceSeeds, CompressedNewestIsLoaded) {
  const std::string seed = mwtest::ReadFile(c_Seeds + "/compressed.bin");
  ASSERT_EQ(0x06, seed.at(0));
  EXPECT_EQ("tsrpd", FramedParts(Bytes(seed) + 1, seed.size() - 1).Next().substr(0, 5));
  LLVMFuzzerTestOneInput(Bytes(seed), seed.size());
  const DelveCore::GameState& state = gamefuzz::World();
  EXPECT_TRUE(state.GetStateFlag(L"flag2"));
  EXPECT_FLOAT_EQ(0.5f, state.GetHintTankWaterLevel());
}

} // namespace
