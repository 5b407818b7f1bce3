#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace locmake {

enum class Shape { Rect, Ellipse };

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
  std::string label;
  std::vector<LayerDesc> children;
};

struct LocationDesc {
  int number = 0;
  LayerDesc root;
};

// Parses the text form; throws std::runtime_error naming the line.
LocationDesc ParseDescription(const std::string& text);

} // namespace locmake
