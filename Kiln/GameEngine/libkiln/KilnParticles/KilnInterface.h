#pragma once
#include "KilnParticles/KilnGraphics.h"

namespace KilnParticles {

class IKilnFile;
class IKilnParticleEmitter;
class IKilnFileIO;

// The seven values of a new particle, handed to the creation callback.
struct CKilnCreatedParticle {
  float m_fPosX, m_fPosY, m_fPosZ;
  float m_fDirX, m_fDirY, m_fDirZ;
  float m_fAngle;
};

// Hit test that a host may add to an emitter. While a particle moves, the
// engine asks it with the emitter time, the particle's position, velocity
// (zoom applied) and direction, which it may change, the step time still to
// go, the particle's size, its rotation in radians, its place in the layer's
// list (0 for the newest) and hitTime, set to the step time still to go. A
// non-zero result reports a hit after hitTime.
class IKilnCollisionObject {
public:
  virtual int TestCollision(float time, float position[3], float velocity[3], float direction[3],
                            float stepTime, float size, float extra, int particleIndex, float& hitTime) = 0;
  virtual ~IKilnCollisionObject() {}
};

// File access supplied by the host; Seek origins 0 start, 1 current, 2 end.
class IKilnFileIO {
public:
  virtual long Read(void* buffer, long size) = 0;
  virtual long Write(void* buffer, long size) = 0;
  virtual long Seek(long offset, int origin) = 0;
  virtual long Tell() = 0;

protected:
  ~IKilnFileIO() = default;
};

class IKilnParticleLibrary {
public:
  virtual IKilnFile* LoadKilnFile(const char* path) = 0;
  virtual IKilnFile* LoadKilnFile(IKilnFileIO* io) = 0;
  virtual void Init(KilnGraphics::IDevice* device) = 0;
  virtual void Done() = 0;
  virtual int GetMaxRenderParticleQuads() = 0;

protected:
  ~IKilnParticleLibrary() = default;
};

// A loaded effect file.
class IKilnFile {
public:
  virtual void CreateTextures() = 0;
  virtual void DestroyTextures() = 0;
  virtual IKilnParticleEmitter* CreateEmitter(const char* name) = 0;
  virtual int GetFileEmitters() = 0;
  virtual IKilnParticleEmitter* FindEmitter(const char* name) = 0;
  virtual IKilnParticleEmitter* GetFileEmitter(int index) = 0;
  virtual void InvalidateTextures() = 0;
  virtual ~IKilnFile() {}
};

// One emitter instance.
class IKilnParticleEmitter {
public:
  virtual void Reset() = 0;
  virtual int Render() = 0;
  virtual int Render(int maxParticles, int randomSelection) = 0;
  virtual void Prepare(float time, float dt) = 0;
  virtual void Prepare(float time, float dt, float x, float y, float z, int emit) = 0;
  virtual void Move(float time, float dt) = 0;
  virtual bool IsVolumeEmitter() const = 0;
  virtual const char* GetName() const = 0;
  virtual void SetCameraMatrix(float m[3][4]) = 0;
  virtual void SetLocalMatrix(const float m[3][4]) = 0;
  virtual void SetAirVector(float x, float y, float z) = 0;
  virtual void GetAirVector(float& x, float& y, float& z) = 0;
  virtual void SetTintColor(float r, float g, float b, float a) = 0;
  virtual void GetTintColor(float& r, float& g, float& b, float& a) = 0;
  virtual void SetColor(float r, float g, float b, float a) = 0;
  virtual void GetColor(float& r, float& g, float& b, float& a) = 0;
  virtual bool HasParticles() const = 0;
  virtual int GetNumParticles() const = 0;
  virtual void AddCollisionObject(IKilnCollisionObject* object) = 0;
  virtual void SetOffset(float x, float y, float z) = 0;
  virtual void GetOffset(float& x, float& y, float& z) const = 0;
  virtual void SetScale(float scale) = 0;
  virtual float GetScale() const = 0;
  virtual void SetParticleCreationCallback(void (*callback)(CKilnCreatedParticle*, void*), void* user) = 0;
  virtual void SetUserData(void* data) = 0;
  virtual void* GetUserData() = 0;
  virtual float GetContainerRadius() const = 0;
  virtual bool HasInfiniteLife() const = 0;
  virtual ~IKilnParticleEmitter() {}
};

} // namespace KilnParticles
