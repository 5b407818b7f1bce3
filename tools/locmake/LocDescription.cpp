/*
 * Turns the indented text of a location into a tree of layers, and that tree into a checked list
 * of objects. ParseDescription goes line by line, keeps a stack of the open ancestors and passes
 * the line to ParseLayer or ParseParticle, which share the small readers for words, quotes and
 * options. DescribeObjects then flattens the folders, joins the positions of one object and checks
 * the rules that need the whole location, such as unique ids and covers. Its result points into
 * the tree, so the LocationDesc must outlive it and stay unchanged. Errors are thrown with their
 * line number.
 */
#include "LocDescription.h"

#include <cctype>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace locmake {

namespace {

// Image is accepted as a word of its own, but CollectFolderLayers hands it on as SearchObject.
const std::vector<std::string> c_Types = {
    "Folder",    "Background",      "Animation",          "Drag",        "Drop", "SearchObject",
    "Inventory", "LocationPassage", "SubLocationPassage", "GhostPortal", "Mask", "Image"};

// Never returning is what lets callers go on below a check as if it held, and lets the compiler
// know it.
[[noreturn]] void Fail(int line, const std::string& what) {
  throw std::runtime_error("line " + std::to_string(line) + ": " + what);
}

// At most six characters are taken, which keeps the value between -99999 and 999999, so stoi
// cannot overflow, nor can the differences of two such numbers taken later.
int ReadInt(int line, const std::string& text) {
  if (text.empty() || text.size() > 6 || text.find_first_not_of("-0123456789") != std::string::npos)
    Fail(line, "not a number: " + text);
  return std::stoi(text);
}

// A quoted text starting at pos; pos ends after the closing quote.
std::string ReadQuoted(int line, const std::string& text, std::size_t& pos) {
  if (pos >= text.size() || text[pos] != '"')
    Fail(line, "a quoted text is expected");
  // There is no escape character: the next quote ends the text, so a value cannot contain one.
  const std::size_t end = text.find('"', pos + 1);
  if (end == std::string::npos)
    Fail(line, "unterminated quote");
  std::string value = text.substr(pos + 1, end - pos - 1);
  pos = end + 1;
  return value;
}

// Eight digits carry alpha last, which moves the other parts up by eight bits; the casts cut off
// what lies above. FF8000 gives 255, 128, 0 with alpha 255, and FF800040 gives the same colour
// with alpha 64.
void ReadColour(int line, const std::string& hex, LayerDesc& layer) {
  if ((hex.size() != 6 && hex.size() != 8) ||
      hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    Fail(line, "colour must be RRGGBB or RRGGBBAA: " + hex);
  const unsigned long v = std::stoul(hex, nullptr, 16);
  const bool alpha = hex.size() == 8;
  layer.r = static_cast<uint8_t>(v >> (alpha ? 24 : 16));
  layer.g = static_cast<uint8_t>(v >> (alpha ? 16 : 8));
  layer.b = static_cast<uint8_t>(v >> (alpha ? 8 : 0));
  layer.a = alpha ? static_cast<uint8_t>(v) : 255;
  layer.hasColour = true;
}

// Splits at the commas and checks the count before the numbers are used. Equal edges pass, so a
// rect may be empty; "10,20,110,70" is 100 wide and 50 high.
RectDesc ReadRectValue(int line, const std::string& key, const std::string& value) {
  std::vector<int> numbers;
  std::stringstream stream(value);
  std::string item;
  while (std::getline(stream, item, ','))
    numbers.push_back(ReadInt(line, item));
  if (numbers.size() != 4 || numbers[2] < numbers[0] || numbers[3] < numbers[1] ||
      numbers[2] - numbers[0] > 16384 || numbers[3] - numbers[1] > 16384)
    Fail(line,
         key + " is left,top,right,bottom with right >= left and bottom >= top, at most 16384 wide and high");
  return RectDesc{numbers[0], numbers[1], numbers[2], numbers[3]};
}

void ReadRect(int line, const std::string& value, LayerDesc& layer) {
  const RectDesc r = ReadRectValue(line, "rect", value);
  layer.left = r.left;
  layer.top = r.top;
  layer.right = r.right;
  layer.bottom = r.bottom;
  // Set apart from the numbers, since 0,0,0,0 is a rect one may give.
  layer.hasRect = true;
}

// Reads the words from pos to the end of the line: onFlag(word) for a word
// without '=', onKey(key) for key=value, with pos just after the '=' (it
// reads the value and leaves pos past it).
template <class OnFlag, class OnKey>
void ReadOptions(const std::string& text, std::size_t& pos, OnFlag onFlag, OnKey onKey) {
  while (pos < text.size()) {
    if (text[pos] == ' ') {
      ++pos;
      continue;
    }
    const std::size_t equals = text.find('=', pos);
    const std::size_t space = text.find(' ', pos);
    // The next '=' may belong to a later word. In "multi id=5" the blank comes before it, so
    // "multi" is a flag; a word is a key only when no blank lies between it and the '='.
    if (equals == std::string::npos || (space != std::string::npos && space < equals)) {
      onFlag(text.substr(pos, space == std::string::npos ? std::string::npos : space - pos));
      pos = space == std::string::npos ? text.size() : space;
      continue;
    }
    const std::string key = text.substr(pos, equals - pos);
    // The value is left to onKey, because only it knows whether a quoted text, which may hold
    // blanks, or a plain word follows.
    pos = equals + 1;
    onKey(key);
  }
}

// The word at pos, up to the next space; pos moves past it.
std::string ReadWord(const std::string& text, std::size_t& pos) {
  // When no blank is left find gives npos, the largest value there is, so the minimum becomes the
  // end of the text.
  const std::size_t end = std::min(text.find(' ', pos), text.size());
  const std::string word = text.substr(pos, end - pos);
  pos = end;
  return word;
}

// Reads type, quoted name and then the options, which may come in any order. Checks on a single
// value are made as it is read; those that tie two options together wait until the line is done.
LayerDesc ParseLayer(int line, const std::string& text) {
  LayerDesc layer;
  layer.line = line;
  std::size_t pos = text.find(' ');
  layer.type = text.substr(0, pos);
  bool known = false;
  for (const std::string& type : c_Types)
    known = known || type == layer.type;
  if (!known)
    Fail(line, "unknown layer type: " + layer.type);
  if (pos == std::string::npos)
    Fail(line, "a quoted layer name is expected");
  ++pos;
  layer.name = ReadQuoted(line, text, pos);
  if (layer.name.empty())
    Fail(line, "empty layer name");
  // Both callbacks hold pos by reference, the same variable ReadOptions moves along, so a value
  // read in the second one is skipped there too.
  ReadOptions(
      text, pos,
      [&](const std::string& flag) {
        if (flag == "multi")
          layer.multiPosition = true;
        else if (flag == "absent")
          layer.absent = true;
        else if (flag == "click")
          layer.clickSite = true;
        else if (flag == "ghost")
          layer.ghostWorld = true;
        else if (flag == "ghost-only")
          layer.ghostOnly = true;
        else if (flag == "hide-at-day")
          layer.hideAtDay = true;
        else if (flag == "hide-at-night")
          layer.hideAtNight = true;
        else if (flag == "open")
          layer.initiallyOpen = true;
        else
          Fail(line, "unknown flag: " + flag);
      },
      [&](const std::string& key) {
        // The three keys with quoted values return before ReadWord below, which would cut their
        // text at the first blank.
        if (key == "script") {
          layer.scriptName = ReadQuoted(line, text, pos);
          if (layer.scriptName.empty())
            Fail(line, "empty script name");
          return;
        }
        if (key == "goto") {
          layer.gotoLocation = ReadQuoted(line, text, pos);
          if (layer.gotoLocation.empty())
            Fail(line, "empty target location");
          return;
        }
        if (key == "text") {
          const std::string both = ReadQuoted(line, text, pos);
          // Exactly one bar with text on both sides is asked for: "Lamp|Lampe" gives Lamp and
          // Lampe, while "Lamp|" and "a|b|c" are refused.
          const std::size_t bar = both.find('|');
          if (bar == std::string::npos || bar == 0 || bar + 1 == both.size() ||
              both.find('|', bar + 1) != std::string::npos)
            Fail(line, "text is \"<English>|<German>\"");
          layer.hasText = true;
          layer.textEn = both.substr(0, bar);
          layer.textDe = both.substr(bar + 1);
          return;
        }
        const std::string value = ReadWord(text, pos);
        if (key == "textid") {
          if (value.size() != 7 || value.compare(0, 2, "ID") != 0 ||
              value.find_first_not_of("0123456789", 2) != std::string::npos)
            Fail(line, "textid is ID and five digits: " + value);
          layer.textId = value;
        } else if (key == "id")
          layer.extractId = ReadInt(line, value);
        else if (key == "cover") {
          layer.cover = ReadInt(line, value);
          // Zero is refused because a cover of 0 means no cover everywhere else.
          if (layer.cover <= 0)
            Fail(line, "cover is the positive id of a background");
        } else if (key == "rect")
          ReadRect(line, value, layer);
        else if (key == "hole")
          layer.holes.push_back(ReadRectValue(line, "hole", value));
        else if (key == "colour")
          ReadColour(line, value, layer);
        else if (key == "ghost-colour") {
          if (value.size() != 8 || value.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            Fail(line, "ghost-colour is RRGGBBAA: " + value);
          layer.ghostColour = value;
        } else if (key == "shape") {
          if (value.empty() ||
              value.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-") != std::string::npos)
            Fail(line, "shape is rect, ellipse or the name of a shape in the shape table: " + value);
          // Any other word is taken as a name and is not looked up here. The word is kept for rect
          // and ellipse as well.
          layer.shape = value == "rect" ? Shape::Rect : value == "ellipse" ? Shape::Ellipse : Shape::Named;
          layer.shapeName = value;
        } else
          Fail(line, "unknown key: " + key);
      });
  if (layer.hasText && !layer.textId.empty())
    Fail(line, "an object takes text= or textid=, not both");
  if (layer.hasColour && !layer.hasRect)
    Fail(line, "a coloured layer needs a rect");
  if (layer.type == "Mask" && !layer.hasRect)
    Fail(line, "a mask needs a rect");
  // Checked only now because hole= may stand before rect= or colour= on the line. A hole may touch
  // the layer's edges.
  for (const RectDesc& hole : layer.holes) {
    if (!layer.hasColour && layer.type != "Mask")
      Fail(line, "holes belong to a coloured layer or a mask");
    if (hole.left < layer.left || hole.top < layer.top || hole.right > layer.right ||
        hole.bottom > layer.bottom)
      Fail(line, "a hole lies inside the layer's rect");
  }
  return layer;
}

bool IsPassageLayer(const std::string& type) {
  return type == "LocationPassage" || type == "SubLocationPassage";
}

// Expects the type from CollectFolderLayers, where Image has already become SearchObject. Drag,
// Drop and Mask are left out and so make no object.
bool IsObjectLayer(const std::string& type) {
  return type == "Background" || type == "SearchObject" || type == "Inventory" || type == "GhostPortal" ||
         IsPassageLayer(type) || type == "Animation";
}

// Where and when a layer shows, in a form that two layers can be compared by. In day and night
// true means hidden, as they hold the hide flags.
struct Worlds {
  bool normal, ghost, day, night;
  bool operator!=(const Worlds& o) const {
    return normal != o.normal || ghost != o.ghost || day != o.day || night != o.night;
  }
};

// ghost-only counts as ghost as well, so a layer with that flag alone shows in the ghost world and
// not in the normal one.
Worlds WorldsOf(const LayerDesc& layer) {
  return Worlds{!layer.ghostOnly, layer.ghostWorld || layer.ghostOnly, layer.hideAtDay, layer.hideAtNight};
}

// Every layer directly in a folder, depth first, with the type the game gives it.
void CollectFolderLayers(const LayerDesc& folder,
                         std::vector<std::pair<std::string, const LayerDesc*>>& out) {
  // Folders within folders dissolve into the same list. The children of other layers are not
  // visited, which is why RefuseNestedSettings looks at them separately.
  for (const LayerDesc& child : folder.children) {
    if (child.type == "Folder") {
      CollectFolderLayers(child, out);
      continue;
    }
    out.emplace_back(child.type == "Image" ? std::string("SearchObject") : child.type, &child);
  }
}

// Looks below the given layer at every depth, but not at the layer itself, whose settings the
// caller judges.
void RefuseNestedSettings(const LayerDesc& layer) {
  for (const LayerDesc& child : layer.children) {
    if (child.HasObjectSettings() || child.cover)
      Fail(child.line, "settings belong to an object layer directly in a folder");
    RefuseNestedSettings(child);
  }
}

} // namespace

// The first position that has an id speaks for the whole object; 0 means that none has one.
int ObjectDesc::ExtractId() const {
  for (const LayerDesc* layer : positions) {
    if (layer->extractId != 0)
      return layer->extractId;
  }
  return 0;
}

// The first word of a name, which ties positions together: "Key 1" and "Key 2" both give "Key". A
// name of blanks alone gives an empty word.
std::string GroupWord(const std::string& name) {
  const std::size_t first = name.find_first_not_of(" \t");
  if (first == std::string::npos)
    return std::string();
  const std::size_t end = name.find_first_of(" \t", first);
  return name.substr(first, end == std::string::npos ? std::string::npos : end - first);
}

// Works in two passes. The first builds the objects in layer order, joining positions; the second
// checks ids and covers, which it can do only when the list is complete, since a cover may come
// later in the text than the object under it.
std::vector<ObjectDesc> DescribeObjects(const LocationDesc& location) {
  std::vector<std::pair<std::string, const LayerDesc*>> layers;
  CollectFolderLayers(location.root, layers);
  std::vector<ObjectDesc> objects;
  for (const auto& [type, layer] : layers) {
    RefuseNestedSettings(*layer);
    if (!IsObjectLayer(type)) {
      if (layer->HasObjectSettings() || layer->cover)
        Fail(layer->line,
             "only background, search, inventory, passage, portal and animation objects take settings");
      continue;
    }
    if ((!layer->gotoLocation.empty() || layer->initiallyOpen) && !IsPassageLayer(type))
      Fail(layer->line, "only passages take goto= and open");
    ObjectDesc* joined = nullptr;
    // A layer joins an earlier object only if both are marked multi, the types match and the first
    // words of their names are equal. Without the flag, layers of the same name stay separate
    // objects.
    for (ObjectDesc& object : objects) {
      const LayerDesc& master = object.Master();
      if (master.multiPosition && layer->multiPosition && object.type == type &&
          GroupWord(master.name) == GroupWord(layer->name)) {
        joined = &object;
        break;
      }
    }
    if (joined) {
      if (layer->HasObjectSettings())
        Fail(layer->line, "settings go on the first position of \"" + GroupWord(layer->name) + "\"");
      joined->positions.push_back(layer);
    } else {
      objects.push_back(ObjectDesc{type, {layer}});
    }
  }
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const ObjectDesc& object = objects[i];
    const LayerDesc& master = object.Master();
    bool covered = false;
    // Any position may lie under a cover, so all are looked at, not just the master.
    for (const LayerDesc* position : object.positions)
      covered = covered || position->cover != 0;
    if ((master.HasObjectSettings() || covered) && object.ExtractId() == 0)
      Fail(master.line, "an object with settings needs an id");
    // Comparing with the earlier objects alone meets each pair once. Objects without an id all
    // return 0 and are no duplicates.
    for (std::size_t j = 0; j < i; ++j) {
      if (object.ExtractId() != 0 && objects[j].ExtractId() == object.ExtractId())
        Fail(master.line, "id " + std::to_string(object.ExtractId()) + " is used by two objects");
    }
    for (const LayerDesc* position : object.positions) {
      if (!position->cover)
        continue;
      if (object.type == "Background")
        Fail(position->line, "a background lies under no cover");
      const ObjectDesc* cover = nullptr;
      for (const ObjectDesc& other : objects) {
        // The cover is not 0 at this point, so a background without an id cannot match.
        if (other.type == "Background" && other.ExtractId() == position->cover)
          cover = &other;
      }
      if (!cover)
        Fail(position->line, "cover " + std::to_string(position->cover) + " is not a background");
      if (WorldsOf(cover->Master()) != WorldsOf(master))
        Fail(position->line, "the cover must show in the worlds and times of day of its object");
    }
  }
  return objects;
}

namespace {

// ParticleSample "<name>" file="<file>" emitter="<emitter>" at=<x>,<y> [layer="<path>"] [external]
ParticleDesc ParseParticle(int line, const std::string& text) {
  ParticleDesc particle;
  particle.line = line;
  std::size_t pos = text.find(' ');
  if (pos == std::string::npos)
    Fail(line, "a quoted sample name is expected");
  ++pos;
  particle.name = ReadQuoted(line, text, pos);
  // Remembers that at= was given, since 0,0 is a position like any other.
  bool at = false;
  ReadOptions(
      text, pos,
      [&](const std::string& flag) {
        if (flag != "external")
          Fail(line, "unknown flag: " + flag);
        particle.external = true;
      },
      [&](const std::string& key) {
        if (key == "file" || key == "emitter" || key == "layer") {
          (key == "file"      ? particle.file
           : key == "emitter" ? particle.emitter
                              : particle.layer) = ReadQuoted(line, text, pos);
          return;
        }
        if (key != "at")
          Fail(line, "unknown key: " + key);
        const std::string value = ReadWord(text, pos);
        const std::size_t comma = value.find(',');
        if (comma == std::string::npos)
          Fail(line, "at is <x>,<y>");
        particle.x = ReadInt(line, value.substr(0, comma));
        particle.y = ReadInt(line, value.substr(comma + 1));
        at = true;
      });
  if (particle.name.empty() || particle.file.empty() || !at)
    Fail(line, "a particle sample needs a name, file= and at=");
  return particle;
}

} // namespace

// The first line that is neither blank nor a comment must be the location; the lines after it are
// sorted by their first word and placed by their indent.
LocationDesc ParseDescription(const std::string& text) {
  LocationDesc location;
  std::vector<LayerDesc*> stack; // stack[d] is the last layer at depth d
  std::istringstream lines(text);
  std::string raw;
  int line = 0;
  bool haveLocation = false;
  while (std::getline(lines, raw)) {
    ++line;
    // getline leaves the carriage return of a Windows line end, which would otherwise count as
    // part of the last word.
    if (!raw.empty() && raw.back() == '\r')
      raw.pop_back();
    const std::size_t first = raw.find_first_not_of(' ');
    if (first == std::string::npos || raw[first] == '#')
      continue;
    // Comes after the comment test, so a tab is allowed in a comment but not in an entry, even
    // within quotes.
    if (raw.find('\t') != std::string::npos)
      Fail(line, "indent with spaces, not tabs");
    const std::string content = raw.substr(first, raw.find_last_not_of(' ') - first + 1);
    if (!haveLocation) {
      if (first != 0 || content.compare(0, 9, "location ") != 0)
        Fail(line, "the description starts with: location <number> \"<name>\"");
      // The search starts behind the nine characters of "location ". In 'location 12 "Attic"' it
      // finds the blank at 11, and the number is the two characters from 9.
      std::size_t pos = content.find(' ', 9);
      location.number =
          ReadInt(line, content.substr(9, pos == std::string::npos ? std::string::npos : pos - 9));
      if (location.number <= 0)
        Fail(line, "the location number must be positive");
      if (pos == std::string::npos)
        Fail(line, "a quoted location name is expected");
      ++pos;
      location.root.type = "Folder";
      location.root.name = ReadQuoted(line, content, pos);
      stack.push_back(&location.root);
      haveLocation = true;
      continue;
    }
    // An indent of 0 belongs to the location alone, so a second one is refused here. Four spaces
    // make depth 2.
    if (first == 0 || first % 2 != 0)
      Fail(line, "layers are indented by two spaces a level below the location");
    const std::size_t depth = first / 2;
    if (content.compare(0, 12, "Environment ") == 0) {
      if (depth != 1)
        Fail(line, "the environment belongs to the location itself");
      std::size_t pos = 12;
      // A further Environment line replaces the earlier one. Like particle lines, it leaves the
      // stack as it is.
      location.environment = ReadQuoted(line, content, pos);
      if (location.environment.empty() || pos != content.size())
        Fail(line, "Environment \"<sound event>\" is expected");
      continue;
    }
    if (content.compare(0, 15, "ParticleSample ") == 0) {
      if (depth != 1)
        Fail(line, "particle samples belong to the location itself");
      location.particles.push_back(ParseParticle(line, content));
      continue;
    }
    // A layer needs a parent at stack[depth - 1]. After a layer at depth 1 the stack holds two
    // entries, so depth 2 is accepted and depth 3 refused.
    if (depth > stack.size())
      Fail(line, "indented deeper than its parent");
    LayerDesc* parent = stack[depth - 1];
    parent->children.push_back(ParseLayer(line, content));
    // The push_back above may move the siblings in memory and leave their stack entries dangling,
    // so everything from this depth down is dropped before the new layer is entered. The ancestors
    // that remain lie in vectors that were not touched.
    stack.resize(depth);
    stack.push_back(&parent->children.back());
  }
  if (!haveLocation)
    Fail(line, "empty description");
  return location;
}

} // namespace locmake
