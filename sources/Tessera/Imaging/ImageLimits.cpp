/*
 * Provides the shared bounds check for picture sides; zero and exactly 16384 pass, and the error
 * reports both sides.
 */
#include "Imaging/ImageLimits.h"

#include <Tessera/Nucleus/Exception.h>

namespace tsr::impl {

void CheckImageSize(const std::wstring& name, int64_t width, int64_t height) {
  if (width < 0 || height < 0 || width > c_MaxImageSide || height > c_MaxImageSide)
    ExceptionStream() << L"Failed to load image \"" << name << L"\". Reason: Unsupported image size " << width
                      << L"x" << height << L"." << ExceptionEnd;
}

} // namespace tsr::impl
