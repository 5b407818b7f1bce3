/*
 * Builds a button's theme, sounds and mask from its settings node. Picture names are formed from
 * the Source value plus a suffix for each look, and only the standard picture is required. The
 * mask comes from a rectangle in the settings, from an image, or else from the size that the
 * caller passes in, so LoadButtonTheme has to run first when that size is the standard picture's.
 */
#include <Tessera/Game/Objects/TButtonLoaders.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Data/ImageResourceLoader.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Game/GraphicCache.h>
#include <Tessera/Game/Objects/TControlImageMask.h>
#include <Tessera/Game/Objects/TControlRectMask.h>
#include <Tessera/Game/Objects/TSonoSound.h>
#include <Tessera/Game/Screen.h>
#include <Tessera/Graphics/CoordParser.h>
#include <Tessera/Nucleus/Exception.h>

#include <algorithm>
#include <cmath>

namespace tsr::impl {

const wchar_t* const c_Xml_TObjectSource = L"Source{os}";
const wchar_t* const c_Xml_TObjectFrames = L"Frames{os}";
const wchar_t* const c_Xml_TObjectFrameRate = L"FrameRate{os}";
const wchar_t* const c_Xml_TObjectUseCompression = L"UseCompression";
const wchar_t* const c_Xml_TObjectTexturePriority = L"TexturePriority";
const wchar_t* const c_Xml_TButtonMouseoverFrames = L"MouseoverFrames";
const wchar_t* const c_Xml_TButtonPressedFrames = L"PressedFrames";
const wchar_t* const c_Xml_TButtonGrayedFrames = L"GrayedFrames";
const wchar_t* const c_Xml_TButtonFade = L"Fade";
const wchar_t* const c_Xml_TButtonSuffixStandard = L"_s";
const wchar_t* const c_Xml_TButtonSuffixMouseOver = L"_m";
const wchar_t* const c_Xml_TButtonSuffixPressed = L"_p";
const wchar_t* const c_Xml_TButtonSuffixGrayed1 = L"_g";
const wchar_t* const c_Xml_TButtonSuffixGrayed2 = L"_d";
const wchar_t* const c_Xml_TButtonSuffixMask = L"_mask";
const wchar_t* const c_Xml_TObjectMaskPosition = L"MaskPosition{os}";
const wchar_t* const c_Xml_TObjectSourceMask = L"SourceMask{os}";
const wchar_t* const c_Xml_TButtonSoundMouseover = L"SoundMouseover";
const wchar_t* const c_Xml_TButtonSoundPressed = L"SoundPressed";

namespace {

// A mask source starting with this holds a size as text instead of an image name.
const wchar_t* const c_RectMaskPrefix = L"rect:";

std::wstring ExistingSource(const SettingsNode& node) {
  bool missing = false;
  const std::wstring source = node.GetString(c_Xml_TObjectSource, L"", &missing);
  // Only a missing key throws; one that is present but empty is returned as it is.
  if (missing)
    node.ThrowInvalidChildException(c_Xml_TObjectSource);
  return source;
}

unsigned FrameCount(int frames) {
  // Zero or negative counts from the settings become 1, which also keeps the conversion to
  // unsigned from wrapping.
  return static_cast<unsigned>(std::max(1, frames));
}

RefCounterPtr<Texture> OptionalImage(GraphicCache& cache, int traits, const std::wstring& name, int frames) {
  // The result may be null, and TButtonTheme then falls back to another picture.
  return cache.CreateTextureEx(traits, ResourceLocator(name), nullptr, FrameCount(frames), false);
}

PointT<float> ParsePoint(const std::wstring& text) {
  PointT<float> point(0, 0);
  CoordParser::ParseXYString(text, nullptr, &point);
  return point;
}

int RoundHalfUp(float value) {
  // Halves go towards the larger number: 2.5 gives 3 and -2.5 gives -2.
  return static_cast<int>(std::floor(value + 0.5f));
}

} // namespace

void LoadButtonTheme(Screen& screen, const SettingsNode& node, const std::wstring& suffix,
                     RefCounterPtr<TButtonTheme>& theme, int texturePriority) {
  // With the Source "ui/ok" and an empty suffix, the standard picture is "ui/ok_s" and the
  // mouse-over one "ui/ok_m".
  const std::wstring base = ExistingSource(node) + suffix;
  const int frames = node.Get(c_Xml_TObjectFrames, 1);
  const float frameRate = node.Get(c_Xml_TObjectFrameRate, 0.0f);
  const int traits = MakeTextureTraits(node.Get(c_Xml_TObjectUseCompression, false), true, false);
  GraphicCache& cache = screen.GetGraphicFactory();

  RefCounterPtr<Texture> standard;
  cache.CreateTexture(traits, ResourceLocator(base + c_Xml_TButtonSuffixStandard), FrameCount(frames),
                      standard);
  // The other looks fall back on this picture, so a button can't be built without it.
  if (!standard)
    ExceptionStream() << L"Texture could not be created: " << base << c_Xml_TButtonSuffixStandard << L" ("
                      << node.GetPath() << L")." << ExceptionEnd;
  standard->SetTexturePriority(texturePriority, true);
  const RefCounterPtr<TButtonTheme> made = new TButtonTheme(*standard, frameRate);
  // Mouse over takes the standard picture's frame count by default, while pressed and grayed
  // default to a single frame.
  made->mouseOverImage = OptionalImage(cache, traits, base + c_Xml_TButtonSuffixMouseOver,
                                       node.Get(c_Xml_TButtonMouseoverFrames, frames));
  made->pressedImage = OptionalImage(cache, traits, base + c_Xml_TButtonSuffixPressed,
                                     node.Get(c_Xml_TButtonPressedFrames, 1));
  const int grayedFrames = node.Get(c_Xml_TButtonGrayedFrames, 1);
  made->grayedImage = OptionalImage(cache, traits, base + c_Xml_TButtonSuffixGrayed1, grayedFrames);
  // The second grayed suffix is tried only when there is no picture with the first.
  if (!made->grayedImage)
    made->grayedImage = OptionalImage(cache, traits, base + c_Xml_TButtonSuffixGrayed2, grayedFrames);
  for (Texture* optional : {made->mouseOverImage.Get(), made->pressedImage.Get(), made->grayedImage.Get()}) {
    if (optional)
      optional->SetTexturePriority(texturePriority, true);
  }
  made->fade = node.Get(c_Xml_TButtonFade, true);
  // The output is set only at the end, so an exception above leaves the caller's theme as it was.
  theme = made;
}

void LoadButtonSound(Screen& screen, const SettingsNode& node, RefCounterPtr<TSonoSound>& mouseOver,
                     RefCounterPtr<TSonoSound>& pressed) {
  RefCounterPtr<SettingsNode> child;
  mouseOver =
      node.GetChild(c_Xml_TButtonSoundMouseover, true, child) ? new TSonoSound(screen, *child) : nullptr;
  // The pointer is emptied so that the second lookup can't see the mouse-over node.
  child = nullptr;
  pressed = node.GetChild(c_Xml_TButtonSoundPressed, true, child) ? new TSonoSound(screen, *child) : nullptr;
}

void LoadButtonMask(const SettingsNode& node, int width, int height, RefCounterPtr<TControlMask>& mask) {
  const PointT<float> offset = ParsePoint(node.GetString(c_Xml_TObjectMaskPosition, L""));
  bool missing = false;
  std::wstring source = node.GetString(c_Xml_TObjectSourceMask, L"", &missing);
  // Without a SourceMask key the mask image is looked for next to the button's pictures, under the
  // Source name with the mask suffix.
  if (missing)
    source = ExistingSource(node) + c_Xml_TButtonSuffixMask;
  const int left = RoundHalfUp(offset.x);
  const int top = RoundHalfUp(offset.y);
  const std::wstring prefix = c_RectMaskPrefix;
  // A source shorter than the prefix simply compares unequal, so no length check is needed.
  if (source.compare(0, prefix.size(), prefix) == 0) {
    const PointT<float> size = ParsePoint(source.substr(prefix.size()));
    // The far edges are rounded from the unrounded sum, not from a rounded size. An offset of 0.4
    // and a size of 10.4 give the edges 0 and 11, where rounding each alone would give 10.
    mask = new TControlRectMask(
        RectT<int>(left, top, RoundHalfUp(offset.x + size.x), RoundHalfUp(offset.y + size.y)));
    return;
  }
  RefCounterPtr<Image> image;
  // An image that can't be loaded is no error: the mask becomes a full rectangle of the given
  // size, moved by the offset.
  if (ResourceLoader::Instance().Image().LoadImageEx(ResourceLocator(source), image))
    mask = new TControlImageMask(*image, PointT<int>(left, top));
  else
    mask = new TControlRectMask(RectT<int>(left, top, left + width, top + height));
}

bool IsButtonLocalized(const SettingsNode& node) {
  // Only the Source decides; a localized mask or caption font on its own doesn't make the button
  // count as localized.
  return ResourceLocator(node.GetString(c_Xml_TObjectSource, L"")).IsLocalized();
}

} // namespace tsr::impl
