#pragma once

#include <Tessera/Window/VideoMode.h>

#include <string>

namespace tsr {

// "1280x800" and its aspect ratio "16:10" (the nearest of n:3, n:9 and n:10);
// the empty mode leaves both texts unchanged.
void FormatVideoMode(const VideoMode& mode, std::wstring& resolution, std::wstring& ratio);

} // namespace tsr
