/*
 * Loads images by resource locator through the data loader and the image decoder. LoadImageEx
 * returns false for a resource that is not found, while LoadImage covers that case with a
 * placeholder and a log entry. An exception from opening or decoding passes through both, so a
 * damaged image gets no placeholder.
 */
#include <Tessera/Data/DataResourceLoader.h>
#include <Tessera/Data/ImageResourceLoader.h>
#include <Tessera/Imaging/Image.h>
#include <Tessera/Imaging/ImageLoader.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Stream.h>

namespace tsr {

DebugLogStream& ImageResourceLoader::LogStream(int kind) {
  return DebugLog::Instance().GetStream("absent-images", kind);
}

void ImageResourceLoader::CreatePlaceholderImage(RefCounterPtr<Image>& image) {
  constexpr int c_Size = 100;
  RefCounterPtr<Image> placeholder = new Image(c_Size, c_Size, e_PixelType_Luminance);
  for (int r = 0; r < c_Size; ++r) {
    for (int c = 0; c < c_Size; ++c) {
      // Lights the border and both diagonals. The rising diagonal holds where c + r is 100, so it
      // runs from column 1 in row 99 to column 99 in row 1.
      const bool line = r == 0 || r == c_Size - 1 || c == 0 || c == c_Size - 1 || c == r || c + r == c_Size;
      *placeholder->GetPixels(PointT<int>(c, r)) = line ? 255 : 0;
    }
  }
  image = placeholder;
}

bool ImageResourceLoader::LoadImageEx(const ResourceLocator& locator, RefCounterPtr<Image>& image) {
  RefCounterPtr<InputStream> stream;
  if (!m_data.OpenDataStream(locator, stream))
    return false;
  // Decoded aside, so that a failed decode leaves the caller's image alone.
  RefCounterPtr<Image> decoded = new Image();
  ImageLoader::Instance().LoadImageFromStream(*stream, *decoded);
  image = decoded;
  return true;
}

void ImageResourceLoader::LoadImage(const ResourceLocator& locator, RefCounterPtr<Image>& image,
                                    bool* missing) {
  if (LoadImageEx(locator, image)) {
    if (missing)
      *missing = false;
    return;
  }
  CreatePlaceholderImage(image);
  // The log gets the name with the language filled in and in its platform-specific form, not the
  // locator as the caller wrote it.
  const ResourceLocator named = locator.Localize(m_data.GetLanguageId()).PlatformSpecific(PlatformId());
  LogStream(e_LogRecord_Error) << named.GetString();
  if (missing)
    *missing = true;
}

} // namespace tsr
