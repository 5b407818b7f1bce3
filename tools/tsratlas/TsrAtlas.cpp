// tsratlas: packs PNG pictures into atlas images "<base>000.png", "<base>001.png", ...
// and writes the catalogue "gfx_packed/quads.xml" with each picture's rectangles.
//
//   tsratlas <input folder> <output folder> <atlas size> <base> <picture>...
//
// Each picture is a path relative to the input folder ("gfx/orb.png"); it is
// listed in the catalogue under that path. Atlases and catalogue go to
// "<output folder>/gfx_packed". Pictures are placed on shelves, tallest first,
// one pixel apart. Atlases and catalogue are put in place as one set, the
// catalogue last.
#include "TsrAtlas.h"

#include "../common/InputFile.h"
#include "../common/OutputFile.h"
#include "../common/Usage.h"
#include "../common/XmlEscape.h"

#include <Tessera/Graphics/PackedImageRects.h>
#include <Tessera/Nucleus/CharConv.h>

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Free pixels right of each picture and below each shelf. None is required at the atlas's edge, so
// a picture as wide as the atlas still fits.
const int c_Gap = 1;

// The pixels are rows of 4 bytes each without padding. ReadPicture fills everything but atlas, x
// and y, which stay zero until Pack sets them.
struct Picture {
  std::string source;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  unsigned atlas = 0;
  int x = 0;
  int y = 0;
};

Picture ReadPicture(const std::string& folder, const std::string& source) {
  const std::string path = folder + "/" + source;
  std::string bytes, error;
  if (!tools::ReadInput(path, bytes, error, "the PNG picture"))
    throw std::runtime_error(error);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
    throw std::runtime_error("cannot read the PNG picture " + path + ": " + image.message);
  // Set between the two read calls, this makes libpng convert any kind of PNG to 8-bit RGBA.
  // PNG_IMAGE_SIZE depends on it, so it must come before the resize.
  image.format = PNG_FORMAT_RGBA;
  Picture picture;
  picture.source = source;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) {
    const std::string message = image.message;
    png_image_free(&image);
    throw std::runtime_error("cannot read the PNG picture " + path + ": " + message);
  }
  return picture;
}

// Shelf packing: pictures sorted by height fill rows left to right; a full
// atlas opens the next one.
unsigned Pack(std::vector<Picture*>& pictures, int size) {
  // Only the pointers are sorted, so the caller's pictures keep their order. The stable sort
  // leaves pictures of equal height in command-line order, which makes the layout repeatable.
  std::stable_sort(pictures.begin(), pictures.end(),
                   [](const Picture* a, const Picture* b) { return a->height > b->height; });
  unsigned atlas = 0;
  int x = 0, y = 0, shelf = 0;
  for (Picture* p : pictures) {
    // With size 64, a 40 x 30 picture goes to (0,0) and x becomes 41. A 30 x 20 one would end at
    // 71, so it opens a shelf at y = 31, and a 30 x 10 one follows it at (31,31). The test for x >
    // 0 keeps the first picture of a shelf from opening another.
    if (x > 0 && x + p->width > size) {
      x = 0;
      y += shelf + c_Gap;
      shelf = 0;
    }
    // Only the first picture of a shelf can get here, as later ones are no taller. It fits the new
    // atlas because Atlases has refused pictures larger than the size.
    if (y + p->height > size) {
      ++atlas;
      x = y = shelf = 0;
    }
    p->atlas = atlas;
    p->x = x;
    p->y = y;
    x += p->width + c_Gap;
    shelf = std::max(shelf, p->height);
  }
  // The variable holds the last index used, so the count is one more.
  return pictures.empty() ? 0 : atlas + 1;
}

// Returns the finished PNG in memory; the path serves only the error message.
std::string AtlasBytes(const std::string& path, int size, const std::vector<Picture>& pictures,
                       unsigned atlas) {
  // Zero bytes make the gaps and the unused area transparent.
  std::vector<uint8_t> rgba(static_cast<std::size_t>(size) * size * 4, 0);
  for (const Picture& p : pictures) {
    if (p.atlas != atlas)
      continue;
    // Copied row by row because picture and atlas have different row lengths. In an atlas of size
    // 64, a picture at (31,31) starts at byte (31 * 64 + 31) * 4 = 8060.
    for (int row = 0; row < p.height; ++row)
      std::copy_n(p.rgba.data() + static_cast<std::size_t>(row) * p.width * 4, p.width * 4,
                  rgba.data() + (static_cast<std::size_t>(p.y + row) * size + p.x) * 4);
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size);
  image.height = static_cast<png_uint_32>(size);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t length = 0;
  std::vector<uint8_t> bytes;
  // This call only measures the PNG; the next one writes it into a buffer of that size. If
  // measuring fails the buffer stays empty, and the test below reports it.
  if (png_image_write_get_memory_size(image, length, 0, rgba.data(), 0, nullptr))
    bytes.resize(length);
  if (bytes.empty() || !png_image_write_to_memory(&image, bytes.data(), &length, 0, rgba.data(), 0, nullptr))
    throw std::runtime_error("cannot make the picture " + path + ": " + image.message);
  return std::string(reinterpret_cast<const char*>(bytes.data()), length);
}

using tools::XmlEscape;

// Lists the pictures in command-line order, not in the order of packing. Each gets one rectangle
// covering all of it, with right and bottom exclusive: 30 x 20 at (0,31) spans 0,31 to 30,51.
std::string Catalogue(const std::vector<Picture>& pictures, const std::string& base) {
  std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<quads>\n";
  for (const Picture& p : pictures) {
    tsr::PackedImageRects rects(p.width, p.height);
    rects.AddRect(p.atlas,
                  tsr::PackedImageRect(0, 0, tsr::RectT<int>(p.x, p.y, p.x + p.width, p.y + p.height), true));
    out += "  <Image><Source>" + XmlEscape(p.source) + "</Source><Atlas>" + XmlEscape(base) +
           "</Atlas><PackedRects>" + tsr::CharConv::WToA(rects.GetRectsString()) + "</PackedRects></Image>\n";
  }
  return out + "</quads>\n";
}

// The end pointer must reach the terminator, so "512px" is refused. A number too large for long is
// clamped by strtol and then fails the range test.
int ParseSize(const std::string& text) {
  char* end = nullptr;
  const long size = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || size < 1 || size > 16384)
    throw std::runtime_error("the atlas size must be a number from 1 to 16384: " + text);
  return static_cast<int>(size);
}

const char* const c_Usage =
    "usage: tsratlas <input folder> <output folder> <atlas size> <base> <picture>...\n";

// Usage problems return a status, while the other failures throw and are reported by Run.
int Atlases(int argc, char** argv) {
  if (tools::AsksForHelp(argc, argv))
    return tools::Usage(c_Usage, true);
  if (argc < 6)
    return tools::Usage(c_Usage);
  const std::string input = argv[1];
  const std::string inputProblem = tools::CannotUseFolder(input);
  if (!inputProblem.empty())
    throw std::runtime_error(inputProblem);
  const std::string output = std::string(argv[2]) + "/gfx_packed";
  const int size = ParseSize(argv[3]);
  const std::string base = argv[4];
  // The base becomes part of the file names, so a separator would move the atlases out of the
  // output folder.
  if (base.empty() || base.find_first_of("/\\") != std::string::npos)
    throw std::runtime_error("the atlas base name must be a plain name: " + base);

  // What a killed run left is finished before anything is read.
  const std::string cataloguePath = output + "/quads.xml";
  if (const std::string error = tools::OutputSet::Finish(cataloguePath); !error.empty())
    throw std::runtime_error(error);
  std::vector<Picture> pictures;
  for (int i = 5; i < argc; ++i) {
    pictures.push_back(ReadPicture(input, argv[i]));
    const Picture& p = pictures.back();
    // Pack relies on this: it places a picture on an empty atlas without checking again.
    if (p.width > size || p.height > size)
      throw std::runtime_error("the picture " + p.source + " (" + std::to_string(p.width) + " x " +
                               std::to_string(p.height) + ") is larger than the atlas size " +
                               std::to_string(size));
  }
  // The pointers are taken only once the vector is complete, since a later push_back could move
  // the pictures.
  std::vector<Picture*> order;
  for (Picture& p : pictures)
    order.push_back(&p);
  const unsigned atlases = Pack(order, size);
  // The constant is the highest index, so one more atlas than its value is allowed.
  if (atlases > tsr::PackedImageRects::c_MaxAtlasIndex + 1)
    throw std::runtime_error("too many atlases");

  std::filesystem::create_directories(output);
  tools::OutputSet outputs;
  for (unsigned a = 0; a < atlases; ++a) {
    char digits[16];
    // At least three digits: 7 gives "007" and 1000 gives "1000".
    std::snprintf(digits, sizeof digits, "%03u", a);
    const std::string path = output + "/" + base + digits + ".png";
    outputs.Add(path, AtlasBytes(path, size, pictures, a));
  }
  outputs.Add(cataloguePath, Catalogue(pictures, base));
  if (const std::string error = outputs.Write(); !error.empty())
    throw std::runtime_error(error);
  return 0;
}

} // namespace

// Turns exceptions into a message and status 1, so that callers such as the tests get a status
// instead.
int tsratlas::Run(int argc, char** argv) {
  try {
    return Atlases(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "tsratlas: " << e.what() << "\n";
    return 1;
  }
}
