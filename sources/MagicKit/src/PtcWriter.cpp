// Writes the ".ptc" format that PtcReader.cpp reads.
#include "PtcModel.h"

#include <cstring>

namespace magickit {

namespace {

class ByteWriter {
public:
  void U8(uint8_t value) { m_bytes += static_cast<char>(value); }
  // Lowest byte first, as ByteReader::U32 expects.
  void U32(uint32_t value) {
    for (int i = 0; i < 4; ++i)
      U8(static_cast<uint8_t>(value >> (8 * i)));
  }
  void F32(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    U32(bits);
  }
  // A length and then the raw bytes, used for names and frame data alike. Lengths aren't checked
  // here, so a tree must keep to the reader's limits to be read back.
  void Bytes(const std::string& bytes) {
    U32(static_cast<uint32_t>(bytes.size()));
    m_bytes += bytes;
  }
  std::string& Result() { return m_bytes; }

private:
  std::string m_bytes;
};

void WriteRamp(ByteWriter& out, const std::vector<Key>& keys, bool color) {
  out.U32(static_cast<uint32_t>(keys.size()));
  for (const Key& key : keys) {
    out.F32(key.t);
    // Packs 255, 128, 0 as 0xFF8000. The casts drop fractions, and each part must be from 0 to 255
    // or it would spill into its neighbour.
    if (color)
      out.U32(uint32_t(key.v[0]) << 16 | uint32_t(key.v[1]) << 8 | uint32_t(key.v[2]));
    else
      out.F32(key.v[0]);
  }
}

void WriteEmitter(ByteWriter& out, const EmitterDesc& emitter) {
  out.Bytes(emitter.name);
  out.U8(emitter.loopMode);
  out.U8(emitter.interpolation ? 1 : 0);
  // Two filler bytes, which ReadEmitter skips.
  out.U8(0);
  out.U8(0);
  out.U32(emitter.seed);
  out.F32(emitter.step);
  out.F32(emitter.duration);
  out.F32(emitter.interval1);
  out.F32(emitter.direction);
  out.U32(static_cast<uint32_t>(emitter.types.size()));
  for (const ParticleType& type : emitter.types) {
    out.Bytes(type.name);
    out.U8(type.intensive ? 1 : 0);
    out.U8(0);
    out.U8(0);
    out.U8(0);
    // The order has to match ReadType, which also checks the life variation against the life read
    // before it.
    for (float value :
         {type.rate, type.life, type.lifeVariation, type.speed, type.speedVariation, type.spread})
      out.F32(value);
    out.U32(type.maxParticles);
    WriteRamp(out, type.size, false);
    WriteRamp(out, type.color, true);
    WriteRamp(out, type.alpha, false);
    out.U32(static_cast<uint32_t>(type.frames.size()));
    for (const Frame& frame : type.frames) {
      out.U32(frame.width);
      out.U32(frame.height);
      out.U8(frame.kind);
      out.Bytes(frame.name);
      if (frame.kind == e_FrameEmbedded)
        out.Bytes(frame.data);
    }
  }
}

void WriteFolderBody(ByteWriter& out, const Folder& folder) {
  out.U32(static_cast<uint32_t>(folder.folders.size()));
  for (const auto& child : folder.folders) {
    // The parent writes the child's name ahead of the child's body, so the root's own name isn't
    // stored.
    out.Bytes(child->name);
    WriteFolderBody(out, *child);
  }
  out.U32(static_cast<uint32_t>(folder.emitters.size()));
  for (const auto& emitter : folder.emitters)
    WriteEmitter(out, *emitter);
}

} // namespace

std::string WritePtc(const Folder& root) {
  ByteWriter out;
  out.Result() = "MPTC";
  // Holds the place of the total length, which is known only once the body is written.
  out.U32(0);
  out.U32(1);
  WriteFolderBody(out, root);
  std::string& bytes = out.Result();
  const uint32_t total = static_cast<uint32_t>(bytes.size());
  // Fills bytes 4 to 7, just after the four letters. An empty root gives 20: 12 of header and two
  // zero counts.
  for (int i = 0; i < 4; ++i)
    bytes[4 + i] = static_cast<char>(total >> (8 * i));
  return bytes;
}

} // namespace magickit
