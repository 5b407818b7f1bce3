#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace locmake {

enum class Shape { Rect, Ellipse, Named };

// A rectangle in location coordinates, right and bottom outside.
struct RectDesc {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// One layer of a location description.
struct LayerDesc {
  std::string type;
  std::string name;
  int extractId = 0;
  bool multiPosition = false;
  bool hasRect = false;
  int left = 0, top = 0, right = 0, bottom = 0;
  bool hasColour = false;
  uint8_t r = 0, g = 0, b = 0, a = 255;
  Shape shape = Shape::Rect;
  // The shape table's name for a named shape.
  std::string shapeName;
  // Parts cut out of the picture (transparent) or mask (no hit), inside rect.
  std::vector<RectDesc> holes;
  // Designer settings of the object made from the layer.
  std::string scriptName;
  bool absent = false;
  bool clickSite = false;
  bool ghostWorld = false;
  bool ghostOnly = false;
  // "ghost-effect" with its own tint (RRGGBBAA, AA the alpha) when set.
  std::string ghostColour;
  bool hideAtDay = false;
  bool hideAtNight = false;
  bool hasText = false;
  std::string textEn, textDe;
  // The id of a text another location wrote (a twin's objects share its master's).
  std::string textId;
  int cover = 0; // extract id of the background that covers this position
  // Passage settings: the target location and whether a new game finds it open.
  std::string gotoLocation;
  bool initiallyOpen = false;
  int line = 0;
  std::vector<LayerDesc> children;

  bool HasObjectSettings() const {
    return !scriptName.empty() || absent || clickSite || ghostWorld || ghostOnly || !ghostColour.empty() ||
           hideAtDay || hideAtNight || hasText || !textId.empty() || !gotoLocation.empty() || initiallyOpen;
  }
};

// One object as the game builds it: its positions in document order.
struct ObjectDesc {
  std::string type; // an "Image" in a folder is a "SearchObject"
  std::vector<const LayerDesc*> positions;
  int ExtractId() const;
  const LayerDesc& Master() const { return *positions.front(); }
};

// A particle sample of the location's settings.
struct ParticleDesc {
  std::string name, file, emitter, layer;
  int x = 0, y = 0;
  bool external = false; // started by name only, not with the location
  int line = 0;
};

struct LocationDesc {
  int number = 0;
  LayerDesc root;
  std::vector<ParticleDesc> particles;
  // The sound event the location starts as its environment; none when empty.
  std::string environment;
};

// Parses the text form; throws std::runtime_error naming the line.
LocationDesc ParseDescription(const std::string& text);

// The objects of the location, joined into multi-position objects as the game
// joins them; throws std::runtime_error naming the line for settings the
// game cannot use (settings without an id, on a later position or on a layer
// that is not an object, a cover that is not a background or that shows in
// other worlds or times of day than its object, an id used by two objects).
std::vector<ObjectDesc> DescribeObjects(const LocationDesc& location);

// The group word: the name up to its first blank, without leading blanks.
std::string GroupWord(const std::string& name);

} // namespace locmake
