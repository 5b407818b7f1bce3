// locmake DESCRIPTION DATAFOLDER FONT
//
// Writes a location's layer tree and pictures from a text description:
// DATAFOLDER/xml/locations/<N>.xml, and for every coloured layer a PNG
// picture (its shape in its colour with its label) in
// DATAFOLDER/gfx/locations/<N>/, masks as 8-bit grey pictures (black = hit).
//
// Description: "location <N> \"<name>\"", then one layer a line, indented by
// two spaces a level below its parent (the location being level 0):
//   <Type> "<name>" [id=<n>] [rect=<left>,<top>,<right>,<bottom>]
//          [colour=RRGGBB[AA]] [shape=rect|ellipse] [label="<text>"] [multi]
//          [hole=<left>,<top>,<right>,<bottom> ...]
// Holes (any number, inside rect) are cut out of a coloured picture
// (transparent) or a mask (white, no hit).
// Lines starting with # are comments.
//
// Object layers (Background, SearchObject, Inventory, passages, an Image
// directly in a folder) may carry their designer settings, written to
// DATAFOLDER/xml/locations/<N>_settings.xml for every object with an id:
//   script="<name>"  absent (not there at the start)  click (click site)
//   ghost (shows in the ghost world too)  ghost-only  hide-at-day  hide-at-night
//   ghost-colour=RRGGBBAA (its own tint and alpha in the ghost world)
//   text="<English>|<German>" (the object's name, in xml/text_objects.xml
//   under the id "ID" + five digits, <N> * 1000 + the text's number)
//   cover=<id> (this position lies under that background)
//   textid=ID<five digits> (the name of another location's text, for a twin)
//   goto="<location>" open (passages: the target, open in a new game)
// An Animation's child layers are its frames, the last child first.
// The location's environment sound, a line indented below it:
//   Environment "<sound event>"
// Particle samples of the location, one a line indented below it:
//   ParticleSample "<name>" file="<effects file>" emitter="<emitter>"
//     at=<x>,<y> [layer="<drawing layer path>"] [external]
// Positions of a multi-position object take only cover=; the rest goes on
// its first position.
//
// The layer tree and settings are written a second time under the location's
// name, which the location tree DATAFOLDER/xml/locations.xml lists: every run
// adds its name at the end when it is not there yet; the first name is the
// start location.
#include "../common/XmlEscape.h"
#include "LocDescription.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using locmake::LayerDesc;
using locmake::Shape;

struct Picture {
  int width = 0;
  int height = 0;
  int channels = 4;
  std::vector<uint8_t> pixels;
};

// Shape pixel (x, y) of the layer's picture, outside every hole.
bool InShape(const LayerDesc& layer, int x, int y, int width, int height) {
  for (const locmake::RectDesc& hole : layer.holes) {
    const int lx = layer.left + x;
    const int ly = layer.top + y;
    if (lx >= hole.left && lx < hole.right && ly >= hole.top && ly < hole.bottom)
      return false;
  }
  if (layer.shape == Shape::Rect)
    return true;
  const double dx = (x + 0.5 - width / 2.0) / (width / 2.0);
  const double dy = (y + 0.5 - height / 2.0) / (height / 2.0);
  return dx * dx + dy * dy <= 1.0;
}

// The label in black, centred, at a size fitting the picture.
void DrawLabel(FT_Face face, const std::string& label, Picture& picture) {
  if (label.empty() || !face)
    return;
  const int size = std::max(8, std::min(picture.height / 3, 48));
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
  int width = 0;
  for (unsigned char c : label) {
    if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) == 0)
      width += static_cast<int>(face->glyph->advance.x >> 6);
  }
  int penX = (picture.width - width) / 2;
  const int baseline = (picture.height + size * 2 / 3) / 2;
  for (unsigned char c : label) {
    if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0)
      continue;
    const FT_GlyphSlot slot = face->glyph;
    for (unsigned row = 0; row < slot->bitmap.rows; ++row) {
      for (unsigned col = 0; col < slot->bitmap.width; ++col) {
        const int x = penX + slot->bitmap_left + static_cast<int>(col);
        const int y = baseline - slot->bitmap_top + static_cast<int>(row);
        if (x < 0 || y < 0 || x >= picture.width || y >= picture.height)
          continue;
        const uint8_t coverage = slot->bitmap.buffer[row * static_cast<unsigned>(slot->bitmap.pitch) + col];
        uint8_t* p = &picture.pixels[(static_cast<std::size_t>(y) * picture.width + x) * 4];
        if (p[3] == 0)
          continue;
        for (int k = 0; k < 3; ++k)
          p[k] = static_cast<uint8_t>(p[k] * (255 - coverage) / 255);
      }
    }
    penX += static_cast<int>(slot->advance.x >> 6);
  }
}

Picture ShapePicture(const LayerDesc& layer, FT_Face face) {
  Picture picture;
  picture.width = layer.right - layer.left;
  picture.height = layer.bottom - layer.top;
  picture.pixels.assign(static_cast<std::size_t>(picture.width) * picture.height * 4, 0);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (!InShape(layer, x, y, picture.width, picture.height))
        continue;
      uint8_t* p = &picture.pixels[(static_cast<std::size_t>(y) * picture.width + x) * 4];
      p[0] = layer.r;
      p[1] = layer.g;
      p[2] = layer.b;
      p[3] = layer.a;
    }
  }
  DrawLabel(face, layer.label, picture);
  return picture;
}

Picture MaskPicture(const LayerDesc& layer) {
  Picture picture;
  picture.width = layer.right - layer.left;
  picture.height = layer.bottom - layer.top;
  picture.channels = 1;
  picture.pixels.assign(static_cast<std::size_t>(picture.width) * picture.height, 255);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (InShape(layer, x, y, picture.width, picture.height))
        picture.pixels[static_cast<std::size_t>(y) * picture.width + x] = 0;
    }
  }
  return picture;
}

void WritePng(const std::string& path, const Picture& picture) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file)
    throw std::runtime_error("cannot write " + path);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = png && info;
  if (ok && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height),
                 8, picture.channels == 1 ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const std::size_t stride = static_cast<std::size_t>(picture.width) * picture.channels;
    for (int y = 0; y < picture.height; ++y)
      png_write_row(png, const_cast<png_bytep>(picture.pixels.data() + y * stride));
    png_write_end(png, info);
  } else {
    ok = false;
  }
  png_destroy_write_struct(&png, &info);
  if (std::fclose(file) != 0 || !ok)
    throw std::runtime_error("cannot write " + path);
}

using tools::XmlEscape;

// Lower case, blanks and other signs as "_", so that names stay portable.
std::string FileName(const std::string& path) {
  std::string out;
  for (char c : path) {
    const unsigned char u = static_cast<unsigned char>(c);
    out += std::isalnum(u) ? static_cast<char>(std::tolower(u)) : (c == '/' ? '-' : '_');
  }
  return out;
}

std::string Pad5(int number) {
  std::string text = std::to_string(number);
  return std::string(text.size() < 5 ? 5 - text.size() : 0, '0') + text;
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out)
    throw std::runtime_error("cannot write " + path);
}

// The designer settings of every object with an id; its text ids into texts.
std::string SettingsXml(const locmake::LocationDesc& location,
                        const std::vector<locmake::ObjectDesc>& objects,
                        std::vector<std::pair<std::string, const LayerDesc*>>& texts) {
  const int number = location.number;
  std::ostringstream xml;
  xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Settings>\n";
  for (const locmake::ObjectDesc& object : objects) {
    if (object.ExtractId() == 0)
      continue;
    const LayerDesc& master = object.Master();
    xml << "  <Object" << object.ExtractId() << ">\n";
    if (!master.scriptName.empty())
      xml << "    <ScriptName>" << XmlEscape(master.scriptName) << "</ScriptName>\n";
    if (master.absent)
      xml << "    <InitiallyExisting>false</InitiallyExisting>\n";
    if (master.clickSite)
      xml << "    <ClickSite>true</ClickSite>\n";
    xml << "    <Attributes>" << (master.ghostOnly ? "" : "<normal-world/>")
        << (master.ghostWorld || master.ghostOnly ? "<ghost-world/>" : "")
        << (master.hideAtDay ? "<hide-at-day/>" : "") << (master.hideAtNight ? "<hide-at-night/>" : "");
    if (!master.ghostColour.empty()) {
      const std::string alpha = std::to_string(std::stoi(master.ghostColour.substr(6), nullptr, 16) / 255.0);
      xml << "<ghost-effect><DefaultColor>false</DefaultColor><AddColor>" << master.ghostColour.substr(0, 6)
          << "</AddColor><Alpha>" << alpha << "</Alpha></ghost-effect>";
    }
    xml << "</Attributes>\n";
    if (!master.gotoLocation.empty())
      xml << "    <GotoLocation>" << XmlEscape(master.gotoLocation) << "</GotoLocation>\n";
    if (master.initiallyOpen)
      xml << "    <InitiallyOpen>true</InitiallyOpen>\n";
    if (master.hasText) {
      if (number > 99 || texts.size() >= 999)
        throw std::runtime_error("texts need a location number below 100 and fewer than 1000 texts");
      const std::string id = "ID" + Pad5(number * 1000 + static_cast<int>(texts.size()) + 1);
      texts.emplace_back(id, &master);
      xml << "    <TextId>" << id << "</TextId>\n";
    } else if (!master.textId.empty()) {
      xml << "    <TextId>" << master.textId << "</TextId>\n";
    }
    bool covered = false;
    for (const LayerDesc* position : object.positions)
      covered = covered || position->cover != 0;
    if (covered) {
      xml << "    <MultiPos>\n";
      for (std::size_t i = 0; i < object.positions.size(); ++i) {
        if (object.positions[i]->cover)
          xml << "      <Attributes><PositionIndex>" << i
              << "</PositionIndex><hidden-beneath><CoverExtractId>" << object.positions[i]->cover
              << "</CoverExtractId></hidden-beneath></Attributes>\n";
      }
      xml << "    </MultiPos>\n";
    }
    xml << "  </Object" << object.ExtractId() << ">\n";
  }
  if (!location.environment.empty())
    xml << "  <SONOEnvironment><Start>" << XmlEscape(location.environment) << "</Start></SONOEnvironment>\n";
  if (!location.particles.empty()) {
    xml << "  <Particles>\n";
    for (const locmake::ParticleDesc& particle : location.particles) {
      xml << "    <ParticleSample><Name>" << XmlEscape(particle.name) << "</Name><File>"
          << XmlEscape(particle.file) << "</File><Emitter>" << XmlEscape(particle.emitter)
          << "</Emitter><Layer>" << XmlEscape(particle.layer) << "</Layer><Position>" << particle.x << ", "
          << particle.y << "</Position>"
          << (particle.external ? "<StartCondition>OnExternalEvent</StartCondition>" : "")
          << "</ParticleSample>\n";
    }
    xml << "  </Particles>\n";
  }
  xml << "</Settings>\n";
  return xml.str();
}

// The object texts: every other location's lines of the existing document,
// then this location's texts.
std::string TextsXml(const std::string& path, int number,
                     const std::vector<std::pair<std::string, const LayerDesc*>>& texts) {
  std::ostringstream xml;
  xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<text_objects>\n";
  std::ifstream old(path, std::ios::binary);
  std::string line;
  while (std::getline(old, line)) {
    if (line.compare(0, 5, "  <ID") != 0 || line.size() < 10)
      continue;
    const std::string digits = line.substr(5, 5);
    if (digits.find_first_not_of("0123456789") != std::string::npos || std::stoi(digits) / 1000 == number)
      continue;
    xml << line << "\n";
  }
  for (const auto& [id, layer] : texts)
    xml << "  <" << id << "><EN>" << XmlEscape(layer->textEn) << "</EN><DE>" << XmlEscape(layer->textDe)
        << "</DE></" << id << ">\n";
  xml << "</text_objects>\n";
  return xml.str();
}

class Writer {
public:
  Writer(int number, std::string dataDir, FT_Face face)
      : m_number(number), m_dataDir(std::move(dataDir)), m_face(face) {}

  void Layer(const LayerDesc& layer, const std::string& fullName, int depth, std::ostringstream& xml) {
    const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    xml << indent << "<Group>\n";
    xml << indent << "  <Type>" << layer.type << "</Type>\n";
    xml << indent << "  <Name>" << XmlEscape(layer.name) << "</Name>\n";
    if (layer.extractId)
      xml << indent << "  <ExtractId>" << layer.extractId << "</ExtractId>\n";
    if (layer.multiPosition)
      xml << indent << "  <MultiPosition>true</MultiPosition>\n";
    if (layer.hasRect)
      xml << indent << "  <Position>" << layer.left << ", " << layer.right << ", " << layer.top << ", "
          << layer.bottom << "</Position>\n";
    const bool mask = layer.type == "Mask";
    if ((mask || layer.hasColour) && layer.right > layer.left && layer.bottom > layer.top) {
      const std::string name = FileName(fullName) + ".png";
      const std::string source = "gfx/locations/" + std::to_string(m_number) + "/" + name;
      WritePng(m_dataDir + "/" + source, mask ? MaskPicture(layer) : ShapePicture(layer, m_face));
      xml << indent << "  <Source>" << XmlEscape(source) << "</Source>\n";
    }
    for (const LayerDesc& child : layer.children)
      Layer(child, fullName.empty() ? child.name : fullName + "/" + child.name, depth + 1, xml);
    xml << indent << "</Group>\n";
  }

private:
  int m_number;
  std::string m_dataDir;
  FT_Face m_face;
};

// The names in the tree document, in order.
std::vector<std::string> TreeNames(const std::string& path) {
  std::vector<std::string> names;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  const std::string xml = text.str();
  const std::string open = "<Name>";
  for (std::size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at)) {
    at += open.size();
    const std::size_t end = xml.find("</Name>", at);
    if (end == std::string::npos)
      throw std::runtime_error(path + " is broken");
    names.push_back(xml.substr(at, end - at));
  }
  return names;
}

void AddToTree(const std::string& dataDir, const std::string& name) {
  const std::string path = dataDir + "/xml/locations.xml";
  std::vector<std::string> names = TreeNames(path);
  if (std::find(names.begin(), names.end(), XmlEscape(name)) == names.end())
    names.push_back(XmlEscape(name));
  std::ostringstream xml;
  xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Locations>\n  <StartLocation>" << names.front()
      << "</StartLocation>\n";
  for (const std::string& entry : names)
    xml << "  <Location><Name>" << entry << "</Name><Source>" << entry << ".loc</Source></Location>\n";
  xml << "</Locations>\n";
  WriteText(path, xml.str());
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: locmake DESCRIPTION DATAFOLDER FONT\n");
    return 2;
  }
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  try {
    std::ifstream in(argv[1], std::ios::binary);
    if (!in)
      throw std::runtime_error(std::string("cannot read ") + argv[1]);
    std::ostringstream text;
    text << in.rdbuf();
    const locmake::LocationDesc location = locmake::ParseDescription(text.str());
    const std::vector<locmake::ObjectDesc> objects = locmake::DescribeObjects(location);
    const std::string dataDir = argv[2];
    std::vector<std::pair<std::string, const LayerDesc*>> texts;
    const std::string settings = SettingsXml(location, objects, texts);
    const std::string textsPath = dataDir + "/xml/text_objects.xml";
    const std::string textsXml = texts.empty() ? std::string() : TextsXml(textsPath, location.number, texts);

    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, argv[3], 0, &face) != 0)
      throw std::runtime_error(std::string("cannot open the font ") + argv[3]);
    const std::string number = std::to_string(location.number);
    std::filesystem::create_directories(dataDir + "/xml/locations");
    std::filesystem::create_directories(dataDir + "/gfx/locations/" + number);

    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Location>\n";
    Writer(location.number, dataDir, face).Layer(location.root, std::string(), 1, xml);
    xml << "</Location>\n";
    WriteText(dataDir + "/xml/locations/" + number + ".xml", xml.str());
    WriteText(dataDir + "/xml/locations/" + number + "_settings.xml", settings);
    const std::string& name = location.root.name;
    if (name.empty() || name.find_first_of("/\\") != std::string::npos ||
        name.find("..") != std::string::npos)
      throw std::runtime_error("the location name \"" + name + "\" cannot name a file");
    if (name != number) {
      WriteText(dataDir + "/xml/locations/" + name + ".xml", xml.str());
      WriteText(dataDir + "/xml/locations/" + name + "_settings.xml", settings);
    }
    AddToTree(dataDir, name);
    if (!texts.empty())
      WriteText(textsPath, textsXml);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "locmake: %s: %s\n", argv[1], e.what());
    if (face)
      FT_Done_Face(face);
    if (library)
      FT_Done_FreeType(library);
    return 1;
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return 0;
}
