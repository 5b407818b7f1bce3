/*
 * Answers whether a point hits the visible shape of a layer. The shape comes either from one mask
 * image, loaded in the constructor, or from opaque masks that AddImage collects sprite by sprite.
 * m_rects and m_masks run in parallel: a rectangle gives the place of the mask with the same
 * index, in pixels from the origin. Hit tests move the point to that origin, check the total
 * bounds, then ask the masks whose rectangles are touched.
 */
#include <DelveCore/Location/LocImageMask.h>
#include <DelveCore/Location/LocLayer.h>
#include <DelveCore/Location/LocResourceName.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Data/ImageResourceLoader.h>
#include <Tessera/Data/PlatformWildcard.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Imaging/Image.h>
#include <Tessera/Imaging/ImageMaskByImage.h>
#include <Tessera/Nucleus/Exception.h>

#include <algorithm>
#include <cmath>

namespace DelveCore {

namespace {

const int c_MaxTouchArea = 1025;

// Pixel numbers from level coordinates stay far inside the int range.
int ToPixel(float v) {
  // Converting a float outside the int range is undefined, hence the clamp to 2^30 on both sides;
  // NaN would pass through unordered comparisons, so it becomes 0 first.
  const float limit = 1 << 30;
  return std::isnan(v) ? 0 : static_cast<int>(std::max(-limit, std::min(limit, v)));
}

int Round(float v) {
  return ToPixel(std::floor(v + 0.5f));
}

// Floor, so that a point left of or above the mask stays outside it.
int Cell(float v) {
  // Truncation would turn -0.3 into 0, a pixel inside the mask; floor gives -1.
  return ToPixel(std::floor(v));
}

} // namespace

LocImageMask::LocImageMask(const LocLayer& layer, const LocLayer* extraMask) {
  const int touchArea = tsr::EasySettings(L"project/GameParameters")
                            ->Get<int>(L"TouchArea_" + tsr::PlatformIdString(tsr::PlatformId()), 1);
  // Bounded, so that one hit test reads at most about a million pixels.
  m_touchArea = std::max(1, std::min(touchArea, c_MaxTouchArea));
  // The layer's own mask comes first, then the extra mask, then the auto mask; with none of them
  // the shape is left to AddImage.
  tsr::RefCounterPtr<LocLayer> maskLayer = layer.GetMask();
  if (!maskLayer)
    maskLayer = const_cast<LocLayer*>(extraMask);
  // With a mask layer, origin and size are that layer's; otherwise they cover the layer with its
  // subtree.
  const tsr::RectT<float> rect = maskLayer ? maskLayer->GetPosition() : layer.GetRecursivePosition();
  m_originX = rect.left;
  m_originY = rect.top;
  m_width = ToPixel(rect.right - rect.left);
  m_height = ToPixel(rect.bottom - rect.top);
  if (maskLayer) {
    LoadMask(*maskLayer, maskLayer->GetImageSource());
    m_loadedFromImage = true;
  } else if (!layer.GetAutoMask().empty()) {
    LoadMask(layer, layer.GetAutoMask());
    m_loadedFromImage = true;
  }
}

void LocImageMask::AddImage(const LocLayer& layer, tsr::ImageMask& mask) {
  if (m_loadedFromImage)
    return;
  const tsr::RectT<float>& r = layer.GetPosition();
  // Each edge is rounded by itself instead of rounding a width, so two pictures that share an edge
  // also share the rounded pixel and leave no gap.
  m_rects.emplace_back(Round(r.left - m_originX), Round(r.top - m_originY), Round(r.right - m_originX),
                       Round(r.bottom - m_originY));
  m_masks.push_back(&mask);
}

void LocImageMask::LoadMask(const LocLayer& layer, const std::wstring& source) {
  try {
    const tsr::ResourceLocator locator = LayerResource(layer, source);
    WarnIfMissing(layer, locator);
    tsr::RefCounterPtr<tsr::Image> image;
    tsr::ResourceLoader::Instance().Image().LoadImage(locator, image);
    // The rectangle takes the image's pixel size, while the total bounds keep the layer's size; a
    // hit must lie within both.
    m_rects.emplace_back(0, 0, image->GetWidth(), image->GetHeight());
    m_masks.push_back(new tsr::ImageMaskByImage(*image));
  } catch (const tsr::Exception& e) {
    // Throws again with the layer's name added, so a constructor that returns has its mask image.
    tsr::ExceptionStream() << L"Mask cannot be created. Layer '" << layer.GetName(true) << L"'. "
                           << L"Exception: " << e.GetText() << tsr::ExceptionEnd;
  }
}

bool LocImageMask::HitTest(const tsr::PointT<float>& p) const {
  const int px = Cell(p.x - m_originX);
  const int py = Cell(p.y - m_originY);
  const int h = m_touchArea / 2;
  // The right and bottom edges are exclusive: a touch area of 1 gives h = 0 and a single pixel, 5
  // gives h = 2 and five pixels, and an even 4 also gives five.
  const tsr::RectT<int> square(px - h, py - h, px + h + 1, py + h + 1);
  // The overlap is empty when its start is not below its end, so a square that merely borders on
  // the mask, or a mask of zero width, is no hit.
  if (std::max(square.left, 0) >= std::min(square.right, m_width) ||
      std::max(square.top, 0) >= std::min(square.bottom, m_height))
    return false;
  for (std::size_t i = m_rects.size(); i-- > 0;) {
    const tsr::RectT<int>& r = m_rects[i];
    if (std::max(square.left, r.left) >= std::min(square.right, r.right) ||
        std::max(square.top, r.top) >= std::min(square.bottom, r.bottom))
      continue;
    // Moved into the mask's own coordinates; the square can start below 0 or end past the mask, as
    // it is not clipped here.
    const tsr::RectT<int> local(square.left - r.left, square.top - r.top, square.right - r.left,
                                square.bottom - r.top);
    if (m_masks[i]->IsMaskIntersects(local))
      return true;
  }
  return false;
}

// Tests the single pixel under the point and ignores the touch area, so it can fail close to an
// edge where HitTest succeeds.
bool LocImageMask::HitTestExact(const tsr::PointT<float>& p) const {
  const int px = Cell(p.x - m_originX);
  const int py = Cell(p.y - m_originY);
  if (px < 0 || px >= m_width || py < 0 || py >= m_height)
    return false;
  for (std::size_t i = m_rects.size(); i-- > 0;) {
    const tsr::RectT<int>& r = m_rects[i];
    if (px < r.left || px >= r.right || py < r.top || py >= r.bottom)
      continue;
    if (m_masks[i]->IsMaskPixel(tsr::PointT<int>(px - r.left, py - r.top)))
      return true;
  }
  return false;
}

tsr::RectT<float> LocImageMask::GetPosition() const {
  return tsr::RectT<float>(m_originX, m_originY, m_originX + static_cast<float>(m_width),
                           m_originY + static_cast<float>(m_height));
}

} // namespace DelveCore
