#pragma once

#include <Tessera/Graphics/BitmapChar.h>
#include <Tessera/Imaging/Image.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <string>
#include <vector>

namespace tsr {
namespace impl {

// Reads a font description ("<path>.txt") and its strip image ("_<name>").
class BitmapFontLoader {
public:
  explicit BitmapFontLoader(const std::wstring& path);
  // Parses a description; throws the invalid-file exception naming the path.
  static void ReadChars(const std::wstring& text, const std::wstring& path, std::vector<BitmapChar>& chars);
  [[noreturn]] static void ThrowInvalid(const std::wstring& path, long position);

  std::vector<BitmapChar>& GetChars() { return m_chars; }
  Image& GetImage() { return *m_image; }

private:
  std::wstring m_path;
  std::vector<BitmapChar> m_chars;
  RefCounterPtr<Image> m_image;
};

} // namespace impl
} // namespace tsr
