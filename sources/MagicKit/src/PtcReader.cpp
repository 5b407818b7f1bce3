// Reads the ".ptc" format (see README.md); every count and size is checked
// against what remains before anything is allocated.
#include "PtcModel.h"

#include <cmath>
#include <cstring>

namespace magickit {

namespace {

// A cursor over bytes it doesn't own. Its reads all go through Take, so the bounds check sits in
// one place.
class ByteReader {
public:
  ByteReader(const uint8_t* data, uint32_t size) : m_data(data), m_left(size) {}

  uint32_t Left() const { return m_left; }
  const uint8_t* Take(uint32_t count) {
    // Compares with what is left rather than adding to the pointer, so a huge count can't
    // overflow, and throws before anything has moved.
    if (count > m_left)
      throw FormatError("truncated file");
    const uint8_t* at = m_data;
    m_data += count;
    m_left -= count;
    return at;
  }
  uint8_t U8() { return *Take(1); }
  uint32_t U32() {
    const uint8_t* b = Take(4);
    // Puts the lowest byte first whatever the machine's own order or alignment: 01 02 00 00 reads
    // as 513.
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
  }
  float F32(float low, float high, const char* what) {
    const uint32_t bits = U32();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    // Both limits are allowed values. NaN needs the finite test, since it compares false with
    // either limit.
    if (!std::isfinite(value) || value < low || value > high)
      throw FormatError(std::string("value out of range: ") + what);
    return value;
  }
  std::string Name() {
    const uint32_t length = U32();
    if (length > c_MaxNameLength)
      throw FormatError("name too long");
    const uint8_t* bytes = Take(length);
    std::string name(reinterpret_cast<const char*>(bytes), length);
    // Names are later handed out and compared as C strings, which would end at a zero byte.
    if (name.find('\0') != std::string::npos)
      throw FormatError("name holds a zero byte");
    return name;
  }
  // A count of items each at least minSize bytes long.
  uint32_t Count(uint32_t minSize, uint32_t limit, const char* what) {
    const uint32_t count = U32();
    // Multiplied in 64 bits: 1073741824 items of 12 bytes would wrap to 0 in 32 bits and pass.
    if (count > limit || static_cast<uint64_t>(count) * minSize > m_left)
      throw FormatError(std::string("bad count of ") + what);
    return count;
  }

private:
  const uint8_t* m_data;
  uint32_t m_left;
};

std::vector<Key> ReadRamp(ByteReader& in, bool color, float high, const char* what) {
  // A key takes 8 bytes, 4 for its time and 4 for a value or a packed colour.
  const uint32_t count = in.Count(8, c_MaxKeys, what);
  if (count == 0)
    throw FormatError(std::string("empty ramp: ") + what);
  std::vector<Key> keys(count);
  float last = 0;
  for (Key& key : keys) {
    // The previous time is the lower limit, so times never go down, though two may be equal: 0,
    // 0.5, 0.5, 1 is read, while 0.4 after 0.5 throws.
    key.t = in.F32(last, 1, "ramp time");
    last = key.t;
    if (color) {
      // Red is in bits 16 to 23 and blue in the lowest: 0xFF8000 gives 255, 128, 0. The top byte
      // is ignored, and so is high.
      const uint32_t rgb = in.U32();
      key.v[0] = float((rgb >> 16) & 0xFF);
      key.v[1] = float((rgb >> 8) & 0xFF);
      key.v[2] = float(rgb & 0xFF);
    } else {
      key.v[0] = in.F32(0, high, what);
      key.v[1] = key.v[2] = 0;
    }
  }
  return keys;
}

Frame ReadFrame(ByteReader& in) {
  Frame frame;
  frame.width = in.U32();
  frame.height = in.U32();
  if (frame.width == 0 || frame.height == 0 || frame.width > c_MaxFrameSide || frame.height > c_MaxFrameSide)
    throw FormatError("bad frame size");
  const uint8_t kind = in.U8();
  if (kind > e_FrameFile)
    throw FormatError("bad frame kind");
  frame.kind = static_cast<e_FrameKind>(kind);
  frame.name = in.Name();
  if (frame.kind != e_FrameNone && frame.name.empty())
    throw FormatError("frame without a name");
  // Only an embedded frame is followed by its data; Take checks the length before the string is
  // allocated.
  if (frame.kind == e_FrameEmbedded) {
    const uint32_t length = in.U32();
    const uint8_t* bytes = in.Take(length);
    frame.data.assign(reinterpret_cast<const char*>(bytes), length);
  }
  return frame;
}

ParticleType ReadType(ByteReader& in, uint32_t& particleBudget) {
  ParticleType type;
  type.name = in.Name();
  type.intensive = in.U8() != 0;
  in.Take(3);
  type.rate = in.F32(0, 100000, "rate");
  type.life = in.F32(1, c_MaxDuration, "life");
  // Limited by the life just read, so life less its variation can't fall below 0.
  type.lifeVariation = in.F32(0, type.life, "life variation");
  type.speed = in.F32(-100000, 100000, "speed");
  type.speedVariation = in.F32(0, 100000, "speed variation");
  type.spread = in.F32(0, 360, "spread");
  type.maxParticles = in.U32();
  // The budget is shared by all types of one emitter. It starts at 65536, so after a type with
  // 40000 particles, one with 30000 is refused because 25536 are left.
  if (type.maxParticles > particleBudget)
    throw FormatError("too many particles");
  particleBudget -= type.maxParticles;
  type.size = ReadRamp(in, false, 16384, "size");
  type.color = ReadRamp(in, true, 0, "colour");
  type.alpha = ReadRamp(in, false, 1, "alpha");
  // The smallest frame is 13 bytes: width, height, one byte of kind and the length of an empty
  // name.
  const uint32_t frames = in.Count(13, c_MaxFrames, "frames");
  for (uint32_t i = 0; i < frames; ++i)
    type.frames.push_back(ReadFrame(in));
  return type;
}

std::shared_ptr<const EmitterDesc> ReadEmitter(ByteReader& in) {
  auto emitter = std::make_shared<EmitterDesc>();
  emitter->name = in.Name();
  if (emitter->name.empty())
    throw FormatError("emitter without a name");
  emitter->loopMode = in.U8();
  if (emitter->loopMode > 2)
    throw FormatError("bad loop mode");
  emitter->interpolation = in.U8() != 0;
  in.Take(2);
  emitter->seed = in.U32();
  emitter->step = in.F32(c_MinStep, c_MaxStep, "step");
  // Each limit rests on the value before it, so the order matters: step <= duration, and the first
  // interval lies within the duration.
  emitter->duration = in.F32(emitter->step, c_MaxDuration, "duration");
  emitter->interval1 = in.F32(0, emitter->duration, "first interval");
  // Bounds the number of steps needed to reach the interval: 200000 ms is refused at a step of 1
  // ms but allowed at 2 ms.
  if (emitter->interval1 / emitter->step > c_MaxPresimulationSteps)
    throw FormatError("first interval too far");
  emitter->direction = in.F32(-360, 360, "direction");
  // A lower bound: with its three ramps of at least one key, a type takes 76 bytes or more.
  const uint32_t types = in.Count(56, c_MaxTypes, "particle types");
  uint32_t budget = c_MaxParticlesPerEmitter;
  for (uint32_t i = 0; i < types; ++i)
    emitter->types.push_back(ReadType(in, budget));
  return emitter;
}

void ReadFolderBody(ByteReader& in, Folder& folder, int depth) {
  const uint32_t folders = in.Count(12, in.Left(), "folders");
  // The root is at depth 0, so a folder at depth 32 may hold emitters but no folders. This bounds
  // the recursion.
  if (folders > 0 && depth >= c_MaxFolderDepth)
    throw FormatError("folders nested too deep");
  for (uint32_t i = 0; i < folders; ++i) {
    auto child = std::make_unique<Folder>();
    child->name = in.Name();
    if (child->name.empty() || child->name == "." || child->name == ".." ||
        child->name.find('/') != std::string::npos)
      throw FormatError("bad folder name");
    // The parent's address holds because folders live on the heap; growing the folders vector
    // moves only the pointers to them.
    child->parent = &folder;
    ReadFolderBody(in, *child, depth + 1);
    folder.folders.push_back(std::move(child));
  }
  // An emitter without types and with an empty name would be 32 bytes, the least that ReadEmitter
  // consumes before it looks at types.
  const uint32_t emitters = in.Count(32, in.Left(), "emitters");
  for (uint32_t i = 0; i < emitters; ++i)
    folder.emitters.push_back(ReadEmitter(in));
}

} // namespace

std::unique_ptr<Folder> ReadPtc(const void* data, uint32_t size) {
  if (!data || size < 12)
    throw FormatError("too short");
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (std::memcmp(bytes, "MPTC", 4) != 0)
    throw FormatError("not a .ptc file");
  ByteReader header(bytes + 4, 8);
  const uint32_t total = header.U32();
  // The total counts the 12 header bytes. It may be smaller than size, and bytes beyond it are
  // ignored, whereas bytes left unread within it are an error.
  if (total < 12 || total > size)
    throw FormatError("bad total length");
  if (header.U32() != 1)
    throw FormatError("unknown version");
  ByteReader in(bytes + 12, total - 12);
  auto root = std::make_unique<Folder>();
  ReadFolderBody(in, *root, 0);
  if (in.Left() != 0)
    throw FormatError("bytes left over");
  return root;
}

} // namespace magickit
