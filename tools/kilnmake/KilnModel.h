/*
 * Models an effect file as plain structs and turns a filled File into bytes. Serialize hands the
 * File to a Writer, whose Write overloads walk the tree and append to one string; emitters hold
 * layers and layers hold sub-emitters, so two of the overloads call each other. Nothing in the
 * stream names a field: a value is known by its position alone, so the order of the calls is the
 * format. Lists go out as a count and then the items, and optional parts follow a flag. Ids and
 * positions that link the parts are written as they stand, without a check.
 */
#pragma once
// The content of a ".kiln" file as plain values, and its writer. Every field
// is written in file order; curves and settings not given keep the defaults.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kilnmake {

// A default-built Curve has no keys and is written with a count of 0. The defaults of the tables
// below come in through the constructors of Layer and Emitter.
struct Curve {
  std::vector<std::pair<float, float>> keys; // (time, value)
  bool smooth = false;
  Curve() = default;
  // A constant is a single key at time 0. Being explicit, this constructor keeps a bare number
  // from turning into a curve unnoticed.
  explicit Curve(float value) : keys{{0.0f, value}} {}
  Curve(std::initializer_list<std::pair<float, float>> k, bool s = false) : keys(k), smooth(s) {}
};

struct ColorKey {
  float time, red, green, blue, alpha;
};

// Starts as one key at time 0 that is white with alpha 1.
struct ColorCurve {
  std::vector<ColorKey> keys{{0, 1, 1, 1, 1}};
  int32_t repeat = 0;
  bool randomPick = false;
};

// The mesh is the id of a ParticleMesh, which in turn names its Object by id.
struct MeshEntry {
  uint32_t mesh = 0;
  uint32_t weight = 1;
  float scale = 1;
  bool randomOrientation = false;
};

// Layer and Emitter contain each other through vectors, so one of them has to be declared ahead.
struct Emitter;

// Layer curves in file order, with their names in descriptions and defaults.
const int kLayerCurves = 38;
struct CurveInfo {
  const char* name;
  float value;
};
// A row's place is the index into Layer::curves, and the Writer sends those indexes in the ranges
// 0-22, 23-25, 26-34 and 35-37 with other fields in between. Adding, dropping or moving a row
// means changing the ranges too. The unused rows, 23 to 25, hold places in the file and cannot
// simply be taken out.
const CurveInfo kLayerCurveInfo[kLayerCurves] = {
    {"life", 50},
    {"size", 1},
    {"rotation_speed", 0},
    {"velocity", 0},
    {"rate", 10},
    {"opacity", 1},
    {"motion_randomness", 0},
    {"life_variation", 0},
    {"size_variation", 0},
    {"rate_variation", 0},
    {"motion_randomness_variation", 0},
    {"velocity_variation", 0},
    {"size_over_life", 1},
    {"motion_randomness_over_life", 1},
    {"velocity_over_life", 1},
    {"rotation_speed_over_life", 1},
    {"weight", 0},
    {"weight_over_life", 1},
    {"weight_variation", 0},
    {"air", 0},
    {"air_variation", 0},
    {"air_over_life", 1},
    {"opacity_over_life", 1},
    {"unused1", 0},
    {"unused2", 0},
    {"unused3", 0},
    {"elevation_min", 0},
    {"elevation_max", 0},
    {"orbit", 0},
    {"attraction", 0},
    {"orbit_variation", 0},
    {"attraction_variation", 0},
    {"orbit_over_life", 1},
    {"attraction_over_life", 1},
    {"rotation_speed_variation", 0},
    {"mesh_rotation_speed", 0},
    {"mesh_rotation_speed_variation", 0},
    {"mesh_rotation_speed_over_life", 1},
};

const int kEmitterCurves = 19;
// Works the same way for Emitter::curves, which are written as 0-14, 15 and 16-18. The factors and
// zoom start at 1, the others at 0.
const CurveInfo kEmitterCurveInfo[kEmitterCurves] = {
    {"life_factor", 1},
    {"size_factor", 1},
    {"rate_factor", 1},
    {"rotation_speed_factor", 1},
    {"velocity_factor", 1},
    {"opacity_factor", 1},
    {"motion_randomness_factor", 1},
    {"direction", 0},
    {"spread", 0},
    {"weight_factor", 1},
    {"zoom", 1},
    {"shape_angle", 0},
    {"shape_size", 0},
    {"tint_strength", 0},
    {"air_factor", 1},
    {"unused", 0},
    {"orbit_factor", 1},
    {"attraction_factor", 1},
    {"mesh_rotation_speed_factor", 1},
};

struct Layer {
  // The shape id is written only when this is set, so 0 remains usable as an id.
  bool hasShape = false;
  uint32_t shape = 0;
  std::string name;
  bool additive = false;
  uint32_t rotationMode = 0;
  int32_t angle = 0;
  bool flipU = false;
  bool flipV = false;
  uint32_t flags = 0; // 1 single burst, 2 infinite life, 4 random rotation direction
  ColorCurve color;
  Curve curves[kLayerCurves];
  float attachment = 0;
  bool newestFirst = false;
  std::vector<Emitter> subEmitters;
  uint32_t orientationMode = 0;
  float orientation[3] = {0, 0, 0};
  std::vector<MeshEntry> meshes;
  bool sourceAlpha = false;
  int32_t burstCount = 0;
  float pivotX = 0;
  float pivotY = 0;

  // The array members start out without keys, so each is given its table default here: a fresh
  // layer has life 50 and rate 10.
  Layer() {
    for (int i = 0; i < kLayerCurves; ++i)
      curves[i] = Curve(kLayerCurveInfo[i].value);
  }
};

struct Emitter {
  Curve curves[kEmitterCurves];
  float airX = 0;
  float airY = 0;
  std::vector<Layer> layers;
  std::string name;
  float tint[4] = {1, 1, 1, 1};
  bool evenSpacing = false;
  int32_t particles = 1;
  bool flipDirection = false;
  bool flipAlternately = false;
  uint32_t shape = 0; // 0 point, 1 line, other circle
  uint32_t flags = 0; // 1 volume emitter
  uint32_t subEmitterStart = 0;
  float containerRadius = 100;

  Emitter() {
    for (int i = 0; i < kEmitterCurves; ++i)
      curves[i] = Curve(kEmitterCurveInfo[i].value);
  }
};

struct Bitmap {
  uint32_t id = 0;
  std::string name;
  // The picture's raw content; a std::string carries its own length, so zero bytes inside are
  // kept.
  std::string bytes;
};

struct Texture {
  float values[5] = {0, 0, 0, 0, 0};
  uint32_t bitmap = 0;
};

// Has no id of its own: an Object refers to it by its place in File::materials, so reordering that
// list changes what the objects show.
struct Material {
  float values[14] = {};
  bool hasTexture1 = false;
  Texture texture1;
  bool hasTexture2 = false;
  Texture texture2;
};

struct Channel {
  std::vector<std::array<float, 2>> tverts;
  std::vector<std::array<uint32_t, 3>> tfaces;
};

struct Object {
  uint32_t type = 1;
  uint32_t id = 0;
  std::string name;
  // The identity when read as three rows of four, with the ones at indexes 0, 5 and 10.
  float transform[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  std::vector<std::array<float, 3>> verts;
  std::vector<std::array<uint32_t, 3>> faces;
  std::vector<Channel> channels;
  uint32_t material = 0; // 0 none, else the material's place in the list from 1
};

struct ParticleMesh {
  uint32_t id = 0;
  uint32_t object = 0;
  float scale[3] = {1, 1, 1};
};

// The sizes are halves, so the defaults describe a frame 64 wide and 64 high.
struct Frame {
  std::string bytes;
  float halfWidth = 32;
  float halfHeight = 32;
};

struct Shape {
  uint32_t id = 0;
  std::string name;
  std::vector<Frame> frames;
  int32_t playCount = 0;
  float frameRate = 10;
  bool reverse = false;
  bool pingPong = false;
};

struct File {
  // U32 writes the low byte first, so the file begins with the bytes 4B 49 4C 4E, which are the
  // letters in reading order.
  uint32_t fileId = 0x4E4C494Bu; // "KILN"
  uint32_t version = 0x24000u;
  std::vector<Bitmap> bitmaps;
  std::vector<Material> materials;
  std::vector<Object> objects;
  std::vector<ParticleMesh> meshes;
  std::vector<Shape> shapes;
  std::vector<Emitter> emitters;
  // These close the file after the last emitter and take up 13 * 4 = 52 bytes even when all are
  // left at zero.
  uint32_t trailing[13] = {};
};

// Little-endian value writer with the archive's string form.
class Writer {
public:
  // Shifting the value makes the result independent of the machine's byte order: 0x24000 becomes
  // 00 40 02 00.
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i)
      m_out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  // The bit pattern is copied, not the number converted, so 1.0f goes out as 0x3F800000. A pointer
  // cast in place of memcpy would break the aliasing rules.
  void F32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    U32(bits);
  }
  void U8(uint8_t v) { m_out.push_back(static_cast<char>(v)); }
  // Takes four bytes, unlike the one-byte flags at the end of a Shape.
  void Bool(bool v) { U32(v ? 1 : 0); }
  void Bytes(const std::string& bytes) { m_out += bytes; }
  // The length takes one byte up to 254; 300 is written as FF 2C 01. From 65534 on, the bytes FF
  // FF stand where the short length would be and announce a four-byte one, so the short form must
  // stop below 65535. No terminating zero is written.
  void String(const std::string& text) {
    size_t length = text.size();
    if (length <= 254) {
      U8(static_cast<uint8_t>(length));
    } else if (length <= 65533) {
      U8(0xFF);
      U8(static_cast<uint8_t>(length & 0xFF));
      U8(static_cast<uint8_t>(length >> 8));
    } else {
      U8(0xFF);
      U8(0xFF);
      U8(0xFF);
      U32(static_cast<uint32_t>(length));
    }
    m_out += text;
  }

  // A key takes seven floats, of which the last five are written as zero but must be there to keep
  // its 28 bytes. A curve with one key is 4 + 28 + 4 = 36 bytes long.
  void Write(const Curve& curve) {
    U32(static_cast<uint32_t>(curve.keys.size()));
    for (const auto& key : curve.keys) {
      F32(key.first);
      F32(key.second);
      for (int i = 0; i < 5; ++i)
        F32(0);
    }
    Bool(curve.smooth);
  }

  // Keys here are five floats without padding, so the default curve takes 4 + 20 + 8 = 32 bytes.
  void Write(const ColorCurve& curve) {
    U32(static_cast<uint32_t>(curve.keys.size()));
    for (const ColorKey& key : curve.keys) {
      F32(key.time);
      F32(key.red);
      F32(key.green);
      F32(key.blue);
      F32(key.alpha);
    }
    I32(curve.repeat);
    Bool(curve.randomPick);
  }

  // The five numbers precede the bitmap id, the reverse of their order on a description line.
  void Write(const Texture& texture) {
    for (float v : texture.values)
      F32(v);
    U32(texture.bitmap);
  }

  void Write(const Object& object) {
    U32(object.type);
    U32(object.id);
    String(object.name);
    for (float v : object.transform)
      F32(v);
    U32(static_cast<uint32_t>(object.verts.size()));
    for (const auto& vertex : object.verts)
      for (float v : vertex)
        F32(v);
    U32(static_cast<uint32_t>(object.faces.size()));
    for (const auto& face : object.faces)
      for (uint32_t v : face)
        U32(v);
    // A channel has counts of its own, so its lists need not be as long as the object's vertex and
    // face lists.
    U32(static_cast<uint32_t>(object.channels.size()));
    for (const Channel& channel : object.channels) {
      U32(static_cast<uint32_t>(channel.tverts.size()));
      for (const auto& tvert : channel.tverts)
        for (float v : tvert)
          F32(v);
      U32(static_cast<uint32_t>(channel.tfaces.size()));
      for (const auto& tface : channel.tfaces)
        for (uint32_t v : tface)
          U32(v);
    }
    U32(object.material);
  }

  // The frame count opens the record, but the frames follow only after the name and the id.
  void Write(const Shape& shape) {
    U32(static_cast<uint32_t>(shape.frames.size()));
    String(shape.name);
    U32(shape.id);
    for (const Frame& frame : shape.frames) {
      U32(static_cast<uint32_t>(frame.bytes.size()));
      Bytes(frame.bytes);
      F32(frame.halfWidth);
      F32(frame.halfHeight);
    }
    I32(shape.playCount);
    F32(shape.frameRate);
    U8(shape.reverse ? 1 : 0);
    U8(shape.pingPong ? 1 : 0);
  }

  void Write(const Layer& layer) {
    Bool(layer.hasShape);
    if (layer.hasShape)
      U32(layer.shape);
    String(layer.name);
    Bool(layer.additive);
    U32(layer.rotationMode);
    I32(layer.angle);
    Bool(layer.flipU);
    Bool(layer.flipV);
    U32(layer.flags);
    Write(layer.color);
    // The curves cannot go out in one loop: attachment and newestFirst come after curve 22,
    // sub-emitters and orientation after 25, and the meshes, sourceAlpha and burstCount after 34.
    for (int i = 0; i <= 22; ++i)
      Write(layer.curves[i]);
    F32(layer.attachment);
    Bool(layer.newestFirst);
    for (int i = 23; i <= 25; ++i)
      Write(layer.curves[i]);
    U32(static_cast<uint32_t>(layer.subEmitters.size()));
    // Each sub-emitter is written whole, with its own layers. As they are held by value the
    // nesting is a tree, so the recursion ends.
    for (const Emitter& sub : layer.subEmitters)
      Write(sub);
    U32(layer.orientationMode);
    for (float v : layer.orientation)
      F32(v);
    for (int i = 26; i <= 34; ++i)
      Write(layer.curves[i]);
    U32(static_cast<uint32_t>(layer.meshes.size()));
    for (const MeshEntry& entry : layer.meshes) {
      U32(entry.mesh);
      U32(entry.weight);
      F32(entry.scale);
      Bool(entry.randomOrientation);
    }
    Bool(layer.sourceAlpha);
    I32(layer.burstCount);
    for (int i = 35; i <= 37; ++i)
      Write(layer.curves[i]);
    F32(layer.pivotX);
    F32(layer.pivotY);
  }

  void Write(const Emitter& emitter) {
    for (int i = 0; i <= 14; ++i)
      Write(emitter.curves[i]);
    F32(emitter.airX);
    F32(emitter.airY);
    Write(emitter.curves[15]);
    // The layers sit in the middle of the emitter's record, between curve 15 and the name.
    U32(static_cast<uint32_t>(emitter.layers.size()));
    for (const Layer& layer : emitter.layers)
      Write(layer);
    String(emitter.name);
    for (float v : emitter.tint)
      F32(v);
    Bool(emitter.evenSpacing);
    I32(emitter.particles);
    Bool(emitter.flipDirection);
    Bool(emitter.flipAlternately);
    U32(emitter.shape);
    U32(emitter.flags);
    for (int i = 16; i <= 18; ++i)
      Write(emitter.curves[i]);
    U32(emitter.subEmitterStart);
    F32(emitter.containerRadius);
  }

  void Write(const File& file) {
    U32(file.fileId);
    U32(file.version);
    U32(static_cast<uint32_t>(file.bitmaps.size()));
    for (const Bitmap& bitmap : file.bitmaps) {
      U32(bitmap.id);
      String(bitmap.name);
      U32(static_cast<uint32_t>(bitmap.bytes.size()));
      Bytes(bitmap.bytes);
    }
    U32(static_cast<uint32_t>(file.materials.size()));
    for (const Material& material : file.materials) {
      for (float v : material.values)
        F32(v);
      // The flag is written even when there is no texture, so a bare material takes 14 * 4 + 2 * 4
      // = 64 bytes.
      Bool(material.hasTexture1);
      if (material.hasTexture1)
        Write(material.texture1);
      Bool(material.hasTexture2);
      if (material.hasTexture2)
        Write(material.texture2);
    }
    U32(static_cast<uint32_t>(file.objects.size()));
    for (const Object& object : file.objects)
      Write(object);
    U32(static_cast<uint32_t>(file.meshes.size()));
    for (const ParticleMesh& mesh : file.meshes) {
      U32(mesh.id);
      U32(mesh.object);
      for (float v : mesh.scale)
        F32(v);
    }
    U32(static_cast<uint32_t>(file.shapes.size()));
    for (const Shape& shape : file.shapes)
      Write(shape);
    U32(static_cast<uint32_t>(file.emitters.size()));
    for (const Emitter& emitter : file.emitters)
      Write(emitter);
    for (uint32_t v : file.trailing)
      U32(v);
  }

  const std::string& Data() const { return m_out; }

private:
  std::string m_out;
};

// Returns a copy, because Data refers to a string that dies with the local Writer.
inline std::string Serialize(const File& file) {
  Writer writer;
  writer.Write(file);
  return writer.Data();
}

} // namespace kilnmake
