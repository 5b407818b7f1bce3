#pragma once
#include <memory>
#include <vector>

#include "KilnParticles/KilnParticleColorParam.h"
#include "KilnParticles/KilnParticleLayerMeshSet.h"
#include "KilnParticles/KilnParticleParam.h"

namespace KilnParticles {

class CKilnFile;
class CKilnParticleEmitter;
class CKilnParticleLibrary;
class CKilnParticleShape;

// What a layer's copy takes over from its source as it is: the settings read
// from the file, with curves, mesh set and sub-emitter templates shared.
class CKilnParticleLayerSettings {
public:
  // The layer curves in file order.
  enum ECurve {
    Life,
    Size,
    RotationSpeed,
    Velocity,
    Rate,
    Opacity,
    MotionRandomness,
    LifeVariation,
    SizeVariation,
    RateVariation,
    MotionRandomnessVariation,
    VelocityVariation,
    SizeOverLife,
    MotionRandomnessOverLife,
    VelocityOverLife,
    RotationSpeedOverLife,
    Weight,
    WeightOverLife,
    WeightVariation,
    Air,
    AirVariation,
    AirOverLife,
    OpacityOverLife,
    Unused1,
    Unused2,
    Unused3,
    ElevationMin,
    ElevationMax,
    Orbit,
    Attraction,
    OrbitVariation,
    AttractionVariation,
    OrbitOverLife,
    AttractionOverLife,
    RotationSpeedVariation,
    MeshRotationSpeed,
    MeshRotationSpeedVariation,
    MeshRotationSpeedOverLife,
    CurveCount
  };

  enum EFlags { FlagSingleBurst = 1, FlagInfiniteLife = 2, FlagRandomRotationDirection = 4 };

protected:
  CKilnParticleShape* m_pShape = nullptr;
  bool m_bAdditive = false;
  int m_nRotationMode = 0;
  int m_nAngle = 0;
  bool m_bFlipU = false;
  bool m_bFlipV = false;
  unsigned m_nFlags = 0;
  CKilnParticleColorParam m_ColorParam;
  CKilnParticleParam m_Curves[CurveCount];
  float m_fAttachment = 0;
  bool m_bNewestFirst = false;
  // The templates, owned by the layer read from the file and shared by its copies.
  std::shared_ptr<std::vector<std::unique_ptr<CKilnParticleEmitter>>> m_pSubEmitters;
  int m_nSubEmitters = 0;
  int m_nOrientationMode = 0;
  float m_OrientationAngles[3] = {0, 0, 0};
  CKilnParticleLayerMeshSet m_MeshSet;
  bool m_bSourceAlpha = false;
  int m_nBurstCount = 0;
  float m_fPivotX = 0;
  float m_fPivotY = 0;

  CKilnParticleLibrary* m_pLibrary = nullptr;
  CKilnFile* m_pFile = nullptr;
};

} // namespace KilnParticles
