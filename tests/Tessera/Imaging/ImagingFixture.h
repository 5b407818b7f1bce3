#pragma once

#include "Support/TestSupport.h"

#include <Tessera/Imaging/Image.h>
#include <Tessera/Imaging/ImageLoader.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/MemoryInputStream.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace imgtest {

inline void PutLE(std::string& out, uint32_t v, int bytes = 4) {
  for (int i = 0; i < bytes; ++i)
    out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The message of the tsr::Exception f throws, "" when it throws none.
inline std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const tsr::Exception& e) {
    return tsr::CharConv::WToU8(e.GetText());
  }
  return "";
}

// Decodes bytes as a stream of the given name through the image loader.
inline tsr::RefCounterPtr<tsr::Image> Decode(const std::string& bytes, const std::wstring& name) {
  tsr::RefCounterPtr<tsr::MemoryInputStream> stream =
      new tsr::MemoryInputStream(bytes.data(), static_cast<uint32_t>(bytes.size()), name);
  tsr::RefCounterPtr<tsr::Image> image = new tsr::Image();
  tsr::ImageLoader::Instance().LoadImageFromStream(*stream, *image);
  return image;
}

inline std::string Bytes(const tsr::Image& image) {
  const uint8_t* p = image.GetPixels();
  return p ? std::string(reinterpret_cast<const char*>(p), image.GetPixelsBufferSize()) : std::string();
}

// ImageMagick's convert; false when it is missing or fails.
inline bool RunConvert(std::vector<std::string> args) {
  args.insert(args.begin(), "convert");
  return mwtest::RunProgram(args) == 0;
}

inline bool HasConvert() {
  static const bool has = RunConvert({"-version"});
  return has;
}

} // namespace imgtest
