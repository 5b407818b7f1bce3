/*
 * Runs the built kilnmake program on descriptions written to a temporary folder and judges it by
 * its exit code, its output streams and the files it leaves. The first test sends one description
 * through the tool, loads the result with the engine, then has the tool dump it as text again. The
 * other two feed it faulty input: an exit code of 1 goes with a message naming the line or the
 * read error, and 2 with a call that has no arguments. Each test works in its own folder, where
 * out.txt and err.txt are reused from run to run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "KilnTestSupport.h"
#include "Support/TestSupport.h"

using namespace kilntest;

namespace {

std::string ToolPath() {
  return mwtest::BuiltPath("kilnmake");
}

int RunTool(const std::vector<std::string>& args, const std::string& out, const std::string& err) {
  return mwtest::RunProgram(args, out, err);
}

// Entries refer to one another by number: texture1 2 names bitmap 2, mesh 11 draws object 5, and
// the layer uses shape 3 and mesh 11. A material has no number of its own, so "material 1" means
// the first one given. Each entry stands before those that name it.
const char* kDescription = R"(# a ghost portal
bitmap 2 glow glow.png
material
  values 1 2 3 4 5 6 7 8 9 10 11 12 13 14
  texture1 2 0.5
end
object 5 "ring mesh"
  vertex 0 0 0
  vertex 1 0 0
  vertex 0 1 0
  face 0 1 2
  channel
    tvert 0 0
    tvert 1 0
    tvert 0 1
    tface 0 1 2
  end
  material 1
end
mesh 11 5 2 2 2
shape 3 wisp
  frame wisp0.png 16 8
  frame wisp1.png 16 8
  fps 12
  play_count 2
  ping_pong
end
emitter "Portal"
  rate_factor 0:1 50:2 smooth
  shape circle
  shape_size 40
  even_spacing
  particles 8
  air 1.5 -2
  tint 1 0.5 0.25 1
  layer swirl
    shape 3
    life 60
    rate 20
    opacity_over_life 0:1 1:0
    color 0:1,1,1,1 1:0.5,0.5,1,0
    color_repeat 2
    additive
    orbit 1.25
    mesh 11 3 0.5 1
    pivot 0.25 0
    emitter spark
      sub_emitter_start death
      layer
        single_burst
        burst_count 4
      end
    end
  end
end
)";

} // namespace

TEST(KilnMakeTool, WritesFilesThatLoadBackAndDumps) {
  const std::string tool = ToolPath();
  // A missing tool fails the test instead of skipping it, and GTEST_FAIL also returns, so nothing
  // below runs without the program.
  if (tool.empty() || !mwtest::FileExists(tool))
    GTEST_FAIL() << "kilnmake not built";
  mwtest::TempDir dir;
  // The pictures differ in size from each other and from the 16 by 8 of their frames, so a mix-up
  // of the two frames, or of picture size and frame size, shows in the checks.
  mwtest::WriteFile(dir.File("glow.png"), Png(2, 2));
  mwtest::WriteFile(dir.File("wisp0.png"), Png(8, 4));
  mwtest::WriteFile(dir.File("wisp1.png"), Png(4, 8));
  mwtest::WriteFile(dir.File("fx.txt"), kDescription);
  const std::string out = dir.File("out.txt"), err = dir.File("err.txt");
  ASSERT_EQ(0, RunTool({tool, dir.File("fx.txt"), dir.File("fx.kiln")}, out, err)) << mwtest::ReadFile(err);

  Rig engine;
  // Declared after the engine, so the loaded file is destroyed before the library that made it.
  std::unique_ptr<IKilnFile> loaded(engine.library->LoadKilnFile(dir.File("fx.kiln").c_str()));
  auto* file = static_cast<CKilnFile*>(loaded.get());
  const CKilnAse& scene = file->GetMeshes().GetScene();
  // The scene getters take a position, not the number in the description: bitmap 2 is the only
  // bitmap and so sits at 0. The count is asserted first because the next check reads that entry.
  ASSERT_EQ(1, scene.GetNumBitmaps());
  // The PNG is stored byte for byte, not decoded and packed again.
  EXPECT_EQ(mwtest::ReadFile(dir.File("glow.png")),
            std::string(scene.GetBitmap(0).m_File.begin(), scene.GetBitmap(0).m_File.end()));
  EXPECT_EQ(14.0f, scene.GetMaterial(0).m_Values[13]);
  // In "texture1 2 0.5" the 2 picks the bitmap, so the first stored value is 0.5.
  EXPECT_EQ(0.5f, scene.GetMaterial(0).m_pTexture1->m_Values[0]);
  auto* object = static_cast<CKilnAse::CGeomObject*>(scene.FindObject(5));
  ASSERT_NE(nullptr, object);
  // "material 1" counts from 1 and resolves to the scene's material 0; comparing addresses proves
  // that it is shared, not a second copy.
  EXPECT_EQ(&scene.GetMaterial(0), object->m_pMaterial);
  EXPECT_EQ(3u, object->m_Mesh.m_Verts.size());
  EXPECT_EQ(2.0f, file->GetMeshes().FindMesh(11)->m_fScaleY);

  CKilnParticleShape* shape = file->FindShape(3);
  ASSERT_NE(nullptr, shape);
  ASSERT_EQ(2, shape->GetNumFrames());
  // The half width comes from the 16 of the frame line; the second picture itself is only 4 pixels
  // wide.
  EXPECT_EQ(16.0f, shape->GetFrame(1).GetHalfWidth());
  EXPECT_EQ(12.0f, shape->GetFrameRate());
  EXPECT_EQ(2, shape->GetPlayCount());
  EXPECT_TRUE(shape->IsPingPong());
  EXPECT_FALSE(shape->IsReverse());

  auto* portal = static_cast<CKilnParticleEmitter*>(file->FindEmitter("Portal"));
  ASSERT_NE(nullptr, portal);
  const CKilnParticleParam& rate = portal->GetCurve(CKilnParticleEmitter::RateFactor);
  ASSERT_EQ(2, rate.GetNumKeys());
  EXPECT_TRUE(rate.IsSmooth());
  EXPECT_EQ(2.0f, rate.GetKey(1).m_fValue);
  // A single number makes a curve that has this value from the start.
  EXPECT_EQ(40.0f, portal->GetCurve(CKilnParticleEmitter::ShapeSize).GetValue(0));
  EXPECT_EQ(CKilnParticleEmitter::ShapeCircle, portal->GetEmitterShape());
  EXPECT_EQ(8, portal->GetNumEmitParticles());
  float r, g, b, a;
  portal->GetTintColor(r, g, b, a);
  EXPECT_EQ(0.25f, b);
  const CKilnParticleLayer& layer = *portal->GetLayer(0);
  // The layer must point at the very shape that FindShape returns for 3.
  EXPECT_EQ(shape, layer.GetShape());
  EXPECT_EQ(60.0f, layer.GetCurve(CKilnParticleLayer::Life).GetValue(0));
  EXPECT_EQ(0.0f, layer.GetCurve(CKilnParticleLayer::OpacityOverLife).GetValue(1));
  EXPECT_EQ(1.25f, layer.GetCurve(CKilnParticleLayer::Orbit).GetValue(0));
  EXPECT_EQ(2, layer.GetColorCurve().GetRepeatCount());
  EXPECT_TRUE(layer.IsAdditive());
  ASSERT_EQ(1, layer.GetMeshSet().GetNumEntries());
  // "mesh 11 3 0.5 1" reads as mesh 11, weight 3, scale 0.5 and random orientation on.
  EXPECT_EQ(3, layer.GetMeshSet().GetEntry(0).m_nWeight);
  EXPECT_TRUE(layer.GetMeshSet().GetEntry(0).m_bRandomOrientation);
  EXPECT_EQ(0.25f, layer.GetPivotX());
  ASSERT_EQ(1, layer.GetNumSubEmitters());
  // The word "death" is stored as 1, the start that waits for the end of the particle's life.
  EXPECT_EQ(1, layer.GetSubEmitter(0)->GetSubEmitterStart());
  EXPECT_EQ(4, layer.GetSubEmitter(0)->GetLayer(0)->GetBurstCount());

  ASSERT_EQ(0, RunTool({tool, "--dump", dir.File("fx.kiln")}, out, err)) << mwtest::ReadFile(err);
  std::string dump = mwtest::ReadFile(out);
  // The dump is searched for pieces in the description's own syntax, without checking their order.
  // It differs from the input in places: names gain quotes, the missing texture values are filled
  // up with zeros, and a frame has "-" for its picture name, with the picture's size in a remark.
  for (const char* line :
       {"emitter \"Portal\"\n", "  rate_factor 0:1 50:2 smooth\n", "  shape circle\n", "    shape 3\n",
        "    mesh 11 3 0.5 1\n", "    emitter \"spark\"\n", "        burst_count 4\n", "mesh 11 5 2 2 2\n",
        "  material 1\n", "  frame - 16 8  # ", ", 4x8\n", "  texture1 2 0.5 0 0 0 0\n"}) {
    EXPECT_NE(std::string::npos, dump.find(line)) << line << "\n" << dump;
  }
}

TEST(KilnMakeTool, ReportsBadDescriptionsAndFiles) {
  const std::string tool = ToolPath();
  if (tool.empty() || !mwtest::FileExists(tool))
    GTEST_FAIL() << "kilnmake not built";
  mwtest::TempDir dir;
  const std::string out = dir.File("out.txt"), err = dir.File("err.txt");
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"emitter e\n  layer\n    rate fast\n  end\nend\n", "line 3: not a number: 'fast'"},
      {"emitter e\n  layer\n", "line 2: 'layer' has no 'end'"},
      {"shape 1 s\n  frame missing.png 1 1\nend\n", "line 2: cannot read picture"},
      {"shape 1 s\nend\n", "line 1: a shape needs at least one frame"},
      {"sparkle\n", "line 1: unknown entry 'sparkle'"},
  };
  for (const Case& c : cases) {
    mwtest::WriteFile(dir.File("bad.txt"), c.text);
    EXPECT_EQ(1, RunTool({tool, dir.File("bad.txt"), dir.File("bad.kiln")}, out, err)) << c.text;
    // Only a part of the error output is compared here.
    EXPECT_NE(std::string::npos, mwtest::ReadFile(err).find(c.message)) << mwtest::ReadFile(err);
  }
  // These four bytes satisfy the first read; the next read of four finds none, hence the 0 in the
  // message.
  mwtest::WriteFile(dir.File("short.kiln"), "KILN");
  EXPECT_EQ(1, RunTool({tool, "--dump", dir.File("short.kiln")}, out, err));
  EXPECT_EQ("kilnmake: Archive serialization error: Cannot read 4 bytes, 0 readed\n", mwtest::ReadFile(err));
  EXPECT_EQ(2, RunTool({tool}, out, err));
}

// Every description whose file the engine would refuse is refused by line and
// reason, and the output already there keeps its bytes, with nothing beside it.
TEST(KilnMakeTool, RefusesWhatTheEngineRefusesAndKeepsTheOutput) {
  const std::string tool = ToolPath();
  if (tool.empty() || !mwtest::FileExists(tool))
    GTEST_FAIL() << "kilnmake not built";
  mwtest::TempDir dir;
  const std::string sparkle = mwtest::ReadFile(mwtest::SourceDir() + "/data/GameData/particles/sparkle.txt");
  mwtest::WriteFile(dir.File("sparkle.png"), Png(4, 4));
  mwtest::WriteFile(dir.File("sparkle.txt"), sparkle);
  const std::string out = dir.File("out.txt"), err = dir.File("err.txt");
  ASSERT_EQ(0, RunTool({tool, dir.File("sparkle.txt"), dir.File("fx.kiln")}, out, err))
      << mwtest::ReadFile(err);
  // The bytes of a good output, which every refused run below must leave as they are.
  const std::string kept = mwtest::ReadFile(dir.File("fx.kiln"));
  // The folder's files: nothing but the inputs, the output and the tool's output streams.
  const auto names = [&dir]() {
    // The folder is listed anew at each call, so a leftover from any one case shows up in that
    // case.
    std::vector<std::string> found;
    for (const auto& file : mwtest::FolderFiles(dir.Path()))
      found.push_back(file.first);
    return found;
  };
  // Compared as a list, so the names must be in alphabetical order. bad.txt belongs here because
  // the loop writes it before the first comparison.
  const std::vector<std::string> expectedNames = {"bad.txt", "err.txt",     "fx.kiln",
                                                  "out.txt", "sparkle.png", "sparkle.txt"};

  const std::string triangle = "object 2 tri\n  vertex 0 0 0\n  vertex 1 0 0\n  vertex 0 1 0\n";
  const std::string channel = "  channel\n    tvert 0 0\n    tvert 1 0\n    tvert 0 1\n";
  std::string channels = "object 2 many\n";
  for (int i = 0; i < 129; ++i)
    channels += "  channel\n  end\n";
  channels += "end\n";
  std::string nested;
  for (int i = 0; i < 33; ++i)
    nested += "emitter e\nlayer\n";
  // Counting newlines gives the number of lines only if the text ends with one; the mesh appended
  // below then stands on the next line.
  const int sparkleLines = static_cast<int>(std::count(sparkle.begin(), sparkle.end(), '\n'));
  // A mesh that cannot be drawn is reported at the mesh's line, with the object's line in
  // brackets. Faces are counted from 1 in these messages and vertices from 0: "vertex 3 of 3" is
  // one past the last.
  struct Case {
    std::string text;
    std::string message;
  } cases[] = {
      {sparkle + "mesh 1 2\n", "line " + std::to_string(sparkleLines + 1) + ": mesh 1: there is no object 2"},
      {"mesh 1 2\n", "line 1: mesh 1: there is no object 2"},
      {triangle + "  face 0 1 2\nend\nmesh 1 2\n",
       "line 7: mesh 1: object 2 (line 1) cannot be drawn: its faces have no texture channel"},
      {triangle + "  face 0 1 3\n" + channel + "    tface 0 1 2\n  end\nend\nmesh 1 2\n",
       "line 13: mesh 1: object 2 (line 1) cannot be drawn: face 1 names vertex 3 of 3 (counted from 0)"},
      {triangle + "  face 0 1 2\n" + channel + "    tface 0 1 5\n  end\nend\nmesh 1 2\n",
       "line 13: mesh 1: object 2 (line 1) cannot be drawn: texture face 1 names texture vertex 5 of 3 "
       "(counted from 0)"},
      {triangle + "  face 0 1 2\n  face 2 1 0\n" + channel + "    tface 0 1 2\n  end\nend\nmesh 1 2\n",
       "line 14: mesh 1: object 2 (line 1) cannot be drawn: its first channel has 1 texture faces for 2 "
       "faces"},
      {"emitter e\n  layer\n    mesh 5\n  end\nend\n", "line 3: there is no particle mesh 5"},
      {"material\n  texture1 7\nend\n", "line 2: there is no bitmap 7"},
      {"object 2 o\n  material 3\nend\n", "line 2: there is no material 3 (0 given)"},
      {channels, "line 258: an object has at most 128 channels"},
      {nested, "line 65: sub-emitters nest too deep"},
  };
  for (const Case& c : cases) {
    mwtest::WriteFile(dir.File("bad.txt"), c.text);
    // Every case aims at the good fx.kiln, so a tool that opened its output before checking the
    // input would destroy it.
    EXPECT_EQ(1, RunTool({tool, dir.File("bad.txt"), dir.File("fx.kiln")}, out, err)) << c.message;
    // The whole error output must match, so a second message would fail the case too.
    EXPECT_EQ("kilnmake: " + dir.File("bad.txt") + ": " + c.message + "\n", mwtest::ReadFile(err));
    // Comparing inside EXPECT_TRUE keeps the file's binary bytes out of a failure report.
    EXPECT_TRUE(mwtest::ReadFile(dir.File("fx.kiln")) == kept) << "the output changed: " << c.message;
    EXPECT_EQ(expectedNames, names()) << c.message;
  }
  // After all the refusals the kept file can still be read by the tool.
  EXPECT_EQ(0, RunTool({tool, "--dump", dir.File("fx.kiln")}, out, err)) << mwtest::ReadFile(err);
}
