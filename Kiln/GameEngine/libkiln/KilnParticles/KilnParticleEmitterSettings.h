#pragma once
#include "KilnParticles/KilnParticleParam.h"

namespace KilnParticles {

class CKilnFile;
class CKilnParticleEmitter;
class CKilnParticleLayer;
class CKilnParticleLibrary;
struct CKilnCreatedParticle;

// What an emitter's copy takes over from its source as it is: the settings
// read from the file, the curves (which share their keys) and what the host set.
class CKilnParticleEmitterSettings {
public:
  // The emitter curves in file order.
  enum ECurve {
    LifeFactor,
    SizeFactor,
    RateFactor,
    RotationSpeedFactor,
    VelocityFactor,
    OpacityFactor,
    MotionRandomnessFactor,
    Direction,
    Spread,
    WeightFactor,
    Zoom,
    ShapeAngle,
    ShapeSize,
    TintStrength,
    AirFactor,
    Unused,
    OrbitFactor,
    AttractionFactor,
    MeshRotationSpeedFactor,
    CurveCount
  };
  enum EShape { ShapePoint = 0, ShapeLine = 1, ShapeCircle = 2 };

protected:
  float m_TintColor[4] = {1, 1, 1, 1};
  float m_Color[4] = {1, 1, 1, 1};
  CKilnParticleParam m_Curves[CurveCount];
  float m_Values[CurveCount] = {};
  float m_fScale = 1.0f;
  float m_Offset[3] = {0, 0, 0};
  float m_LookatDirection[3] = {0, 0, 0};
  float m_LookatMatrix[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // The direction m_LookatMatrix was made for, once made.
  float m_LookatMatrixFor[3] = {0, 0, 0};
  bool m_bLookatMatrixMade = false;
  float m_Position[3] = {0, 0, 0};
  CKilnParticleLibrary* m_pLibrary = nullptr;
  CKilnParticleLayer* m_pOwnerLayer = nullptr;
  CKilnFile* m_pFile = nullptr;
  bool m_bEvenSpacing = false;
  bool m_bFlipDirection = false;
  bool m_bFlipAlternately = false;
  int m_nParticlesPerEmission = 1;
  int m_nShape = ShapePoint;
  bool m_bVolume = false;
  int m_nSubEmitterStart = 0;
  float m_AirVector[3] = {0, 0, 0};
  float m_CameraMatrix[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  CKilnParticleEmitter* m_pParentEmitter = nullptr;
  void (*m_pCreationCallback)(CKilnCreatedParticle*, void*) = nullptr;
  void* m_pCreationUser = nullptr;
  void* m_pUserData = nullptr;
  float m_fContainerRadius = 100.0f;
  float m_LocalMatrix[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  bool m_bLocalIdentity = true;
};

} // namespace KilnParticles
