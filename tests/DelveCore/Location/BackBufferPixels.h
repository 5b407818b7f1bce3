#pragma once
// The RGB pixels of an 800 × 600 back buffer as OpenGL drew them, read in
// window rows from the top.
#include <GL/gl.h>

#include <cstddef>
#include <ostream>
#include <vector>

namespace loctest {

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}
inline const Rgb c_Black{0, 0, 0}, c_White{255, 255, 255}, c_Red{255, 0, 0}, c_Green{0, 255, 0},
    c_Blue{0, 0, 255};

class BackBufferPixels {
public:
  static const int c_Width = 800;
  static const int c_Height = 600;

  // Call before the frame is displayed.
  void Read() {
    m_pixels.assign(static_cast<size_t>(c_Width) * c_Height * 3, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, c_Width, c_Height, GL_RGB, GL_UNSIGNED_BYTE, m_pixels.data());
  }
  Rgb At(int x, int y) const {
    const unsigned char* p = &m_pixels[(static_cast<size_t>(c_Height - 1 - y) * c_Width + x) * 3];
    return Rgb{p[0], p[1], p[2]};
  }
  int Count(const Rgb& colour) const {
    int count = 0;
    for (int y = 0; y < c_Height; ++y) {
      for (int x = 0; x < c_Width; ++x)
        count += At(x, y) == colour;
    }
    return count;
  }

private:
  std::vector<unsigned char> m_pixels;
};

} // namespace loctest
