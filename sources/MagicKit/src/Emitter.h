#pragma once
// One loaded emitter: a template's description and its own running state.
#include "PtcModel.h"

#include <MagicKit/MagicKit.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace magickit {

struct Particle {
  MAGIC_PARTICLE out;
  float vx, vy; // pixels a second
  float age, life, scale;
};

struct TypeState {
  std::vector<Particle> particles;
  double accumulator = 0;
  std::vector<MAGIC_TEXTURE> textures;
  int textureId = 0;
};

class Emitter {
public:
  explicit Emitter(std::shared_ptr<const EmitterDesc> desc);

  const EmitterDesc& Desc() const { return *m_desc; }
  std::vector<TypeState>& Types() { return m_types; }

  bool Update(double ms);
  void Restart();
  void Stop();
  bool InInterval() const { return !m_ended && m_time >= m_desc->interval1; }
  // Restarts and simulates up to the first interval, or takes that state
  // from the restart file when it holds it; writes the file when it did not.
  void ToInterval1(const char* restartFile);

  void SetPosition(float x, float y);
  void SetDirection(float degrees);

  float x = 0, y = 0, direction = 0, scale = 1;
  bool positionMode = false, directionMode = false, interpolation = true, interrupted = false;
  int loopMode = 0;

private:
  void Step(float dt);
  void Emit(const ParticleType& type, TypeState& state);
  float Random();
  bool HasParticles() const;
  bool LoadState(const char* path);
  void SaveState(const char* path) const;

  std::shared_ptr<const EmitterDesc> m_desc;
  std::vector<TypeState> m_types;
  double m_time = 0;
  uint32_t m_random = 0;
  bool m_ended = false;
};

} // namespace magickit
