// Drawing the kit's particles through the batcher, and the atlas pictures.
#include "MagicTestSupport.h"
#include "Support/RenderTestDoubles.h"

#include <Tessera/Graphics/PrimitiveBatcher.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>
#include <Tessera/Nucleus/MemoryInputStream.h>
#include <Tessera/Particles/Magic/MP_Atlas_WRAP.h>
#include <Tessera/Particles/Magic/MP_Emitter.h>
#include <Tessera/Particles/Magic/MP_FrameList.h>
#include <Tessera/Particles/Magic/MP_Frame_WRAP.h>
#include <Tessera/Particles/Magic/MagicManager.h>

#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace magictest;
using tsr::RefCounterPtr;

namespace {

class MagicRenderTest : public testing::Test {
protected:
  void TearDown() override { tsr::FrameworkSingletonFactory::DeleteAllObjects(); }

  // A frame list of the given number of frames, each 8 x 8 in atlas 0.
  MP_FrameList* Frames(MP_Manager& manager, int count) {
    MP_FrameList* list = manager.AddFrameList();
    list->SetAtlasIndex(0);
    records.resize(static_cast<size_t>(count));
    for (MAGIC_TEXTURE& record : records) {
      record = MAGIC_TEXTURE{};
      record.frame_width = record.frame_height = 8;
      record.texture_width = record.texture_height = 16;
      record.right = record.bottom = 0.5f;
      auto* frame = new MP_Frame_WRAP(list);
      list->AddFrame(frame);
      frame->InitFrame(&record);
    }
    return list;
  }
  static MAGIC_PARTICLE At(float x, uint32_t frame = 0) {
    MAGIC_PARTICLE p{};
    p.x = x;
    p.size = 2;
    p.color = 0xFF808080u;
    p.frame = frame;
    return p;
  }
  // The centre x of every quad drawn, in drawing order.
  std::vector<float> QuadCentres() const {
    std::vector<float> centres;
    for (const rendertest::Draw& draw : renderer->draws)
      for (size_t i = 0; i + 4 <= draw.positions.size(); i += 4)
        centres.push_back((draw.positions[i] + draw.positions[i + 1]) / 2);
    return centres;
  }

  // An emitter of the given effect bytes on a renderer of its own, stepped
  // 200 ms; direct: the renderer hands the batcher a store to write into.
  struct OwnScene {
    OwnScene(const std::string& bytes, rendertest::FakeWindow& window, bool direct)
        : own(Renderer(window, direct)),
          stream(bytes.data(), static_cast<uint32_t>(bytes.size()), L"many.ptc"), manager(*own, stream),
          emitter(manager.CreateEmitter("Many")) {
      emitter->Update(200);
    }
    static RefCounterPtr<rendertest::FakeRenderer> Renderer(rendertest::FakeWindow& window, bool direct) {
      RefCounterPtr<rendertest::FakeRenderer> renderer = new rendertest::FakeRenderer(window);
      renderer->directStores = direct;
      return renderer;
    }
    RefCounterPtr<rendertest::FakeRenderer> own;
    tsr::MemoryInputStream stream;
    tsr::impl::MagicManager manager;
    std::unique_ptr<MP_Emitter> emitter;
  };
  // Every byte of every vertex drawn, in drawing order.
  static std::vector<unsigned char> AllBytes(const std::vector<rendertest::Draw>& draws) {
    std::vector<unsigned char> all;
    for (const rendertest::Draw& draw : draws)
      all.insert(all.end(), draw.bytes.begin(), draw.bytes.end());
    return all;
  }

  SavedGamesHome home;
  std::vector<MAGIC_TEXTURE> records;
  RefCounterPtr<rendertest::FakeWindow> window = new rendertest::FakeWindow;
  RefCounterPtr<rendertest::FakeRenderer> renderer = new rendertest::FakeRenderer(*window);
};

TEST_F(MagicRenderTest, TheSixtyFifthQuadOfAFrameFlushesTheFirstSixtyFour) {
  MP_Manager manager(*renderer);
  MP_Frame_WRAP& frame = static_cast<MP_Frame_WRAP&>(*Frames(manager, 1)->GetFrame(0));
  tsr::impl::CachedPrimitiveBatcher batcher(*renderer, MP_Frame_WRAP::c_VertexFormat);
  renderer->Begin2DScene();
  frame.BeginDraw();
  frame.SetIntense(false);
  for (int i = 0; i < 64; ++i) {
    MAGIC_PARTICLE p = At(float(i));
    frame.Draw(&p);
  }
  EXPECT_EQ(0u, batcher->GetPendingCount());
  EXPECT_EQ(256, frame.GetQueuedVertices());
  MAGIC_PARTICLE p = At(64);
  frame.Draw(&p);
  EXPECT_EQ(256u, batcher->GetPendingCount());
  EXPECT_EQ(4, frame.GetQueuedVertices());
  frame.SetIntense(true);
  frame.Draw(&p);
  EXPECT_EQ(260u, batcher->GetPendingCount()) << "other blending starts a batch";
  frame.EndDraw();
  EXPECT_EQ(0, frame.GetQueuedVertices());
  renderer->End2DScene();
  EXPECT_EQ(66u, QuadCentres().size());
}

TEST_F(MagicRenderTest, EachFrameKeepsItsOwnBatchUntilItsEndDraw) {
  MP_Manager manager(*renderer);
  MP_FrameList* list = Frames(manager, 2);
  renderer->Begin2DScene();
  for (int f = 0; f < 2; ++f)
    list->GetFrame(f)->BeginDraw();
  for (int i = 1; i <= 4; ++i) {
    MAGIC_PARTICLE p = At(float(10 * i), static_cast<uint32_t>(i % 2));
    list->GetFrame(static_cast<int>(p.frame))->Draw(&p);
  }
  for (int f = 0; f < 2; ++f)
    list->GetFrame(f)->EndDraw();
  renderer->End2DScene();
  EXPECT_EQ((std::vector<float>{20, 40, 10, 30}), QuadCentres());
}

TEST_F(MagicRenderTest, AnEmitterDrawsItsParticlesFromItsAtlas) {
  const std::string bytes = mwtest::ReadFile(
      MakePtc(home.Dir(), "two",
              Emitter("Two", "  loop forever\n", "    frame solid 4 4 ff000080\n    frame none 4 4\n")));
  tsr::MemoryInputStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), L"two.ptc");
  tsr::impl::MagicManager manager(*renderer, stream);
  auto* atlas = static_cast<MP_Atlas_WRAP*>(manager.GetAtlas(0));
  ASSERT_NE(nullptr, atlas);
  ASSERT_NE(nullptr, atlas->GetImage());
  ASSERT_EQ(4, atlas->GetWidth());
  ASSERT_EQ(8, atlas->GetHeight());
  const tsr::Image& image = *atlas->GetImage();
  EXPECT_EQ(tsr::Color(255, 0, 0, 128), image.GetPixelColor(tsr::PointT<int>(3, 3)));
  EXPECT_EQ(tsr::Color(0, 0, 0, 0), image.GetPixelColor(tsr::PointT<int>(0, 4))) << "no picture: transparent";
  EXPECT_EQ(tsr::Color(0, 0, 0, 0), image.GetPixelColor(tsr::PointT<int>(3, 7)));

  std::unique_ptr<MP_Emitter> emitter(manager.CreateEmitter("Two"));
  EXPECT_EQ(0u, renderer->draws.size());
  emitter->Update(100);
  renderer->Begin2DScene();
  const int drawn = emitter->Render();
  renderer->End2DScene();
  EXPECT_EQ(static_cast<int>(Particles(emitter->GetHandle()).size()), drawn);
  EXPECT_GT(drawn, 0);
  EXPECT_EQ(static_cast<size_t>(drawn), QuadCentres().size());
  EXPECT_EQ(nullptr, atlas->GetImage()) << "the picture became a texture";
  emitter->SetState(0);
  EXPECT_EQ(0, emitter->Render());
}

// Drawing a one-frame type writes into the batcher's store while the quads
// join its open batch; what is drawn must be what drawing each particle
// through the frame's queue draws, however the store is reached.
TEST_F(MagicRenderTest, AOneFrameTypeDrawsAsEachParticleThroughTheQueue) {
  const std::string bytes = mwtest::ReadFile(
      MakePtc(home.Dir(), "many",
              "emitter \"Many\"\n  loop forever\n  type dots\n    rate 100000\n    life 60000 0\n"
              "    speed 50 20\n    spread 360\n    max 1500\n    color 0:ff8010 1:2090c0\n"
              "    alpha 0:1 1:0.25\n    frame solid 4 4 ff000080\n  end\nend\n"));
  // The draws of one scene that draws the emitter twice (the second time
  // joining the open batch from its first quad), on a renderer of its own.
  const auto scene = [&](bool direct, bool eachParticle) {
    OwnScene setup(bytes, *window, direct);
    rendertest::FakeRenderer* const own = setup.own.Get();
    tsr::impl::MagicManager& manager = setup.manager;
    const std::unique_ptr<MP_Emitter>& emitter = setup.emitter;
    EXPECT_EQ(1500u, Particles(emitter->GetHandle()).size()) << "more quads than the batcher's store holds";
    own->Begin2DScene();
    for (int pass = 0; pass < 2; ++pass) {
      if (!eachParticle) {
        EXPECT_EQ(1500, emitter->Render());
        continue;
      }
      EXPECT_EQ(MAGIC_SUCCESS, Magic_LockParticlesType(emitter->GetHandle(), 0));
      MP_FrameList* list = manager.GetFrameList(Magic_GetTextureID());
      EXPECT_EQ(1, list->GetFrameCount());
      MP_Frame* frame = list->GetFrame(0);
      frame->BeginDraw();
      frame->SetIntense(Magic_IsIntensive() != 0);
      while (MAGIC_PARTICLE* p = Magic_GetNextParticle())
        frame->Draw(p);
      frame->EndDraw();
      Magic_UnlockParticlesType();
    }
    own->End2DScene();
    return own->draws;
  };
  for (bool direct : {false, true}) {
    SCOPED_TRACE(direct ? "direct store" : "locked store");
    const std::vector<rendertest::Draw> drawn = scene(direct, false), expected = scene(direct, true);
    // Written straight into the store, batches may fill to the last quad
    // where the queue hands over 64 quads at a time.
    EXPECT_LE(drawn.size(), expected.size());
    EXPECT_GE(drawn.size(), 3u);
    const auto quads = [](const std::vector<rendertest::Draw>& draws) {
      std::vector<std::pair<float, tsr::Texture*>> vertices;
      for (const rendertest::Draw& draw : draws)
        for (float x : draw.positions)
          vertices.emplace_back(x, draw.texture);
      return vertices;
    };
    const auto vertices = quads(drawn);
    EXPECT_TRUE(vertices == quads(expected));
    EXPECT_EQ(2u * 4 * 1500, vertices.size());
    EXPECT_TRUE(AllBytes(drawn) == AllBytes(expected))
        << "every vertex the same, colour and texture place too";
  }
}

// The quads written straight into the store are the kit's quads, bit for
// bit, for every kind of particle, frame record and place in the batch: the
// same bytes as drawing each particle of the frame through the queue.
TEST_F(MagicRenderTest, QuadsWrittenIntoTheStoreAreTheKitsBitForBit) {
  const std::string bytes = mwtest::ReadFile(
      MakePtc(home.Dir(), "many",
              "emitter \"Many\"\n  loop forever\n  type dots\n    rate 100000\n    life 60000 0\n"
              "    speed 50 20\n    spread 360\n    max 1500\n    frame solid 4 4 ff000080\n  end\nend\n"));
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const float big = std::numeric_limits<float>::max(), tiny = std::numeric_limits<float>::denorm_min();
  // x, y, size, angle, colour, frame: unturned ones the store takes as they
  // come, and those the kit draws another way (turned, half sizes not finite
  // and positive) or another frame's, between and beside them.
  const MAGIC_PARTICLE kinds[] = {
      {100, 50, 10, 0, 0xff804020u, 0},
      {-0.0f, -0.0f, 10, -0.0f, 0x01020304u, 0},
      {2.5f, 7.25f, 9.1f, 30, 0x80ffffffu, 0},
      {1e7f, -1e7f, 3.3f, 0, 0x00000000u, 0},
      {0, 0, 0, 0, 0xffffffffu, 0},
      {-0.0f, -0.0f, -0.0f, 0, 0x7f00ff00u, 0},
      {3, -7, -12, 0, 0x10203040u, 0},
      {5, 5, big, 0, 0xfedcba98u, 0},
      {5, 5, tiny, 0, 0x11223344u, 0},
      {-0.0f, -0.0f, 4 * tiny, 0, 0x55667788u, 0},
      {5, 5, inf, 0, 0x99aabbccu, 0},
      {5, 5, nan, 0, 0xddeeff00u, 0},
      {nan, 1, 4, 0, 0x12345678u, 0},
      {-4, 8, 6, -135.5f, 0x9abcdef0u, 0},
      {-0.0f, 0, 8, 1e-30f, 0x0f0f0f0fu, 0},
      {7, 9, 5, 0, 0xf0f0f0f0u, 1},
      {-3.75f, 1e-3f, 0.75f, 0, 0xa5a5a5a5u, 0},
  };
  const size_t count = sizeof kinds / sizeof kinds[0];
  // Frame width and height: none, square, a power-of-two width, other
  // widths, a height product that overflows or underflows.
  const int sizes[][2] = {{0, 0}, {16, 16}, {16, 32},   {32, 12},  {7, 3},
                          {3, 7}, {0, 16},  {16384, 1}, {1, 65536}};
  // The draws of one scene drawing frame 0 of the emitter twice (the second
  // time joining the open batch), its particles the kinds from shift on.
  const auto scene = [&](const int* size, size_t shift, bool direct, bool eachParticle) {
    OwnScene setup(bytes, *window, direct);
    rendertest::FakeRenderer* const own = setup.own.Get();
    tsr::impl::MagicManager& manager = setup.manager;
    const std::unique_ptr<MP_Emitter>& emitter = setup.emitter;
    MP_Frame* frame = Frames(manager, 1)->GetFrame(0);
    records[0].frame_width = size[0];
    records[0].frame_height = size[1];
    own->Begin2DScene();
    for (int pass = 0; pass < 2; ++pass) {
      EXPECT_EQ(MAGIC_SUCCESS, Magic_LockParticlesType(emitter->GetHandle(), 0));
      size_t i = shift, drawn = 0;
      while (MAGIC_PARTICLE* p = Magic_GetNextParticle()) {
        *p = kinds[i++ % count];
        drawn += p->frame == 0;
      }
      EXPECT_EQ(1500 + shift, i) << "more quads than the batcher's store holds";
      Magic_UnlockParticlesType();
      Magic_LockParticlesType(emitter->GetHandle(), 0);
      frame->BeginDraw();
      frame->SetIntense(false);
      if (eachParticle) {
        while (MAGIC_PARTICLE* p = Magic_GetNextParticle())
          if (p->frame == 0)
            frame->Draw(p);
      } else {
        EXPECT_EQ(static_cast<int>(drawn), frame->DrawRemaining(0));
      }
      frame->EndDraw();
      Magic_UnlockParticlesType();
    }
    own->End2DScene();
    return AllBytes(own->draws);
  };
  for (const int* size : sizes) {
    // Each kind in turn at the store's edge, where the batch is handed over;
    // through the queue, the store's edge does not matter.
    for (size_t shift = 0; shift < count; ++shift) {
      for (bool direct : {false, true}) {
        if (!direct && shift != 0)
          continue;
        const std::vector<unsigned char> drawn = scene(size, shift, direct, false);
        EXPECT_FALSE(drawn.empty());
        EXPECT_TRUE(drawn == scene(size, shift, direct, true))
            << "frame " << size[0] << " x " << size[1] << " from kind " << shift
            << (direct ? " into the store" : " through the queue");
      }
    }
  }
}

} // namespace
