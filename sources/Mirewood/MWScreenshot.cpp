/*
 * Reads the OpenGL back buffer into RGB rows, top row first, and writes such rows as a binary PPM
 * file.
 */
#include "MWScreenshot.h"

#include <GL/gl.h>

#include <cstdio>

namespace Mirewood {

std::vector<uint8_t> ReadFrame(int width, int height) {
  const std::size_t row = static_cast<std::size_t>(width) * 3;
  std::vector<uint8_t> bottomUp(row * static_cast<std::size_t>(height));
  // OpenGL pads rows to 4 bytes by default: at width 5 a row of 15 bytes would take 16 and the
  // read would overrun the buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
  std::vector<uint8_t> rgb(bottomUp.size());
  // OpenGL delivers the bottom row first; at height 3, row 0 comes from row 2.
  for (int y = 0; y < height; ++y)
    std::copy(bottomUp.begin() + static_cast<long>(row * static_cast<std::size_t>(height - 1 - y)),
              bottomUp.begin() + static_cast<long>(row * static_cast<std::size_t>(height - y)),
              rgb.begin() + static_cast<long>(row * static_cast<std::size_t>(y)));
  return rgb;
}

bool WritePpm(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file)
    return false;
  bool ok = std::fprintf(file, "P6\n%d %d\n255\n", width, height) > 0;
  ok = ok && std::fwrite(rgb.data(), 1, rgb.size(), file) == rgb.size();
  // The file is closed even after a failed write, and buffered data may fail only here.
  return std::fclose(file) == 0 && ok;
}

} // namespace Mirewood
