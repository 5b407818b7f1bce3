#pragma once
// Whether the pictures of the jigsaw, the tangram and the strip show what
// their settings answer: a jigsaw piece's picture is the target picture at
// its place, the tangram's pieces at their places fill its frame's outline,
// and a strip element's drawn tabs and gaps are those its bond list names.
// A person lays the pieces from the pictures; the settings only judge.
#include "Support/DrawnPictures.h"

#include <Tessera/Config/XmlNode.h>
#include <Tessera/Data/ImageResourceLoader.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Imaging/Image.h>
#include <Tessera/Nucleus/CharConv.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace puzzlepictures {

using mwtest::Opaque;
using tsr::RefCounterPtr;

inline RefCounterPtr<tsr::Image> Picture(const std::wstring& source) {
  RefCounterPtr<tsr::Image> image;
  bool missing = false;
  if (!source.empty())
    tsr::ResourceLoader::Instance().Image().LoadImage(tsr::ResourceLocator(source), image, &missing);
  return missing ? nullptr : image;
}

inline std::string Narrow(const std::wstring& text) {
  return tsr::CharConv::WToU8(text);
}

// "x,y" or "x, y".
inline bool ParsePair(const std::wstring& text, int& x, int& y) {
  return std::swscanf(text.c_str(), L"%d ,%d", &x, &y) == 2;
}

inline void ForEachChild(const tsr::XmlNode& node, const std::function<void(tsr::XmlNode&)>& visit) {
  for (RefCounterPtr<tsr::XmlNode> child = node.GetFirstChild(); child; child = child->GetNextSibling())
    visit(*child);
}

// How alike the piece's picture (where it and its mask are opaque, but for a
// margin along its edges, where the target draws its grid) is to the target
// picture at the place: the correlation of their colours, 1 for the same
// picture however faded, about 0 for unrelated ones; -2 off the target.
inline double Likeness(const tsr::Image& piece, const tsr::Image* mask, const tsr::Image& target, int left,
                       int top) {
  const int margin = 5;
  if (left < 0 || top < 0 || left + piece.GetWidth() > target.GetWidth() ||
      top + piece.GetHeight() > target.GetHeight())
    return -2.0;
  std::vector<double> p, t;
  for (int y = margin; y < piece.GetHeight() - margin; ++y) {
    for (int x = margin; x < piece.GetWidth() - margin; ++x) {
      if (!Opaque(piece, x, y) || (mask && !Opaque(*mask, x, y)))
        continue;
      const tsr::Color a = piece.GetPixelColor(tsr::PointT<int>(x, y));
      const tsr::Color b = target.GetPixelColor(tsr::PointT<int>(left + x, top + y));
      p.insert(p.end(), {double(a.r), double(a.g), double(a.b)});
      t.insert(t.end(), {double(b.r), double(b.g), double(b.b)});
    }
  }
  if (p.empty())
    return -2.0;
  // Centred per channel.
  double mean[2][3] = {};
  for (size_t i = 0; i < p.size(); ++i) {
    mean[0][i % 3] += p[i] * 3 / static_cast<double>(p.size());
    mean[1][i % 3] += t[i] * 3 / static_cast<double>(p.size());
  }
  double pt = 0, pp = 0, tt = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const double dp = p[i] - mean[0][i % 3], dt = t[i] - mean[1][i % 3];
    pt += dp * dt;
    pp += dp * dp;
    tt += dt * dt;
  }
  return pp > 0 && tt > 0 ? pt / std::sqrt(pp * tt) : 0.0;
}

// Calls `visit` with each level of a puzzle's settings (the parent of its
// "Levels") and the target picture; findings of what is missing.
inline std::vector<std::string> ForEachLevel(
    const tsr::XmlNode& puzzle, const std::wstring& targetSource,
    const std::function<void(tsr::XmlNode& level, const tsr::Image& target, std::vector<std::string>&)>&
        visit) {
  const RefCounterPtr<tsr::Image> target = Picture(targetSource);
  if (!target)
    return {"no target picture " + Narrow(targetSource)};
  RefCounterPtr<tsr::XmlNode> levels;
  if (!puzzle.GetChild(L"Levels", levels))
    return {"no levels"};
  std::vector<std::string> findings;
  ForEachChild(*levels, [&](tsr::XmlNode& level) { visit(level, *target, findings); });
  return findings;
}

// The findings of a picture jigsaw's settings (its "Levels" node's parent)
// against the target picture: each piece's picture must be the target's
// picture at the piece's place, and fit there better than at any other piece's.
inline std::vector<std::string> JigsawFindings(const tsr::XmlNode& puzzle, const std::wstring& targetSource) {
  return ForEachLevel(
      puzzle, targetSource,
      [](tsr::XmlNode& level, const tsr::Image& target, std::vector<std::string>& findings) {
        struct Piece {
          std::wstring name;
          RefCounterPtr<tsr::Image> picture;
          RefCounterPtr<tsr::Image> mask;
          int x = 0, y = 0;
        };
        std::vector<Piece> pieces;
        RefCounterPtr<tsr::XmlNode> tiles;
        if (level.GetChild(L"Tiles", tiles)) {
          ForEachChild(*tiles, [&](tsr::XmlNode& tile) {
            Piece piece{tile.GetName(), Picture(tile.GetString(L"Source", L"")),
                        Picture(tile.GetString(L"Mask", L""))};
            if (!piece.picture || !ParsePair(tile.GetString(L"Position", L""), piece.x, piece.y))
              findings.push_back(Narrow(level.GetName() + L"/" + piece.name) + ": no picture or place");
            else
              pieces.push_back(piece);
          });
        }
        for (const Piece& piece : pieces) {
          const double own = Likeness(*piece.picture, piece.mask.Get(), target, piece.x, piece.y);
          const std::string where = Narrow(level.GetName() + L"/" + piece.name) + " at " +
                                    std::to_string(piece.x) + "," + std::to_string(piece.y);
          if (own < 0.9) {
            std::ostringstream line;
            line << where << ": its picture is not the target's there (likeness " << own << ")";
            findings.push_back(line.str());
          }
          // The other piece's place where it fits best, when as well as at its own.
          const Piece* best = nullptr;
          double most = own;
          for (const Piece& other : pieces) {
            const double there = Likeness(*piece.picture, piece.mask.Get(), target, other.x, other.y);
            if (&other != &piece && there >= most) {
              best = &other;
              most = there;
            }
          }
          if (best) {
            std::ostringstream line;
            line << where << ": its picture is the target's at " << Narrow(best->name) << "'s place "
                 << best->x << "," << best->y << " (likeness " << most << " against " << own << ")";
            findings.push_back(line.str());
          }
        }
      });
}

// The findings of a tangram's settings against its frame's picture: the
// pieces at their places cover the frame's outline once each, and nothing
// outside it (a few edge pixels of soft edges aside).
inline std::vector<std::string> TangramFindings(const tsr::XmlNode& puzzle,
                                                const std::wstring& targetSource) {
  return ForEachLevel(
      puzzle, targetSource,
      [](tsr::XmlNode& level, const tsr::Image& target, std::vector<std::string>& findings) {
        const int width = target.GetWidth(), height = target.GetHeight();
        // Per target pixel the summed cover of the pieces, 1 for one opaque piece.
        std::vector<double> cover(static_cast<size_t>(width * height), 0.0);
        double outside = 0;
        RefCounterPtr<tsr::XmlNode> tiles;
        if (level.GetChild(L"Tiles", tiles)) {
          ForEachChild(*tiles, [&](tsr::XmlNode& tile) {
            const RefCounterPtr<tsr::Image> picture = Picture(tile.GetString(L"Source", L""));
            int left = 0, top = 0;
            if (!picture || !ParsePair(tile.GetString(L"Position", L""), left, top)) {
              findings.push_back(Narrow(level.GetName() + L"/" + tile.GetName()) + ": no picture or place");
              return;
            }
            for (int y = 0; y < picture->GetHeight(); ++y) {
              for (int x = 0; x < picture->GetWidth(); ++x) {
                const double a = picture->GetPixelColor(tsr::PointT<int>(x, y)).a / 255.0;
                if (left + x < 0 || top + y < 0 || left + x >= width || top + y >= height)
                  outside += a;
                else
                  cover[static_cast<size_t>((top + y) * width + left + x)] += a;
              }
            }
          });
        }
        double uncovered = 0, twice = 0, area = 0;
        for (int y = 0; y < height; ++y) {
          for (int x = 0; x < width; ++x) {
            // The outline: wherever the frame draws, however faint.
            const double wanted = Opaque(target, x, y) ? 1.0 : 0.0;
            const double c = cover[static_cast<size_t>(y * width + x)];
            area += wanted;
            uncovered += std::max(0.0, wanted - c);
            twice += std::max(0.0, c - std::max(wanted, 1.0)) + std::max(0.0, std::min(c, 1.0) - wanted);
          }
        }
        // Soft diagonal edges leave at most a pixel's width of half cover along them.
        const double allowed = 0.02 * area;
        const auto finding = [&](const char* what, double pixels) {
          std::ostringstream line;
          line << Narrow(level.GetName()) << ": " << std::lround(pixels) << " pixels " << what;
          findings.push_back(line.str());
        };
        if (uncovered > allowed)
          finding("of the frame's outline are not covered by a piece at its place", uncovered);
        if (twice + outside > allowed)
          finding("are covered twice or outside the frame's outline", twice + outside);
      });
}

// An edge of a strip element as its picture draws it.
enum e_Edge { e_Edge_Inner, e_Edge_Straight, e_Edge_Round, e_Edge_Square };

inline const char* EdgeName(e_Edge edge) {
  switch (edge) {
  case e_Edge_Straight:
    return "straight edge";
  case e_Edge_Round:
    return "round";
  case e_Edge_Square:
    return "square";
  default:
    return "inner side";
  }
}

// A strip element as drawn: the row it closes (0 top, 1 bottom, -1 none) and its edges.
struct DrawnElement {
  int row = -1;
  e_Edge left = e_Edge_Inner;
  e_Edge right = e_Edge_Inner;
};

// A tab's or a gap's shape from its widths along its rows: a square one is
// as wide on every row, a round one is not.
inline e_Edge ShapeOf(const std::vector<int>& widths) {
  std::vector<int> shown;
  for (int w : widths) {
    if (w > 0)
      shown.push_back(w);
  }
  if (shown.empty())
    return e_Edge_Inner;
  const auto range = std::minmax_element(shown.begin(), shown.end());
  return *range.second - *range.first <= 1 ? e_Edge_Square : e_Edge_Round;
}

// Reads an element off its picture (`size` the element's size without tabs):
// a border line is dark, a gap is see-through from the left edge, a tab
// juts out to the right.
inline DrawnElement ReadElement(const tsr::Image& picture, int size) {
  const auto dark = [&](int x, int y) {
    const tsr::Color c = picture.GetPixelColor(tsr::PointT<int>(x, y));
    return c.a > 10 && c.r + c.g + c.b < 3 * 60;
  };
  DrawnElement element;
  const int middle = size / 2;
  if (dark(middle, 0) && !dark(middle, size - 1))
    element.row = 0;
  else if (dark(middle, size - 1) && !dark(middle, 0))
    element.row = 1;
  std::vector<int> gap, tab;
  for (int y = 0; y < size; ++y) {
    int g = 0;
    while (g < size && !Opaque(picture, g, y))
      ++g;
    gap.push_back(g);
    int t = 0;
    while (size + t < picture.GetWidth() && Opaque(picture, size + t, y))
      ++t;
    tab.push_back(t);
  }
  element.left = ShapeOf(gap);
  if (element.left == e_Edge_Inner && dark(1, middle))
    element.left = e_Edge_Straight;
  element.right = ShapeOf(tab);
  if (element.right == e_Edge_Inner && dark(size - 2, middle))
    element.right = e_Edge_Straight;
  return element;
}

// The findings of the strip's settings against its elements' pictures: an
// element's bond list names exactly the elements of its row whose drawn left
// edge fits its drawn right edge (a tab the gap of its shape, a straight
// edge a straight one; elements side by side in a piece join inner sides),
// and an element is flat when it has a straight edge.
inline std::vector<std::string> StripFindings(const tsr::XmlNode& puzzle) {
  std::vector<std::string> findings;
  int size = 0, unused = 0;
  RefCounterPtr<tsr::XmlNode> samples;
  if (!ParsePair(puzzle.GetString(L"ElementSize", L""), size, unused) ||
      !puzzle.GetChild(L"TileSamples", samples))
    return {"no element size or samples"};
  std::map<std::wstring, DrawnElement> drawn;
  std::map<std::wstring, std::set<std::wstring>> bonds;
  std::map<std::wstring, bool> flat;
  ForEachChild(*samples, [&](tsr::XmlNode& sample) {
    const RefCounterPtr<tsr::Image> picture = Picture(sample.GetString(L"Source", L""));
    if (!picture) {
      findings.push_back(Narrow(sample.GetName()) + ": no picture");
      return;
    }
    drawn[sample.GetName()] = ReadElement(*picture, size);
    std::wstringstream list(sample.GetString(L"CompatibleTiles", L""));
    for (std::wstring name; std::getline(list, name, L',');) {
      name.erase(0, name.find_first_not_of(L' '));
      name.erase(name.find_last_not_of(L' ') + 1);
      if (!name.empty())
        bonds[sample.GetName()].insert(name);
    }
    flat[sample.GetName()] = sample.GetString(L"Flat", L"false") == L"true";
  });
  for (const auto& a : drawn) {
    const std::string name = Narrow(a.first);
    const bool straight = a.second.left == e_Edge_Straight || a.second.right == e_Edge_Straight;
    if (flat[a.first] != straight)
      findings.push_back(
          name + (straight ? " has a straight edge but is not flat" : " is flat but has no straight edge"));
    for (const std::wstring& listed : bonds[a.first]) {
      const auto b = drawn.find(listed);
      if (b == drawn.end())
        findings.push_back(name + " names " + Narrow(listed) + ", which is not drawn");
      else if (b->second.row != a.second.row || b->second.left != a.second.right)
        findings.push_back(name + " names " + Narrow(listed) + ", but its " + EdgeName(a.second.right) +
                           (a.second.right == e_Edge_Round || a.second.right == e_Edge_Square ? " tab" : "") +
                           " does not fit the " + EdgeName(b->second.left) +
                           (b->second.left == e_Edge_Round || b->second.left == e_Edge_Square ? " gap" : "") +
                           (b->second.row != a.second.row ? " of another row" : ""));
    }
    // An outer right edge bonds with every element it fits.
    if (a.second.right == e_Edge_Inner)
      continue;
    for (const auto& b : drawn) {
      if (b.second.row == a.second.row && b.second.left == a.second.right && !bonds[a.first].count(b.first))
        findings.push_back(name + " does not name " + Narrow(b.first) + ", whose " + EdgeName(b.second.left) +
                           " its " + EdgeName(a.second.right) + " fits");
    }
  }
  return findings;
}

} // namespace puzzlepictures
