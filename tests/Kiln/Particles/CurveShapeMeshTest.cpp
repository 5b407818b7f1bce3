/*
 * Checks particle curves, frame numbering, weighted mesh choice and the uploaded mesh vertices,
 * mostly against values worked out by hand. Curves are filled with SetKeys and sampled with
 * GetValue, which remembers the segment it used last, so the order of the lookups is part of what
 * is tested. Frame numbers depend on the settings given to SetFrames and the time passed in. Mesh
 * choice is random, so its tests draw many times and compare counts within wide limits. The last
 * test loads a whole model and inspects the bytes that reached a recording buffer.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "KilnParticles/KilnParticleColorParam.h"
#include "KilnParticles/KilnParticleMeshes.h"
#include "KilnParticles/KilnParticleParam.h"
#include "KilnParticles/KilnParticleShape.h"
#include "KilnTestSupport.h"

using namespace kilntest;

TEST(KilnCurve, EvaluatesLinearSmoothAndClamped) {
  // Keys are flat pairs of time and value: 0 at time 0 and 1 at time 10.
  const float keys[] = {0, 0, 10, 1};
  CKilnParticleParam linear, smooth;
  linear.SetKeys(keys, 2, false);
  smooth.SetKeys(keys, 2, true);
  // Smooth curves ease with 3t^2 - 2t^3: at 2.5 t is 0.25, giving 0.1875 - 0.03125 = 0.15625.
  // Times outside the keys take the nearest end value.
  struct Case {
    float x, linear, smooth;
  } cases[] = {{5, 0.5f, 0.5f}, {2.5f, 0.25f, 0.15625f}, {-3, 0, 0}, {12, 1, 1}, {0, 0, 0}, {10, 1, 1}};
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(c.linear, linear.GetValue(c.x)) << c.x;
    EXPECT_FLOAT_EQ(c.smooth, smooth.GetValue(c.x)) << c.x;
  }
  // Three keys: the segment is found after the first key.
  const float three[] = {0, 0, 10, 10, 20, 0};
  CKilnParticleParam tent;
  tent.SetKeys(three, 3, false);
  EXPECT_FLOAT_EQ(5, tent.GetValue(15));
  const float one[] = {4, 7};
  CKilnParticleParam constant;
  constant.SetKeys(one, 1, true);
  EXPECT_EQ(7, constant.GetValue(-100));
  EXPECT_EQ(7, constant.GetValue(100));

  // A copy shares the keys and does not free them.
  {
    CKilnParticleParam copy(linear);
    EXPECT_TRUE(copy.IsShared());
    EXPECT_EQ(&linear.GetKey(0), &copy.GetKey(0));
  }
  // The copy has been destroyed by now, so this lookup would read released memory had it freed the
  // shared keys.
  EXPECT_FLOAT_EQ(0.5f, linear.GetValue(5));
}

// The segment found last is kept: lookups that go forward, back (a new frame
// starts at the youngest particle again), land on key times or jump across
// several segments give what a search from the first key gives.
TEST(KilnCurve, KeptSegmentMatchesAFreshSearch) {
  const float ordered[] = {0, 0, 1, 4, 2, 1, 2, 3, 5, 5};   // a step at 2
  const float unordered[] = {0, 0, 3, 6, 1, 2, 4, 1, 5, 0}; // times out of order
  struct Case {
    const float* keys;
    bool smooth;
  } cases[] = {{ordered, false}, {ordered, true}, {unordered, false}};
  const float xs[] = {0.5f, 1.5f, 1.9f, 2, 2.1f, 4.9f, 0.1f, 1, 3, 0.5f, 2, 1.99f, 4.5f, 4.5f, 0.25f};
  for (const Case& c : cases) {
    CKilnParticleParam kept;
    kept.SetKeys(c.keys, 5, c.smooth);
    for (float x : xs) {
      CKilnParticleParam fresh;
      fresh.SetKeys(c.keys, 5, c.smooth);
      // Exact comparison is intended: both curves must pick the same segment and so do the same
      // arithmetic.
      EXPECT_EQ(fresh.GetValue(x), kept.GetValue(x)) << x;
      // A copy keeps its own place in the shared keys.
      CKilnParticleParam copy(kept);
      EXPECT_EQ(fresh.GetValue(0.2f), copy.GetValue(0.2f));
    }
  }
  // At the step both keys share time 2: the segment that ends at the first.
  CKilnParticleParam step;
  step.SetKeys(ordered, 5, false);
  // Halfway from 3 at time 2 to 5 at time 5. This leaves the last segment as the kept one, so the
  // next lookup at 2 must step back to find 1 rather than answer 3.
  EXPECT_FLOAT_EQ(4, step.GetValue(3.5f));
  EXPECT_FLOAT_EQ(1, step.GetValue(2));
  // Halfway from 4 down to 1. The lookup at 2 is then repeated from the earlier segment, so the
  // step is approached from both sides.
  EXPECT_FLOAT_EQ(2.5f, step.GetValue(1.5f));
  EXPECT_FLOAT_EQ(1, step.GetValue(2));

  const CKilnParticleColorParam::CKey colours[] = {{0, 0, 0, 0, 0}, {1, 1, 0, 0, 1}, {2, 1, 1, 1, 1}};
  CKilnParticleColorParam colour;
  colour.SetKeys(colours, 3, 0, false);
  // The times go back and forth on purpose, so the colour curve's kept segment is tested as well.
  // Each key is a time followed by red, green, blue and alpha.
  const float cx[] = {1.5f, 0.5f, 1, 1.75f, 0.25f};
  const float red[] = {1, 0.5f, 1, 1, 0.25f};
  const float green[] = {0.5f, 0, 0, 0.75f, 0};
  for (int i = 0; i < 5; ++i) {
    float r, g, b, a;
    colour.GetValue(cx[i], r, g, b, a);
    EXPECT_FLOAT_EQ(red[i], r) << cx[i];
    EXPECT_FLOAT_EQ(green[i], g) << cx[i];
  }
}

TEST(KilnCurve, ColourCurveRepeatsOverItsSpan) {
  const CKilnParticleColorParam::CKey keys[] = {{0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}};
  CKilnParticleColorParam twice, once;
  // The third argument is the number of repeats over the span. With 2, time 0.25 is read at 0.5,
  // and time 0.5 is already the start of the second pass, so it gives 0. With 0 the curve runs
  // once and clamps at both ends.
  twice.SetKeys(keys, 2, 2, false);
  once.SetKeys(keys, 2, 0, false);
  float r, g, b, a;
  twice.GetValue(0.25f, r, g, b, a);
  EXPECT_FLOAT_EQ(0.5f, r);
  EXPECT_FLOAT_EQ(0.5f, a);
  twice.GetValue(0.5f, r, g, b, a);
  EXPECT_FLOAT_EQ(0, g);
  once.GetValue(0.25f, r, g, b, a);
  EXPECT_FLOAT_EQ(0.25f, b);
  once.GetValue(3, r, g, b, a);
  EXPECT_FLOAT_EQ(1, r);
  once.GetValue(-1, r, g, b, a);
  EXPECT_FLOAT_EQ(0, r);
}

TEST(KilnShape, FrameNumbersFollowRateDirectionAndPlayCount) {
  // At 10 frames a second, 0.25 s is step 2 and 0.5 s is step 5, which wraps to 1 over four
  // frames; reversed, these become 3 - 2 = 1 and 3 - 1 = 2. A finished play count and a negative
  // time both give frame 0. For the huge time, the largest int leaves 3 in the four-step ping-pong
  // cycle, which is frame 1.
  struct Case {
    int frames;
    float fps;
    int playCount;
    bool reverse, pingPong;
    float seconds;
    int expected;
  } cases[] = {
      {4, 10, 0, false, false, 0.25f, 2}, {4, 10, 0, false, false, 0.5f, 1},
      {4, 10, 0, true, false, 0.25f, 1},  {4, 10, 0, true, false, 0.5f, 2},
      {3, 1, 1, false, false, 2.5f, 2},   {3, 1, 1, false, false, 3.0f, 0},
      {3, 1, 0, false, false, -5.0f, 0},  {1, 10, 0, true, true, 7.0f, 0},
      {3, 1, 0, false, true, 1e12f, 1}, // saturates instead of overflowing
  };
  for (const Case& c : cases) {
    CKilnParticleShape shape(nullptr);
    shape.SetFrames(c.frames, c.fps, c.playCount, c.reverse, c.pingPong);
    EXPECT_EQ(c.expected, shape.ComputeFrameNumber(c.seconds)) << c.frames << " frames at " << c.seconds;
  }
  // Ping-pong over three frames: 0 1 2 1 0 1 2.
  CKilnParticleShape pingPong(nullptr);
  pingPong.SetFrames(3, 1, 0, false, true);
  const int sequence[] = {0, 1, 2, 1, 0, 1, 2};
  // Sampling half a second into each frame keeps rounding at the boundaries out of the result.
  for (int f = 0; f < 7; ++f)
    EXPECT_EQ(sequence[f], pingPong.ComputeFrameNumber(f + 0.5f)) << f;
  // With a play count of 1 the pass ends on frame 0.
  CKilnParticleShape once(nullptr);
  // One ping-pong pass lasts four steps, 0 1 2 1, so 3.5 s is still inside it and 4.5 s is past
  // its end.
  once.SetFrames(3, 1, 1, false, true);
  EXPECT_EQ(1, once.ComputeFrameNumber(1.5f));
  EXPECT_EQ(2, once.ComputeFrameNumber(2.5f));
  EXPECT_EQ(1, once.ComputeFrameNumber(3.5f));
  EXPECT_EQ(0, once.ComputeFrameNumber(4.5f));
}

TEST(KilnMeshSet, ChoosesByWeightAndOrientation) {
  CKilnParticleMesh first, second;
  CKilnParticleLayerMeshSet empty;
  float axis[3];
  // Starting from 5 shows that an empty set still writes its outputs: the z axis, no rotation and
  // scale 1, along with a null mesh.
  float angle = 5, scale = 5;
  EXPECT_EQ(nullptr, empty.ChooseMesh(axis, angle, scale));
  EXPECT_EQ(1.0f, axis[2]);
  EXPECT_EQ(0.0f, angle);
  EXPECT_EQ(1.0f, scale);

  // An entry holds the mesh, its weight, its scale and whether it gets a random orientation.
  // Weights 1 and 3 should split 8000 draws into about 2000 and 6000.
  const CKilnParticleLayerMeshSet::CEntry entries[] = {{&first, 1, 0.5f, false}, {&second, 3, 2.0f, true}};
  CKilnParticleLayerMeshSet set;
  set.SetEntries(entries, 2);
  int counts[2] = {0, 0};
  const int draws = 8000;
  for (int i = 0; i < draws; ++i) {
    const CKilnParticleMesh* mesh = set.ChooseMesh(axis, angle, scale);
    if (mesh == &first) {
      ++counts[0];
      EXPECT_EQ(0.5f, scale);
      EXPECT_EQ(0.0f, axis[0]);
      EXPECT_EQ(0.0f, axis[1]);
      EXPECT_EQ(1.0f, axis[2]);
      EXPECT_EQ(0.0f, angle);
    } else {
      ASSERT_EQ(&second, mesh);
      ++counts[1];
      EXPECT_EQ(2.0f, scale);
      // A random axis must have unit length and its angle must lie within one full turn, with
      // 6.2832 just above two pi.
      EXPECT_NEAR(1.0f, std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]), 1e-5f);
      EXPECT_GE(angle, 0.0f);
      EXPECT_LT(angle, 6.2832f);
    }
  }
  double ratio = static_cast<double>(counts[1]) / counts[0];
  // The ratio's standard deviation over 8000 draws is about 0.08, so 0.35 leaves more than four
  // deviations and a chance failure is rare.
  EXPECT_NEAR(3.0, ratio, 0.35);

  // Total weight 0: every entry still gets picked.
  const CKilnParticleLayerMeshSet::CEntry weightless[] = {{&first, 0, 1, false}, {&second, 0, 1, false}};
  CKilnParticleLayerMeshSet uniform;
  uniform.SetEntries(weightless, 2);
  int seenSecond = 0;
  for (int i = 0; i < 200; ++i)
    seenSecond += uniform.ChooseMesh(axis, angle, scale) == &second;
  // About 100 of the 200 picks are expected, with a deviation near 7, so these limits catch a
  // lopsided choice without failing by chance.
  EXPECT_GT(seenSecond, 50);
  EXPECT_LT(seenSecond, 150);
}

TEST(KilnMesh, BufferHoldsOneWhiteVertexPerFaceCorner) {
  kilnmake::File model;
  kilnmake::Object object;
  object.id = 1;
  object.verts = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 2}};
  object.faces = {{0, 1, 2}, {0, 2, 3}};
  kilnmake::Channel channel;
  channel.tverts = {{0, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 0.25f}};
  // Texture corners have their own indices, separate from the vertex indices. The first face lists
  // them in another order, so mixing up the two sets would show.
  channel.tfaces = {{3, 2, 1}, {0, 1, 2}};
  object.channels = {channel};
  model.objects = {object};
  model.meshes.push_back({1, 1, {1, 1, 1}});
  Rig engine;
  engine.Load(model);
  ASSERT_EQ(2u, engine.device.buffers.size());
  RecordingBuffer* buffer = engine.device.buffers[1];
  ASSERT_EQ(1u, buffer->copies.size());
  EXPECT_EQ(0u, buffer->copies[0].offset);
  // Two faces of three corners at 24 bytes each. Vertices 0 and 2 belong to both faces and are
  // written twice.
  EXPECT_EQ(2u * 72u, buffer->copies[0].size);
  EXPECT_EQ(1, buffer->copies[0].discard);
  // Mirrors the buffer's vertex layout: 12 bytes of position, 4 of colour and 8 of texture
  // coordinates. It must stay at 24 bytes for the cast below to line up.
  struct MeshVertex {
    float x, y, z;
    uint32_t color;
    float u, v;
  };
  const auto* vertices = reinterpret_cast<const MeshVertex*>(buffer->m_Bytes.data());
  // Second face, third corner: vertex 3, texture vertex 2.
  const MeshVertex& last = vertices[5];
  EXPECT_EQ(2.0f, last.z);
  EXPECT_EQ(1.0f, last.y);
  EXPECT_EQ(0xFFFFFFFFu, last.color);
  EXPECT_EQ(0.5f, last.u);
  EXPECT_EQ(0.5f, last.v);
  // First face, first corner: vertex 0, texture vertex 3.
  EXPECT_EQ(0.25f, vertices[0].v);
}
