/*
 * Builds a Folder tree of particle emitters from a text description. The Parser's constructor
 * splits the text into numbered lists of words, then ParseFolder, ParseEmitter and ParseType
 * descend through them by recursion, sharing the cursor m_pos and each reading up to its own
 * "end". ParseFrame makes or loads embedded pictures on the way. Finished types and emitters are
 * written with WritePtc and read back with ReadPtc, so a refusal is reported close to its cause;
 * ParseDescription repeats this for the whole tree and turns exceptions into false and a message.
 */
#include "PtcDescription.h"

#include "../common/InputFile.h"

#include <png.h>
#include <stb_image.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <iomanip>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace ptcmake {

using namespace magickit;

namespace {

// One line with something on it; number counts from 1 through blank and comment lines too, so it
// matches the user's text.
struct Line {
  int number;
  std::vector<std::string> words;
};

// The constructor fills m_lines and nothing changes it afterwards, so the Line references held by
// the parse methods stay valid while nested calls move m_pos on.
class Parser {
public:
  Parser(const std::string& text, const std::string& baseDir) : m_baseDir(baseDir) {
    std::istringstream in(text);
    std::string raw;
    for (int number = 1; std::getline(in, raw); ++number) {
      // The cut comes before quotes are looked at, so "#" ends the line even inside a quoted word.
      const size_t hash = raw.find('#');
      std::istringstream words(hash == std::string::npos ? raw : raw.substr(0, hash));
      Line line{number, {}};
      std::string word;
      // Quoting lets a word hold spaces: type "big spark" is two words.
      while (words >> std::quoted(word))
        line.words.push_back(word);
      // Lines without words are dropped here, which is why the parse methods may read words[0]
      // without a check.
      if (!line.words.empty())
        m_lines.push_back(line);
    }
  }

  // The root is closed by the end of the text, not by "end": at the top that word falls through to
  // the unknown entry error, while in a nested folder a missing one is an error.
  void ParseFolder(Folder& folder, bool top, int depth) {
    while (m_pos < m_lines.size()) {
      const Line& line = m_lines[m_pos++];
      const std::string& key = line.words[0];
      if (key == "end" && !top)
        return;
      if (key == "folder") {
        // The root is at depth 0, so c_MaxFolderDepth levels of folders fit below it. The check
        // also bounds the recursion.
        if (depth >= c_MaxFolderDepth)
          Fail(line, "folders nested too deep");
        auto child = std::make_unique<Folder>();
        child->name = Word(line, 1);
        if (child->name.empty() || child->name == "." || child->name == ".." ||
            child->name.find('/') != std::string::npos)
          Fail(line, "bad folder name");
        // A plain pointer back to the enclosing folder. The child lives on the heap, so its
        // address, which its own subfolders keep as their parent, doesn't change when the
        // unique_ptr moves into the list.
        child->parent = &folder;
        ParseFolder(*child, false, depth + 1);
        folder.folders.push_back(std::move(child));
      } else if (key == "emitter") {
        folder.emitters.push_back(ParseEmitter(line));
      } else {
        Fail(line, "unknown entry '" + key + "'");
      }
    }
    if (!top)
      throw std::runtime_error("missing 'end' at the end of the text");
  }

  [[noreturn]] static void Fail(const Line& line, const std::string& what) {
    throw std::runtime_error("line " + std::to_string(line.number) + ": " + what);
  }

private:
  // Index 0 is the key itself, so values start at 1. The reference is into the line and lasts as
  // long as it does.
  static const std::string& Word(const Line& line, size_t index) {
    if (index >= line.words.size())
      Fail(line, "'" + line.words[0] + "' needs more values");
    return line.words[index];
  }
  static double Number(const Line& line, size_t index) {
    const std::string& word = Word(line, index);
    char* end = nullptr;
    // strtod sets errno on a range error but doesn't clear it on success, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    const double value = std::strtod(word.c_str(), &end);
    if (*end != 0 || errno == ERANGE)
      Fail(line, "not a number: '" + word + "'");
    return value;
  }
  // Going through double loses nothing, as it holds each 32-bit integer exactly, and it lets 1e3
  // stand for 1000. A fraction shows when the value is cut to an integer and compared: 2.5 against
  // 2.
  static uint32_t Unsigned(const Line& line, size_t index) {
    const double value = Number(line, index);
    if (value < 0 || value > 4294967295.0 || value != static_cast<double>(static_cast<uint64_t>(value)))
      Fail(line, "not an unsigned integer: '" + line.words[index] + "'");
    return static_cast<uint32_t>(value);
  }
  static uint32_t Hex(const Line& line, const std::string& word) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(word.c_str(), &end, 16);
    if (word.empty() || *end != 0 || value > 0xFFFFFFFFul)
      Fail(line, "not a hexadecimal colour: '" + word + "'");
    return static_cast<uint32_t>(value);
  }

  // Reads the words after the key as t:value pairs, kept in the order written. A colour fills the
  // three parts of v with 0 to 255; a plain number fills the first and leaves the others 0.
  std::vector<Key> Ramp(const Line& line, bool color) {
    std::vector<Key> keys;
    for (size_t i = 1; i < line.words.size(); ++i) {
      const std::string& word = line.words[i];
      const size_t colon = word.find(':');
      if (colon == std::string::npos)
        Fail(line, "a key is t:value, not '" + word + "'");
      // The halves are put in a line of their own so Number can read them and still report the
      // right line: for color, 0:ff8000 becomes the words color, 0 and ff8000, and then v is 255,
      // 128, 0.
      Line part{line.number, {line.words[0], word.substr(0, colon), word.substr(colon + 1)}};
      Key key{static_cast<float>(Number(part, 1)), {0, 0, 0}};
      if (color) {
        const uint32_t rgb = Hex(line, part.words[2]);
        key.v[0] = float((rgb >> 16) & 0xFF);
        key.v[1] = float((rgb >> 8) & 0xFF);
        key.v[2] = float(rgb & 0xFF);
      } else {
        key.v[0] = static_cast<float>(Number(part, 2));
      }
      keys.push_back(key);
    }
    if (keys.empty())
      Fail(line, "'" + line.words[0] + "' needs keys");
    return keys;
  }

  std::string ReadBytes(const Line& line, const std::string& name) {
    std::string bytes, error;
    if (!tools::ReadInput(m_baseDir + "/" + name, bytes, error))
      Fail(line, error);
    return bytes;
  }

  static std::string SolidPng(const Line& line, uint32_t width, uint32_t height, uint32_t rgba) {
    // Refused before the buffer is allocated; at the limit it takes 4096 * 4096 * 4 bytes, 64 MiB.
    if (width == 0 || height == 0 || width > 4096 || height > 4096)
      Fail(line, "a solid frame is 1 to 4096 pixels a side");
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
      // The number reads RRGGBBAA, so ff000080 is red at alpha 128, stored in the byte order
      // PNG_FORMAT_RGBA expects.
      pixels[i] = uint8_t(rgba >> 24);
      pixels[i + 1] = uint8_t(rgba >> 16);
      pixels[i + 2] = uint8_t(rgba >> 8);
      pixels[i + 3] = uint8_t(rgba);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no buffer, libpng only reports the size it needs; the second call writes into a string
    // of that size. The zero row stride means rows packed without gaps.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr))
      Fail(line, "cannot make the picture");
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&image, &bytes[0], &size, 0, pixels.data(), 0, nullptr))
      Fail(line, "cannot make the picture");
    bytes.resize(size);
    return bytes;
  }

  // The game picks the decoder of an embedded picture by its name's extension
  // (".png", or ".jpg" and ".jpeg", which the same decoder reads) and decodes
  // it whole, with the same decoder as here; a frame that fails either is
  // refused with the whole file.
  static void CheckDecodes(const Line& line, const std::string& path, const Frame& frame) {
    const size_t dot = frame.name.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : frame.name.substr(dot + 1);
    // Lower case makes "FIRE.PNG" pass as well. The cast to unsigned char is needed because
    // tolower is undefined for negative char values.
    for (char& c : extension)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension != "png" && extension != "jpg" && extension != "jpeg")
      Fail(line,
           "'" + path + "': the game reads an embedded picture by its name, which must end in \".png\"");
    // stb_image takes the length as an int, so larger data could not be passed on correctly.
    if (frame.data.size() > 0x7FFFFFFFu)
      Fail(line, "'" + path + "' is too large");
    int width = 0, height = 0, channels = 0;
    // Only success matters: the pixels are freed at once, and the size read here is not compared
    // with the frame's.
    stbi_uc* pixels =
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(frame.data.data()),
                              static_cast<int>(frame.data.size()), &width, &height, &channels, 0);
    if (!pixels) {
      const char* reason = stbi_failure_reason();
      Fail(line, "'" + path + "' does not decode: " + (reason ? reason : "unknown reason"));
    }
    stbi_image_free(pixels);
  }

  // The first value picks the form: solid <w> <h> <rgba>, file <name> <w> <h>, none <w> <h>, or
  // else the path of a PNG to embed. The three keywords win over pictures of the same name.
  Frame ParseFrame(const Line& line) {
    Frame frame;
    const std::string& kind = Word(line, 1);
    if (kind == "solid") {
      frame.width = Unsigned(line, 2);
      frame.height = Unsigned(line, 3);
      frame.kind = e_FrameEmbedded;
      frame.name = "solid.png";
      frame.data = SolidPng(line, frame.width, frame.height, Hex(line, Word(line, 4)));
    } else if (kind == "file") {
      // The picture itself is not opened here, so its size has to be given in the text.
      frame.kind = e_FrameFile;
      frame.name = Word(line, 2);
      // The game reads such a frame beside its textures, by a plain relative name only.
      if (frame.name.empty() || frame.name[0] == '/' || frame.name.find("..") != std::string::npos)
        Fail(line, "a frame file is named relative to the textures, without \"..\": '" + frame.name + "'");
      frame.width = Unsigned(line, 3);
      frame.height = Unsigned(line, 4);
    } else if (kind == "none") {
      frame.width = Unsigned(line, 2);
      frame.height = Unsigned(line, 3);
    } else {
      frame.kind = e_FrameEmbedded;
      // Keeps what follows the last slash: art/fire.png is stored as fire.png. Without a slash
      // rfind gives npos, and adding 1 wraps to 0, which keeps the whole word.
      frame.name = kind.substr(kind.rfind('/') + 1);
      frame.data = ReadBytes(line, kind);
      // The size from the PNG header.
      const auto* b = reinterpret_cast<const uint8_t*>(frame.data.data());
      // The first 24 bytes are the 8-byte signature, the length and type of the first chunk, then
      // width and height. Testing the size first keeps compare and the reads below within the
      // data.
      if (frame.data.size() < 24 || frame.data.compare(1, 3, "PNG") != 0)
        Fail(line, "'" + kind + "' is not a PNG picture");
      // PNG stores numbers high byte first: 00 00 01 00 is 256.
      frame.width = uint32_t(b[16]) << 24 | uint32_t(b[17]) << 16 | uint32_t(b[18]) << 8 | b[19];
      frame.height = uint32_t(b[20]) << 24 | uint32_t(b[21]) << 16 | uint32_t(b[22]) << 8 | b[23];
      CheckDecodes(line, kind, frame);
    }
    // Applies to all four forms, so a solid frame meets this limit after the tighter one in
    // SolidPng.
    if (frame.width == 0 || frame.height == 0 || frame.width > c_MaxFrameSide ||
        frame.height > c_MaxFrameSide)
      Fail(line, "a frame is 1 to 16384 pixels a side");
    return frame;
  }

  // What the kit refuses in one emitter, read back as the kit reads it and
  // told at the line that opens what holds the fault.
  static void CheckAsTheKitReads(const Line& opener, const std::string& what,
                                 std::shared_ptr<const EmitterDesc> emitter) {
    // The emitter sits alone in a fresh folder, so what ReadPtc refuses can be laid to it. The
    // bytes are thrown away; only a FormatError gets the opener's line, and other exceptions pass
    // through unchanged.
    Folder folder;
    folder.emitters.push_back(std::move(emitter));
    try {
      const std::string bytes = WritePtc(folder);
      ReadPtc(bytes.data(), static_cast<uint32_t>(bytes.size()));
    } catch (const FormatError& e) {
      Fail(opener, what + ": " + e.what());
    }
  }

  ParticleType ParseType(const Line& opener) {
    const std::string& name = Word(opener, 1);
    ParticleType type;
    type.name = name;
    // These defaults stand for entries the text leaves out: a white particle of size 16 at full
    // alpha, each ramp a single key at time 0. A size, color or alpha line replaces its whole ramp
    // rather than adding to it.
    type.maxParticles = 1000;
    type.size = {{0, {16, 0, 0}}};
    type.color = {{0, {255, 255, 255}}};
    type.alpha = {{0, {1, 0, 0}}};
    while (m_pos < m_lines.size()) {
      // The cursor moves on before the line is handled, so a nested parser starts at the line
      // after its opener.
      const Line& line = m_lines[m_pos++];
      const std::string& key = line.words[0];
      if (key == "end") {
        // The type alone, in an emitter of the default settings.
        auto alone = std::make_shared<EmitterDesc>();
        alone->name = "type";
        alone->types.push_back(type);
        CheckAsTheKitReads(opener, "type '" + name + "'", alone);
        return type;
      }
      if (key == "blend") {
        const std::string& mode = Word(line, 1);
        if (mode != "normal" && mode != "additive")
          Fail(line, "blend is normal or additive");
        type.intensive = mode == "additive";
      } else if (key == "rate") {
        type.rate = static_cast<float>(Number(line, 1));
      } else if (key == "life") {
        type.life = static_cast<float>(Number(line, 1));
        // The variation is optional, and leaving it out sets 0, so a second life line doesn't keep
        // the first one's variation.
        type.lifeVariation = line.words.size() > 2 ? static_cast<float>(Number(line, 2)) : 0;
      } else if (key == "speed") {
        type.speed = static_cast<float>(Number(line, 1));
        type.speedVariation = line.words.size() > 2 ? static_cast<float>(Number(line, 2)) : 0;
      } else if (key == "spread") {
        type.spread = static_cast<float>(Number(line, 1));
      } else if (key == "max") {
        type.maxParticles = Unsigned(line, 1);
      } else if (key == "size" || key == "alpha") {
        (key == "size" ? type.size : type.alpha) = Ramp(line, false);
      } else if (key == "color") {
        type.color = Ramp(line, true);
      } else if (key == "frame") {
        // Frames add up in the order written, unlike the other entries, where the last line wins.
        type.frames.push_back(ParseFrame(line));
      } else {
        Fail(line, "unknown particle type entry '" + key + "'");
      }
    }
    throw std::runtime_error("missing 'end' of type '" + name + "'");
  }

  std::shared_ptr<const EmitterDesc> ParseEmitter(const Line& opener) {
    const std::string& name = Word(opener, 1);
    auto emitter = std::make_shared<EmitterDesc>();
    emitter->name = name;
    while (m_pos < m_lines.size()) {
      const Line& line = m_lines[m_pos++];
      const std::string& key = line.words[0];
      if (key == "end") {
        // The types have each passed alone by now, so what fails here comes from the emitter's own
        // settings or from the types taken together.
        CheckAsTheKitReads(opener, "emitter '" + name + "'", emitter);
        return emitter;
      }
      if (key == "loop") {
        const std::string& mode = Word(line, 1);
        if (mode != "once" && mode != "loop" && mode != "forever")
          Fail(line, "loop is once, loop or forever");
        emitter->loopMode = mode == "once" ? 0 : mode == "loop" ? 1 : 2;
      } else if (key == "interpolation") {
        emitter->interpolation = Word(line, 1) == "on";
      } else if (key == "seed") {
        emitter->seed = Unsigned(line, 1);
      } else if (key == "step" || key == "duration" || key == "interval1" || key == "direction") {
        const float value = static_cast<float>(Number(line, 1));
        (key == "step"        ? emitter->step
         : key == "duration"  ? emitter->duration
         : key == "interval1" ? emitter->interval1
                              : emitter->direction) = value;
      } else if (key == "type") {
        emitter->types.push_back(ParseType(line));
      } else {
        Fail(line, "unknown emitter entry '" + key + "'");
      }
    }
    throw std::runtime_error("missing 'end' of emitter '" + name + "'");
  }

  std::vector<Line> m_lines;
  size_t m_pos = 0;
  std::string m_baseDir;
};

} // namespace

// Fills root in place, so after a false return it may still hold the entries read before the
// fault. Folders directly below it keep a pointer to this very object as their parent.
bool ParseDescription(const std::string& text, const std::string& baseDir, Folder& root, std::string& error) {
  try {
    Parser parser(text, baseDir);
    parser.ParseFolder(root, true, 0);
    // What the kit would refuse is refused here too.
    const std::string bytes = WritePtc(root);
    // The emitters have each passed alone; this pass adds the folder tree around them. The result
    // is dropped, since only a refusal matters.
    ReadPtc(bytes.data(), static_cast<uint32_t>(bytes.size()));
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  return true;
}

} // namespace ptcmake
