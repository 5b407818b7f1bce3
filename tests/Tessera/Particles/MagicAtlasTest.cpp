// Laying out the frames of an emitter in one atlas.
#include "MagicTestSupport.h"

#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Particles/Magic/MagicAtlasCalc.h>

using namespace magictest;

namespace {

// The expected record of one frame: its edges as fractions of the atlas, and its size in pixels
// after any shrinking.
struct Place {
  float left, top, right, bottom;
  int width, height;
};

class MagicAtlasTest : public testing::Test {
protected:
  void TearDown() override { Magic_CloseAllFiles(); }

  // Builds a file with a single emitter and loads it from memory. The file handle is not returned;
  // TearDown closes whatever is still open.
  HM_EMITTER Load(const std::string& frames) {
    const std::string bytes = mwtest::ReadFile(MakePtc(dir, "atlas", Emitter("Atlas", "", frames)));
    HM_FILE file = 0;
    HM_EMITTER emitter = 0;
    EXPECT_EQ(MAGIC_SUCCESS,
              Magic_OpenFileInMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), &file));
    EXPECT_EQ(MAGIC_SUCCESS, Magic_LoadEmitter(file, "Atlas", &emitter));
    return emitter;
  }
  // Returns copies, because the kit's records are reached only between lock and unlock. Changing a
  // copy leaves the emitter as it was.
  static std::vector<MAGIC_TEXTURE> Records(HM_EMITTER emitter) {
    std::vector<MAGIC_TEXTURE> records;
    Magic_LockParticlesType(emitter, 0);
    for (int i = 0; i < Magic_GetTextureCount(); ++i)
      records.push_back(*Magic_GetTexture(i));
    Magic_UnlockParticlesType();
    return records;
  }

  mwtest::TempDir dir;
};

TEST_F(MagicAtlasTest, FramesArePlacedInTheSmallestFittingAtlas) {
  const struct {
    const char* what;
    std::string frames;
    int limit, atlasWidth, atlasHeight;
    std::vector<Place> places;
  } cases[] = {
      {"one frame", "    frame none 100 60\n", 1024, 128, 64, {{0, 0, 100 / 128.0f, 60 / 64.0f, 100, 60}}},
      {"three stacked, not 128 x 128",
       "    frame none 64 64\n    frame none 64 64\n    frame none 64 64\n",
       1024,
       64,
       256,
       {{0, 0, 1, 0.25f, 64, 64}, {0, 0.25f, 1, 0.5f, 64, 64}, {0, 0.5f, 1, 0.75f, 64, 64}}},
      {"shrunk to the limit",
       "    frame none 256 256\n    frame none 256 256\n",
       256,
       256,
       256,
       {{0, 0, 1, 0.5f, 256, 128}, {0, 0.5f, 1, 1, 256, 128}}},
  };
  // A 100 x 60 frame rounds up to 128 x 64. Three 64 x 64 frames need 64 x 192, so 64 x 256; 128 x
  // 128 has the same 16384 pixels but is not chosen. Two 256 x 256 frames would need a height of
  // 512, so under the limit of 256 each loses half its height and keeps its width.
  for (const auto& c : cases) {
    const HM_EMITTER emitter = Load(c.frames);
    tsr::impl::MagicAtlasCalc(emitter).CreateAtlases(c.limit, c.limit);
    const std::vector<MAGIC_TEXTURE> records = Records(emitter);
    ASSERT_EQ(c.places.size(), records.size()) << c.what;
    for (size_t i = 0; i < records.size(); ++i) {
      const MAGIC_TEXTURE& r = records[i];
      const Place& p = c.places[i];
      EXPECT_EQ(c.atlasWidth, r.texture_width) << c.what;
      EXPECT_EQ(c.atlasHeight, r.texture_height) << c.what;
      EXPECT_FLOAT_EQ(p.left, r.left) << c.what << " " << i;
      EXPECT_FLOAT_EQ(p.top, r.top) << c.what << " " << i;
      EXPECT_FLOAT_EQ(p.right, r.right) << c.what << " " << i;
      EXPECT_FLOAT_EQ(p.bottom, r.bottom) << c.what << " " << i;
      EXPECT_EQ(p.width, r.frame_width) << c.what << " " << i;
      EXPECT_EQ(p.height, r.frame_height) << c.what << " " << i;
    }
  }
}

TEST_F(MagicAtlasTest, ANegativeSizeIsRefusedAndNoTexturesWriteNothing) {
  const HM_EMITTER emitter = Load("    frame none 8 8\n    frame none 8 8\n");
  Magic_LockParticlesType(emitter, 0);
  // Only the second frame is spoiled. The first record must still have texture width 0 afterwards,
  // which shows that sizes are checked before anything is written.
  Magic_GetTexture(1)->frame_height = -3;
  Magic_UnlockParticlesType();
  try {
    tsr::impl::MagicAtlasCalc(emitter).CreateAtlases(1024, 1024);
    ADD_FAILURE() << "accepted";
  } catch (const tsr::Exception& e) {
    EXPECT_EQ(L"Corrupted particle texture: invalid width and (or) height.", e.GetText());
  }
  EXPECT_EQ(0, Records(emitter)[0].texture_width) << "nothing written";

  const HM_EMITTER empty = Load("");
  EXPECT_NO_THROW(tsr::impl::MagicAtlasCalc(empty).CreateAtlases(1024, 1024));
  EXPECT_TRUE(Records(empty).empty());
}

TEST(MagicAtlasPowers, NextPowerOfTwo) {
  // Zero gives 1 and exact powers stay as they are. 1 << 30 is the largest power of two in a
  // 32-bit int, so one more doubling would overflow.
  const int cases[][2] = {{0, 1}, {1, 1}, {2, 2}, {3, 4}, {64, 64}, {100, 128}, {1 << 30, 1 << 30}};
  for (const auto& c : cases)
    EXPECT_EQ(c[1], tsr::impl::MagicAtlasCalc::NextPowerOfTwo(c[0])) << c[0];
}

} // namespace
