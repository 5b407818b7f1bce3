/*
 * Checks the Kiln particle binding against a fake window and renderer: vertex conversion, draw
 * state, stream reading, and the lifetime of effects files and emitters. Some tests open the built
 * demo effect through ParticleFactory, others construct a buffer, device or file reader directly.
 * Opened files share one library, kept in the renderer's data under c_LibraryKey, and the lifetime
 * tests watch that slot to see when it is filled and emptied.
 */
#include "Support/RenderTestDoubles.h"
#include "Support/TestSupport.h"

#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FileSystem.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>
#include <Tessera/Nucleus/MemoryInputStream.h>
#include <Tessera/Particles/Kiln/KilnDeviceImpl.h>
#include <Tessera/Particles/Kiln/KilnFileIO.h>
#include <Tessera/Particles/Kiln/KilnVertexBufferImpl.h>
#include <Tessera/Particles/KilnParticleEffectsFile.h>
#include <Tessera/Particles/KilnParticleEmitter.h>
#include <Tessera/Particles/ParticleFactory.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using tsr::RefCounterPtr;
using tsr::impl::KilnVertexBufferImpl;

namespace {

class KilnBindingTest : public testing::Test {
protected:
  // A failed ASSERT here makes gtest skip the test body, so even the tests that never open the
  // effect need MW_BINARY_DIR and the built file.
  void SetUp() override {
    const char* binary = std::getenv("MW_BINARY_DIR");
    ASSERT_NE(nullptr, binary);
    effect = std::string(binary) + "/data/GameData/particles/sparkle.kiln";
    ASSERT_TRUE(mwtest::FileExists(effect)) << "the demo effect is not built";
  }
  void TearDown() override { tsr::FrameworkSingletonFactory::DeleteAllObjects(); }

  RefCounterPtr<tsr::ParticleEffectsFile> Open() {
    RefCounterPtr<tsr::ParticleEffectsFile> file;
    tsr::ParticleFactory::Instance().CreateParticleEffectsFile(*renderer, tsr::CharConv::U8ToW(effect), file);
    return file;
  }
  void* Library() const { return renderer->GetData(tsr::KilnParticleEffectsFile::c_LibraryKey); }

  std::string effect;
  // The window must stay declared before the renderer: members are initialised in declaration
  // order, and the renderer is built from *window.
  RefCounterPtr<rendertest::FakeWindow> window = new rendertest::FakeWindow;
  RefCounterPtr<rendertest::FakeRenderer> renderer = new rendertest::FakeRenderer(*window);
};

TEST(KilnVertexFormat, EngineFormatsBecomeFrameworkFlags) {
  // The first two formats differ only in bit 0x4 and give the same 11. The copy tests below use
  // 0x1000D with 28-byte vertices and 0x10009 with 24-byte ones.
  const struct {
    unsigned engine, framework;
  } cases[] = {{0x1000D, 11}, {0x10009, 11}, {1, 1}, {0x20001, 17}, {0x11, 5}};
  for (const auto& c : cases)
    EXPECT_EQ(c.framework, KilnVertexBufferImpl::ConvertVertexFormat(c.engine)) << std::hex << c.engine;
}

// The engine's side of the copy, passed as raw bytes, so padding would shift every field. Without
// extra the target vertex has 24 bytes: the colour moves from offset 16 to 12, and u from 20 to
// 16.
struct EngineVertex {
  float x, y, z, extra;
  uint8_t rgba[4];
  float u, v;
};
static_assert(sizeof(EngineVertex) == 28, "engine particle vertex");

TEST_F(KilnBindingTest, ParticleVerticesLoseTheirExtraFloatOnTheWayIn) {
  KilnVertexBufferImpl buffer(*renderer, 16, 28, 0x1000D, 0);
  ASSERT_EQ(24u, buffer.GetPrimitiveRenderer()->GetVertexSize());
  EngineVertex source[8];
  for (int i = 0; i < 8; ++i)
    source[i] = {float(i), i + 0.5f,    i + 0.25f, 99.0f, {uint8_t(i), uint8_t(2 * i), uint8_t(3 * i), 255},
                 i / 8.0f, 1 - i / 8.0f};
  // Offset and size count in engine bytes, not target bytes: 4 * 28 means vertex 4, which starts
  // at byte 4 * 24 in the target. That is why the lock below asks for 8 vertices from vertex 4.
  ASSERT_EQ(0, buffer.CopyBufferSubData(source, 4 * 28, sizeof source, 0));
  const auto* target =
      static_cast<const unsigned char*>(buffer.GetPrimitiveRenderer()->LockVertexBuffer(4, 8, true));
  for (int i = 0; i < 8; ++i) {
    float f[3];
    std::memcpy(f, target + 24 * i, 12);
    EXPECT_EQ(float(i), f[0]);
    EXPECT_EQ(i + 0.25f, f[2]);
    EXPECT_EQ(0, std::memcmp(source[i].rgba, target + 24 * i + 12, 4)) << i;
    float uv[2];
    std::memcpy(uv, target + 24 * i + 16, 8);
    EXPECT_EQ(source[i].u, uv[0]);
    EXPECT_EQ(source[i].v, uv[1]);
  }
}

TEST_F(KilnBindingTest, CopiesThatWouldOverrunTheVerticesAreRefused) {
  // The buffer holds 8 vertices. Only the first case has a stride that suits its format and a size
  // that fits; the last has the right stride but brings 9 vertices, and the others fail on the
  // stride, 0 included. The source is as large as the biggest size, 40 * 8, so even an accepted
  // copy would read inside it.
  unsigned char source[40 * 8] = {};
  const struct {
    unsigned stride, format, size;
    int result;
  } cases[] = {{24, 0x10009, 24 * 8, 0}, {28, 0x10009, 28 * 8, 1}, {40, 0x1000D, 40 * 8, 1},
               {0, 0x1000D, 28, 1},      {12, 0x1000D, 12 * 8, 1}, {28, 0x1000D, 28 * 9, 1}};
  for (const auto& c : cases) {
    KilnVertexBufferImpl buffer(*renderer, 8, c.stride, c.format, 0);
    EXPECT_EQ(c.result, buffer.CopyBufferSubData(source, 0, c.size, 1)) << c.stride << " " << c.format;
  }
}

TEST_F(KilnBindingTest, TheDeviceKeepsBlendingAndTextureForItsDraws) {
  tsr::impl::KilnDeviceImpl device(*renderer);
  EXPECT_TRUE(device.IsRGBA());
  const struct {
    unsigned source, destination;
    tsr::e_Blend expectedSource, expectedDestination;
  } cases[] = {{4, 1, tsr::e_Blend_SrcAlpha, tsr::e_Blend_One},
               {11, 0, tsr::e_Blend_Zero, tsr::e_Blend_Zero}};
  // One device serves both cases, so the Zero expected for source value 11 also shows that
  // SrcAlpha from the first case does not linger.
  for (const auto& c : cases) {
    device.SetBlendFunc(static_cast<KilnParticles::KilnGraphics::EBlend>(c.source),
                        static_cast<KilnParticles::KilnGraphics::EBlend>(c.destination));
    EXPECT_EQ(c.expectedSource, device.GetRenderingParams().sourceFactor);
    EXPECT_EQ(c.expectedDestination, device.GetRenderingParams().destinationFactor);
  }
  device.SetRenderState(0, 0);
  EXPECT_FALSE(device.GetRenderingParams().blending);
  EXPECT_EQ(0, device.SetTexture(0, nullptr));
  EXPECT_TRUE(device.GetRenderingParams().texture0.IsNull());
  // As with the vertex copies, 1 reports a refusal and 0 success; clearing the texture with null
  // above counts as success.
  EXPECT_EQ(1, device.CreateIndexBuffer(nullptr, 4, 2, 0));
}

TEST_F(KilnBindingTest, FilesOfOneRendererShareOneLibrary) {
  RefCounterPtr<tsr::ParticleEffectsFile> first = Open(), second = Open();
  void* shared = Library();
  ASSERT_NE(nullptr, shared);
  EXPECT_EQ(1u, first->GetEmitterCount());
  EXPECT_EQ("Sparkle", first->GetEmitterName(0));
  // An index past the end gives an empty name, whereas an unknown name passed to CreateEmitter
  // throws.
  EXPECT_EQ("", first->GetEmitterName(99));
  RefCounterPtr<tsr::ParticleEmitter> emitter;
  first->CreateEmitter("Sparkle", emitter);
  // Dropping both files is not enough to free the library, because the emitter still refers to the
  // first one. Only when the emitter goes does the slot become null, and the next open fills it
  // again.
  first = nullptr;
  second = nullptr;
  EXPECT_EQ(shared, Library()) << "the emitter holds its file";
  emitter = nullptr;
  EXPECT_EQ(nullptr, Library());
  RefCounterPtr<tsr::ParticleEffectsFile> third = Open();
  EXPECT_NE(nullptr, Library());
  EXPECT_THROW(third->CreateEmitter("Nothing", emitter), tsr::Exception);
}

TEST_F(KilnBindingTest, ABrokenFileFailsWithTheEnginesMessageAndKeepsNoLibrary) {
  const std::string bytes = "KILX and more bytes that are not an effect at all";
  RefCounterPtr<tsr::MemoryInputStream> stream =
      new tsr::MemoryInputStream(bytes.data(), static_cast<uint32_t>(bytes.size()), L"broken.kiln");
  RefCounterPtr<tsr::ParticleEffectsFile> out;
  try {
    tsr::ParticleFactory::Instance().CreateParticleEffectsFile(*renderer, *stream, out);
    ADD_FAILURE() << "accepted";
  } catch (const tsr::Exception& e) {
    EXPECT_NE(std::wstring::npos, e.GetText().find(L".kiln")) << tsr::CharConv::WToU8(e.GetText());
  }
  // A failed open must clear the slot as well, since no file remains that could release the
  // library later.
  EXPECT_EQ(nullptr, Library());
}

TEST_F(KilnBindingTest, ThePlacementIsDividedByTheScaleSoTheEffectStaysThere) {
  RefCounterPtr<tsr::ParticleEffectsFile> file = Open();
  RefCounterPtr<tsr::ParticleEmitter> emitter;
  file->CreateEmitter("Sparkle", emitter);
  emitter->SetScaling(2.0f);
  // Placement is divided by the scaling, so zero, negative and infinite values are ignored and the
  // earlier 2 stays.
  for (float refused : {0.0f, -1.0f, std::numeric_limits<float>::infinity()})
    emitter->SetScaling(refused);
  EXPECT_EQ(2.0f, emitter->GetScaling());
  emitter->Placement().SetPosition(tsr::PointT<float>(100, 50));
  for (int frame = 0; frame < 5; ++frame)
    emitter->Animate(0.02f);
  renderer->Begin2DScene();
  emitter->Render();
  renderer->End2DScene();
  // Averages x over every vertex of all recorded draws. The placement 100 goes in as 100 / 2 = 50,
  // and the scaling of 2 brings it back to 100.
  double sum = 0;
  size_t count = 0;
  for (const rendertest::Draw& draw : renderer->draws) {
    for (float x : draw.positions)
      sum += x;
    count += draw.positions.size();
  }
  ASSERT_GT(count, 0u);
  // Around 100, give or take the first particles' drift; 200 without the division.
  EXPECT_NEAR(100.0, sum / count, 25.0);
}

TEST_F(KilnBindingTest, SeekingFromTheEndGivesTheSize) {
  const std::string bytes(37, 'x');
  RefCounterPtr<tsr::MemoryInputStream> stream =
      new tsr::MemoryInputStream(bytes.data(), static_cast<uint32_t>(bytes.size()), L"m");
  tsr::impl::KilnFileIO io(*stream);
  EXPECT_EQ(37, io.Seek(0, 2));
  EXPECT_EQ(37, io.Tell());
  EXPECT_EQ(10, io.Seek(10, 0));
  // 7 is no known origin, so the position stays at 10 instead of moving to 15. The read below
  // therefore gets 37 - 10 = 27 bytes, although the buffer has room for 64.
  EXPECT_EQ(10, io.Seek(5, 7));
  char buffer[64];
  EXPECT_EQ(27, io.Read(buffer, sizeof buffer));
}

} // namespace
