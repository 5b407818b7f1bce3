// locmake DESCRIPTION DATAFOLDER [SHAPES]
// locmake --pictures LIST DATAFOLDER SHAPES
//
// Writes a location's layer tree and pictures from a text description:
// DATAFOLDER/xml/locations/<N>.xml, and for every coloured layer a PNG
// picture (its shape in its colour) in DATAFOLDER/gfx/locations/<N>/, masks
// as 8-bit grey pictures (black = hit). A picture is transparent outside its
// shape, so an object without a mask is hit where its shape is drawn.
//
// Description: "location <N> \"<name>\"", then one layer a line, indented by
// two spaces a level below its parent (the location being level 0):
//   <Type> "<name>" [id=<n>] [rect=<left>,<top>,<right>,<bottom>]
//          [colour=RRGGBB[AA]] [shape=rect|ellipse|<name>] [multi]
//          [hole=<left>,<top>,<right>,<bottom> ...]
// A shape other than rect and ellipse comes from the shape table SHAPES (its
// format is in ShapeTable.h), stretched over the rect, with smoothed edges
// and a darker rim; a mask of it hits where it covers half a pixel or more.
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
// start location. A run's files are put in place as one set, the location
// tree last; a run that fails replaces none of them.
//
// With --pictures, LIST names pictures of shapes (inventory icons, picture
// list thumbnails), one step a line: "<path> <shape> <RRGGBB[AA]> <size>
// [<left>,<top>,<right>,<bottom>]" writes DATAFOLDER/<path>.png, size x size
// pixels, the shape stretched over the given box (the whole picture unless
// told); further lines with the same path draw over it.
#include "../common/InputFile.h"
#include "../common/OutputFile.h"
#include "../common/PngBytes.h"
#include "../common/Usage.h"
#include "../common/XmlEscape.h"
#include "LocDescription.h"
#include "Picture.h"
#include "ShapePaint.h"
#include "ShapeTable.h"

#include <png.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using locmake::LayerDesc;
using locmake::Picture;
using locmake::Shape;
using locmake::ShapeTable;

// Pixel (x, y) of the layer's picture lies in one of its holes.
bool InHole(const LayerDesc& layer, int x, int y) {
  for (const locmake::RectDesc& hole : layer.holes) {
    const int lx = layer.left + x;
    const int ly = layer.top + y;
    if (lx >= hole.left && lx < hole.right && ly >= hole.top && ly < hole.bottom)
      return true;
  }
  return false;
}

// Pixel (x, y) of a rect or ellipse layer's picture, outside every hole.
bool InShape(const LayerDesc& layer, int x, int y, int width, int height) {
  if (InHole(layer, x, y))
    return false;
  if (layer.shape == Shape::Rect)
    return true;
  const double dx = (x + 0.5 - width / 2.0) / (width / 2.0);
  const double dy = (y + 0.5 - height / 2.0) / (height / 2.0);
  return dx * dx + dy * dy <= 1.0;
}

// The shape a named layer draws, or nullptr for rect and ellipse.
const locmake::ShapeDef* NamedShape(const LayerDesc& layer, const ShapeTable& shapes) {
  if (layer.shape != Shape::Named)
    return nullptr;
  const locmake::ShapeDef* shape = shapes.Find(layer.shapeName);
  if (!shape)
    throw std::runtime_error("line " + std::to_string(layer.line) + ": no shape \"" + layer.shapeName +
                             "\" in the shape table");
  return shape;
}

Picture ShapePicture(const LayerDesc& layer, const ShapeTable& shapes) {
  Picture picture(layer.right - layer.left, layer.bottom - layer.top, 4, 0);
  const locmake::Colour colour{layer.r, layer.g, layer.b, layer.a};
  if (const locmake::ShapeDef* shape = NamedShape(layer, shapes))
    locmake::PaintShape(*shape, colour, locmake::Box{0, 0, picture.width, picture.height}, picture);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      uint8_t* p = picture.At(x, y);
      if (InHole(layer, x, y)) {
        p[3] = 0;
      } else if (layer.shape != Shape::Named && InShape(layer, x, y, picture.width, picture.height)) {
        p[0] = colour.r;
        p[1] = colour.g;
        p[2] = colour.b;
        p[3] = colour.a;
      }
    }
  }
  return picture;
}

Picture MaskPicture(const LayerDesc& layer, const ShapeTable& shapes) {
  Picture picture(layer.right - layer.left, layer.bottom - layer.top, 1, 255);
  const locmake::ShapeDef* shape = NamedShape(layer, shapes);
  const std::vector<float> coverage =
      shape ? locmake::ShapeCoverage(*shape, picture.width, picture.height) : std::vector<float>();
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const bool hit =
          shape ? coverage[static_cast<std::size_t>(y) * picture.width + x] >= 0.5f && !InHole(layer, x, y)
                : InShape(layer, x, y, picture.width, picture.height);
      if (hit)
        *picture.At(x, y) = 0;
    }
  }
  return picture;
}

std::string PngOf(const std::string& path, const Picture& picture) {
  const std::string bytes =
      tools::PngBytes(picture.width, picture.height, picture.channels, picture.pixels.data());
  if (bytes.empty())
    throw std::runtime_error("cannot make the picture " + path);
  return bytes;
}

// Puts the set in place, or throws with the message.
void Write(tools::OutputSet& outputs) {
  if (const std::string error = outputs.Write(); !error.empty())
    throw std::runtime_error(error);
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

std::string ReadFile(const std::string& path) {
  std::string bytes, error;
  if (!tools::ReadInput(path, bytes, error))
    throw std::runtime_error(error);
  return bytes;
}

// A document an earlier run wrote, which this one extends: empty when there
// is none yet.
std::string ReadEarlier(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec)) ? ReadFile(path) : std::string();
}

// The object texts: every other location's lines of the existing document,
// then this location's texts.
std::string TextsXml(const std::string& path, int number,
                     const std::vector<std::pair<std::string, const LayerDesc*>>& texts) {
  std::ostringstream xml;
  xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<text_objects>\n";
  std::istringstream old(ReadEarlier(path));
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
  Writer(int number, std::string dataDir, const ShapeTable& shapes, tools::OutputSet& outputs)
      : m_number(number), m_dataDir(std::move(dataDir)), m_shapes(shapes), m_outputs(outputs) {}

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
      const std::string path = m_dataDir + "/" + source;
      m_outputs.Add(path, PngOf(path, mask ? MaskPicture(layer, m_shapes) : ShapePicture(layer, m_shapes)));
      xml << indent << "  <Source>" << XmlEscape(source) << "</Source>\n";
    }
    for (const LayerDesc& child : layer.children)
      Layer(child, fullName.empty() ? child.name : fullName + "/" + child.name, depth + 1, xml);
    xml << indent << "</Group>\n";
  }

private:
  int m_number;
  std::string m_dataDir;
  const ShapeTable& m_shapes;
  tools::OutputSet& m_outputs;
};

// The names in the tree document, in order.
std::vector<std::string> TreeNames(const std::string& path) {
  std::vector<std::string> names;
  const std::string xml = ReadEarlier(path);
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

// The location tree with the name added.
std::string TreeWith(const std::string& path, const std::string& name) {
  std::vector<std::string> names = TreeNames(path);
  if (std::find(names.begin(), names.end(), XmlEscape(name)) == names.end())
    names.push_back(XmlEscape(name));
  std::ostringstream xml;
  xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Locations>\n  <StartLocation>" << names.front()
      << "</StartLocation>\n";
  for (const std::string& entry : names)
    xml << "  <Location><Name>" << entry << "</Name><Source>" << entry << ".loc</Source></Location>\n";
  xml << "</Locations>\n";
  return xml.str();
}

// Throws for a layer of the tree whose shape the table lacks.
void CheckShapes(const LayerDesc& layer, const ShapeTable& shapes) {
  NamedShape(layer, shapes);
  for (const LayerDesc& child : layer.children)
    CheckShapes(child, shapes);
}

// Every file of the location is made, and every place it goes looked at,
// before the first is written; they are put in place as one set, the
// location tree last.
void MakeLocation(const std::string& descriptionPath, const std::string& dataDir, const ShapeTable& shapes) {
  const std::string treePath = dataDir + "/xml/locations.xml";
  if (const std::string error = tools::OutputSet::Finish(treePath); !error.empty())
    throw std::runtime_error(error);
  const locmake::LocationDesc location = locmake::ParseDescription(ReadFile(descriptionPath));
  const std::string& name = location.root.name;
  if (name.empty() || name.find_first_of("/\\") != std::string::npos || name.find("..") != std::string::npos)
    throw std::runtime_error("the location name \"" + name + "\" cannot name a file");
  CheckShapes(location.root, shapes);
  const std::vector<locmake::ObjectDesc> objects = locmake::DescribeObjects(location);
  std::vector<std::pair<std::string, const LayerDesc*>> texts;
  const std::string settings = SettingsXml(location, objects, texts);
  const std::string textsPath = dataDir + "/xml/text_objects.xml";
  const std::string textsXml = texts.empty() ? std::string() : TextsXml(textsPath, location.number, texts);
  const std::string tree = TreeWith(treePath, name);

  const std::string number = std::to_string(location.number);
  tools::OutputSet outputs;
  std::ostringstream xml;
  xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Location>\n";
  Writer(location.number, dataDir, shapes, outputs).Layer(location.root, std::string(), 1, xml);
  xml << "</Location>\n";
  const std::string locations = dataDir + "/xml/locations/";
  outputs.Add(locations + number + "_settings.xml", settings);
  outputs.Add(locations + number + ".xml", xml.str());
  if (name != number) {
    outputs.Add(locations + name + "_settings.xml", settings);
    outputs.Add(locations + name + ".xml", xml.str());
  }
  if (!texts.empty())
    outputs.Add(textsPath, textsXml);
  outputs.Add(treePath, tree);
  std::filesystem::create_directories(dataDir + "/xml/locations");
  std::filesystem::create_directories(dataDir + "/gfx/locations/" + number);
  Write(outputs);
}

// The pictures of the list, each drawn in full before it is written.
void MakePictures(const std::string& listPath, const std::string& dataDir, const ShapeTable& shapes) {
  std::istringstream lines(ReadFile(listPath));
  std::vector<std::pair<std::string, Picture>> pictures;
  std::string raw;
  for (int line = 1; std::getline(lines, raw); ++line) {
    const std::string where = listPath + " line " + std::to_string(line) + ": ";
    if (raw.find_first_not_of(" \r") == std::string::npos || raw[raw.find_first_not_of(' ')] == '#')
      continue;
    std::istringstream words(raw);
    std::string path, shapeName, colourText, box;
    int size = 0;
    words >> path >> shapeName >> colourText >> size >> box;
    std::string rest;
    locmake::Box place{0, 0, size, size};
    int right = 0, bottom = 0;
    char tail = 0;
    const bool boxOk = box.empty() || (std::sscanf(box.c_str(), "%d,%d,%d,%d%c", &place.left, &place.top,
                                                   &right, &bottom, &tail) == 4 &&
                                       right > place.left && bottom > place.top);
    const bool colourOk = (colourText.size() == 6 || colourText.size() == 8) &&
                          colourText.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
    if (path.empty() || path.find("..") != std::string::npos || path.front() == '/' || size <= 0 ||
        size > 1024 || !boxOk || !colourOk || (words >> rest))
      throw std::runtime_error(where + "<path> <shape> <RRGGBB[AA]> <size> [<left>,<top>,<right>,<bottom>]");
    if (!box.empty())
      place = locmake::Box{place.left, place.top, right - place.left, bottom - place.top};
    const unsigned long v = std::stoul(colourText.size() == 6 ? colourText + "ff" : colourText, nullptr, 16);
    const locmake::Colour colour{static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                                 static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
    const locmake::ShapeDef* shape = shapes.Find(shapeName);
    if (!shape)
      throw std::runtime_error(where + "no shape \"" + shapeName + "\" in the shape table");
    auto picture =
        std::find_if(pictures.begin(), pictures.end(), [&](const auto& p) { return p.first == path; });
    if (picture == pictures.end())
      picture = pictures.insert(pictures.end(), {path, Picture(size, size, 4, 0)});
    else if (picture->second.width != size)
      throw std::runtime_error(where + "the picture " + path + " was begun at another size");
    locmake::PaintShape(*shape, colour, place, picture->second);
  }
  tools::OutputSet outputs;
  for (const auto& [path, picture] : pictures) {
    const std::filesystem::path file = std::filesystem::path(dataDir) / (path + ".png");
    std::filesystem::create_directories(file.parent_path());
    outputs.Add(file.string(), PngOf(file.string(), picture));
  }
  Write(outputs);
}

} // namespace

int main(int argc, char** argv) {
  const char* const usage = "usage: locmake DESCRIPTION DATAFOLDER [SHAPES]\n"
                            "       locmake --pictures LIST DATAFOLDER SHAPES\n";
  if (tools::AsksForHelp(argc, argv))
    return tools::Usage(usage, true);
  const bool pictures = argc == 5 && std::string(argv[1]) == "--pictures";
  if (!pictures && (argc < 3 || argc > 4 || argv[1][0] == '-'))
    return tools::Usage(usage);
  const int first = pictures ? 2 : 1;
  try {
    const ShapeTable shapes =
        argc > first + 2 ? ShapeTable::Parse(ReadFile(argv[first + 2])) : ShapeTable::Parse(std::string());
    if (pictures)
      MakePictures(argv[first], argv[first + 1], shapes);
    else
      MakeLocation(argv[first], argv[first + 1], shapes);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "locmake: %s: %s\n", argv[first], e.what());
    return 1;
  }
  return 0;
}
