/*
 * Declares the emitter that hosts drive through IKilnParticleEmitter and that layers read through
 * plain accessors. What a copy takes over sits in the base CKilnParticleEmitterSettings, and the
 * members declared here start anew, so the place of a new member decides whether the copy
 * constructor and Restart carry it over. GetValue gives what the last Prepare stored, so a layer's
 * Prepare depends on the emitter's having run first. The library, file, parent, source and
 * collision objects are held by plain pointers and are not owned.
 */
#pragma once
#include "Engine/Geometry/Vector.h"
#include "KilnParticles/KilnInterface.h"
#include <memory>
#include <string>
#include <vector>

#include "KilnParticles/KilnParticleEmitterSettings.h"

namespace KilnParticles {

class CKilnFile;
class CKilnParticleLayer;
class CKilnParticleLibrary;
class CKilnParticleShape;
class CKilnReader;

// One emitter: layers that share a position, timing curves and settings.
// The file's emitters are templates; hosts drive copies of them. A copy takes
// over the settings, has no name, starts with no particles and copies of the
// layers, and shares the curves with its source.
class CKilnParticleEmitter : public IKilnParticleEmitter, public CKilnParticleEmitterSettings {
public:
  // Makes an empty template to be filled by Serialize; ownerLayer is set when the emitter is a
  // sub-emitter of a layer.
  CKilnParticleEmitter(CKilnParticleLibrary* library, CKilnFile* file, CKilnParticleLayer* ownerLayer);
  CKilnParticleEmitter(const CKilnParticleEmitter& source);
  // Layers point back to their emitter, so assigning one emitter to another is ruled out.
  CKilnParticleEmitter& operator=(const CKilnParticleEmitter&) = delete;
  ~CKilnParticleEmitter() override;

  void Serialize(CKilnReader& reader);

  // IKilnParticleEmitter
  void Reset() override;
  // A limit of -1 draws without a limit.
  int Render() override { return Render(-1, 0); }
  int Render(int maxParticles, int randomSelection) override;
  void Prepare(float time, float dt) override;
  void Prepare(float time, float dt, float x, float y, float z, int emit) override;
  void Move(float time, float dt) override;
  bool IsVolumeEmitter() const override;
  // Null for a nameless emitter, which includes copies. The pointer refers to m_Name and ends with
  // the emitter.
  const char* GetName() const override { return m_Name.empty() ? nullptr : m_Name.c_str(); }
  void SetCameraMatrix(float m[3][4]) override;
  void SetLocalMatrix(const float m[3][4]) override;
  void SetAirVector(float x, float y, float z) override;
  void GetAirVector(float& x, float& y, float& z) override;
  void SetTintColor(float r, float g, float b, float a) override;
  void GetTintColor(float& r, float& g, float& b, float& a) override;
  void SetColor(float r, float g, float b, float a) override;
  void GetColor(float& r, float& g, float& b, float& a) override;
  bool HasParticles() const override;
  int GetNumParticles() const override;
  void AddCollisionObject(IKilnCollisionObject* object) override;
  void SetOffset(float x, float y, float z) override;
  void GetOffset(float& x, float& y, float& z) const override;
  // Applied when this emitter's own layers draw; the offset and the local matrix, in contrast, are
  // taken from the outermost emitter.
  void SetScale(float scale) override { m_fScale = scale; }
  float GetScale() const override { return m_fScale; }
  void SetParticleCreationCallback(void (*callback)(CKilnCreatedParticle*, void*), void* user) override;
  void SetUserData(void* data) override { m_pUserData = data; }
  void* GetUserData() override { return m_pUserData; }
  float GetContainerRadius() const override { return m_fContainerRadius; }
  bool HasInfiniteLife() const override;
  // Whether a layer can still make particles at time t or later (CKilnParticleLayer::CanEmitFrom).
  bool CanEmitFrom(float time) const;

  virtual Engine::Geometry::CVector3 GetOffset() const;
  // The same rate as kFramesPerSecond in the sources, which do not ask this method; the two must
  // agree.
  virtual float GetFPS() { return 50.0f; }

  void SetLookatDirection(float x, float y, float z);
  void GetParticleTransform(float m[3][3]) const;
  void GetLookatTransform(float m[3][3]) const;
  bool IsShapeUsed(const CKilnParticleShape* shape) const;
  int GetNumEmitParticles() const;
  void CreateParticle(int rotationMode, int angle, int index, float elevationMin, float elevationMax,
                      float position[3], float direction[3], float& rotation);
  // To be called once per emitter; the copy constructor already does it.
  void SetClone();
  // A copy made ready for another run: the settings of its source again and no particles.
  void Restart();

  // The emitter whose particle owns this instance, and the outermost emitter.
  void SetParentEmitter(CKilnParticleEmitter* parent) { m_pParentEmitter = parent; }
  CKilnParticleEmitter* GetParentEmitter() const { return m_pParentEmitter; }
  const CKilnParticleEmitter* GetRootEmitter() const;
  // The template this was copied from, null for a template itself. It must outlive the copy,
  // because Restart reads it and collision tests use its list.
  CKilnParticleEmitter* GetSourceEmitter() const { return m_pSourceEmitter; }

  float GetValue(ECurve curve) const { return m_Values[curve]; }
  const CKilnParticleParam& GetCurve(int curve) const { return m_Curves[curve]; }
  const float* GetPosition() const { return m_Position; }
  const float* GetColorValues() const { return m_Color; }
  const float (*GetCameraMatrix() const)[3] { return m_CameraMatrix; }
  const float (*GetLocalMatrix() const)[4] { return m_LocalMatrix; }
  bool IsLocalIdentity() const { return m_bLocalIdentity; }
  const float* GetAirVectorValues() const { return m_AirVector; }
  int GetNumLayers() const { return static_cast<int>(m_Layers.size()); }
  CKilnParticleLayer* GetLayer(int index) const { return m_Layers[static_cast<size_t>(index)].get(); }
  bool IsClone() const { return m_bClone; }
  bool IsEmitting() const { return m_bEmitting; }
  // Stops or allows births; particles already there go on living.
  void SetEmitting(bool emitting) { m_bEmitting = emitting; }
  bool GetVolumeFlag() const { return m_bVolume; }
  // 0 starts a sub-emitter when its particle is born, 1 when the particle's life ends; the layer
  // starts none for other values.
  int GetSubEmitterStart() const { return m_nSubEmitterStart; }
  bool IsEvenSpacing() const { return m_bEvenSpacing; }
  int GetParticlesPerEmission() const { return m_nParticlesPerEmission; }
  bool IsFlipDirection() const { return m_bFlipDirection; }
  bool IsFlipAlternately() const { return m_bFlipAlternately; }
  int GetEmitterShape() const { return m_nShape; }
  int GetCollisionObjectCount() const { return static_cast<int>(m_CollisionObjects.size()); }
  const std::vector<IKilnCollisionObject*>& GetCollisionObjects() const { return m_CollisionObjects; }
  // Whether this emitter or the one it was copied from has collision objects.
  bool HasCollisionObjects() const {
    // Objects added to a template thereby also act on copies made before or after.
    return !m_CollisionObjects.empty() || (m_pSourceEmitter && !m_pSourceEmitter->m_CollisionObjects.empty());
  }
  // The counted growth limit, which may differ from the capacity of the vector.
  int GetCollisionObjectCapacity() const { return m_nCollisionCapacity; }
  void (*GetCreationCallback() const)(CKilnCreatedParticle*, void*) { return m_pCreationCallback; }
  void* GetCreationCallbackUser() const { return m_pCreationUser; }
  CKilnParticleLibrary* GetLibrary() const { return m_pLibrary; }
  CKilnFile* GetFile() const { return m_pFile; }

private:
  std::string m_Name;
  // Held by pointer, so a layer keeps its address when the vector grows.
  std::vector<std::unique_ptr<CKilnParticleLayer>> m_Layers;
  bool m_bClone = false;
  bool m_bEmitting = true;
  // What the short Prepare passes as its emit argument.
  bool m_bEmitByDefault = true;
  // A copy starts a list of its own.
  std::vector<IKilnCollisionObject*> m_CollisionObjects;
  // Reset with the list by Restart, while the vector itself may keep its memory.
  int m_nCollisionCapacity = 0;
  CKilnParticleEmitter* m_pSourceEmitter = nullptr;
};

} // namespace KilnParticles
