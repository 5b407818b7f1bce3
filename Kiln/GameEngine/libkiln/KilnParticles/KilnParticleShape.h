/*
 * Declares the owner of a frame array and the playback settings that ComputeFrameNumber applies to
 * a time. The index it returns is meant for GetFrame, which gives access to that picture's size
 * and texture.
 */
#pragma once
#include "Engine/Assert.h"
#include "KilnParticles/KilnParticleShapeFrame.h"

namespace KilnParticles {

// The animated picture frames a layer draws.
class CKilnParticleShape {
public:
  explicit CKilnParticleShape(CKilnParticleLibrary* library) : m_pLibrary(library) {}
  // The destructor frees the raw frame array, so a copy would free it twice. Frames read from a
  // file also point back to this object, which must therefore keep its address.
  CKilnParticleShape(const CKilnParticleShape&) = delete;
  CKilnParticleShape& operator=(const CKilnParticleShape&) = delete;
  ~CKilnParticleShape();

  void Serialize(CKilnReader& reader);
  // For shapes built in code: frames without pictures.
  void SetFrames(int frames, float frameRate, int playCount, bool reverse, bool pingPong);

  int ComputeFrameNumber(float seconds) const;

  int GetId() const { return m_nId; }
  int GetNumFrames() const { return m_nFrames; }
  CKilnParticleShapeFrame& GetFrame(int nFrame) const {
    ENGINE_ASSERT(nFrame >= 0 && nFrame < m_nFrames);
    return m_pFrameList[nFrame];
  }
  float GetFrameRate() const { return m_fFrameRate; }
  int GetPlayCount() const { return m_nPlayCount; }
  bool IsReverse() const { return m_bReverse; }
  bool IsPingPong() const { return m_bPingPong; }
  CKilnParticleLibrary* GetLibrary() const { return m_pLibrary; }

private:
  int m_nId = 0;
  float m_fFrameRate = 0;
  bool m_bReverse = false;
  bool m_bPingPong = false;
  // Number of plays before the animation rests; 0 repeats it without end.
  int m_nPlayCount = 0;
  // Owned array of m_nFrames elements; null until filled, and still null after reading a file with
  // no frames.
  CKilnParticleShapeFrame* m_pFrameList = nullptr;
  int m_nFrames = 0;
  CKilnParticleLibrary* m_pLibrary;
};

} // namespace KilnParticles
