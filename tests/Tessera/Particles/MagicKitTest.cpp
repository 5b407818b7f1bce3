// The kit's own behaviour: its reader, its folder walk and its simulation.
#include "MagicTestSupport.h"

#include <cmath>
#include <cstring>
#include <limits>

using namespace magictest;

namespace {

// Checks the particle kit through its Magic_ functions, without a renderer or a window. Effects
// are written as text, turned into ".ptc" bytes by MakePtc and opened from memory; malformed files
// are edited from such bytes or built with PutU32 and FolderChain. Emitters are stepped by fixed
// times and their particles compared, bit for bit where a run must be repeatable. A file has to be
// open before it is walked or an emitter is loaded from it, and files still open are closed after
// each test.
class MagicKitTest : public testing::Test {
protected:
  void TearDown() override { Magic_CloseAllFiles(); }

  HM_FILE Open(const std::string& bytes) {
    HM_FILE file = 0;
    EXPECT_EQ(MAGIC_SUCCESS,
              Magic_OpenFileInMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), &file));
    return file;
  }
  // The file is closed before the emitter is returned, so every test using this also relies on an
  // emitter outliving its file. A failed load is reported but does not stop the test.
  HM_EMITTER Load(const std::string& bytes, const char* name) {
    HM_FILE file = Open(bytes);
    HM_EMITTER emitter = 0;
    EXPECT_EQ(MAGIC_SUCCESS, Magic_LoadEmitter(file, name, &emitter));
    Magic_CloseFile(file);
    return emitter;
  }

  mwtest::TempDir dir;
};

// Appends the value lowest byte first, whatever the byte order of the machine: 16385 (0x4001)
// becomes 01 40 00 00.
void PutU32(std::string& bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes += static_cast<char>(value >> (8 * i));
}

// A file of nested folders with the given names and no emitters.
std::string FolderChain(const std::vector<std::string>& names) {
  // Each level is a folder count of 1, the name's length and the name; the next level follows
  // inside it.
  std::string body;
  for (const std::string& name : names) {
    PutU32(body, 1);
    PutU32(body, static_cast<uint32_t>(name.size()));
    body += name;
  }
  // The innermost folder has no folders of its own.
  PutU32(body, 0);
  // Emitter counts come after the subfolders, so they close the levels from the innermost out. The
  // root needs one too, hence <=: the names {"a"} give two zeros here.
  for (size_t i = 0; i <= names.size(); ++i)
    PutU32(body, 0);
  std::string file = "MPTC";
  // The total counts the 12 header bytes as well: for {"a"} the body is 4 + 4 + 1 + 4 + 8 = 21
  // bytes and the total 33.
  PutU32(file, static_cast<uint32_t>(12 + body.size()));
  PutU32(file, 1);
  return file + body;
}

TEST_F(MagicKitTest, TheReaderRefusesWhatIsMalformed) {
  const std::string valid =
      mwtest::ReadFile(MakePtc(dir, "big", Emitter("Big", "", "    frame none 16384 16\n")));
  ASSERT_FALSE(valid.empty());
  std::string wide = valid;
  // The length is given because the bytes begin with a zero, where a plain C string would end.
  const std::string size16384x16("\x00\x40\x00\x00\x10\x00\x00\x00", 8);
  ASSERT_NE(std::string::npos, wide.find(size16384x16));
  // The lowest byte of the width goes from 0 to 1, so 0x4000 becomes 0x4001, one past the widest
  // frame accepted here.
  wide[wide.find(size16384x16)] = 1; // 16385 wide
  std::string longer = valid;
  // Byte 4 is the lowest byte of the total, which now promises one byte more than the input holds.
  longer[4] = static_cast<char>(longer[4] + 1);
  std::string hugeCount = FolderChain({});
  // Offset 12 is the first count after the header, the root's folder count. It becomes 0x7fffffff
  // with only four bytes left behind it, so the reader has to check a count against the input.
  hugeCount.replace(12, 4, "\xff\xff\xff\x7f");
  // The two sides of the nesting limit: 32 folders are accepted, 33 refused.
  const std::vector<std::string> deep32(32, "a"), deep33(33, "a");
  const struct {
    const char* what;
    std::string bytes;
    bool ok;
  } cases[] = {
      {"valid", valid, true},
      {"bytes after the total", valid + "tail", true},
      {"cut short", valid.substr(0, valid.size() - 1), false},
      {"total beyond the input", longer, false},
      {"not the magic", "XPTC" + valid.substr(4), false},
      {"frame of 16385", wide, false},
      {"count beyond the input", hugeCount, false},
      {"empty input", "", false},
      {"folder 32 deep", FolderChain(deep32), true},
      {"folder 33 deep", FolderChain(deep33), false},
      {"empty folder name", FolderChain({""}), false},
      {"folder named .", FolderChain({"."}), false},
      {"folder named ..", FolderChain({"x", ".."}), false},
      {"folder name with /", FolderChain({"a/b"}), false},
  };
  for (const auto& c : cases) {
    HM_FILE file = 0;
    const int result = Magic_OpenFileInMemory(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), &file);
    EXPECT_EQ(c.ok ? MAGIC_SUCCESS : MAGIC_ERROR, result) << c.what;
  }
}

TEST_F(MagicKitTest, TheWalkGivesFoldersThenEmittersAndTheRecordKeepsItsPlace) {
  const std::string ptc =
      MakePtc(dir, "tree",
              "emitter Top\nend\nfolder a\n  emitter A1\n  end\n  folder b\n    emitter B1\n"
              "    end\n  end\nend\n");
  HM_FILE file = Open(mwtest::ReadFile(ptc));
  // Each walk has its own record, so the inner one can run to its end without moving the outer
  // one.
  MAGIC_FIND_DATA outer, inner;
  std::vector<std::string> seen;
  for (const char* name = Magic_FindFirst(file, &outer, MAGIC_FOLDER | MAGIC_EMITTER); name;
       name = Magic_FindNext(file, &outer)) {
    seen.push_back(std::string(outer.emitter ? "e:" : "f:") + name);
    if (!outer.emitter) {
      // Names are looked up in the current folder, so the walk steps into "a" for its emitters and
      // goes back with ".." before the outer walk continues. Folder b is not seen, because the
      // inner walk asks for emitters only.
      ASSERT_EQ(MAGIC_SUCCESS, Magic_SetCurrentFolder(file, name));
      for (const char* n = Magic_FindFirst(file, &inner, MAGIC_EMITTER); n; n = Magic_FindNext(file, &inner))
        seen.push_back(std::string("  e:") + n);
      Magic_SetCurrentFolder(file, "..");
    }
  }
  // Top comes last although the text declares it first: folders are given before emitters.
  EXPECT_EQ((std::vector<std::string>{"f:a", "  e:A1", "e:Top"}), seen);
  EXPECT_EQ(MAGIC_ERROR, Magic_SetCurrentFolder(file, "nothing"));
  // A path starting with / is taken from the root, so one call reaches b inside a.
  EXPECT_EQ(MAGIC_SUCCESS, Magic_SetCurrentFolder(file, "/a/b"));
  HM_EMITTER emitter = 0;
  EXPECT_EQ(MAGIC_SUCCESS, Magic_LoadEmitter(file, "B1", &emitter));
  EXPECT_EQ(MAGIC_ERROR, Magic_LoadEmitter(file, "Top", &emitter)) << "names are of the current folder";
}

TEST_F(MagicKitTest, TheSameFileAndUpdatesGiveTheSameParticlesBitForBit) {
  const std::string bytes =
      mwtest::ReadFile(MakePtc(dir, "fx", Emitter("Fx", "  loop forever\n  seed 99\n", "")));
  HM_EMITTER a = Load(bytes, "Fx"), b = Load(bytes, "Fx");
  // Uneven steps, so that the match does not hang on one fixed frame time.
  const double steps[] = {16.7, 33.3, 5, 50, 16.7};
  for (double ms : steps) {
    Magic_Update(a, ms);
    Magic_Update(b, ms);
  }
  const std::vector<MAGIC_PARTICLE> first = Particles(a);
  EXPECT_GT(first.size(), 5u);
  EXPECT_TRUE(SameBits(first, Particles(b)));
  Magic_Restart(a);
  for (double ms : steps)
    Magic_Update(a, ms);
  EXPECT_TRUE(SameBits(first, Particles(a))) << "a restart starts the generator over";
  // Only the seed differs from the first effect, 98 instead of 99.
  HM_EMITTER other =
      Load(mwtest::ReadFile(MakePtc(dir, "seed", Emitter("Fx", "  loop forever\n  seed 98\n", ""))), "Fx");
  for (double ms : steps)
    Magic_Update(other, ms);
  EXPECT_FALSE(SameBits(first, Particles(other))) << "the seed comes from the file";
}

TEST_F(MagicKitTest, TheFirstIntervalIsPresimulatedAndKeptInTheRestartFile) {
  const std::string bytes =
      mwtest::ReadFile(MakePtc(dir, "iv", Emitter("Iv", "  loop loop\n  step 20\n  interval1 300\n", "")));
  HM_EMITTER stepped = Load(bytes, "Iv");
  // 15 updates of 20 ms reach the 300 ms of interval1 in the effect's own step, which gives the
  // state the calls below must arrive at.
  for (int i = 0; i < 15; ++i)
    Magic_Update(stepped, 20);
  const std::vector<MAGIC_PARTICLE> expected = Particles(stepped);
  ASSERT_FALSE(expected.empty());

  const std::string restart = dir.File("mp0");
  HM_EMITTER writer = Load(bytes, "Iv");
  // Moved on by 100 ms first: the jump must still give the state at exactly 300 ms, not 300 ms
  // further on.
  Magic_Update(writer, 100);
  EXPECT_EQ(MAGIC_SUCCESS, Magic_EmitterToInterval1(writer, restart.c_str()));
  EXPECT_TRUE(SameBits(expected, Particles(writer)));
  EXPECT_TRUE(Magic_IsInterval1(writer) && Magic_InInterval(writer));
  ASSERT_TRUE(mwtest::FileExists(restart));

  // A fresh emitter takes the state from the file, also when it was moved on.
  HM_EMITTER reader = Load(bytes, "Iv");
  // Simulating from 500, 500 would put the particles elsewhere, so equal bits below can only come
  // from the saved state.
  Magic_SetEmitterPosition(reader, 500, 500);
  Magic_EmitterToInterval1(reader, restart.c_str());
  EXPECT_TRUE(SameBits(expected, Particles(reader))) << "particles born at 0, 0 come from the file";
  // A damaged file is simulated over.
  const std::string saved = mwtest::ReadFile(restart);
  // Three bytes short, the file must be rejected as a whole; the particles then have to come from
  // simulation and still match.
  mwtest::WriteFile(restart, saved.substr(0, saved.size() - 3));
  HM_EMITTER damaged = Load(bytes, "Iv");
  Magic_EmitterToInterval1(damaged, restart.c_str());
  EXPECT_TRUE(SameBits(expected, Particles(damaged)));
}

TEST_F(MagicKitTest, AnEmitterEndsOnlyOnceItsParticlesHaveDied) {
  const std::string bytes = mwtest::ReadFile(MakePtc(dir, "end", Emitter("End", "  loop forever\n", "")));
  HM_EMITTER emitter = Load(bytes, "End");
  EXPECT_TRUE(Magic_Update(emitter, 200));
  // An interrupt stops births only; the particles already flying live out their time, and the
  // emitter keeps reporting that it runs until they are gone.
  Magic_SetInterrupt(emitter, true);
  EXPECT_TRUE(Magic_IsInterrupt(emitter));
  const size_t before = Particles(emitter).size();
  EXPECT_TRUE(Magic_Update(emitter, 100));
  EXPECT_LT(Particles(emitter).size(), before) << "none are born";
  EXPECT_FALSE(Particles(emitter).empty());
  // 500 ms have now passed since the interrupt, more than the longest life, so none can be left.
  EXPECT_FALSE(Magic_Update(emitter, 400)) << "life is at most 400 ms";
  EXPECT_TRUE(Particles(emitter).empty());
  EXPECT_FALSE(Magic_InInterval(emitter));

  HM_EMITTER once = Load(bytes, "End");
  // Overrides the "loop forever" of the file, so the emitter ends by itself and needs no
  // interrupt.
  Magic_SetLoopMode(once, 0);
  EXPECT_TRUE(Magic_Update(once, 1000)) << "the last particles are still flying";
  EXPECT_FALSE(Magic_Update(once, 400));
}

TEST_F(MagicKitTest, MovingCarriesTheParticlesOnlyInPositionMode) {
  const std::string bytes = mwtest::ReadFile(MakePtc(dir, "move", Emitter("Move", "  loop forever\n", "")));
  for (int mode : {0, 1}) {
    HM_EMITTER emitter = Load(bytes, "Move");
    Magic_SetEmitterPositionMode(emitter, mode);
    Magic_Update(emitter, 50);
    // No update lies between the two snapshots, so any difference comes from the move alone. Mode
    // 1 shifts the particle by 100, 40; mode 0 leaves it where it was.
    const std::vector<MAGIC_PARTICLE> before = Particles(emitter);
    Magic_SetEmitterPosition(emitter, 100, 40);
    const std::vector<MAGIC_PARTICLE> after = Particles(emitter);
    ASSERT_EQ(before.size(), after.size());
    ASSERT_FALSE(before.empty());
    EXPECT_FLOAT_EQ(before[0].x + (mode ? 100 : 0), after[0].x) << mode;
    EXPECT_FLOAT_EQ(before[0].y + (mode ? 40 : 0), after[0].y) << mode;
  }
}

// The quad as the kit has always computed it, one expression for every angle.
MAGIC_VERTEX_RECTANGLE TurnedQuad(const MAGIC_PARTICLE& p, const MAGIC_TEXTURE* texture) {
  const float hw = p.size * 0.5f;
  float hh = hw;
  // The size is the width, and the height follows the frame's shape: size 10 with a 16 x 32 frame
  // gives half sizes 5 and 10. Without a usable frame the quad is square, which also avoids
  // dividing by zero. Multiplying before dividing matters, since a huge size can overflow there.
  if (texture && texture->frame_width > 0 && texture->frame_height > 0)
    hh = hw * static_cast<float>(texture->frame_height) / static_cast<float>(texture->frame_width);
  float c = 1, s = 0;
  // Compared with 0 exactly: -0.0 counts as upright, while 1e-30 goes through the sine and cosine.
  if (p.angle != 0) {
    const double a = p.angle * 3.14159265358979323846 / 180.0;
    c = static_cast<float>(std::cos(a));
    s = static_cast<float>(std::sin(a));
  }
  // The products with s stay even when s is 0. An infinite half size times 0 is NaN, and zero
  // terms can settle the sign of a zero result, so a shortened upright form would give other bits.
  return {p.x - hw * c - hh * s, p.y + hw * s - hh * c, p.x + hw * c - hh * s, p.y - hw * s - hh * c,
          p.x + hw * c + hh * s, p.y - hw * s + hh * c, p.x - hw * c + hh * s, p.y + hw * s + hh * c};
}

TEST_F(MagicKitTest, TheQuadIsTheParticleTurnedAboutItsCentreBitForBit) {
  MAGIC_PARTICLE upright{100, 50, 10, 0, 0xffffffff, 0};
  MAGIC_TEXTURE tall{};
  tall.frame_width = 16;
  tall.frame_height = 32;
  MAGIC_VERTEX_RECTANGLE quad{};
  Magic_GetParticleRectangle(&upright, &tall, &quad);
  EXPECT_EQ((std::vector<float>{95, 40, 105, 40, 105, 60, 95, 60}),
            (std::vector<float>{quad.x1, quad.y1, quad.x2, quad.y2, quad.x3, quad.y3, quad.x4, quad.y4}));
  upright.angle = 90;
  Magic_GetParticleRectangle(&upright, &tall, &quad);
  // The first corner is now 100 - 10, 50 + 5. Near, not equal, because the cosine of 90 degrees
  // does not come out as exactly 0.
  EXPECT_NEAR(90, quad.x1, 1e-4) << "a quarter turn swaps the half sizes";
  EXPECT_NEAR(55, quad.y1, 1e-4);

  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const float big = std::numeric_limits<float>::max(), tiny = std::numeric_limits<float>::denorm_min();
  // Values where a faster path could part from the formula: signed zeros, zero and negative sizes,
  // sizes that overflow or vanish when halved or scaled, infinity, NaN, and angles at or next to
  // 0.
  const MAGIC_PARTICLE particles[] = {
      {100, 50, 10, 0, 0, 0},
      {-0.0f, -0.0f, 10, 0, 0, 0},
      {0, 0, 0, 0, 0, 0},
      {-0.0f, -0.0f, 0, 0, 0, 0},
      {-0.0f, -0.0f, -0.0f, 0, 0, 0},
      {3, -7, -12, 0, 0, 0},
      {5, 5, big, 0, 0, 0},
      {5, 5, tiny, 0, 0, 0},
      {-0.0f, -0.0f, 4 * tiny, 0, 0, 0},
      {5, 5, inf, 0, 0, 0},
      {5, 5, nan, 0, 0, 0},
      {nan, 1, 4, 0, 0, 0},
      {1e7f, -1e7f, 3.3f, 0, 0, 0},
      {2.5f, 7.25f, 9.1f, -0.0f, 0, 0},
      {2.5f, 7.25f, 9.1f, 30, 0, 0},
      {-4, 8, 6, -135.5f, 0, 0},
      {-0.0f, 0, 8, 1e-30f, 0, 0},
  };
  std::vector<MAGIC_TEXTURE> textures(7, MAGIC_TEXTURE{});
  // Square, tall and wide frames, widths that are not powers of two, and a zero width that must
  // fall back to a square quad.
  const int sizes[][2] = {{16, 16}, {16, 32}, {32, 12}, {7, 3}, {3, 7}, {0, 16}};
  for (size_t i = 0; i < 6; ++i) {
    textures[i].frame_width = sizes[i][0];
    textures[i].frame_height = sizes[i][1];
  }
  textures[6].frame_width = 16384;
  textures[6].frame_height = 1;
  // The null entry stands for drawing without a texture. The others point into textures, which
  // must not grow from here on.
  std::vector<const MAGIC_TEXTURE*> frames{nullptr};
  for (const MAGIC_TEXTURE& texture : textures)
    frames.push_back(&texture);
  for (const MAGIC_PARTICLE& p : particles) {
    for (const MAGIC_TEXTURE* texture : frames) {
      const MAGIC_VERTEX_RECTANGLE expected = TurnedQuad(p, texture);
      MAGIC_VERTEX_RECTANGLE got{};
      Magic_GetParticleRectangle(&p, texture, &got);
      // Bytes are compared because == would call two equal NaNs different and take -0.0 for 0.0.
      EXPECT_EQ(0, std::memcmp(&expected, &got, sizeof got))
          << "particle " << p.x << ", " << p.y << " size " << p.size << " angle " << p.angle << " frame "
          << (texture ? texture->frame_width : -1) << " x " << (texture ? texture->frame_height : -1);
    }
  }
}

} // namespace
