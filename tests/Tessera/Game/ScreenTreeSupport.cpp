/*
 * Reads one back-buffer pixel; OpenGL counts rows from the bottom, so y 0 becomes row 599.
 */
#include "Tessera/Game/ScreenTreeSupport.h"

#include <GL/gl.h>

namespace gametest {

tsr::Color GLContextFixture::Pixel(int x, int y) {
  uint8_t p[4] = {};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(x, 600 - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return tsr::Color(p[0], p[1], p[2], 255);
}

} // namespace gametest
