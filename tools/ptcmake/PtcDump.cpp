/*
 * Loads a ".ptc" file whole, has ReadPtc build the folder tree from its bytes and prints that tree
 * as indented text. DumpFile opens the file and reports failures, DumpFolder recurses through the
 * folders, DumpEmitter prints an emitter with its types, and Ramp prints their key lists. They
 * share one output stream, whose number precision DumpFile sets before the walk starts.
 */
#include "PtcDump.h"

#include "PtcModel.h"

#include <fstream>
#include <iomanip>
#include <sstream>

namespace ptcmake {

using namespace magickit;

namespace {

// Indexed directly by EmitterDesc::loopMode, so the order must follow that field's values.
const char* const c_LoopWords[] = {"once", "loop", "forever"};

void Ramp(std::ostream& out, const std::string& indent, const char* name, const std::vector<Key>& keys,
          bool color) {
  out << indent << name;
  for (const Key& key : keys) {
    out << ' ' << key.t << ':';
    if (color) {
      // The hex digits go through a stream of their own, so base and fill do not stick to out and
      // alter later numbers. Keys of 0, 128, 255 give "0080ff"; the width of 6 keeps the leading
      // zeros.
      std::ostringstream hex;
      hex << std::hex << std::setfill('0') << std::setw(6)
          << (uint32_t(key.v[0]) << 16 | uint32_t(key.v[1]) << 8 | uint32_t(key.v[2]));
      out << hex.str();
    } else {
      out << key.v[0];
    }
  }
  out << '\n';
}

void DumpEmitter(std::ostream& out, const std::string& indent, const EmitterDesc& e) {
  const std::string in = indent + "  ";
  out << indent << "emitter " << std::quoted(e.name) << '\n'
      << in << "loop " << c_LoopWords[e.loopMode] << '\n'
      << in << "interpolation " << (e.interpolation ? "on" : "off") << '\n'
      << in << "seed " << e.seed << '\n'
      << in << "step " << e.step << '\n'
      << in << "duration " << e.duration << '\n'
      << in << "interval1 " << e.interval1 << '\n'
      << in << "direction " << e.direction << '\n';
  for (const ParticleType& t : e.types) {
    const std::string tin = in + "  ";
    out << in << "type " << std::quoted(t.name) << '\n'
        << tin << "blend " << (t.intensive ? "additive" : "normal") << '\n'
        << tin << "rate " << t.rate << '\n'
        << tin << "life " << t.life << ' ' << t.lifeVariation << '\n'
        << tin << "speed " << t.speed << ' ' << t.speedVariation << '\n'
        << tin << "spread " << t.spread << '\n'
        << tin << "max " << t.maxParticles << '\n';
    Ramp(out, tin, "size", t.size, false);
    Ramp(out, tin, "color", t.color, true);
    Ramp(out, tin, "alpha", t.alpha, false);
    for (const Frame& f : t.frames) {
      out << tin << "frame ";
      // The picture's bytes are not printed, only their count.
      if (f.kind == e_FrameEmbedded)
        out << "embedded " << std::quoted(f.name) << ' ' << f.width << ' ' << f.height << " ("
            << f.data.size() << " bytes)\n";
      else if (f.kind == e_FrameFile)
        out << "file " << std::quoted(f.name) << ' ' << f.width << ' ' << f.height << '\n';
      else
        out << "none " << f.width << ' ' << f.height << '\n';
    }
    out << in << "end\n";
  }
  out << indent << "end\n";
}

// The folder passed in gets no line of its own, so the root stays invisible. Subfolders come
// before emitters, whatever their order was in the description.
void DumpFolder(std::ostream& out, const std::string& indent, const Folder& folder) {
  for (const auto& child : folder.folders) {
    out << indent << "folder " << std::quoted(child->name) << '\n';
    DumpFolder(out, indent + "  ", *child);
    out << indent << "end\n";
  }
  for (const auto& emitter : folder.emitters)
    DumpEmitter(out, indent, *emitter);
}

} // namespace

int DumpFile(const char* path, std::ostream& out, std::ostream& err) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    err << "ptcmake: cannot read '" << path << "'\n";
    return 1;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string data = bytes.str();
  try {
    // The tree is complete before anything is printed, so a FormatError leaves out untouched.
    const std::unique_ptr<Folder> root = ReadPtc(data.data(), static_cast<uint32_t>(data.size()));
    // Nine significant digits tell any two single-precision floats apart. The setting stays on the
    // caller's stream.
    out << std::setprecision(9);
    DumpFolder(out, "", *root);
  } catch (const FormatError& e) {
    err << "ptcmake: " << path << ": " << e.what() << '\n';
    return 1;
  }
  return 0;
}

} // namespace ptcmake
