#pragma once
// A jigsaw's or a tangram's figure: where the target is drawn (from the draw
// log), where in it the designed pieces lie (from the level's configuration)
// and how each piece looks (from the picture its settings name: its shape in
// a figure of shapes, its picture otherwise), and from that every layout a
// player calls solved: pieces of the same look in each other's places,
// groups of places that together look like one piece filled by that piece
// and the other way round, and each turn under which a piece looks the same.
#include <DelveCore/Location/SettingsChildren.h>
#include <DelveCore/MiniGames/Jigsaw/JigsawPuzzleScreen.h>

#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Data/ImageResourceLoader.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Graphics/SpriteDrawLog.h>
#include <Tessera/Imaging/Image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace drawnfig {

using PointF = tsr::PointT<float>;
using RectF = tsr::RectT<float>;

// Looks are sampled every c_Step pixels.
constexpr int c_Step = 2;

// A look: per sample 0 where nothing is drawn, else its colour (1 for a shape).
struct Look {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> cells;
  uint32_t At(int x, int y) const {
    return x < 0 || y < 0 || x >= width || y >= height ? 0 : cells[static_cast<size_t>(y * width + x)];
  }
};

inline Look LookOf(const std::wstring& source, bool shapeOnly) {
  tsr::RefCounterPtr<tsr::Image> image;
  tsr::ResourceLoader::Instance().Image().LoadImage(tsr::ResourceLocator(source), image);
  Look look;
  look.width = image->GetWidth() / c_Step;
  look.height = image->GetHeight() / c_Step;
  for (int y = 0; y < look.height; ++y) {
    for (int x = 0; x < look.width; ++x) {
      const tsr::Color c =
          image->GetPixelColor(tsr::PointT<int>(x * c_Step + c_Step / 2, y * c_Step + c_Step / 2));
      look.cells.push_back(c.a <= 10 ? 0u
                           : shapeOnly
                               ? 1u
                               : 0xff000000u | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | uint32_t{c.b});
    }
  }
  return look;
}

// The look turned as the engine shows a turn (0, 2, 4 or 6 steps of 45
// degrees): two steps turn it a quarter against the clock.
inline Look Turned(const Look& look, int turn) {
  Look out;
  const bool quarter = turn % 4 == 2;
  out.width = quarter ? look.height : look.width;
  out.height = quarter ? look.width : look.height;
  out.cells.assign(look.cells.size(), 0);
  for (int y = 0; y < look.height; ++y) {
    for (int x = 0; x < look.width; ++x) {
      int tx = x, ty = y;
      switch (turn % 8) {
      case 2:
        tx = y, ty = look.width - 1 - x;
        break;
      case 4:
        tx = look.width - 1 - x, ty = look.height - 1 - y;
        break;
      case 6:
        tx = look.height - 1 - y, ty = x;
        break;
      default:
        break;
      }
      out.cells[static_cast<size_t>(ty * out.width + tx)] = look.At(x, y);
    }
  }
  return out;
}

// The same look, but for a few samples along edges and colour steps.
inline bool Same(const Look& a, const Look& b) {
  if (a.width != b.width || a.height != b.height || a.cells.empty())
    return false;
  size_t wrong = 0;
  for (size_t i = 0; i < a.cells.size(); ++i) {
    const uint32_t p = a.cells[i], q = b.cells[i];
    bool same = (p == 0) == (q == 0);
    for (int shift = 0; same && p && shift < 24; shift += 8)
      same = std::abs(static_cast<int>((p >> shift) & 0xff) - static_cast<int>((q >> shift) & 0xff)) < 24;
    wrong += same ? 0 : 1;
  }
  return wrong * 50 <= a.cells.size();
}

// The turns (0, 2, 4, 6) that show look a as look b.
inline std::vector<int> TurnsBetween(const Look& a, const Look& b) {
  std::vector<int> turns;
  for (int turn = 0; turn < 8; turn += 2) {
    if (Same(Turned(a, turn), b))
      turns.push_back(turn);
  }
  return turns;
}

// A designed piece: its name, its place in the world and how it looks there.
struct Part {
  std::wstring name;
  RectF place;
  Look look;
};

// One piece of a layout: a piece that looks like `name` shown at `turn`,
// its turned box's top-left at `box`.
struct Lay {
  std::wstring name;
  int turn = 0;
  PointF box;
};
using Layout = std::vector<Lay>;

inline PointF Middle(const RectF& r) {
  return PointF((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Where a point relative to a box's middle goes when the box is shown at the turn.
inline PointF TurnedOffset(const PointF& v, int turn) {
  switch (turn % 8) {
  case 2:
    return PointF(v.y, -v.x);
  case 4:
    return PointF(-v.x, -v.y);
  case 6:
    return PointF(-v.y, v.x);
  default:
    return v;
  }
}

// The parts of the screen's level: where the target is drawn, each tile's
// place in the designed figure and its look (its picture from the settings'
// "Source", or its shape).
inline std::vector<Part> PartsOf(DelveCore::JigsawPuzzleScreen& screen, const std::wstring& settings,
                                 bool shapeOnly) {
  const DelveCore::JigsawPuzzleEngine& engine = screen.GetJigsawEngine();
  const int level = dynamic_cast<const DelveCore::JigsawState&>(screen.GetGameState()).selectedConfiguration;
  // The target as drawn: the screen's image drawn over the target area's size.
  PointF corner;
  bool found = false;
  const RectF area = engine.GetTargetArea();
  for (const tsr::RefCounterPtr<tsr::TObject>& object : screen.GetObjects().GetObjectVector()) {
    const auto* image = dynamic_cast<const tsr::TImage*>(object.Get());
    tsr::SpriteDrawing drawing;
    if (found || !image || !image->GetSprite() || !tsr::SpriteDrawLog::Find(*image->GetSprite(), drawing))
      continue;
    const RectF drawn = drawing.map.WindowFloatToWorld(drawing.window);
    if (std::abs(drawn.GetWidth() - area.GetWidth()) < 1 &&
        std::abs(drawn.GetHeight() - area.GetHeight()) < 1) {
      corner = PointF(drawn.left, drawn.top);
      found = true;
    }
  }
  std::vector<Part> parts;
  if (!found)
    return parts;
  std::map<std::wstring, std::wstring> sources;
  tsr::RefCounterPtr<tsr::SettingsNode> levels;
  tsr::EasySettings(settings)->GetExistingChild(L"Levels", false, levels);
  int index = 0;
  DelveCore::ForEachChild(*levels, [&](tsr::SettingsNode& node) {
    if (index++ != level)
      return;
    tsr::RefCounterPtr<tsr::SettingsNode> tiles;
    node.GetExistingChild(L"Tiles", false, tiles);
    DelveCore::ForEachChild(*tiles, [&](tsr::SettingsNode& tile) {
      sources[tile.GetName()] = tile.GetExistingString(L"Source");
    });
  });
  for (const auto& entry : engine.GetConfiguration(level).samples) {
    const RectF r = entry.second.image->GetSprite()->GetPlacementRect(false);
    parts.push_back(Part{entry.first,
                         RectF(corner.x + r.left, corner.y + r.top, corner.x + r.right, corner.y + r.bottom),
                         LookOf(sources[entry.first], shapeOnly)});
  }
  return parts;
}

namespace impl {

// A region of the figure: one place, or two that together look like one.
struct Region {
  std::vector<size_t> parts;
  RectF box;
  Look look;
};

inline Region RegionOf(const std::vector<Part>& parts, const std::vector<size_t>& members) {
  Region region;
  region.parts = members;
  region.box = parts[members[0]].place;
  for (size_t m : members) {
    const RectF& r = parts[m].place;
    region.box = RectF(std::min(region.box.left, r.left), std::min(region.box.top, r.top),
                       std::max(region.box.right, r.right), std::max(region.box.bottom, r.bottom));
  }
  region.look.width = static_cast<int>(std::lround(region.box.GetWidth())) / c_Step;
  region.look.height = static_cast<int>(std::lround(region.box.GetHeight())) / c_Step;
  region.look.cells.assign(static_cast<size_t>(region.look.width * region.look.height), 0);
  for (size_t m : members) {
    const Part& part = parts[m];
    const int dx = static_cast<int>(std::lround(part.place.left - region.box.left)) / c_Step;
    const int dy = static_cast<int>(std::lround(part.place.top - region.box.top)) / c_Step;
    for (int y = 0; y < part.look.height; ++y) {
      for (int x = 0; x < part.look.width; ++x) {
        if (part.look.At(x, y) && x + dx < region.look.width && y + dy < region.look.height)
          region.look.cells[static_cast<size_t>((y + dy) * region.look.width + x + dx)] = part.look.At(x, y);
      }
    }
  }
  return region;
}

// Each part of the region moved, turned by the turn, so that the region's
// middle lies at the given point.
inline void MoveContent(const std::vector<Part>& parts, const Region& from, const PointF& to, int turn,
                        const std::map<size_t, std::pair<size_t, int>>& inside, Layout& layout) {
  const PointF centre = Middle(from.box);
  for (size_t m : from.parts) {
    // The piece of place m may have swapped with another of the region.
    const auto swapped = inside.find(m);
    const size_t piece = swapped == inside.end() ? m : swapped->second.first;
    const int own = swapped == inside.end() ? 0 : swapped->second.second;
    const PointF at = Middle(parts[m].place);
    const PointF v = TurnedOffset(PointF(at.x - centre.x, at.y - centre.y), turn);
    const Look shown = Turned(parts[piece].look, (own + turn) % 8);
    layout.push_back(
        Lay{parts[piece].name, (own + turn) % 8,
            PointF(to.x + v.x - shown.width * c_Step / 2.0f, to.y + v.y - shown.height * c_Step / 2.0f)});
  }
}

} // namespace impl

// Every layout (up to `most`) that fills the figure as drawn, the designed
// one first.
inline std::vector<Layout> SolvedLayouts(const std::vector<Part>& parts, size_t most) {
  using impl::Region;
  std::vector<Region> regions;
  std::vector<char> used(parts.size(), 0);
  // Two places that together look like a third place make one region.
  for (size_t i = 0; i < parts.size(); ++i) {
    for (size_t j = i + 1; j < parts.size() && !used[i]; ++j) {
      if (used[j])
        continue;
      const Region pair = impl::RegionOf(parts, {i, j});
      for (size_t k = 0; k < parts.size(); ++k) {
        if (k != i && k != j && !used[k] && !TurnsBetween(pair.look, parts[k].look).empty()) {
          regions.push_back(pair);
          used[i] = used[j] = 1;
          break;
        }
      }
    }
  }
  for (size_t i = 0; i < parts.size(); ++i) {
    if (!used[i])
      regions.push_back(impl::RegionOf(parts, {i}));
  }
  // Each region's content goes to a region of its look; pieces inside a
  // region of two may swap when they look alike.
  std::vector<Layout> layouts;
  std::vector<char> taken(regions.size(), 0);
  std::function<void(size_t, Layout&)> assign = [&](size_t r, Layout& layout) {
    if (layouts.size() >= most)
      return;
    if (r == regions.size()) {
      layouts.push_back(layout);
      return;
    }
    const Region& from = regions[r];
    std::vector<std::map<size_t, std::pair<size_t, int>>> insides{{}};
    if (from.parts.size() == 2) {
      const size_t a = from.parts[0], b = from.parts[1];
      for (int ab : TurnsBetween(parts[a].look, parts[b].look)) {
        for (int ba : TurnsBetween(parts[b].look, parts[a].look))
          insides.push_back({{b, {a, ab}}, {a, {b, ba}}});
      }
    }
    // Its own region first, so that the designed layout comes first.
    std::vector<size_t> order{r};
    for (size_t s = 0; s < regions.size(); ++s) {
      if (s != r)
        order.push_back(s);
    }
    for (size_t s : order) {
      if (taken[s])
        continue;
      for (int turn : TurnsBetween(from.look, regions[s].look)) {
        for (const auto& inside : insides) {
          taken[s] = 1;
          const size_t before = layout.size();
          impl::MoveContent(parts, from, Middle(regions[s].box), turn, inside, layout);
          assign(r + 1, layout);
          layout.resize(before);
          taken[s] = 0;
        }
      }
    }
  };
  Layout layout;
  assign(0, layout);
  return layouts;
}

} // namespace drawnfig
