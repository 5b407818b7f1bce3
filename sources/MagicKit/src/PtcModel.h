#pragma once
// What a ".ptc" file holds, as the kit keeps it after reading.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace magickit {

// The reader's limits.
const uint32_t c_MaxFrameSide = 16384;
const int c_MaxFolderDepth = 32;
const uint32_t c_MaxNameLength = 1024;
const uint32_t c_MaxParticlesPerEmitter = 65536;
const uint32_t c_MaxKeys = 256;
const uint32_t c_MaxTypes = 256;
const uint32_t c_MaxFrames = 1024;
const float c_MaxDuration = 600000.0f; // ms
const float c_MinStep = 1.0f;          // ms
const float c_MaxStep = 1000.0f;       // ms
const float c_MaxPresimulationSteps = 100000.0f;

// A key of a ramp over a particle's life (t from 0 to 1).
struct Key {
  float t;
  float v[3];
};

enum e_FrameKind : uint8_t { e_FrameNone = 0, e_FrameEmbedded = 1, e_FrameFile = 2 };

struct Frame {
  uint32_t width = 0, height = 0;
  e_FrameKind kind = e_FrameNone;
  std::string name;
  std::string data;
};

struct ParticleType {
  std::string name;
  bool intensive = false;
  float rate = 0;                       // particles a second
  float life = 1000, lifeVariation = 0; // ms
  float speed = 0, speedVariation = 0;  // pixels a second
  float spread = 0;                     // degrees
  uint32_t maxParticles = 0;
  std::vector<Key> size, color, alpha;
  std::vector<Frame> frames;
};

struct EmitterDesc {
  std::string name;
  uint8_t loopMode = 0; // 0 once, 1 loop, 2 forever
  bool interpolation = true;
  uint32_t seed = 0;
  float step = 20, duration = 1000, interval1 = 0, direction = 90;
  std::vector<ParticleType> types;
};

struct Folder {
  std::string name;
  Folder* parent = nullptr;
  std::vector<std::unique_ptr<Folder>> folders;
  std::vector<std::shared_ptr<const EmitterDesc>> emitters;
};

class FormatError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Reads a whole ".ptc" file; throws FormatError on anything malformed.
std::unique_ptr<Folder> ReadPtc(const void* data, uint32_t size);

} // namespace magickit

namespace magickit {

// The bytes of a ".ptc" file holding the folder tree.
std::string WritePtc(const Folder& root);

} // namespace magickit
