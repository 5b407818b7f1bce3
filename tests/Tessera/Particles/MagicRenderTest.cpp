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
    RefCounterPtr<rendertest::FakeRenderer> own = new rendertest::FakeRenderer(*window);
    own->directStores = direct;
    tsr::MemoryInputStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), L"many.ptc");
    tsr::impl::MagicManager manager(*own, stream);
    std::unique_ptr<MP_Emitter> emitter(manager.CreateEmitter("Many"));
    emitter->Update(200);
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
    const auto bytes = [](const std::vector<rendertest::Draw>& draws) {
      std::vector<unsigned char> all;
      for (const rendertest::Draw& draw : draws)
        all.insert(all.end(), draw.bytes.begin(), draw.bytes.end());
      return all;
    };
    EXPECT_TRUE(bytes(drawn) == bytes(expected)) << "every vertex the same, colour and texture place too";
  }
}

} // namespace
