/*
 * Simulates a particle emitter whose particles take their size, color and frame from curves over
 * their life. Update cuts elapsed milliseconds into steps; Step ages, moves and drops particles,
 * then spawns new ones through Emit, and Refresh recomputes what is drawn. The description is
 * shared and const, while particles, accumulators, clock and generator belong to the emitter and
 * are reset by Restart. The seeded generator makes runs repeatable, so ToInterval1 can load a
 * saved state instead of simulating up to interval1.
 */
#include "Emitter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace magickit {

namespace {

const double c_Pi = 3.14159265358979323846;
// At most this many steps are simulated in one update.
const int c_MaxStepsPerUpdate = 10000;
const char c_StateMagic[4] = {'M', 'P', 'R', 'S'};

float Evaluate(const std::vector<Key>& keys, float t, int component) {
  // Keys must be non-empty and ascending in t; outside their range the nearest end value holds.
  if (t <= keys.front().t)
    return keys.front().v[component];
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].t) {
      const Key& a = keys[i - 1];
      const Key& b = keys[i];
      const float span = b.t - a.t;
      const float f = span > 0 ? (t - a.t) / span : 1.0f;
      return a.v[component] + (b.v[component] - a.v[component]) * f;
    }
  }
  return keys.back().v[component];
}

uint8_t Byte(float value) {
  return static_cast<uint8_t>(std::min(255.0f, std::max(0.0f, value + 0.5f)));
}

void Refresh(const ParticleType& type, Particle& p) {
  // Life is at least 1, since Emit clamps it and LoadState rejects less, so this never divides by
  // zero.
  const float t = std::min(1.0f, p.age / p.life);
  p.out.size = Evaluate(type.size, t, 0) * p.scale;
  const uint32_t alpha = Byte(Evaluate(type.alpha, t, 0) * 255.0f);
  p.out.color = alpha << 24 | uint32_t(Byte(Evaluate(type.color, t, 0))) << 16 |
                uint32_t(Byte(Evaluate(type.color, t, 1))) << 8 | Byte(Evaluate(type.color, t, 2));
  const size_t frames = type.frames.size();
  // With 4 frames, t 0.5 picks frame 2; t 1 would give 4 and is held at 3.
  p.out.frame = frames ? static_cast<uint32_t>(std::min<size_t>(frames - 1, size_t(t * frames))) : 0;
}

} // namespace

Emitter::Emitter(std::shared_ptr<const EmitterDesc> desc) : m_desc(std::move(desc)) {
  direction = m_desc->direction;
  interpolation = m_desc->interpolation;
  loopMode = m_desc->loopMode;
  m_types.resize(m_desc->types.size());
  for (size_t i = 0; i < m_types.size(); ++i) {
    for (const Frame& frame : m_desc->types[i].frames) {
      // The textures borrow pointers into the description, which m_desc keeps alive as long as the
      // emitter.
      MAGIC_TEXTURE texture{};
      texture.length = static_cast<uint32_t>(frame.data.size());
      texture.data = frame.kind == e_FrameEmbedded ? frame.data.data() : nullptr;
      texture.file = frame.name.c_str();
      texture.frame_width = static_cast<int>(frame.width);
      texture.frame_height = static_cast<int>(frame.height);
      m_types[i].textures.push_back(texture);
    }
  }
  Restart();
}

float Emitter::Random() {
  // xorshift32: the same sequence on every machine.
  uint32_t x = m_random;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  m_random = x;
  return static_cast<float>(x >> 8) * (1.0f / 16777216.0f);
}

void Emitter::Restart() {
  for (TypeState& state : m_types) {
    state.particles.clear();
    state.accumulator = 0;
  }
  m_time = 0;
  // A zero state would make xorshift return zero for ever, hence the fallback.
  m_random = m_desc->seed ? m_desc->seed : 0x9E3779B9u;
  interrupted = false;
  m_ended = false;
}

void Emitter::Stop() {
  Restart();
  m_ended = true;
}

bool Emitter::HasParticles() const {
  for (const TypeState& state : m_types)
    if (!state.particles.empty())
      return true;
  return false;
}

void Emitter::Emit(const ParticleType& type, TypeState& state) {
  Particle p{};
  // Random() * 2 - 1 runs from -1 to just under 1, so a spread of 60 turns the angle by up to 30
  // degrees either way. The order of the draws matters: changing it changes what a seed produces.
  const double angle = (direction + (Random() * 2 - 1) * type.spread * 0.5f) * c_Pi / 180.0;
  const float speed = (type.speed + (Random() * 2 - 1) * type.speedVariation) * scale;
  p.vx = static_cast<float>(std::cos(angle)) * speed;
  p.vy = -static_cast<float>(std::sin(angle)) * speed;
  p.life = std::max(1.0f, type.life + (Random() * 2 - 1) * type.lifeVariation);
  p.scale = scale;
  p.out.x = x;
  p.out.y = y;
  Refresh(type, p);
  state.particles.push_back(p);
}

void Emitter::Step(float dt) {
  const bool emitting = !interrupted && (loopMode != 0 || m_time < m_desc->duration);
  for (size_t i = 0; i < m_types.size(); ++i) {
    const ParticleType& type = m_desc->types[i];
    TypeState& state = m_types[i];
    auto& particles = state.particles;
    for (Particle& p : particles) {
      p.age += dt;
      p.out.x += p.vx * dt / 1000.0f;
      p.out.y += p.vy * dt / 1000.0f;
    }
    particles.erase(
        std::remove_if(particles.begin(), particles.end(), [](const Particle& p) { return p.age >= p.life; }),
        particles.end());
    for (Particle& p : particles)
      Refresh(type, p);
    if (!emitting)
      continue;
    // Rate is per second and dt in milliseconds: rate 50 with dt 10 adds 0.5, so a particle is due
    // every other step.
    state.accumulator += static_cast<double>(type.rate) * dt / 1000.0;
    while (state.accumulator >= 1.0 && particles.size() < type.maxParticles) {
      Emit(type, state);
      state.accumulator -= 1.0;
    }
    // Only a type at maxParticles can leave more than 1 here; the cap prevents a burst once places
    // free up.
    state.accumulator = std::min(state.accumulator, 1.0);
  }
  m_time += dt;
  if (loopMode == 1 && m_time >= m_desc->duration) {
    const double loop = m_desc->duration - m_desc->interval1;
    // Time wraps into the part from interval1 to duration: with 200 and 1000, 1050 becomes 250.
    // The fmod covers a step longer than the loop.
    m_time = loop > 0 ? m_desc->interval1 + std::fmod(m_time - m_desc->duration, loop) : m_desc->interval1;
  }
}

bool Emitter::Update(double ms) {
  if (m_ended)
    return false;
  if (std::isfinite(ms) && ms > 0) {
    const double step = m_desc->step;
    int steps = 0;
    // With step 10, 35 ms runs as 10, 10, 10 and 5; time left at the step limit is dropped, not
    // carried over.
    while (ms > 0 && steps++ < c_MaxStepsPerUpdate) {
      const double dt = std::min(ms, step);
      Step(static_cast<float>(dt));
      ms -= dt;
    }
  }
  // The last particles live out their time before the emitter ends, and it then stays ended until
  // Restart.
  const bool over = interrupted || (loopMode == 0 && m_time >= m_desc->duration);
  if (over && !HasParticles())
    m_ended = true;
  return !m_ended;
}

void Emitter::ToInterval1(const char* restartFile) {
  Restart();
  // A failed load changes nothing, so the simulation below starts from the fresh state and then
  // tries to write the file.
  if (restartFile && LoadState(restartFile))
    return;
  const float step = m_desc->step;
  while (m_time + 1e-3 < m_desc->interval1)
    Step(static_cast<float>(std::min<double>(step, m_desc->interval1 - m_time)));
  if (restartFile)
    SaveState(restartFile);
}

void Emitter::SetPosition(float newX, float newY) {
  // Particles move by the offset from the old position, so x and y may change only afterwards.
  if (positionMode) {
    for (TypeState& state : m_types) {
      for (Particle& p : state.particles) {
        p.out.x += newX - x;
        p.out.y += newY - y;
      }
    }
  }
  x = newX;
  y = newY;
}

void Emitter::SetDirection(float degrees) {
  if (directionMode && degrees != direction) {
    const double delta = (degrees - direction) * c_Pi / 180.0;
    const float c = static_cast<float>(std::cos(delta)), s = static_cast<float>(std::sin(delta));
    for (TypeState& state : m_types) {
      for (Particle& p : state.particles) {
        const float dx = p.out.x - x, dy = p.out.y - y;
        // Turning from 0 to 90 takes a particle 10 right of the emitter to 10 above it (y grows
        // downward), matching the angles in Emit.
        p.out.x = x + dx * c + dy * s;
        p.out.y = y - dx * s + dy * c;
        const float vx = p.vx;
        p.vx = vx * c + p.vy * s;
        p.vy = -vx * s + p.vy * c;
      }
    }
  }
  direction = degrees;
}

// The restart file: magic, time, generator, then per type the accumulator,
// the particle count and the particles as they are in memory.
void Emitter::SaveState(const char* path) const {
  std::FILE* file = std::fopen(path, "wb");
  if (!file)
    return;
  bool ok = std::fwrite(c_StateMagic, 4, 1, file) == 1 && std::fwrite(&m_time, sizeof m_time, 1, file) == 1 &&
            std::fwrite(&m_random, sizeof m_random, 1, file) == 1;
  for (const TypeState& state : m_types) {
    const uint32_t count = static_cast<uint32_t>(state.particles.size());
    ok = ok && std::fwrite(&state.accumulator, sizeof state.accumulator, 1, file) == 1 &&
         std::fwrite(&count, sizeof count, 1, file) == 1 &&
         (count == 0 || std::fwrite(state.particles.data(), sizeof(Particle), count, file) == count);
  }
  // The fclose comes first in the test so that the file is closed even after a failed write; it
  // also reports buffered data that could not be written.
  if (std::fclose(file) != 0 || !ok)
    std::remove(path);
}

bool Emitter::LoadState(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file)
    return false;
  char magic[4];
  double time = 0;
  uint32_t random = 0;
  // Reading goes into a copy, which keeps the textures and leaves the emitter untouched on
  // failure.
  std::vector<TypeState> types = m_types;
  bool ok = std::fread(magic, 4, 1, file) == 1 && std::memcmp(magic, c_StateMagic, 4) == 0 &&
            std::fread(&time, sizeof time, 1, file) == 1 &&
            std::fread(&random, sizeof random, 1, file) == 1 && std::isfinite(time);
  for (size_t i = 0; ok && i < types.size(); ++i) {
    uint32_t count = 0;
    // A count above maxParticles is refused before the resize, so a damaged count cannot set the
    // size of the allocation.
    ok = std::fread(&types[i].accumulator, sizeof(double), 1, file) == 1 &&
         std::fread(&count, sizeof count, 1, file) == 1 && count <= m_desc->types[i].maxParticles;
    if (ok) {
      types[i].particles.resize(count);
      ok = count == 0 || std::fread(types[i].particles.data(), sizeof(Particle), count, file) == count;
    }
  }
  ok = ok && std::fgetc(file) == EOF;
  std::fclose(file);
  for (const TypeState& state : types) {
    for (const Particle& p : state.particles) {
      const float values[] = {p.out.x, p.out.y, p.vx, p.vy, p.age, p.life, p.scale};
      for (float value : values)
        ok = ok && std::isfinite(value);
      ok = ok && p.life >= 1 && p.age >= 0;
    }
    ok = ok && std::isfinite(state.accumulator);
  }
  if (!ok)
    return false;
  m_types = std::move(types);
  m_time = time;
  m_random = random;
  return true;
}

} // namespace magickit
