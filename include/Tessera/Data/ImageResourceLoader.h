#pragma once

#include <Tessera/Data/ResourceLocator.h>
#include <Tessera/Nucleus/RefCounter.h>

namespace tsr {

class DataResourceLoader;
class DebugLogStream;
class Image;

// Decodes image resources. A missing image can be replaced by a visible
// placeholder, its name noted in the "absent-images" log.
class ImageResourceLoader {
public:
  explicit ImageResourceLoader(DataResourceLoader& data) : m_data(data) {}
  ImageResourceLoader(const ImageResourceLoader&) = delete;
  ImageResourceLoader& operator=(const ImageResourceLoader&) = delete;

  // False (image unchanged) when the resource cannot be opened.
  bool LoadImageEx(const ResourceLocator& locator, RefCounterPtr<Image>& image);
  // The placeholder when the resource cannot be opened.
  void LoadImage(const ResourceLocator& locator, RefCounterPtr<Image>& image, bool* missing = nullptr);
  // 100 x 100 Luminance: a frame with both diagonals.
  static void CreatePlaceholderImage(RefCounterPtr<Image>& image);
  static DebugLogStream& LogStream(int kind);

private:
  DataResourceLoader& m_data;
};

} // namespace tsr
