/*
 * Turns the text of a description into a File, reading the pictures it names on the way.
 * SplitLines cuts the text into numbered lines of words; Parser then walks them with one shared
 * cursor, each block method taking lines up to its own 'end'. References between entries are only
 * noted while parsing and are checked once the whole text is read, so an entry may name one that
 * comes later. A fault in the description is thrown as a ParseError with its line number, which
 * ParseDescription turns into the error text.
 */
#include "KilnDescription.h"

#include "../common/InputFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace kilnmake {

namespace {

// Deeper nesting of sub-emitters than the reader accepts is refused here too.
const int kMaxDepth = 32;
// The reader's most texture channels an object.
const size_t kMaxChannels = 128;

// The lines SplitLines returns have at least one word, so the parser reads words[0] without a
// test. The parser also makes a few lines of its own, with an empty first word, to use the number
// readers on parts of a word.
struct Line {
  int number;
  std::vector<std::string> words;
};

// The line number goes into the message at construction, so what() is complete and can be handed
// on as it is.
class ParseError : public std::runtime_error {
public:
  ParseError(int line, const std::string& what)
      : std::runtime_error("line " + std::to_string(line) + ": " + what) {}
};

// Lines that are empty or hold only a comment are dropped but still counted, so the numbers match
// the text. For example, bitmap 1 "my pic" a.png # note gives the four words bitmap, 1, my pic and
// a.png.
std::vector<Line> SplitLines(const std::string& text) {
  std::vector<Line> lines;
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    Line line{number, {}};
    size_t i = 0;
    while (i < raw.size()) {
      char c = raw[i];
      if (c == '#')
        break;
      if (c == ' ' || c == '\t' || c == '\r') {
        ++i;
        continue;
      }
      std::string word;
      // A quote counts only where a word begins; inside an unquoted word it is a plain character.
      // A quoted word may hold blanks and '#', may be empty, and has no way to contain a quote.
      if (c == '"') {
        size_t end = raw.find('"', i + 1);
        if (end == std::string::npos)
          throw ParseError(number, "unterminated quote");
        word = raw.substr(i + 1, end - i - 1);
        i = end + 1;
      } else {
        // '#' ends an unquoted word too: a#b gives the word a, and the next round of the loop
        // stops at the comment.
        size_t end = raw.find_first_of(" \t\r#", i);
        if (end == std::string::npos)
          end = raw.size();
        word = raw.substr(i, end - i);
        i = end;
      }
      line.words.push_back(word);
    }
    if (!line.words.empty())
      lines.push_back(line);
  }
  return lines;
}

// A recursive-descent reader. It holds the lines by reference, so they must outlive it; as the
// vector is const here, the Line references that the block methods keep stay valid while the
// cursor moves on. The cursor and the noted references are not reset, so one Parser serves one
// text.
class Parser {
public:
  Parser(const std::vector<Line>& lines, const std::string& baseDir) : m_lines(lines), m_baseDir(baseDir) {}

  // The file must come in empty: m_objectLines and m_meshLines grow in step with its objects and
  // meshes, and CheckReferences reads them by the same index.
  void ParseFile(File& file) {
    ParseEntries(file);
    CheckReferences(file);
  }

private:
  // A number that names something elsewhere in the description, and the line
  // that names it.
  struct Reference {
    int line;
    uint32_t id;
  };

  // The cursor is moved past an entry's first line before its block method runs. ParseMaterial,
  // ParseObject and ParseShape rely on this when they fetch their opening line from m_pos - 1.
  void ParseEntries(File& file) {
    while (m_pos < m_lines.size()) {
      const Line& line = m_lines[m_pos++];
      const std::string& key = line.words[0];
      if (key == "bitmap") {
        Need(line, 4);
        Bitmap bitmap;
        bitmap.id = U32(line, 1);
        bitmap.name = line.words[2];
        bitmap.bytes = ReadPicture(line, line.words[3]);
        file.bitmaps.push_back(bitmap);
      } else if (key == "material") {
        file.materials.push_back(ParseMaterial());
      } else if (key == "object") {
        Need(line, 3);
        Object object;
        object.id = U32(line, 1);
        object.name = line.words[2];
        ParseObject(object);
        file.objects.push_back(object);
        m_objectLines.push_back(line.number);
      } else if (key == "mesh") {
        Need(line, 3);
        ParticleMesh mesh;
        mesh.id = U32(line, 1);
        mesh.object = U32(line, 2);
        // The scale may be given in part: mesh 1 2 0.5 sets scale[0] only, and the other two keep
        // what ParticleMesh starts with.
        for (int i = 0; i < 3 && 3 + i < static_cast<int>(line.words.size()); ++i)
          mesh.scale[i] = F32(line, 3 + i);
        file.meshes.push_back(mesh);
        m_meshLines.push_back(line.number);
      } else if (key == "shape") {
        Need(line, 3);
        Shape shape;
        shape.id = U32(line, 1);
        shape.name = line.words[2];
        ParseShape(shape);
        file.shapes.push_back(shape);
      } else if (key == "emitter") {
        file.emitters.push_back(ParseEmitter(line, 0));
      } else {
        throw ParseError(line.number, "unknown entry '" + key + "'");
      }
    }
  }

  // The place of the first item with the id (the one the reader finds), or
  // the count when there is none.
  template <class T> static size_t Find(const std::vector<T>& items, uint32_t id) {
    return static_cast<size_t>(
        std::find_if(items.begin(), items.end(), [id](const T& item) { return item.id == id; }) -
        items.begin());
  }

  // What the reader refuses in a whole file: a texture naming no bitmap, an
  // object naming no material, a particle mesh whose object is missing or
  // cannot be drawn, a layer mesh naming no particle mesh.
  void CheckReferences(const File& file) const {
    for (const Reference& texture : m_textures) {
      if (Find(file.bitmaps, texture.id) == file.bitmaps.size())
        throw ParseError(texture.line, "there is no bitmap " + std::to_string(texture.id));
    }
    for (const Reference& material : m_objectMaterials) {
      // Objects name materials by place counted from 1, not by an id: with 3 materials, 3 passes
      // and 4 is refused. ParseObject does not note a 0, so it is not checked here.
      if (material.id > file.materials.size())
        throw ParseError(material.line, "there is no material " + std::to_string(material.id) + " (" +
                                            std::to_string(file.materials.size()) + " given)");
    }
    // Only objects that a particle mesh uses have to be drawable; another object may be
    // incomplete. The error therefore stands on the mesh's line and gives the object's line inside
    // the message.
    for (size_t i = 0; i < file.meshes.size(); ++i) {
      const ParticleMesh& mesh = file.meshes[i];
      const std::string what = "mesh " + std::to_string(mesh.id) + ": ";
      const size_t object = Find(file.objects, mesh.object);
      if (object == file.objects.size())
        throw ParseError(m_meshLines[i], what + "there is no object " + std::to_string(mesh.object));
      const std::string why = WhyNotDrawable(file.objects[object]);
      if (!why.empty())
        throw ParseError(m_meshLines[i], what + "object " + std::to_string(mesh.object) + " (line " +
                                             std::to_string(m_objectLines[object]) +
                                             ") cannot be drawn: " + why);
    }
    for (const Reference& entry : m_layerMeshes) {
      if (Find(file.meshes, entry.id) == file.meshes.size())
        throw ParseError(entry.line, "there is no particle mesh " + std::to_string(entry.id));
    }
  }

  // "" when the reader can build the object's vertex buffer, else why not.
  static std::string WhyNotDrawable(const Object& object) {
    // An object without faces passes before its channels are looked at, so it needs none.
    if (object.faces.empty())
      return std::string();
    if (object.channels.empty())
      return "its faces have no texture channel";
    // Only the first channel is looked at. Its texture faces belong to the object's faces by
    // index, so there may be more of them but not fewer; this test also keeps the tfaces[face]
    // reads below in range.
    const Channel& channel = object.channels[0];
    if (channel.tfaces.size() < object.faces.size())
      return "its first channel has " + std::to_string(channel.tfaces.size()) + " texture faces for " +
             std::to_string(object.faces.size()) + " faces";
    // Messages count faces from 1 but vertices from 0, as the description does: with 3 vertices, a
    // first face of 0 1 3 is reported as face 1 naming vertex 3 of 3.
    for (size_t face = 0; face < object.faces.size(); ++face) {
      for (int corner = 0; corner < 3; ++corner) {
        if (object.faces[face][corner] >= object.verts.size())
          return "face " + std::to_string(face + 1) + " names vertex " +
                 std::to_string(object.faces[face][corner]) + " of " + std::to_string(object.verts.size()) +
                 " (counted from 0)";
        if (channel.tfaces[face][corner] >= channel.tverts.size())
          return "texture face " + std::to_string(face + 1) + " names texture vertex " +
                 std::to_string(channel.tfaces[face][corner]) + " of " +
                 std::to_string(channel.tverts.size()) + " (counted from 0)";
      }
    }
    return std::string();
  }

  // The count includes the key itself: Need(line, 4) asks for three values, and its message says
  // 3. Words beyond the count are let through.
  static void Need(const Line& line, size_t words) {
    if (line.words.size() < words)
      throw ParseError(line.number, "'" + line.words[0] + "' needs " + std::to_string(words - 1) + " values");
  }

  // The whole word has to be a number: 12px stops at the p and is refused. strtod sets errno on a
  // range error but does not clear it, hence the reset before the call; 1e999 is refused that way.
  // An empty word needs its own test, because strtod would return 0 with end on the terminator.
  static double Number(const Line& line, size_t index) {
    if (index >= line.words.size())
      throw ParseError(line.number, "missing value");
    const std::string& word = line.words[index];
    char* end = nullptr;
    errno = 0;
    double value = std::strtod(word.c_str(), &end);
    if (word.empty() || *end != 0 || errno == ERANGE)
      throw ParseError(line.number, "not a number: '" + word + "'");
    return value;
  }
  static float F32(const Line& line, size_t index) { return static_cast<float>(Number(line, index)); }
  // A double holds every 32-bit integer exactly, so nothing is lost on the way. The range is
  // tested before the cast to int64_t, which a value like 1e30 would overflow; the comparison
  // after it refuses fractions, as 2.5 turns into 2 and differs.
  static int32_t I32(const Line& line, size_t index) {
    double value = Number(line, index);
    if (value < -2147483648.0 || value > 2147483647.0 || value != static_cast<int64_t>(value))
      throw ParseError(line.number, "not a 32-bit integer: '" + line.words[index] + "'");
    return static_cast<int32_t>(value);
  }
  // Works like I32 with the unsigned range: 4294967295 passes, while -1 and 4294967296 are
  // refused.
  static uint32_t U32(const Line& line, size_t index) {
    double value = Number(line, index);
    if (value < 0 || value > 4294967295.0 || value != static_cast<int64_t>(value))
      throw ParseError(line.number, "not an unsigned 32-bit integer: '" + line.words[index] + "'");
    return static_cast<uint32_t>(value);
  }
  // A flag without a value is set: reverse and reverse 1 both give true, reverse 0 gives false.
  static bool Flag(const Line& line) { return line.words.size() < 2 || U32(line, 1) != 0; }

  // A name that begins with '/' is used as it is, any other starts from the description's folder:
  // with the folder /d, a.png is read from /d/a.png. The bytes are kept as they are in the file,
  // and a failed read becomes a ParseError on the line that names the picture.
  std::string ReadPicture(const Line& line, const std::string& name) {
    std::string path = !name.empty() && name[0] == '/' ? name : m_baseDir + "/" + name;
    std::string bytes, error;
    if (!tools::ReadInput(path, bytes, error, "picture"))
      throw ParseError(line.number, error);
    return bytes;
  }

  // Hands out the next line and moves the cursor past it. Running out of lines means that the
  // block was not closed, so the error names the line that opened it, not the end of the text.
  const Line& Next(const Line& opener) {
    if (m_pos >= m_lines.size())
      throw ParseError(opener.number, "'" + opener.words[0] + "' has no 'end'");
    return m_lines[m_pos++];
  }

  // Replaces the keys and the smoothing the curve had. After the curve's name, 3 alone gives one
  // key at time 0, and 0:1 1:0 smooth gives two keys with smoothing. Keys stay in the order
  // written. Faults throw, so a return is always true, which SetCurve passes on as "this line was
  // a curve".
  static bool ParseCurve(const Line& line, Curve& curve) {
    curve.keys.clear();
    curve.smooth = false;
    for (size_t i = 1; i < line.words.size(); ++i) {
      const std::string& word = line.words[i];
      if (word == "smooth") {
        curve.smooth = true;
        continue;
      }
      size_t colon = word.find(':');
      if (colon == std::string::npos) {
        // A value without a time has to be the only word after the name; next to other keys its
        // time would be unclear.
        if (line.words.size() != 2)
          throw ParseError(line.number, "keys are written time:value");
        curve.keys.push_back({0.0f, F32(line, i)});
        continue;
      }
      // The two halves get a Line of their own, so that F32 can read them and report this line's
      // number. Only the first colon splits: 1:2:3 leaves 2:3 as the value, which is refused as no
      // number.
      Line part{line.number, {"", word.substr(0, colon), word.substr(colon + 1)}};
      curve.keys.push_back({F32(part, 1), F32(part, 2)});
    }
    if (curve.keys.empty())
      throw ParseError(line.number, "a curve needs at least one key");
    return true;
  }

  // info[i] names curves[i], so both arrays need count entries in the same order. False means that
  // the line is no curve and the caller should try its other keys.
  static bool SetCurve(const Line& line, const CurveInfo* info, int count, Curve* curves) {
    for (int i = 0; i < count; ++i) {
      if (line.words[0] == info[i].name)
        return ParseCurve(line, curves[i]);
    }
    return false;
  }

  // A material has no id in the text; its place among the materials is its number, so the order in
  // which they are stored matters to the objects that name them.
  Material ParseMaterial() {
    const Line& opener = m_lines[m_pos - 1];
    Material material;
    for (;;) {
      const Line& line = Next(opener);
      const std::string& key = line.words[0];
      if (key == "end")
        return material;
      if (key == "values") {
        Need(line, 15);
        for (int i = 0; i < 14; ++i)
          material.values[i] = F32(line, 1 + i);
      } else if (key == "texture1" || key == "texture2") {
        Need(line, 2);
        Texture texture;
        texture.bitmap = U32(line, 1);
        // Noted even if a later line replaces this texture in the same slot, so the bitmap of a
        // replaced texture has to exist as well.
        m_textures.push_back({line.number, texture.bitmap});
        // Up to five values may follow the bitmap; those left out keep what Texture starts with.
        for (int i = 0; i < 5 && 2 + i < static_cast<int>(line.words.size()); ++i)
          texture.values[i] = F32(line, 2 + i);
        if (key == "texture1") {
          material.hasTexture1 = true;
          material.texture1 = texture;
        } else {
          material.hasTexture2 = true;
          material.texture2 = texture;
        }
      } else {
        throw ParseError(line.number, "unknown material entry '" + key + "'");
      }
    }
  }

  // Fills in an object whose id and name are already set. Vertices, faces and channels add up in
  // the order written, while a repeated transform or material replaces the earlier one. Face
  // indices are not compared with the vertices here, since more vertices may follow;
  // WhyNotDrawable does it later.
  void ParseObject(Object& object) {
    const Line& opener = m_lines[m_pos - 1];
    for (;;) {
      const Line& line = Next(opener);
      const std::string& key = line.words[0];
      if (key == "end")
        return;
      if (key == "transform") {
        Need(line, 13);
        for (int i = 0; i < 12; ++i)
          object.transform[i] = F32(line, 1 + i);
      } else if (key == "vertex") {
        Need(line, 4);
        object.verts.push_back({F32(line, 1), F32(line, 2), F32(line, 3)});
      } else if (key == "face") {
        Need(line, 4);
        object.faces.push_back({U32(line, 1), U32(line, 2), U32(line, 3)});
      } else if (key == "channel") {
        // Tested before the channel's lines are read: with 128 channels stored, the next channel
        // line is refused at once.
        if (object.channels.size() == kMaxChannels)
          throw ParseError(line.number,
                           "an object has at most " + std::to_string(kMaxChannels) + " channels");
        Channel channel;
        // A block inside the object's block: the first 'end' closes the channel only, and the
        // object goes on to its own. An unclosed channel is reported on the channel's line.
        for (;;) {
          const Line& inner = Next(line);
          if (inner.words[0] == "end")
            break;
          if (inner.words[0] == "tvert") {
            Need(inner, 3);
            channel.tverts.push_back({F32(inner, 1), F32(inner, 2)});
          } else if (inner.words[0] == "tface") {
            Need(inner, 4);
            channel.tfaces.push_back({U32(inner, 1), U32(inner, 2), U32(inner, 3)});
          } else {
            throw ParseError(inner.number, "unknown channel entry '" + inner.words[0] + "'");
          }
        }
        object.channels.push_back(channel);
      } else if (key == "material") {
        Need(line, 2);
        object.material = U32(line, 1);
        if (object.material != 0)
          m_objectMaterials.push_back({line.number, object.material});
      } else {
        throw ParseError(line.number, "unknown object entry '" + key + "'");
      }
    }
  }

  // Leaves the loop at 'end' instead of returning, so that the test for at least one frame still
  // runs. That error names the shape's opening line.
  void ParseShape(Shape& shape) {
    const Line& opener = m_lines[m_pos - 1];
    for (;;) {
      const Line& line = Next(opener);
      const std::string& key = line.words[0];
      if (key == "end")
        break;
      if (key == "frame") {
        Need(line, 4);
        Frame frame;
        // A frame carries the bytes of its own picture, so it needs no bitmap entry and no later
        // check.
        frame.bytes = ReadPicture(line, line.words[1]);
        frame.halfWidth = F32(line, 2);
        frame.halfHeight = F32(line, 3);
        shape.frames.push_back(frame);
      } else if (key == "play_count") {
        Need(line, 2);
        shape.playCount = I32(line, 1);
      } else if (key == "fps") {
        Need(line, 2);
        shape.frameRate = F32(line, 1);
      } else if (key == "reverse") {
        shape.reverse = Flag(line);
      } else if (key == "ping_pong") {
        shape.pingPong = Flag(line);
      } else {
        throw ParseError(line.number, "unknown shape entry '" + key + "'");
      }
    }
    if (shape.frames.empty())
      throw ParseError(opener.number, "a shape needs at least one frame");
  }

  // Calls itself through ParseLayer, as emitters hold layers and layers hold emitters. depth is
  // the number of emitters around this one: 0 to 31 pass, which allows 32 levels and also bounds
  // the recursion on a deeply nested text.
  Emitter ParseEmitter(const Line& opener, int depth) {
    if (depth >= kMaxDepth)
      throw ParseError(opener.number, "sub-emitters nest too deep");
    Emitter emitter;
    if (opener.words.size() > 1)
      emitter.name = opener.words[1];
    for (;;) {
      const Line& line = Next(opener);
      const std::string& key = line.words[0];
      if (key == "end")
        return emitter;
      // Curve names are tried first, so the keys below are reached only by words that are not in
      // the emitter's curve table.
      if (SetCurve(line, kEmitterCurveInfo, kEmitterCurves, emitter.curves))
        continue;
      if (key == "layer") {
        emitter.layers.push_back(ParseLayer(line, depth));
      } else if (key == "air") {
        Need(line, 3);
        emitter.airX = F32(line, 1);
        emitter.airY = F32(line, 2);
      } else if (key == "tint") {
        Need(line, 5);
        for (int i = 0; i < 4; ++i)
          emitter.tint[i] = F32(line, 1 + i);
      } else if (key == "even_spacing") {
        emitter.evenSpacing = Flag(line);
      } else if (key == "particles") {
        Need(line, 2);
        emitter.particles = I32(line, 1);
      } else if (key == "flip_direction") {
        emitter.flipDirection = Flag(line);
      } else if (key == "flip_alternately") {
        emitter.flipAlternately = Flag(line);
      } else if (key == "shape") {
        Need(line, 2);
        const std::string& shape = line.words[1];
        // The three words stand for 0, 1 and 2; another word has to be an unsigned number, which
        // is stored as given.
        emitter.shape = shape == "point" ? 0 : shape == "line" ? 1 : shape == "circle" ? 2 : U32(line, 1);
      } else if (key == "volume") {
        // Changes bit 0 alone, while a flags line replaces the whole value, so their order counts:
        // volume and then flags 0 leaves the bit clear, flags 0 and then volume leaves it set.
        emitter.flags = Flag(line) ? (emitter.flags | 1u) : (emitter.flags & ~1u);
      } else if (key == "flags") {
        Need(line, 2);
        emitter.flags = U32(line, 1);
      } else if (key == "sub_emitter_start") {
        Need(line, 2);
        // death is 1 and birth is 0; another word has to be an unsigned number.
        emitter.subEmitterStart = line.words[1] == "death" ? 1 : line.words[1] == "birth" ? 0 : U32(line, 1);
      } else if (key == "container_radius") {
        Need(line, 2);
        emitter.containerRadius = F32(line, 1);
      } else {
        throw ParseError(line.number, "unknown emitter entry '" + key + "'");
      }
    }
  }

  // depth is that of the emitter holding this layer. The layer adds no level itself; its
  // sub-emitters are read at depth + 1, where ParseEmitter applies the limit.
  Layer ParseLayer(const Line& opener, int depth) {
    Layer layer;
    if (opener.words.size() > 1)
      layer.name = opener.words[1];
    bool colorGiven = false;
    for (;;) {
      const Line& line = Next(opener);
      const std::string& key = line.words[0];
      if (key == "end")
        return layer;
      if (SetCurve(line, kLayerCurveInfo, kLayerCurves, layer.curves))
        continue;
      if (key == "emitter") {
        layer.subEmitters.push_back(ParseEmitter(line, depth + 1));
      } else if (key == "shape") {
        Need(line, 2);
        layer.hasShape = true;
        layer.shape = U32(line, 1);
      } else if (key == "additive") {
        layer.additive = Flag(line);
      } else if (key == "rotation_mode") {
        Need(line, 2);
        layer.rotationMode = U32(line, 1);
      } else if (key == "angle") {
        Need(line, 2);
        layer.angle = I32(line, 1);
      } else if (key == "flip_u") {
        layer.flipU = Flag(line);
      } else if (key == "flip_v") {
        layer.flipV = Flag(line);
      } else if (key == "single_burst" || key == "infinite_life" || key == "random_rotation_direction") {
        // Each of the three keys sets or clears its own bit and keeps the others: from flags 5,
        // single_burst 0 leaves 4. As with the emitter, a later flags line replaces them all.
        uint32_t bit = key == "single_burst" ? 1u : key == "infinite_life" ? 2u : 4u;
        layer.flags = Flag(line) ? (layer.flags | bit) : (layer.flags & ~bit);
      } else if (key == "flags") {
        Need(line, 2);
        layer.flags = U32(line, 1);
      } else if (key == "color") {
        Need(line, 2);
        // The keys that Layer starts with are dropped at the first color line only; further color
        // lines add to it, so a long list of keys can be spread over several lines.
        if (!colorGiven)
          layer.color.keys.clear();
        colorGiven = true;
        for (size_t i = 1; i < line.words.size(); ++i) {
          // time:red,green,blue,alpha
          std::string word = line.words[i];
          // With blanks for the separators the stream can cut the key into parts: 0.5:1,0,0,1
          // becomes 0.5 1 0 0 1.
          for (char& c : word)
            if (c == ':' || c == ',')
              c = ' ';
          std::istringstream parts(word);
          // The empty first word takes the place of the key, so the parts start at index 1, and a
          // full key of five numbers makes six words.
          Line values{line.number, {""}};
          std::string part;
          while (parts >> part)
            values.words.push_back(part);
          if (values.words.size() != 6)
            throw ParseError(line.number, "colour keys are written time:red,green,blue,alpha");
          layer.color.keys.push_back(
              {F32(values, 1), F32(values, 2), F32(values, 3), F32(values, 4), F32(values, 5)});
        }
      } else if (key == "color_repeat") {
        Need(line, 2);
        layer.color.repeat = I32(line, 1);
      } else if (key == "color_random") {
        layer.color.randomPick = Flag(line);
      } else if (key == "attachment") {
        Need(line, 2);
        layer.attachment = F32(line, 1);
      } else if (key == "newest_first") {
        layer.newestFirst = Flag(line);
      } else if (key == "orientation_mode") {
        Need(line, 2);
        layer.orientationMode = U32(line, 1);
      } else if (key == "orientation") {
        Need(line, 4);
        for (int i = 0; i < 3; ++i)
          layer.orientation[i] = F32(line, 1 + i);
      } else if (key == "mesh") {
        Need(line, 2);
        MeshEntry entry;
        entry.mesh = U32(line, 1);
        // Checked after parsing, so a layer may use a particle mesh that is described further
        // down.
        m_layerMeshes.push_back({line.number, entry.mesh});
        // The values after the id are optional but go by position, so a scale needs a weight
        // before it: mesh 2 1 0.5 sets weight 1 and scale 0.5 and leaves randomOrientation as it
        // was.
        if (line.words.size() > 2)
          entry.weight = U32(line, 2);
        if (line.words.size() > 3)
          entry.scale = F32(line, 3);
        if (line.words.size() > 4)
          entry.randomOrientation = U32(line, 4) != 0;
        layer.meshes.push_back(entry);
      } else if (key == "source_alpha") {
        layer.sourceAlpha = Flag(line);
      } else if (key == "burst_count") {
        Need(line, 2);
        layer.burstCount = I32(line, 1);
      } else if (key == "pivot") {
        Need(line, 3);
        layer.pivotX = F32(line, 1);
        layer.pivotY = F32(line, 2);
      } else {
        throw ParseError(line.number, "unknown layer entry '" + key + "'");
      }
    }
  }

  const std::vector<Line>& m_lines;
  std::string m_baseDir;
  // The next line to read. Nested blocks share it, so when one returns, the block around it goes
  // on right after the inner 'end'.
  size_t m_pos = 0;
  // The lines of the file's objects and particle meshes, in file order.
  std::vector<int> m_objectLines;
  std::vector<int> m_meshLines;
  // These lists keep the line with each number because the File stores the number alone, and the
  // check that needs the line for its message runs after parsing.
  std::vector<Reference> m_textures;
  std::vector<Reference> m_objectMaterials;
  std::vector<Reference> m_layerMeshes;
};

} // namespace

// An empty text succeeds and adds nothing. On false, file may already hold the entries read before
// the fault, so the caller should not use it; error is written only then. Exceptions other than
// ParseError, such as running out of memory, pass through to the caller.
bool ParseDescription(const std::string& text, const std::string& baseDir, File& file, std::string& error) {
  try {
    std::vector<Line> lines = SplitLines(text);
    Parser parser(lines, baseDir);
    parser.ParseFile(file);
    return true;
  } catch (const ParseError& e) {
    error = e.what();
    return false;
  }
}

} // namespace kilnmake
