#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/AllocPlex.h"
#include "KilnParticles/KilnParticleLayerSettings.h"

namespace KilnParticles {

class CKilnFile;
class CKilnParticleEmitter;
class CKilnParticleLibrary;
class CKilnParticleMesh;
class CKilnParticleShape;
class CKilnReader;

// Where particles live: creation, simulation and the quads they draw.
class CKilnParticleLayer : public CKilnParticleLayerSettings {
public:
  // An instance of one of the layer's sub-emitters, started by a particle.
  struct CSubEmitter {
    float m_fStart;
    std::unique_ptr<CKilnParticleEmitter> m_pEmitter;
  };

  // The instances a particle started, in the order started; most particles have none, and then
  // the list is one null pointer.
  class CSubEmitterList {
  public:
    size_t size() const { return m_pItems ? m_pItems->size() : 0; }
    bool empty() const { return size() == 0; }
    const CSubEmitter* begin() const { return m_pItems ? m_pItems->data() : nullptr; }
    const CSubEmitter* end() const { return m_pItems ? m_pItems->data() + m_pItems->size() : nullptr; }
    const CSubEmitter& operator[](size_t index) const { return (*m_pItems)[index]; }

    std::unique_ptr<std::vector<CSubEmitter>> m_pItems;
  };

  // What the per-frame walks read only for some effects: values set at birth or in a particle's
  // first step, sub-emitter instances, orbit, attraction, random motion and mesh turning. Kept
  // apart from the particle, so that the walks pass over two cache lines a particle.
  struct CParticleDetail {
    CSubEmitterList m_SubEmitters;
    float m_fMotionRandomness, m_fOrbit, m_fAttraction;
    float m_fMeshAngle, m_fMeshRotationSpeed;
    float m_fNoisePhase;
    float m_fBaseRotationSpeed, m_fBaseMeshRotationSpeed, m_fBaseMotionRandomness, m_fBaseAir, m_fBaseOrbit,
        m_fBaseAttraction;
    float m_fMeshScale;
    const CKilnParticleMesh* m_pMesh;

    float m_Tint[4];
    float m_Offset[3];
    float m_EmitterPosition[3];
    float m_MeshAxis[3];
  };

  // The fields are ordered by use: the first line of a list item holds what drawing reads, the
  // second what moving and preparing read besides. m_pDetail stays with the record while it is
  // pooled.
  class CParticle {
  public:
    float m_Position[3];
    float m_fRotation;
    float m_Color[4];
    float m_fSize, m_fOpacity;
    int m_nFrame;
    bool m_bAlive;
    bool m_bColorChosen;
    bool m_bTinted; // m_fTintStrength != 0: drawing reads the tint only then

    float m_Direction[3];
    float m_fSpeed, m_fRotationSpeed, m_fZoom, m_fAir;
    float m_fTintStrength;
    float m_fBirthFrame;
    float m_fLife;
    float m_fBaseSpeed, m_fBaseSize, m_fBaseOpacity, m_fBaseWeight;
    CParticleDetail* m_pDetail;
  };

  // A list item: the particle with links to the next older and next newer one. Items take two
  // cache lines and start on an aligned pair of them, so the particle's fields fall on the lines
  // their order means and a fetch of a line's pair brings the item's other line.
  struct alignas(128) CNode {
    CNode* m_pOlder;
    CNode* m_pNewer;
    CParticle m_Particle;
  };

  CKilnParticleLayer(CKilnParticleLibrary* library, CKilnFile* file, CKilnParticleEmitter* emitter);
  // A copy for a new emitter: takes over the settings, which share their curves,
  // mesh set and sub-emitter templates, and starts with no particles.
  CKilnParticleLayer(const CKilnParticleLayer& source, CKilnParticleEmitter* emitter);
  CKilnParticleLayer(const CKilnParticleLayer&) = delete;
  CKilnParticleLayer& operator=(const CKilnParticleLayer&) = delete;
  ~CKilnParticleLayer();

  void Serialize(CKilnReader& reader);

  void Prepare(float t, float dt, int emit);
  // Moves the particles. The move is done by the next Prepare's walk, or before anything else
  // that reads or changes the particles: the next Move, Render, GetNewest or GetOldest.
  void Move(float t, float dt);
  int Render() { return Render(-1, 0); }
  int Render(int maxParticles, int randomSelection);
  void Reset();
  // Whether a Prepare at time t or later can still make particles: a burst not yet spent, or a
  // rate above 0 now or at a later key of the layer's and the emitter's rate curves.
  bool CanEmitFrom(float t) const;

  int GetNumParticles() const;
  int GetNumSubEmitterParticles() const;
  int GetParticleCount() const { return m_nParticles; }
  int GetNumSubEmitters() const { return m_nSubEmitters; }
  CKilnParticleEmitter* GetSubEmitter(int index) const;
  CKilnParticleEmitter& SubEmitter(int index) const { return *(*m_pSubEmitters)[static_cast<size_t>(index)]; }
  void SetCameraMatrix(float m[3][4]);
  bool IsShapeUsed(const CKilnParticleShape* shape) const;

  // Starts an instance of sub-emitter index for the particle, reusing one that an earlier
  // particle ended where there is one.
  void StartSubEmitter(CParticle& particle, int index, float start);
  // Back to the state of a new copy: no particles, nothing of the last run.
  void Restart();
  // Instances kept for reuse, for tests.
  int GetNumSpareSubEmitters() const;

  static float ApplyVariationInternal(float base, float variation);
  static float ApplyVariationPositiveInternal(float base, float variation);

  void UpdateOrientationTransform();
  void UpdateParticleAxes();
  void UpdateParticleRenderingData();
  void RenderParticle(const CParticle& particle, unsigned char* vertices);
  void RenderMesh(const CKilnParticleMesh*) {}
  void SetClone();

  // Settings and state, for the host, tools and tests.
  CKilnParticleShape* GetShape() const { return m_pShape; }
  void SetShape(CKilnParticleShape* shape) { m_pShape = shape; }
  const CKilnParticleParam& GetCurve(int curve) const { return m_Curves[curve]; }
  const CKilnParticleColorParam& GetColorCurve() const { return m_ColorParam; }
  const CKilnParticleLayerMeshSet& GetMeshSet() const { return m_MeshSet; }
  CNode* GetNewest() const {
    ApplyMove();
    return m_pHead;
  }
  CNode* GetOldest() const {
    ApplyMove();
    return m_pTail;
  }
  CKilnParticleEmitter* GetEmitter() const { return m_pEmitter; }
  bool IsAdditive() const { return m_bAdditive; }
  int GetRotationMode() const { return m_nRotationMode; }
  int GetAngle() const { return m_nAngle; }
  bool IsFlipU() const { return m_bFlipU; }
  bool IsFlipV() const { return m_bFlipV; }
  unsigned GetFlags() const { return m_nFlags; }
  bool IsSingleBurst() const { return (m_nFlags & FlagSingleBurst) != 0; }
  bool HasInfiniteLife() const { return (m_nFlags & FlagInfiniteLife) != 0; }
  bool IsRandomRotationDirection() const { return (m_nFlags & FlagRandomRotationDirection) != 0; }
  float GetAttachment() const { return m_fAttachment; }
  bool IsNewestFirst() const { return m_bNewestFirst; }
  int GetOrientationMode() const { return m_nOrientationMode; }
  const float* GetOrientationAngles() const { return m_OrientationAngles; }
  bool HasOrientation() const { return m_bOrientation; }
  const float (*GetParticleAxes() const)[3] { return m_Axes; }
  bool IsSourceAlpha() const { return m_bSourceAlpha; }
  int GetBurstCount() const { return m_nBurstCount; }
  bool IsBurstDone() const { return m_bBurstDone; }
  float GetRemainder() const { return m_fRemainder; }
  float GetPivotX() const { return m_fPivotX; }
  float GetPivotY() const { return m_fPivotY; }
  bool IsClone() const { return m_bClone; }

private:
  // What stays the same for every quad of one Render: the values set by
  // UpdateParticleRenderingData, then the axes and the attachment. Quads are
  // written from a copy on the stack, which the writes into the quad buffer
  // cannot change, so its values stay in registers.
  struct CQuadStyle {
    float m_U[4] = {0, 1, 1, 0}; // texture coordinates of the four corners
    float m_V[4] = {0, 0, 1, 1};
    float m_fHalfWidth = 64, m_fHalfHeight = 64;
    float m_fPivotX = 0, m_fPivotY = 0;
    bool m_bOriented = false;
    bool m_bRGBA = true;
    float m_fAttachment = 0;
    float m_fScale = 1;
    float m_Offset[3] = {0, 0, 0};
    float m_Color[4] = {1, 1, 1, 1};
    float m_Axes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const float (*m_pLocalMatrix)[4] = nullptr;
    const float* m_pEmitterPosition = nullptr;
  };

  // What a Move applies to each particle, taken when it is called.
  struct CMoveStep {
    float m_fTime = 0, m_fDt = 0;
    float m_AirVector[3] = {0, 0, 0};
    float m_fNoiseStart = 0, m_fNoiseStep = 0;
    bool m_bVolume = false, m_bSubEmitters = false, m_bTurnRotation = false;
    bool m_bAnyOrbit = false, m_bAnyMeshTurn = false, m_bAnyNoise = false;
    // The emitter whose collision objects (and its source's) the particles meet, or none.
    const CKilnParticleEmitter* m_pCollider = nullptr;
  };

  CNode* CreateParticle();
  void KillParticle(CNode* node);
  // Steps the particles, moving those from moveFrom (the newest before this step's births) on
  // when a move is pending.
  void PrepareParticles(float t, float dt, CNode* moveFrom);
  // Does the pending move, if any; the particles are not the layer's own state.
  void ApplyMove() const { const_cast<CKilnParticleLayer*>(this)->ApplyMove(); }
  void ApplyMove();
  // index: the particle's place in the list, from the newest.
  static inline void MoveParticle(const CMoveStep& step, CParticle& particle, int index);
  static void MoveWithCollisions(const CMoveStep& step, CParticle& particle, int index);
  CQuadStyle CurrentQuadStyle() const;
  void ReleaseSubEmitters(CParticle& particle);
  void Flush(int& written, bool& failed);
  void WriteQuad(const CQuadStyle& style, const CParticle& particle, unsigned char* vertices);
  // WriteQuad for a quad that faces the screen, is not attached and has no local matrix.
  template <bool Plain>
  static inline void WriteFlatQuad(const CQuadStyle& style, const CParticle& particle,
                                   unsigned char* vertices);
  template <bool Plain> static inline uint32_t QuadColor(const CQuadStyle& style, const CParticle& particle);
  template <bool Plain>
  static inline void FlatCorners(const CQuadStyle& style, const CParticle& particle, const float centre[3],
                                 float corners[4][3]);
  static inline void WriteCorners(const CQuadStyle& style, const float corners[4][3], uint32_t color,
                                  unsigned char* vertices);
  void UnlinkAll();

  // Run-time state.
  bool m_bBurstDone = false;
  float m_fRemainder = 0;
  int m_nParticles = 0;
  CNode* m_pHead = nullptr;
  CNode* m_pTail = nullptr;
  CKilnParticleEmitter* m_pEmitter;
  bool m_bOrientation = false;
  float m_OrientationMatrix[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  float m_Axes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  CQuadStyle m_Quad;
  bool m_bClone = false;
  // How many of the particles have orbit or attraction, turn their mesh, or move at random;
  // moving passes over what none has, without reading the particles' details.
  int m_nOrbiting = 0;
  int m_nTurning = 0;
  int m_nNoisy = 0;
  // The last Move, done by the next Prepare's walk (from the newest particle before its births)
  // unless something needs it earlier.
  bool m_bMovePending = false;
  CMoveStep m_Move;
  // Ended sub-emitter instances by sub-emitter index, and the emptied lists of ended particles.
  std::vector<std::vector<std::unique_ptr<CKilnParticleEmitter>>> m_SpareSubEmitters;
  std::vector<std::unique_ptr<std::vector<CSubEmitter>>> m_SpareLists;

  // The pool of particle records shared by every layer, free ones linked through m_pOlder.
  static CNode* m_pNodeFree;
  static Engine::CAllocPlex* m_pNodeBlocks;
};

} // namespace KilnParticles
