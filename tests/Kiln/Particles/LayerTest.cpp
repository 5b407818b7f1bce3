#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Engine/Log.h"
#include "Engine/Random.h"
#include "Engine/Singleton.h"
#include "KilnTestSupport.h"
#include "Support/TestSupport.h"

using namespace kilntest;

namespace {

// Steps an emitter the way a host does: Move, then Prepare, at 50 frames a second.
void Step(CKilnParticleEmitter* emitter, float& t, int steps, float dt = 0.02f) {
  for (int i = 0; i < steps; ++i) {
    emitter->Move(t, dt);
    emitter->Prepare(t, dt);
    t += dt;
  }
}

kilnmake::File Burst(int count, void (*edit)(kilnmake::Layer&) = nullptr) {
  kilnmake::File file = OneLayer();
  kilnmake::Layer& layer = file.emitters[0].layers[0];
  layer.flags = 1;
  layer.burstCount = count;
  if (edit)
    edit(layer);
  return file;
}

} // namespace

TEST(KilnLayer, RateCarriesTheRemainderBetweenSteps) {
  Rig engine;
  CKilnParticleEmitter* emitter = engine.Emitter(OneLayer()); // rate 10, life 50
  const int expected[] = {0, 1, 1, 2, 2, 3};
  for (int step = 0; step < 6; ++step) {
    emitter->Prepare(step * 0.05f, 0.05f, 0, 0, 0, 1);
    EXPECT_EQ(expected[step], emitter->GetNumParticles()) << step;
  }
  // Without emission the remainder still grows.
  emitter->Prepare(0.3f, 0.05f, 0, 0, 0, 0);
  EXPECT_FLOAT_EQ(0.5f, emitter->GetLayer(0)->GetRemainder());
  EXPECT_EQ(3, emitter->GetNumParticles());
}

TEST(KilnLayer, SingleBurstEmitsOncePerReset) {
  Rig engine;
  CKilnParticleEmitter* emitter = engine.Emitter(Burst(5));
  emitter->Prepare(0, 0.02f, 0, 0, 0, 1);
  EXPECT_EQ(5, emitter->GetNumParticles());
  emitter->Prepare(0.02f, 0.02f, 0, 0, 0, 1);
  EXPECT_EQ(5, emitter->GetNumParticles());
  emitter->Reset();
  EXPECT_FALSE(emitter->GetLayer(0)->IsBurstDone());
  emitter->Prepare(0, 0.02f, 0, 0, 0, 0); // skipped, but counts as done
  emitter->Prepare(0.02f, 0.02f, 0, 0, 0, 1);
  EXPECT_EQ(0, emitter->GetNumParticles());
}

TEST(KilnLayer, ParticlesStopLivingAtTheEndOfTheirLife) {
  Rig engine;
  CKilnParticleEmitter* emitter = engine.Emitter(Burst(1, [](kilnmake::Layer& l) {
    l.curves[kilnmake::kLayerCurves - 16] = kilnmake::Curve({{0, 0}, {1, 1}}); // opacity over life
  }));
  emitter->Prepare(0, 0.02f, 0, 0, 0, 1);
  CKilnParticleLayer* layer = emitter->GetLayer(0);
  const CKilnParticleLayer::CParticle& p = layer->GetNewest()->m_Particle;
  emitter->Prepare(0.5f, 0.02f);
  EXPECT_FLOAT_EQ(0.5f, p.m_fOpacity); // f = 0.5
  emitter->Prepare(0.98f, 0.02f);
  EXPECT_TRUE(p.m_bAlive);
  emitter->Prepare(1.0f, 0.02f);
  EXPECT_FALSE(p.m_bAlive);
  EXPECT_EQ(1, layer->GetParticleCount());
  emitter->Prepare(1.02f, 0.02f);
  EXPECT_EQ(0, layer->GetParticleCount());
}

TEST(KilnLayer, ALifeOfZeroOrLessEndsAtOnce) {
  struct Case {
    const char* what;
    float life, variation;
  } cases[] = {{"negative", -50, 0}, {"zero after variation", 0, 0.5f}};
  for (const Case& c : cases) {
    Rig engine;
    kilnmake::File model = Burst(3);
    model.emitters[0].layers[0].curves[0] = kilnmake::Curve(c.life);
    model.emitters[0].layers[0].curves[7] = kilnmake::Curve(c.variation);
    CKilnParticleEmitter* emitter = engine.Emitter(model);
    emitter->Prepare(0, 0.02f, 0, 0, 0, 1);
    CKilnParticleLayer* layer = emitter->GetLayer(0);
    ASSERT_EQ(3, layer->GetParticleCount()) << c.what;
    EXPECT_FALSE(layer->GetNewest()->m_Particle.m_bAlive) << c.what;
    EXPECT_EQ(0, emitter->Render()) << c.what;
    emitter->Prepare(0.02f, 0.02f);
    EXPECT_EQ(0, layer->GetParticleCount()) << c.what;
  }
}

TEST(KilnLayer, VariationStaysWithinItsRange) {
  struct Case {
    float variation, low, high;
  } cases[] = {{0.5f, 5, 15}, {2, 0, 40}, {0, 10, 10}};
  for (const Case& c : cases) {
    float seenLow = 1e9f, seenHigh = -1e9f;
    for (int i = 0; i < 4000; ++i) {
      float v = CKilnParticleLayer::ApplyVariationInternal(10, c.variation);
      seenLow = std::min(seenLow, v);
      seenHigh = std::max(seenHigh, v);
    }
    EXPECT_GE(seenLow, c.low - 1e-4f) << c.variation;
    EXPECT_LE(seenHigh, c.high + 1e-4f) << c.variation;
    EXPECT_NEAR(c.low, seenLow, (c.high - c.low) * 0.02f + 1e-4f) << c.variation;
    EXPECT_NEAR(c.high, seenHigh, (c.high - c.low) * 0.02f + 1e-4f) << c.variation;
  }
  // The same rule holds for negative bases.
  for (int i = 0; i < 100; ++i) {
    float v = CKilnParticleLayer::ApplyVariationInternal(-10, 0.5f);
    EXPECT_GE(v, -15.0001f);
    EXPECT_LE(v, -4.9999f);
  }
}

TEST(KilnLayer, WeightAttachmentAndTextureCoordinates) {
  Rig engine;
  CKilnParticleEmitter* emitter = engine.Emitter(Burst(1, [](kilnmake::Layer& l) {
    l.curves[16] = kilnmake::Curve(1); // weight
    l.curves[3] = kilnmake::Curve(10); // velocity
    l.attachment = 1;
  }));
  emitter->Prepare(0, 0.02f, 4, 6, 0, 1);
  const CKilnParticleLayer::CParticle& p = emitter->GetLayer(0)->GetNewest()->m_Particle;
  EXPECT_FLOAT_EQ(25, p.m_Direction[1]);
  emitter->Prepare(0.02f, 0.02f, 4, 6, 0, 1);
  EXPECT_FLOAT_EQ(50, p.m_Direction[1]);

  // Attached: drawn at the emitter's new position wherever the particle went.
  emitter->Move(0.04f, 1.0f);
  emitter->Prepare(0.04f, 0, 100, 200, 0, 1);
  ASSERT_EQ(1, emitter->Render());
  ASSERT_EQ(1u, engine.device.draws.size());
  const std::vector<Vertex>& v = engine.device.draws[0].vertices;
  EXPECT_FLOAT_EQ(100 - 64, v[0].x);
  EXPECT_FLOAT_EQ(200 - 64, v[0].y);
  EXPECT_FLOAT_EQ(100 + 64, v[2].x);
  EXPECT_FLOAT_EQ(200 + 64, v[2].y);
  const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(uv[i][0], v[i].u) << i;
    EXPECT_EQ(uv[i][1], v[i].v) << i;
    EXPECT_EQ(1.0f, v[i].w);
  }
}

// A quad takes the layer's pivot and the emitter's local matrix, whichever
// way it is written.
TEST(KilnLayer, QuadsTakeThePivotAndTheLocalMatrix) {
  const struct Case {
    const char* what;
    float pivotX;
    float matrix[3][4];
    float x0, y0;
  } cases[] = {
      {"plain", 0, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}, -64, -64},
      {"pivot", 0.5f, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}, -96, -64},
      {"moved", 0, {{1, 0, 0, 7}, {0, 1, 0, -3}, {0, 0, 1, 0}}, -57, -67},
      {"turned a quarter", 0, {{0, -1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}}, 64, -64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig engine;
    kilnmake::File file = Burst(1);
    file.emitters[0].layers[0].pivotX = c.pivotX;
    CKilnParticleEmitter* emitter = engine.Emitter(file);
    emitter->SetLocalMatrix(c.matrix);
    emitter->Prepare(0, 0.02f, 0, 0, 0, 1);
    ASSERT_EQ(1, emitter->Render());
    ASSERT_EQ(1u, engine.device.draws.size());
    const Vertex& v = engine.device.draws[0].vertices[0];
    EXPECT_FLOAT_EQ(c.x0, v.x);
    EXPECT_FLOAT_EQ(c.y0, v.y);
  }
}

// Quads facing the screen without pivot, scale or emitter colour are written
// without them; every such quad must come out as the general writer makes it.
TEST(KilnLayer, FlatQuadsAreWrittenAsTheGeneralWriterWritesThem) {
  const struct Case {
    const char* what;
    float pivotX, pivotY, scale;
    float color[4];
    float offset[3];
  } cases[] = {
      {"plain", 0, 0, 1, {1, 1, 1, 1}, {0, 0, 0}},
      {"plain and moved", 0, 0, 1, {1, 1, 1, 1}, {7, -3, 2}},
      {"pivot", 0.25f, -0.5f, 1, {1, 1, 1, 1}, {0, 0, 0}},
      {"scaled", 0, 0, 1.5f, {1, 1, 1, 1}, {0, 0, 0}},
      {"coloured", 0, 0, 1, {1, 0.5f, 0.25f, 0.75f}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig engine;
    kilnmake::File file = Burst(40, [](kilnmake::Layer& l) {
      l.curves[2] = kilnmake::Curve(1.5f); // rotation speed
      l.curves[3] = kilnmake::Curve(30);   // velocity
      l.curves[12].keys = {{0, 0.5f}, {0.3f, 1}, {1, 0.2f}};
      l.color.keys = {{0, 1, 0.5f, 0.25f, 1}, {1, 0.2f, 0.9f, 0.4f, 0.5f}};
    });
    file.emitters[0].curves[8] = kilnmake::Curve(6.28f); // all directions
    file.emitters[0].layers[0].pivotX = c.pivotX;
    file.emitters[0].layers[0].pivotY = c.pivotY;
    CKilnParticleEmitter* emitter = engine.Emitter(file);
    emitter->SetScale(c.scale);
    emitter->SetColor(c.color[0], c.color[1], c.color[2], c.color[3]);
    emitter->SetOffset(c.offset[0], c.offset[1], c.offset[2]);
    float t = 0;
    Step(emitter, t, 10);
    const int drawn = emitter->Render();
    CKilnParticleLayer* layer = emitter->GetLayer(0);
    ASSERT_EQ(40, drawn);
    std::vector<Vertex> written;
    for (const RecordingDevice::Draw& draw : engine.device.draws)
      written.insert(written.end(), draw.vertices.begin(), draw.vertices.end());
    ASSERT_EQ(4u * 40, written.size());
    size_t at = 0;
    for (CKilnParticleLayer::CNode* node = layer->GetOldest(); node; node = node->m_pNewer, at += 4) {
      Vertex expected[4];
      layer->RenderParticle(node->m_Particle, reinterpret_cast<unsigned char*>(expected));
      EXPECT_EQ(0, std::memcmp(expected, &written[at], sizeof expected)) << "quad " << at / 4;
    }
  }
}

TEST(KilnLayer, VolumeEmitterFlipsVAndPullsWeightDown) {
  Rig engine;
  CKilnParticleEmitter* volume = engine.Emitter([] {
    kilnmake::File f = Burst(1, [](kilnmake::Layer& l) { l.curves[16] = kilnmake::Curve(1); });
    f.emitters[0].flags = 1;
    return f;
  }());
  volume->Prepare(0, 0.02f, 0, 0, 0, 1);
  // Straight up at elevation 0, then pulled down by 25.
  EXPECT_NEAR(1 - 25, volume->GetLayer(0)->GetNewest()->m_Particle.m_Direction[2], 1e-4);
  ASSERT_EQ(1, volume->Render());
  const std::vector<Vertex>& v = engine.device.draws.back().vertices;
  EXPECT_EQ(1.0f, v[0].v);
  EXPECT_EQ(0.0f, v[2].v);
}

TEST(KilnLayer, OpacityThresholdAndColourPacking) {
  struct Case {
    float opacity;
    bool rgba;
    int quads;
    uint32_t color;
  } cases[] = {
      {0.01f, true, 0, 0},           {0.011f, true, 1, 0x034080FFu}, {1.0f, true, 1, 0xFF4080FFu},
      {1.0f, false, 1, 0xFFFF8040u}, {8.0f, true, 1, 0xFF4080FFu}, // alpha saturates instead of wrapping
  };
  for (const Case& c : cases) {
    Rig engine;
    engine.device.rgba = c.rgba;
    kilnmake::File file = Burst(1);
    kilnmake::Layer& layer = file.emitters[0].layers[0];
    layer.curves[5] = kilnmake::Curve(c.opacity);
    layer.color.keys = {{0, 1, 0.5f, 0.25f, 1}};
    CKilnParticleEmitter* emitter = engine.Emitter(file);
    emitter->Prepare(0, 0.02f, 0, 0, 0, 1);
    EXPECT_EQ(c.quads, emitter->Render()) << c.opacity;
    if (c.quads) {
      EXPECT_EQ(c.color, engine.device.draws[0].vertices[0].color) << c.opacity << " " << c.rgba;
    }
  }
  // Tint strength 1 takes the tint instead of the curve, between 0 and 1 mixes them; the
  // emitter colour multiplies.
  const struct {
    float strength;
    uint32_t color;
  } tints[] = {{0, 0xFF80FFFFu}, {0.5f, 0xFF80FF80u}, {1, 0xFF80FF00u}};
  for (const auto& tint : tints) {
    Rig engine;
    kilnmake::File file = Burst(1);
    file.emitters[0].curves[13] = kilnmake::Curve(tint.strength);
    file.emitters[0].tint[0] = 0;
    CKilnParticleEmitter* emitter = engine.Emitter(file);
    emitter->SetColor(1, 1, 0.5f, 1);
    emitter->Prepare(0, 0.02f, 0, 0, 0, 1);
    ASSERT_EQ(1, emitter->Render());
    EXPECT_EQ(tint.color, engine.device.draws[0].vertices[0].color) << tint.strength;
  }
}

TEST(KilnLayer, SixHundredParticlesReachTheDeviceAs512And88) {
  Rig engine;
  CKilnParticleEmitter* emitter = engine.Emitter(Burst(600));
  emitter->Prepare(0, 0.02f, 0, 0, 0, 1);
  ASSERT_EQ(600, emitter->GetNumParticles());
  EXPECT_EQ(600, emitter->Render());
  RecordingDevice& device = engine.device;
  ASSERT_EQ(2u, device.draws.size());
  EXPECT_EQ(0u, device.draws[0].firstQuad);
  EXPECT_EQ(512u, device.draws[0].quadCount);
  EXPECT_EQ(0u, device.draws[1].firstQuad);
  EXPECT_EQ(88u, device.draws[1].quadCount);
  const std::vector<RecordingBuffer::Copy>& copies = device.ParticleBuffer()->copies;
  ASSERT_EQ(2u, copies.size());
  EXPECT_EQ(512u * 112u, copies[0].size);
  EXPECT_EQ(1, copies[0].discard);
  EXPECT_EQ(88u * 112u, copies[1].size);
  ASSERT_EQ(1u, device.blends.size());
  EXPECT_EQ(BLEND_ONE, device.blends[0].first);
  EXPECT_EQ(BLEND_INVSRCALPHA, device.blends[0].second);
  EXPECT_EQ(0u, device.renderStates[0].first);
  EXPECT_EQ(1u, device.renderStates[0].second);

  // The next layer appends behind the ring position without discarding.
  EXPECT_EQ(88 * 4, engine.library->GetRingPosition());
  EXPECT_EQ(600, emitter->Render());
  EXPECT_EQ(88u, device.draws[2].firstQuad);
  EXPECT_EQ(512u - 88u, device.draws[2].quadCount);
  EXPECT_EQ(88u * 4 * 28, device.ParticleBuffer()->copies[2].offset);
  EXPECT_EQ(0, device.ParticleBuffer()->copies[2].discard);
  EXPECT_EQ(176u, device.draws[3].quadCount);
}

TEST(KilnLayer, LimitedRenderDrawsTheNewest) {
  for (bool newestFirst : {false, true}) {
    Rig engine;
    kilnmake::File file = OneLayer([](kilnmake::Emitter&, kilnmake::Layer& l) {
      l.curves[4] = kilnmake::Curve(50); // one particle per step of 0.02 s
    });
    file.emitters[0].layers[0].newestFirst = newestFirst;
    CKilnParticleEmitter* emitter = engine.Emitter(file);
    float t = 0;
    for (int i = 0; i < 10; ++i) {
      emitter->Prepare(t, 0.02f, static_cast<float>(i), 0, 0, 1);
      t += 0.02f;
    }
    ASSERT_EQ(10, emitter->GetNumParticles());
    EXPECT_EQ(3, emitter->Render(3, 0));
    std::vector<float> xs;
    for (int q = 0; q < 3; ++q)
      xs.push_back(engine.device.draws[0].vertices[q * 4].x + 64);
    EXPECT_EQ(newestFirst ? (std::vector<float>{9, 8, 7}) : (std::vector<float>{7, 8, 9}), xs);
    EXPECT_EQ(0, emitter->Render(0, 0));
    // A random selection draws about the asked share.
    int drawn = 0;
    for (int i = 0; i < 50; ++i)
      drawn += emitter->Render(5, 1);
    EXPECT_GT(drawn, 150);
    EXPECT_LT(drawn, 350);
  }
}

// Two layers take records from the pool they share and give them back as their particles die,
// in turns: each list stays in birth order, draws in that order, and holds records no other
// list holds.
TEST(KilnLayer, ListsKeepBirthOrderWhileLayersReuseEachOthersRecords) {
  for (bool newestFirst : {false, true}) {
    SCOPED_TRACE(newestFirst ? "newest first" : "oldest first");
    Rig engine;
    // Steps of 1/16 s, 3.125 frames: two births a step living four steps, three living two.
    kilnmake::File file = OneLayer([](kilnmake::Emitter&, kilnmake::Layer& l) {
      l.curves[CKilnParticleLayer::Life] = kilnmake::Curve(10);
      l.curves[CKilnParticleLayer::Rate] = kilnmake::Curve(32);
    });
    file.emitters[0].layers[0].newestFirst = newestFirst;
    CKilnParticleEmitter* drawn = engine.Emitter(file);
    file.emitters[0].layers[0].curves[CKilnParticleLayer::Life] = kilnmake::Curve(5);
    file.emitters[0].layers[0].curves[CKilnParticleLayer::Rate] = kilnmake::Curve(48);
    CKilnParticleEmitter* other = engine.Emitter(file);
    const float dt = 1.0f / 16;
    for (int step = 0; step < 24; ++step) {
      SCOPED_TRACE(step);
      if (step == 12)
        drawn->Reset(); // every record back to the pool at once
      const int born = step < 12 ? step : step - 12;
      drawn->Prepare(step * dt, dt, static_cast<float>(born), 0, 0, 1);
      other->Prepare(step * dt, dt, 1000.0f + static_cast<float>(step), 0, 0, 1);

      std::set<const void*> records;
      for (CKilnParticleEmitter* emitter : {drawn, other}) {
        const CKilnParticleLayer* layer = emitter->GetLayer(0);
        std::vector<const CKilnParticleLayer::CNode*> newestToOldest, oldestToNewest;
        for (const CKilnParticleLayer::CNode* node = layer->GetNewest(); node; node = node->m_pOlder)
          newestToOldest.push_back(node);
        for (const CKilnParticleLayer::CNode* node = layer->GetOldest(); node; node = node->m_pNewer)
          oldestToNewest.push_back(node);
        std::reverse(oldestToNewest.begin(), oldestToNewest.end());
        ASSERT_EQ(newestToOldest, oldestToNewest);
        ASSERT_EQ(static_cast<size_t>(layer->GetParticleCount()), newestToOldest.size());
        for (size_t i = 1; i < newestToOldest.size(); ++i)
          EXPECT_GE(newestToOldest[i - 1]->m_Particle.m_fBirthFrame,
                    newestToOldest[i]->m_Particle.m_fBirthFrame);
        for (const CKilnParticleLayer::CNode* node : newestToOldest) {
          EXPECT_TRUE(records.insert(node).second);
          EXPECT_TRUE(records.insert(node->m_Particle.m_pDetail).second);
        }
      }

      // Two particles at x for each of the last four births, in the layer's order.
      std::vector<float> expected;
      for (int age = 0; age < 4 && age <= born; ++age)
        expected.insert(expected.end(), 2, static_cast<float>(born - age));
      if (!newestFirst)
        std::reverse(expected.begin(), expected.end());
      engine.device.draws.clear();
      ASSERT_EQ(static_cast<int>(expected.size()), drawn->Render());
      std::vector<float> xs;
      for (const RecordingDevice::Draw& draw : engine.device.draws)
        for (size_t v = 0; v < draw.vertices.size(); v += 4)
          xs.push_back(draw.vertices[v].x + 64);
      EXPECT_EQ(expected, xs);
    }
  }
}

TEST(KilnLayer, FramesSwitchTexturesBetweenRuns) {
  Rig engine;
  kilnmake::File file = OneLayer([](kilnmake::Emitter&, kilnmake::Layer& l) {
    l.hasShape = true;
    l.shape = 1;
    l.curves[4] = kilnmake::Curve(50);
  });
  kilnmake::Shape shape;
  shape.id = 1;
  shape.frameRate = 9;
  shape.frames = {{Png(2, 2), 3, 5}, {Png(4, 4), 3, 5}};
  file.shapes.push_back(shape);
  CKilnParticleEmitter* emitter = engine.Emitter(file);
  float t = 0;
  Step(emitter, t, 8); // ages 0.00 to 0.14 s at 9 frames a second: 6 on frame 0, 2 on frame 1
  ASSERT_EQ(8, emitter->GetNumParticles());
  EXPECT_EQ(8, emitter->Render());
  RecordingDevice& device = engine.device;
  ASSERT_EQ(2u, device.draws.size());
  EXPECT_EQ(2u, device.draws[0].quadCount); // oldest first: the two on frame 1
  EXPECT_EQ(4, static_cast<RecordingTexture*>(device.draws[0].texture)->m_nWidth);
  EXPECT_EQ(6u, device.draws[1].quadCount);
  EXPECT_EQ(2, static_cast<RecordingTexture*>(device.draws[1].texture)->m_nWidth);
  // The quad size is the first frame's half-extent.
  const Vertex* v = device.draws[1].vertices.data();
  EXPECT_FLOAT_EQ(6, v[2].x - v[0].x);
  EXPECT_FLOAT_EQ(10, v[2].y - v[0].y);
}

TEST(KilnLayer, NoBufferOrFailedDrawIsLoggedOnce) {
  mwtest::TempDir dir;
  ::Engine::CLog& log = ::Engine::CLog::GetSingleton();
  ASSERT_TRUE(log.Init(dir.File("kiln.log").c_str(), false));
  {
    Rig engine;
    engine.library->Done();
    engine.device.giveNoBuffer = true;
    engine.library->Init(&engine.device);
    CKilnParticleEmitter* emitter = engine.Emitter(Burst(3));
    emitter->Prepare(0, 0.02f, 0, 0, 0, 1);
    EXPECT_EQ(0, emitter->Render());
    EXPECT_EQ(0, emitter->Render());
    EXPECT_TRUE(engine.device.draws.empty());
  }
  {
    Rig engine;
    engine.device.failDraw = true;
    CKilnParticleEmitter* emitter = engine.Emitter(Burst(600));
    emitter->Prepare(0, 0.02f, 0, 0, 0, 1);
    EXPECT_EQ(0, emitter->Render());
    EXPECT_EQ(1u, engine.device.draws.size()); // the rest of the layer is skipped
    EXPECT_EQ(0, emitter->Render());
  }
  log.Done();
  std::string text = mwtest::ReadFile(dir.File("kiln.log"));
  auto count = [&](const std::string& needle) {
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
      ++n;
    return n;
  };
  EXPECT_EQ(1u, count("no vertex buffer")) << text;
  EXPECT_EQ(1u, count("failed to draw")) << text;
}

namespace {

// Particles of 5 frames with two sub-emitters: one emitting a particle a
// step from the birth (its particles living withLife frames, 0: the
// default), and one bursting three particles of 5 frames after the death.
void WithAndAfter(kilnmake::Layer& l, float withLife = 0) {
  l.curves[0] = kilnmake::Curve(5); // life: 5 frames
  kilnmake::Emitter with, after;
  with.layers.push_back(kilnmake::Layer());
  with.layers[0].curves[4] = kilnmake::Curve(50); // one particle per step
  if (withLife > 0)
    with.layers[0].curves[0] = kilnmake::Curve(withLife);
  after.subEmitterStart = 1;
  kilnmake::Layer burst;
  burst.flags = 1;
  burst.burstCount = 3;
  burst.curves[0] = kilnmake::Curve(5);
  after.layers.push_back(burst);
  l.subEmitters = {with, after};
}

} // namespace

TEST(KilnLayer, SubEmittersStartWithAndAfterTheirParticle) {
  Rig engine;
  kilnmake::File file = Burst(2, [](kilnmake::Layer& l) { WithAndAfter(l); });
  file.emitters[0].flags = 1; // the instances inherit the volume flag
  CKilnParticleEmitter* emitter = engine.Emitter(file);
  float t = 0;
  Step(emitter, t, 1);
  CKilnParticleLayer* layer = emitter->GetLayer(0);
  const CKilnParticleLayer::CParticle& p = layer->GetNewest()->m_Particle;
  ASSERT_EQ(1u, p.m_pDetail->m_SubEmitters.size());
  CKilnParticleEmitter* instance = p.m_pDetail->m_SubEmitters[0].m_pEmitter.get();
  EXPECT_TRUE(instance->IsVolumeEmitter());
  EXPECT_EQ(emitter, instance->GetParentEmitter());
  EXPECT_EQ(2 + 2, emitter->GetNumParticles()); // each instance emitted one

  Step(emitter, t, 6); // life ends: the death emitters start, the birth ones stop
  ASSERT_EQ(2u, p.m_pDetail->m_SubEmitters.size());
  EXPECT_FALSE(p.m_pDetail->m_SubEmitters[0].m_pEmitter->IsEmitting());
  EXPECT_FALSE(p.m_bAlive);
  EXPECT_EQ(2, layer->GetParticleCount());
  EXPECT_GE(emitter->GetNumParticles(), 2 + 2 * 3);
  int quads = emitter->Render();
  EXPECT_EQ(emitter->GetNumParticles() - 2, quads); // dead particles are not drawn

  Step(emitter, t, 80); // every instance has run out
  EXPECT_EQ(0, layer->GetParticleCount());
  EXPECT_EQ(0, emitter->GetNumParticles());
}

TEST(KilnLayer, ADeadParticleWaitsATenthOfASecondForItsDeathEmitter) {
  // The emitter started at the death makes no particles: the dead particle
  // is held for 0.1 s of the instance's time, then killed.
  kilnmake::File file = Burst(1, [](kilnmake::Layer& l) {
    l.curves[CKilnParticleLayer::Life] = kilnmake::Curve(5);
    kilnmake::Emitter after;
    after.subEmitterStart = 1;
    after.layers.push_back(kilnmake::Layer());
    after.layers[0].curves[CKilnParticleLayer::Rate] = kilnmake::Curve(0);
    l.subEmitters = {after};
  });
  Rig engine;
  CKilnParticleEmitter* emitter = engine.Emitter(file);
  CKilnParticleLayer* layer = emitter->GetLayer(0);
  const float dt = 0.01f;
  float t = 0;
  Step(emitter, t, 1, dt);
  const CKilnParticleLayer::CParticle& p = layer->GetNewest()->m_Particle;
  for (int step = 0; step < 20 && p.m_bAlive; ++step)
    Step(emitter, t, 1, dt);
  ASSERT_FALSE(p.m_bAlive);
  ASSERT_EQ(1u, p.m_pDetail->m_SubEmitters.size());
  const float death = p.m_pDetail->m_SubEmitters[0].m_fStart;
  EXPECT_FLOAT_EQ(t - dt, death);
  while (t - death < 0.095f) {
    Step(emitter, t, 1, dt);
    ASSERT_EQ(1, layer->GetParticleCount()) << "held at " << t - dt - death;
  }
  Step(emitter, t, 2, dt); // 0.1 s has passed
  EXPECT_EQ(0, layer->GetParticleCount());
}

TEST(KilnLayer, EndedSubEmitterInstancesAreReusedLikeNewCopies) {
  Rig engine;
  kilnmake::File file = Burst(2, [](kilnmake::Layer& l) { WithAndAfter(l, 3); });
  CKilnParticleEmitter* emitter = engine.Emitter(file);
  CKilnParticleLayer* layer = emitter->GetLayer(0);
  // Particle counts step by step, and the instances the particles started.
  auto run = [&](std::vector<const CKilnParticleEmitter*>& instances) {
    std::vector<int> counts;
    float t = 0;
    for (int step = 0; step < 40; ++step) {
      Step(emitter, t, 1);
      counts.push_back(emitter->GetNumParticles());
      for (CKilnParticleLayer::CNode* node = layer->GetNewest(); node; node = node->m_pOlder)
        for (const auto& sub : node->m_Particle.m_pDetail->m_SubEmitters)
          if (std::find(instances.begin(), instances.end(), sub.m_pEmitter.get()) == instances.end())
            instances.push_back(sub.m_pEmitter.get());
    }
    return counts;
  };
  std::vector<const CKilnParticleEmitter*> first, second;
  const std::vector<int> fresh = run(first);
  ASSERT_EQ(4u, first.size());
  EXPECT_EQ(0, emitter->GetNumParticles());
  EXPECT_EQ(4, layer->GetNumSpareSubEmitters());

  // The second run takes the same instances again, stopped and emptied as they were, and
  // counts as the first did.
  emitter->Reset();
  EXPECT_EQ(fresh, run(second));
  ASSERT_EQ(4u, second.size());
  for (const CKilnParticleEmitter* instance : second)
    EXPECT_NE(std::find(first.begin(), first.end(), instance), first.end());
  EXPECT_EQ(4, layer->GetNumSpareSubEmitters());
  EXPECT_GT(*std::max_element(fresh.begin(), fresh.end()), 2 + 2 * 3);
}

// A value that stays the same over a particle's life moves the particles as the same value given
// by two equal keys does, whether the value is 0 (moving then passes over it) or not; and a value
// other than 0 has its effect.
// Preparing keeps the segment of each curve over life (and of the colour) it found last, for the
// next particle; particles of other lives lie in other segments, in no order.
// Every value must be the curve's own, whatever segment came before.
TEST(KilnLayer, ValuesOverLifeAreTheCurvesWhateverSegmentCameBefore) {
  using L = CKilnParticleLayer;
  const struct Case {
    const char* what;
    kilnmake::Curve curve;
  } cases[] = {
      {"linear", kilnmake::Curve({{0, 0.5f}, {0.3f, 1}, {0.6f, 0.7f}, {1, 0.2f}})},
      {"smooth", kilnmake::Curve({{0, 0.5f}, {0.3f, 1}, {0.6f, 0.7f}, {1, 0.2f}}, true)},
      {"a step", kilnmake::Curve({{0, 1}, {0.5f, 1}, {0.5f, 3}, {1, 2}})},
      {"out of order", kilnmake::Curve({{0, 1}, {0.7f, 2}, {0.4f, 4}, {1, 3}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kilnmake::File file = OneLayer();
    kilnmake::Layer& layer = file.emitters[0].layers[0];
    layer.curves[L::Life] = kilnmake::Curve(30);
    layer.curves[L::LifeVariation] = kilnmake::Curve(0.9f);
    layer.curves[L::Rate] = kilnmake::Curve(400);
    layer.curves[L::Velocity] = kilnmake::Curve(10);
    layer.curves[L::SizeOverLife] = c.curve;
    layer.curves[L::VelocityOverLife] = c.curve;
    layer.curves[L::OpacityOverLife] = c.curve;
    layer.color.keys.clear();
    for (const auto& key : c.curve.keys)
      layer.color.keys.push_back({key.first, key.second, 0.5f * key.second, 1 - 0.25f * key.second, 1});
    Rig engine;
    CKilnParticleEmitter* emitter = engine.Emitter(file);
    const L& prepared = *emitter->GetLayer(0);
    float t = 0;
    int checked = 0;
    for (int step = 0; step < 40; ++step) {
      emitter->Move(t, 0.02f);
      emitter->Prepare(t, 0.02f);
      const float frameNow = 50.0f * t;
      for (const L::CNode* node = prepared.GetNewest(); node; node = node->m_pOlder) {
        const L::CParticle& p = node->m_Particle;
        const float f = (frameNow - p.m_fBirthFrame) / p.m_fLife;
        ASSERT_EQ(prepared.GetCurve(L::SizeOverLife).GetValue(f) * p.m_fBaseSize * p.m_fZoom, p.m_fSize);
        ASSERT_EQ(prepared.GetCurve(L::VelocityOverLife).GetValue(f) * p.m_fBaseSpeed, p.m_fSpeed);
        ASSERT_EQ(prepared.GetCurve(L::OpacityOverLife).GetValue(f) * p.m_fBaseOpacity, p.m_fOpacity);
        float color[4];
        prepared.GetColorCurve().GetValue(f, color[0], color[1], color[2], color[3]);
        ASSERT_EQ(0, std::memcmp(color, p.m_Color, sizeof color));
        ++checked;
      }
      t += 0.02f;
    }
    EXPECT_GT(checked, 2000);
  }
}

TEST(KilnLayer, ValuesConstantOverLifeActAsEqualKeys) {
  struct {
    const char* name;
    int curve, overLife;
    float base, value;
  } cases[] = {
      {"orbit", CKilnParticleLayer::Orbit, CKilnParticleLayer::OrbitOverLife, 2, 0.7f},
      {"no orbit", CKilnParticleLayer::Orbit, CKilnParticleLayer::OrbitOverLife, 2, 0},
      {"attraction", CKilnParticleLayer::Attraction, CKilnParticleLayer::AttractionOverLife, 1.5f, 0.5f},
      {"noise", CKilnParticleLayer::MotionRandomness, CKilnParticleLayer::MotionRandomnessOverLife, 80, 0.6f},
      {"no noise", CKilnParticleLayer::MotionRandomness, CKilnParticleLayer::MotionRandomnessOverLife, 80, 0},
      {"turn", CKilnParticleLayer::RotationSpeed, CKilnParticleLayer::RotationSpeedOverLife, 3, 0.4f},
      {"air", CKilnParticleLayer::Air, CKilnParticleLayer::AirOverLife, 5, 0.8f},
  };
  // The particles' positions, turns and sizes step by step: one burst that lives 40 steps.
  auto run = [](int curve, int overLife, float base, const kilnmake::Curve& value) {
    kilnmake::File file = Burst(20, nullptr);
    file.emitters[0].airX = 3;
    kilnmake::Layer& layer = file.emitters[0].layers[0];
    layer.curves[CKilnParticleLayer::Life] = kilnmake::Curve(40);
    layer.curves[CKilnParticleLayer::Velocity] = kilnmake::Curve(20);
    layer.curves[curve] = kilnmake::Curve(base);
    layer.curves[overLife] = value;
    Rig engine;
    CKilnParticleEmitter* emitter = engine.Emitter(file);
    // The noise phases: the engine's generator starts afresh (a reseed keeps its cursors).
    Engine::CSingleton<Engine::CRandom>::GetSingleton() = Engine::CRandom(5);
    std::vector<std::vector<float>> states;
    float t = 0;
    for (int step = 0; step < 30; ++step) {
      Step(emitter, t, 1);
      std::vector<float> state;
      for (auto* node = emitter->GetLayer(0)->GetNewest(); node; node = node->m_pOlder) {
        const CKilnParticleLayer::CParticle& p = node->m_Particle;
        state.insert(state.end(), {p.m_Position[0], p.m_Position[1], p.m_fRotation, p.m_fSize});
      }
      states.push_back(state);
    }
    return states;
  };
  for (const auto& c : cases) {
    const auto constant = run(c.curve, c.overLife, c.base, kilnmake::Curve(c.value));
    const auto keyed = run(c.curve, c.overLife, c.base, kilnmake::Curve({{0, c.value}, {1, c.value}}));
    ASSERT_EQ(20u * 4, constant.back().size()) << c.name;
    for (size_t step = 0; step < constant.size(); ++step)
      ASSERT_EQ(constant[step], keyed[step]) << c.name << " step " << step;
    if (c.value != 0) {
      EXPECT_NE(constant, run(c.curve, c.overLife, c.base, kilnmake::Curve(0.0f))) << c.name;
    }
  }
}

// Moving reads a particle's orbit, attraction and random motion only while the layer counts a
// particle that has them. In a stream whose particles die and hand their records on, with the
// value constant over life or keyed to start and end at 0, every particle with the value leaves
// the straight line and every other one keeps to it.
TEST(KilnLayer, MovingFollowsOrbitAttractionAndNoiseThroughBirthsAndDeaths) {
  using L = CKilnParticleLayer;
  const struct Case {
    const char* what;
    int curve, overLife;
    float value;
  } cases[] = {
      {"orbit", L::Orbit, L::OrbitOverLife, 2},
      {"attraction", L::Attraction, L::AttractionOverLife, 5},
      {"noise", L::MotionRandomness, L::MotionRandomnessOverLife, 80},
  };
  for (const Case& c : cases) {
    for (bool keyed : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (keyed ? ", keyed" : ", constant"));
      kilnmake::File file = OneLayer();
      file.emitters[0].curves[8] = kilnmake::Curve(6.28f); // all directions
      kilnmake::Layer& layer = file.emitters[0].layers[0];
      layer.curves[L::Life] = kilnmake::Curve(10);
      layer.curves[L::Rate] = kilnmake::Curve(50); // one a step: ten alive
      layer.curves[L::Velocity] = kilnmake::Curve(20);
      layer.curves[c.curve] = kilnmake::Curve(c.value);
      if (keyed)
        layer.curves[c.overLife] = kilnmake::Curve({{0, 0}, {0.5f, 1}, {1, 0}});
      Rig engine;
      CKilnParticleEmitter* emitter = engine.Emitter(file);
      Engine::CSingleton<Engine::CRandom>::GetSingleton() = Engine::CRandom(5);
      const float dt = 0.02f;
      float t = 0;
      int moved = 0, straight = 0;
      for (int step = 0; step < 40; ++step) {
        SCOPED_TRACE(step);
        std::vector<std::vector<float>> expected;
        for (const L::CNode* node = emitter->GetLayer(0)->GetNewest(); node; node = node->m_pOlder) {
          const L::CParticle& p = node->m_Particle;
          std::vector<float> position(p.m_Position, p.m_Position + 3);
          for (int i = 0; i < 3; ++i)
            position[i] += p.m_Direction[i] * p.m_fSpeed * p.m_fZoom * dt;
          expected.push_back(position);
        }
        emitter->Move(t, dt);
        size_t at = 0;
        for (const L::CNode* node = emitter->GetLayer(0)->GetNewest(); node; node = node->m_pOlder, ++at) {
          const L::CParticle& p = node->m_Particle;
          const L::CParticleDetail& d = *p.m_pDetail;
          const float off = std::hypot(p.m_Position[0] - expected[at][0], p.m_Position[1] - expected[at][1]);
          // A keyed value close to its end at 0 moves a particle by less than rounding.
          const float value =
              std::fabs(d.m_fOrbit) + std::fabs(d.m_fAttraction) + std::fabs(d.m_fMotionRandomness);
          if (value == 0) {
            EXPECT_NEAR(0, off, 1e-4f) << "particle " << at;
            ++straight;
          } else if (value > 0.01f) {
            EXPECT_GT(off, 1e-5f) << "particle " << at;
            ++moved;
          }
        }
        emitter->Prepare(t, dt);
        t += dt;
      }
      EXPECT_GT(moved, 200);
      EXPECT_GE(straight, keyed ? 39 : 0); // each particle's first move, at f = 0
    }
  }
}

namespace {

// A collision object that records what it is asked and, when wallX is set,
// turns back particles that cross x = wallX within the step.
class Wall : public IKilnCollisionObject {
public:
  struct Call {
    float time, position[3], velocity[3], stepTime, size, extra;
    int index;
    float hitTime;
  };
  explicit Wall(float x, bool hits = true) : m_fX(x), m_bHits(hits) {}
  int TestCollision(float time, float position[3], float velocity[3], float direction[3], float stepTime,
                    float size, float extra, int particleIndex, float& hitTime) override {
    Call call{time, {}, {}, stepTime, size, extra, particleIndex, hitTime};
    std::memcpy(call.position, position, sizeof(call.position));
    std::memcpy(call.velocity, velocity, sizeof(call.velocity));
    calls.push_back(call);
    if (!m_bHits)
      return 0;
    if (velocity[0] <= 0 || position[0] + velocity[0] * stepTime <= m_fX)
      return 0;
    hitTime = (m_fX - position[0]) / velocity[0];
    position[0] = m_fX;
    velocity[0] = -velocity[0];
    direction[0] = -direction[0];
    return 1;
  }
  std::vector<Call> calls;

private:
  float m_fX;
  bool m_bHits;
};

// Always hits at once and changes nothing.
class Sticky : public IKilnCollisionObject {
public:
  int TestCollision(float, float*, float*, float*, float, float, float, int, float& hitTime) override {
    hitTime = 0;
    ++calls;
    return 1;
  }
  int calls = 0;
};

void AlongX(CKilnCreatedParticle* particle, void*) {
  particle->m_fPosX = particle->m_fPosY = particle->m_fPosZ = 0;
  particle->m_fDirX = 1;
  particle->m_fDirY = particle->m_fDirZ = 0;
}

} // namespace

TEST(KilnLayer, CollisionObjectsOfTheEmitterAndItsSourceTurnParticles) {
  kilnmake::File file = Burst(2, [](kilnmake::Layer& l) {
    l.curves[CKilnParticleLayer::Velocity] = kilnmake::Curve(100);
    l.curves[CKilnParticleLayer::MotionRandomness] = kilnmake::Curve(80); // not used with collisions
    l.curves[CKilnParticleLayer::Size] = kilnmake::Curve(3);
  });
  Rig engine;
  CKilnParticleEmitter* emitter = engine.Emitter(file);
  emitter->SetParticleCreationCallback(AlongX, nullptr);
  Wall wall(3);
  Wall watcher(0, false);
  emitter->AddCollisionObject(&wall);
  emitter->GetSourceEmitter()->AddCollisionObject(&watcher);
  float t = 0;
  Step(emitter, t, 1); // born at x = 0
  const CKilnParticleLayer::CNode* newest = emitter->GetLayer(0)->GetNewest();
  ASSERT_TRUE(newest && newest->m_pOlder);
  const CKilnParticleLayer::CParticle& p = newest->m_Particle;
  EXPECT_EQ(0.0f, p.m_Position[0]);

  Step(emitter, t, 1); // free: 100 × 0.02 on
  EXPECT_FLOAT_EQ(2, p.m_Position[0]);
  EXPECT_EQ(0.0f, p.m_Position[1]);
  ASSERT_EQ(2u, wall.calls.size());
  ASSERT_EQ(2u, watcher.calls.size());
  for (int i = 0; i < 2; ++i) {
    const Wall::Call& call = wall.calls[static_cast<size_t>(i)];
    EXPECT_EQ(i, call.index);
    EXPECT_FLOAT_EQ(0.02f, call.time);
    EXPECT_FLOAT_EQ(0.02f, call.stepTime);
    EXPECT_FLOAT_EQ(0.02f, call.hitTime);
    EXPECT_FLOAT_EQ(3, call.size);
    EXPECT_FLOAT_EQ(100, call.velocity[0]);
  }

  // The wall is hit half-way: the particle turns back from x = 3 for the rest
  // of the step, and the wall is not asked again in that step; the watcher is,
  // from the hit on.
  wall.calls.clear();
  watcher.calls.clear();
  Step(emitter, t, 1);
  EXPECT_NEAR(2, p.m_Position[0], 1e-4f);
  EXPECT_EQ(-1.0f, p.m_Direction[0]);
  ASSERT_EQ(2u, wall.calls.size());
  ASSERT_EQ(4u, watcher.calls.size());
  const Wall::Call& after = watcher.calls[1];
  EXPECT_EQ(0, after.index);
  EXPECT_NEAR(0.05f, after.time, 1e-6f);
  EXPECT_NEAR(0.01f, after.stepTime, 1e-6f);
  EXPECT_NEAR(0.01f, after.hitTime, 1e-6f);
  EXPECT_FLOAT_EQ(3, after.position[0]);
  EXPECT_FLOAT_EQ(-100, after.velocity[0]);

  // Objects that keep reporting hits at no time cannot hold the step.
  Sticky first, second;
  emitter->AddCollisionObject(&first);
  emitter->AddCollisionObject(&second);
  float before = p.m_Position[0];
  Step(emitter, t, 1);
  EXPECT_GT(first.calls, 2);
  EXPECT_LT(first.calls + second.calls, 1000);
  EXPECT_NEAR(before - 2, p.m_Position[0], 1e-4f);
}

// Two walls hit in one step: the step goes on from the earlier hit time,
// whichever wall is asked first, with the values of the last wall that hit.
TEST(KilnLayer, CollisionStepGoesOnFromTheEarliestHit) {
  struct Case {
    float firstWall, secondWall, x;
  } cases[] = {
      // Born at 0, 100 a second: x = 1 is hit at 0.01, x = 1.5 at 0.015.
      {1.5f, 1, 0},    // turned at 1 for the 0.01 left
      {1, 1.5f, 0.5f}, // turned at 1.5 (the last wall's values) for the 0.01 left
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.firstWall << ", " << c.secondWall);
    kilnmake::File file =
        Burst(1, [](kilnmake::Layer& l) { l.curves[CKilnParticleLayer::Velocity] = kilnmake::Curve(100); });
    Rig engine;
    CKilnParticleEmitter* emitter = engine.Emitter(file);
    emitter->SetParticleCreationCallback(AlongX, nullptr);
    Wall first(c.firstWall), second(c.secondWall);
    emitter->AddCollisionObject(&first);
    emitter->AddCollisionObject(&second);
    float t = 0;
    Step(emitter, t, 2);
    const CKilnParticleLayer::CNode* newest = emitter->GetLayer(0)->GetNewest();
    ASSERT_TRUE(newest);
    EXPECT_NEAR(c.x, newest->m_Particle.m_Position[0], 1e-4f);
    EXPECT_EQ(-1.0f, newest->m_Particle.m_Direction[0]);
  }
}

TEST(KilnLayer, OrientedQuadsWithMeshesSetTheWorldMatrix) {
  kilnmake::File file = Burst(1, [](kilnmake::Layer& l) {
    l.orientationMode = 1;
    l.pivotX = 0.5f;
    l.meshes.push_back({4, 1, 2.0f, false});
  });
  file.emitters[0].flags = 1;
  kilnmake::Object object;
  object.id = 8;
  file.objects.push_back(object);
  file.meshes.push_back({4, 8, {1, 2, 3}});
  Rig engine;
  CKilnParticleEmitter* emitter = engine.Emitter(file);
  emitter->Prepare(0, 0.02f, 1, 2, 3, 1);
  ASSERT_EQ(1, emitter->Render());
  ASSERT_EQ(2u, engine.device.worldMatrices.size());
  const std::vector<float>& world = engine.device.worldMatrices[0];
  EXPECT_FLOAT_EQ(2, world[0]);  // mesh scale 2 times x scale 1
  EXPECT_FLOAT_EQ(4, world[5]);  // times y scale 2
  EXPECT_FLOAT_EQ(6, world[10]); // times z scale 3
  EXPECT_FLOAT_EQ(1 - 32, world[3]);
  EXPECT_FLOAT_EQ(2, world[7]);
  EXPECT_FLOAT_EQ(3, world[11]);
  EXPECT_EQ(1.0f, engine.device.worldMatrices[1][0]);
  EXPECT_EQ(0.0f, engine.device.worldMatrices[1][3]);
  // Oriented along the camera axes: a square of 128 around the particle,
  // moved once by the pivot along its own x axis.
  const std::vector<Vertex>& v = engine.device.draws[0].vertices;
  EXPECT_FLOAT_EQ(1 - 32 - 64, v[0].x);
  EXPECT_FLOAT_EQ(2 - 64, v[0].y);
  EXPECT_FLOAT_EQ(3, v[0].z);
  EXPECT_FLOAT_EQ(1 - 32 + 64, v[2].x);
}

TEST(KilnLayer, OneStepCreatesAtMost65536Particles) {
  mwtest::TempDir dir;
  ::Engine::CLog& log = ::Engine::CLog::GetSingleton();
  ASSERT_TRUE(log.Init(dir.File("kiln.log").c_str(), false));
  {
    Rig engine;
    CKilnParticleEmitter* emitter = engine.Emitter(Burst(100000));
    emitter->Prepare(0, 0.02f, 0, 0, 0, 1);
    EXPECT_EQ(65536, emitter->GetNumParticles());
  }
  log.Done();
  EXPECT_NE(std::string::npos, mwtest::ReadFile(dir.File("kiln.log")).find("too many particles"));
}

namespace {

// Every value of every particle of the emitter and its sub-emitters' instances, with the
// particles' pointers left out, and the vertices drawn so far.
void Snapshot(CKilnParticleEmitter* emitter, std::vector<unsigned char>& out) {
  using L = CKilnParticleLayer;
  auto add = [&out](const void* bytes, size_t size) {
    const auto* at = static_cast<const unsigned char*>(bytes);
    out.insert(out.end(), at, at + size);
  };
  for (int i = 0; i < emitter->GetNumLayers(); ++i) {
    for (const L::CNode* node = emitter->GetLayer(i)->GetNewest(); node; node = node->m_pOlder) {
      const L::CParticle& p = node->m_Particle;
      add(&p, offsetof(L::CParticle, m_pDetail));
      const L::CParticleDetail& d = *p.m_pDetail;
      add(&d.m_fMotionRandomness,
          offsetof(L::CParticleDetail, m_pMesh) - offsetof(L::CParticleDetail, m_fMotionRandomness));
      for (const L::CSubEmitter& sub : d.m_SubEmitters)
        Snapshot(sub.m_pEmitter.get(), out);
    }
  }
}

// Does a move now, in each layer and each sub-emitter instance.
void MoveNow(CKilnParticleEmitter* emitter) {
  for (int i = 0; i < emitter->GetNumLayers(); ++i)
    for (const CKilnParticleLayer::CNode* node = emitter->GetLayer(i)->GetNewest(); node;
         node = node->m_pOlder)
      for (const CKilnParticleLayer::CSubEmitter& sub : node->m_Particle.m_pDetail->m_SubEmitters)
        MoveNow(sub.m_pEmitter.get());
}

} // namespace

// Moving is done in the next Prepare's walk unless the particles are read, drawn or moved again
// before it: either way every value and every vertex is the same, and births are not moved.
TEST(KilnLayer, AMoveDoneInTheNextWalkIsTheMoveDoneAtOnce) {
  using L = CKilnParticleLayer;
  const struct Case {
    const char* what;
    void (*edit)(kilnmake::File&);
  } cases[] = {
      {"stream with weight, air and keyed speed",
       [](kilnmake::File& f) {
         kilnmake::Layer& l = f.emitters[0].layers[0];
         l.curves[L::Weight] = kilnmake::Curve(0.3f);
         l.curves[L::Air] = kilnmake::Curve(2);
         l.curves[L::VelocityOverLife] = kilnmake::Curve({{0, 1}, {1, 0.2f}});
         l.curves[L::RotationSpeed] = kilnmake::Curve(1.5f);
       }},
      {"orbit and attraction, keyed",
       [](kilnmake::File& f) {
         kilnmake::Layer& l = f.emitters[0].layers[0];
         l.curves[L::Orbit] = kilnmake::Curve(2);
         l.curves[L::Attraction] = kilnmake::Curve(5);
         l.curves[L::OrbitOverLife] = kilnmake::Curve({{0, 0}, {0.5f, 1}, {1, 0}});
       }},
      {"noise in a volume",
       [](kilnmake::File& f) {
         f.emitters[0].flags = 1;
         f.emitters[0].layers[0].curves[L::MotionRandomness] = kilnmake::Curve(80);
       }},
      {"sub-emitters", [](kilnmake::File& f) { WithAndAfter(f.emitters[0].layers[0], 3); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kilnmake::File file = OneLayer();
    file.emitters[0].curves[8] = kilnmake::Curve(6.28f); // all directions
    kilnmake::Layer& layer = file.emitters[0].layers[0];
    layer.curves[L::Life] = kilnmake::Curve(10);
    layer.curves[L::Rate] = kilnmake::Curve(150); // three a step
    layer.curves[L::Velocity] = kilnmake::Curve(20);
    c.edit(file);
    // Moved at once, and left to the walk or to a Render or Move before it.
    std::vector<unsigned char> runs[2];
    for (int run = 0; run < 2; ++run) {
      const bool now = run == 0;
      Rig engine;
      CKilnParticleEmitter* emitter = engine.Emitter(file);
      emitter->SetAirVector(3, -2, 1);
      Engine::CSingleton<Engine::CRandom>::GetSingleton() = Engine::CRandom(9);
      const float dt = 0.02f;
      float t = 0;
      for (int step = 0; step < 30; ++step) {
        emitter->Move(t, dt);
        if (now)
          MoveNow(emitter);
        if (step % 3 == 1) {
          emitter->Render();
          emitter->Move(t, dt / 2);
          if (now)
            MoveNow(emitter);
        }
        emitter->Prepare(t, dt);
        emitter->Render();
        Snapshot(emitter, runs[run]);
        t += dt;
      }
      for (const auto& draw : engine.device.draws)
        for (const Vertex& v : draw.vertices)
          runs[run].insert(runs[run].end(), reinterpret_cast<const unsigned char*>(&v),
                           reinterpret_cast<const unsigned char*>(&v + 1));
    }
    EXPECT_GT(runs[0].size(), 1000u);
    EXPECT_TRUE(runs[0] == runs[1]);
  }
}
