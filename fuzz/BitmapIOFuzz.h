// Reads arbitrary bytes as a picture through CBitmapIO. Each format's target
// shares this body; the format a run explores comes from its seed corpus.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "BitmapIO.h"

inline int FuzzBitmapIO(const uint8_t* data, size_t size) {
  CBitmapIO::DetermineFormat(data, static_cast<long>(size));
  CBitmapIO image;
  if (!image.Load(data, static_cast<long>(size), 128))
    return 0;
  if (image.m_Width <= 0 || image.m_Height <= 0 || !image.m_pImage)
    std::abort();
  // Small pictures also go through a writer and back.
  if (static_cast<long>(image.m_Width) * image.m_Height <= 64 * 64) {
    unsigned char* saved = nullptr;
    long savedSize = 0;
    if (image.SaveTGA(saved, savedSize)) {
      CBitmapIO again;
      if (!again.Load(saved, savedSize))
        std::abort();
      std::free(saved);
    }
  }
  return 0;
}
