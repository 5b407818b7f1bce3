/*
 * Checks where a particle emitter starts its particles and which way they head, then how it
 * behaves as a copy, after a reset and with a creation callback. The geometry tests go through
 * Emission, which prepares an emitter at a fixed point and asks it directly for the starts of one
 * emission, so the expected numbers can be worked out by hand. The later tests let time pass in
 * Prepare with emission switched on and inspect the particles that end up in the layers.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "KilnTestSupport.h"

using namespace kilntest;

namespace {

// Receives the output of one CreateParticle call. The rotation is in radians, although the angle
// passed in is in degrees.
struct Start {
  float position[3];
  float direction[3];
  float rotation;
};

// The starts of one emission at (10, 20, 5), made after the curves are read.
std::vector<Start> Emission(CKilnParticleEmitter* emitter, int rotationMode, int angle,
                            float elevationMin = 0, float elevationMax = 0) {
  // No time passes and emission is off (the last argument), so Prepare only sets up the position
  // and curve values that the CreateParticle calls below depend on.
  emitter->Prepare(0, 0, 10, 20, 5, 0);
  std::vector<Start> starts;
  for (int i = 0; i < emitter->GetNumEmitParticles(); ++i) {
    Start s;
    // The index i picks the particle's place on the emitter shape, so the starts must be requested
    // from 0 upwards for the tests to compare them by position in the vector.
    emitter->CreateParticle(rotationMode, angle, i, elevationMin, elevationMax, s.position, s.direction,
                            s.rotation);
    starts.push_back(s);
  }
  return starts;
}

} // namespace

TEST(KilnEmitter, PointEmitterStartsAtThePositionAlongTheDirection) {
  Rig engine;
  CKilnParticleEmitter* emitter = engine.Emitter(OneLayer());
  std::vector<Start> starts = Emission(emitter, 0, 90);
  ASSERT_EQ(1u, starts.size());
  EXPECT_EQ(10.0f, starts[0].position[0]);
  EXPECT_EQ(20.0f, starts[0].position[1]);
  EXPECT_EQ(5.0f, starts[0].position[2]);
  EXPECT_FLOAT_EQ(1.0f, starts[0].direction[0]);
  EXPECT_FLOAT_EQ(0.0f, starts[0].direction[1]);
  EXPECT_EQ(0.0f, starts[0].direction[2]);
  // 90 degrees become about 1.5708 radians. Modes 0 and 2 both give this value for a point
  // emitter.
  EXPECT_FLOAT_EQ(90 * 0.0174533f, starts[0].rotation);
  EXPECT_FLOAT_EQ(90 * 0.0174533f, Emission(emitter, 2, 90)[0].rotation);
}

// Even spacing puts particle i of n at a fixed fraction of the shape. A line includes both of its
// ends, while a circle leaves out the repeated end point: four particles are a quarter turn apart.
TEST(KilnEmitter, LineAndCircleSpaceParticlesEvenly) {
  Rig engine;
  CKilnParticleEmitter* line = engine.Emitter(OneLayer([](kilnmake::Emitter& e, kilnmake::Layer&) {
    e.shape = 1;
    e.evenSpacing = true;
    e.particles = 3;
    e.curves[12] = kilnmake::Curve(4); // shape size: half-length
  }));
  std::vector<Start> starts = Emission(line, 0, 0);
  ASSERT_EQ(3u, starts.size());
  const float expectedX[] = {6, 10, 14}; // u = -0.5, 0, 0.5 on a line of 8 along x
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(expectedX[i], starts[i].position[0]) << i;
    EXPECT_FLOAT_EQ(20, starts[i].position[1]) << i;
    // With angle 0 the particles leave at right angles to the line. The quarter turn is 1.57075,
    // half of 3.1415, so the expected cosine is slightly above zero and has to be computed from
    // the same constant.
    EXPECT_FLOAT_EQ(std::cos(1.57075f), starts[i].direction[0]);
  }

  CKilnParticleEmitter* single = engine.Emitter(OneLayer([](kilnmake::Emitter& e, kilnmake::Layer&) {
    e.shape = 1;
    e.evenSpacing = true;
    e.particles = 1;
    e.curves[12] = kilnmake::Curve(4);
  }));
  // A single particle has no spacing to divide by and takes the start of the line, u = -0.5, so x
  // is 10 - 4 = 6 and not the centre.
  EXPECT_FLOAT_EQ(6, Emission(single, 0, 0)[0].position[0]);

  CKilnParticleEmitter* circle = engine.Emitter(OneLayer([](kilnmake::Emitter& e, kilnmake::Layer&) {
    e.shape = 2;
    e.evenSpacing = true;
    e.particles = 4;
    e.curves[12] = kilnmake::Curve(3);
  }));
  starts = Emission(circle, 0, 0);
  ASSERT_EQ(4u, starts.size());
  // Steps of 2 * 3.1415 / 4. With angle 0 in mode 0 the rotation equals the angle of the
  // particle's place on the circle.
  const float angles[] = {0, 1.57075f, 3.1415f, 4.71225f};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(10 + 3 * std::cos(angles[i]), starts[i].position[0], 1e-4) << i;
    EXPECT_NEAR(20 + 3 * std::sin(angles[i]), starts[i].position[1], 1e-4) << i;
    EXPECT_NEAR(angles[i], starts[i].rotation, 1e-5) << i;
  }
}

TEST(KilnEmitter, AlternateFlipsPairParticlesOnEachPosition) {
  Rig engine;
  CKilnParticleEmitter* emitter = engine.Emitter(OneLayer([](kilnmake::Emitter& e, kilnmake::Layer&) {
    e.shape = 1;
    e.evenSpacing = true;
    e.particles = 2;
    e.flipDirection = true;
    e.flipAlternately = true;
    e.curves[12] = kilnmake::Curve(1);
  }));
  std::vector<Start> starts = Emission(emitter, 0, 0);
  // Two places on the line with a pair on each make four starts. Starts 0 and 1 share x = 10 - 1,
  // starts 2 and 3 share x = 10 + 1, and the odd one of each pair heads the opposite way.
  ASSERT_EQ(4u, starts.size());
  EXPECT_FLOAT_EQ(9, starts[0].position[0]);
  EXPECT_FLOAT_EQ(9, starts[1].position[0]);
  EXPECT_FLOAT_EQ(11, starts[2].position[0]);
  EXPECT_FLOAT_EQ(11, starts[3].position[0]);
  for (int i = 0; i < 4; ++i) {
    float sign = (i % 2) ? -1.0f : 1.0f;
    EXPECT_FLOAT_EQ(sign * std::sin(1.57075f), starts[i].direction[1]) << i;
  }
}

// The particle count applies only to an evenly spaced line or circle; a point, or a line without
// even spacing, emits 1. The count doubles when both flip flags are set, so 5 becomes 10, and
// doubling 0x7FFFFFFF stays at that largest int instead of overflowing.
TEST(KilnEmitter, EmissionSizeCountsPairsAndCaps) {
  struct Case {
    uint32_t shape;
    bool even, flip, alternate;
    int32_t particles;
    int expected;
  } cases[] = {
      {0, true, true, true, 5, 1},  {1, false, true, true, 5, 1},
      {1, true, false, true, 5, 5}, {2, true, true, true, 5, 10},
      {2, true, true, false, 5, 5}, {1, true, true, true, 0x7FFFFFFF, 0x7FFFFFFF},
  };
  Rig engine;
  for (const Case& c : cases) {
    kilnmake::File file = OneLayer();
    kilnmake::Emitter& e = file.emitters[0];
    e.shape = c.shape;
    e.evenSpacing = c.even;
    e.flipDirection = c.flip;
    e.flipAlternately = c.alternate;
    e.particles = c.particles;
    EXPECT_EQ(c.expected, engine.Emitter(file)->GetNumEmitParticles()) << c.shape << " " << c.particles;
  }
}

TEST(KilnEmitter, VolumeEmitterUsesTheElevation) {
  Rig engine;
  CKilnParticleEmitter* emitter = engine.Emitter(OneLayer([](kilnmake::Emitter& e, kilnmake::Layer&) {
    e.flags = 1;
    e.curves[8] = kilnmake::Curve(2); // spread does not matter straight down
  }));
  ASSERT_TRUE(emitter->IsVolumeEmitter());
  // Equal minimum and maximum leave no range to choose from, which makes the result predictable:
  // an elevation of half a turn points down the negative z axis.
  for (const Start& s : Emission(emitter, 0, 0, 3.1415f, 3.1415f)) {
    EXPECT_NEAR(0, s.direction[0], 1e-6);
    EXPECT_NEAR(0, s.direction[1], 1e-6);
    EXPECT_FLOAT_EQ(-1, s.direction[2]);
  }
}

// The third row of each expected matrix is the negated unit direction. The input (0, 0, 2) still
// gives (0, 0, -1), so the length of the direction must not scale the matrix.
TEST(KilnEmitter, LookatTransformFollowsEveryDirectionChange) {
  Rig engine;
  CKilnParticleEmitter* emitter = engine.Emitter(OneLayer());
  struct Case {
    float direction[3];
    float expected[3][3];
  };
  // No direction looks along x; back to it after others gives its matrix again.
  const Case cases[] = {
      {{0, 0, 0}, {{0, -1, 0}, {0, 0, 1}, {-1, 0, 0}}},
      {{0, 1, 0}, {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}},
      {{0, 0, 2}, {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}},
      {{0, 0, 0}, {{0, -1, 0}, {0, 0, 1}, {-1, 0, 0}}},
  };
  for (const Case& c : cases) {
    emitter->SetLookatDirection(c.direction[0], c.direction[1], c.direction[2]);
    // The second Prepare sees an unchanged direction and must leave the same matrix in place.
    for (int frame = 0; frame < 2; ++frame) {
      emitter->Prepare(0, 0, 0, 0, 0, 0);
      float m[3][3];
      emitter->GetLookatTransform(m);
      for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
          EXPECT_NEAR(c.expected[row][column], m[row][column], 1e-6)
              << c.direction[1] << "," << c.direction[2] << " [" << row << "][" << column << "]";
    }
  }
}

TEST(KilnEmitter, CopiesAndPlainOperations) {
  Rig engine;
  CKilnFile* file = engine.Load(OneLayer([](kilnmake::Emitter&, kilnmake::Layer& layer) {
    layer.flags = 2; // infinite life
  }));
  auto* source = static_cast<CKilnParticleEmitter*>(file->FindEmitter("e"));
  // The caller owns what CreateEmitter returns. Being declared after the Rig, the copy is
  // destroyed before it, which matters because the copy shares curve keys with its source.
  std::unique_ptr<CKilnParticleEmitter> copy(static_cast<CKilnParticleEmitter*>(file->CreateEmitter("e")));
  EXPECT_EQ(nullptr, copy->GetName());
  EXPECT_STREQ("e", source->GetName());
  EXPECT_TRUE(copy->IsClone());
  EXPECT_FALSE(source->IsClone());
  EXPECT_EQ(source, copy->GetSourceEmitter());
  EXPECT_TRUE(copy->GetLayer(0)->IsClone());
  // Equal addresses show that the keys are shared, not duplicated, so changing them through one
  // emitter would change the other.
  EXPECT_EQ(&source->GetLayer(0)->GetCurve(0).GetKey(0), &copy->GetLayer(0)->GetCurve(0).GetKey(0));
  // Only the layer was given the infinite life flag; the emitter reports it on the layer's behalf.
  EXPECT_TRUE(copy->HasInfiniteLife());
  EXPECT_EQ(50.0f, copy->GetFPS());
  EXPECT_EQ(100.0f, copy->GetContainerRadius());

  // The first entry makes room for 8 and the ninth raises that to 16. Null pointers are enough
  // here because they count as entries, and the source's own list stays empty.
  for (int i = 0; i < 9; ++i) {
    copy->AddCollisionObject(nullptr);
    EXPECT_EQ(i < 8 ? 8 : 16, copy->GetCollisionObjectCapacity()) << i;
  }
  EXPECT_EQ(0, source->GetCollisionObjectCount());

  const float identity[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  // Differs from the identity in a single element, the z translation. Setting the identity again
  // must clear the state left by this matrix.
  const float moved[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0.5f}};
  copy->SetLocalMatrix(moved);
  EXPECT_FALSE(copy->IsLocalIdentity());
  copy->SetLocalMatrix(identity);
  EXPECT_TRUE(copy->IsLocalIdentity());

  copy->Prepare(0, 0.1f, 0, 0, 0, 1);
  EXPECT_TRUE(copy->HasParticles());
  EXPECT_EQ(1, copy->GetNumParticles());
  copy->Reset();
  EXPECT_EQ(0, copy->GetNumParticles());
  EXPECT_FALSE(copy->HasParticles());

  // The short Prepare keeps the last position and emits by default.
  copy->Prepare(0, 0, 3, 4, 5, 0);
  // The particle appears at x = 3, the position given to the call above, which itself created
  // nothing.
  copy->Prepare(0, 0.1f);
  EXPECT_EQ(1, copy->GetNumParticles());
  EXPECT_EQ(3.0f, copy->GetLayer(0)->GetNewest()->m_Particle.m_Position[0]);
}

TEST(KilnEmitter, CreationCallbackSeesAndChangesTheStart) {
  Rig engine;
  CKilnParticleEmitter* emitter = engine.Emitter(OneLayer());
  struct Seen {
    int calls = 0;
    float x = 0;
  } seen;
  // The lambda captures nothing so that it can be passed as a plain function pointer; its state
  // travels through the user pointer, and seen must live until Prepare has run.
  emitter->SetParticleCreationCallback(
      [](CKilnCreatedParticle* p, void* user) {
        auto* s = static_cast<Seen*>(user);
        ++s->calls;
        s->x = p->m_fPosX;
        p->m_fPosY = 99;
        p->m_fAngle = 1.5f;
      },
      &seen);
  emitter->Prepare(0, 0.1f, 7, 8, 9, 1);
  ASSERT_EQ(1, seen.calls);
  EXPECT_EQ(7.0f, seen.x);
  const CKilnParticleLayer::CParticle& p = emitter->GetLayer(0)->GetNewest()->m_Particle;
  EXPECT_EQ(99.0f, p.m_Position[1]);
  EXPECT_EQ(1.5f, p.m_fRotation);
  // The offset is the changed y minus the emitter's y, 99 - 8 = 91. Without the callback's change
  // it would be 0.
  EXPECT_EQ(91.0f, p.m_pDetail->m_Offset[1]); // taken after the callback
}
