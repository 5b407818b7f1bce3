#pragma once

#include <Tessera/Nucleus/FrameworkSingleton.h>

#include <map>
#include <string>
#include <utility>

namespace tsr::impl {

// The catalogue of packed pictures, "gfx_packed/quads", read once: for each
// unpacked source path, its atlas base and its rectangle text.
class TAtlasLoader : public FrameworkSingleton {
public:
  static TAtlasLoader& Instance();
  TAtlasLoader();
  ~TAtlasLoader() override;
  TAtlasLoader(const TAtlasLoader&) = delete;
  TAtlasLoader& operator=(const TAtlasLoader&) = delete;

  // The platform-specific form of the source first, then the one without
  // "{os}"; the match is exact, letter case included.
  bool GetPackedData(const std::wstring& source, std::wstring* atlasPath, std::wstring* rects) const;

private:
  std::map<std::wstring, std::pair<std::wstring, std::wstring>> m_images;
};

} // namespace tsr::impl
