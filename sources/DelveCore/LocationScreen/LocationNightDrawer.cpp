/*
 * Draws a night location through a box around the flashlight. CalcScene cuts that box out of every
 * level's projection, GetProjection hands the cut projections to the drawing, PreRender blackens
 * the scene and sets the saturation shader, and PostRender removes the shader and lays the
 * flashlight's images on top. The calls must come in that order each frame, as PostRender relies
 * on the image positions that CalcScene has set.
 */
#include <DelveCore/LocationScreen/LocLevelProjections.h>
#include <DelveCore/LocationScreen/LocationNightDrawer.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/TScreen.h>
#include <Tessera/Graphics/FragmentShader.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Graphics/WorldProjection.h>
#include <Tessera/Window/Window.h>

#include <cmath>
#include <sstream>

namespace DelveCore {

namespace {

// S × colour + (1 − S) × grey for the renderers that take pixel shaders.
std::string SaturationProgram(float saturation) {
  // At 0.25 a pixel keeps a quarter of its colour and takes three quarters of its grey. The grey
  // weights add up to 1, so white stays white.
  std::ostringstream s;
  s << saturation;
  const std::string value = s.str();
  return "ps.1.0 def c0, 0.30f, 0.59f, 0.11f, 1.0f def c1, " + value + "f, " + value + "f, " + value +
         "f, 1.0f tex t0 mov r0, t0 mov r1, r0 dp3 r0.rgb, r0, c0 lrp r0.rgb, c1, r1, r0";
}

// The images are disabled because PostRender renders them itself; the centred origin lets
// CalcScene use the middle of the box as their position.
void PrepareImage(tsr::TImage& image) {
  image.SetEnabled(false);
  tsr::RectPlacement& placement = image.GetSprite()->Placement();
  placement.SetPositionOrigin(tsr::RelPosOrigin());
  placement.SetCenter(0.5f, 0.5f);
}

} // namespace

LocationNightDrawer::LocationNightDrawer(tsr::TScreen& screen, LocLevelProjections& levels)
    : m_screen(screen), m_levels(levels) {
  screen.GetObjects().GetExistingObject<tsr::TImage>(L"FlashlightCircle", m_circle);
  screen.GetObjects().GetExistingObject<tsr::TImage>(L"FlashlightWhite", m_white);
  PrepareImage(*m_circle);
  PrepareImage(*m_white);
  const tsr::RefCounterPtr<tsr::SettingsNode> settings =
      tsr::EasySettings(L"project/Effects/FlashlightNight");
  const float saturation = settings->Get(L"Saturation", 0.0f);
  m_multColor = settings->Get(L"MultColor", tsr::Color::White());
  m_addColor = settings->Get(L"AddColor", tsr::Color::Black());
  // At 1 or more the colours would not change, so the shader stays null and PreRender sets none.
  if (saturation < 1.0f)
    m_shader = new tsr::FragmentShader(SaturationProgram(saturation), std::string());
}

LocationNightDrawer::~LocationNightDrawer() = default;

tsr::PointT<float> LocationNightDrawer::GetFlashlightPositionImpl(bool rounded) const {
  if (m_captured) {
    if (!rounded)
      return m_capturedPosition;
    // Rounds to the nearest whole pixel, halves upwards: 10.5 gives 11 and 10.4 gives 10.
    return tsr::PointT<float>(std::floor(m_capturedPosition.x + 0.5f),
                              std::floor(m_capturedPosition.y + 0.5f));
  }
  // The touch position (-1, -1) stands for no touch yet; after a touch the mouse is no longer
  // asked.
  const tsr::PointT<int> point = m_touchPosition != tsr::PointT<int>(-1, -1)
                                     ? m_touchPosition
                                     : m_screen.GetWindow().GetMouseInput().GetMousePosition();
  return tsr::PointT<float>(static_cast<float>(point.x), static_cast<float>(point.y));
}

void LocationNightDrawer::CaptureFlashlight(bool capture) {
  if (capture) {
    m_captured = true;
    const tsr::PointT<int> pointer = m_screen.GetWindow().GetMouseInput().GetMousePosition();
    m_capturedPosition = tsr::PointT<float>(static_cast<float>(pointer.x), static_cast<float>(pointer.y));
    return;
  }
  // The cursor is moved before the flag is cleared, because the captured position is only returned
  // while the flag is set.
  if (m_captured) {
    const tsr::PointT<float> position = GetFlashlightPositionImpl(true);
    m_screen.GetWindow().SetMouseCursorPosition(
        tsr::PointT<int>(static_cast<int>(position.x), static_cast<int>(position.y)));
  }
  m_captured = false;
}

tsr::WorldProjection& LocationNightDrawer::GetProjection(int level, e_RenderZOrder pass) const {
  // Levels without a night projection, as before the first lit CalcScene, fall back to the plain
  // one.
  if (IsLit() && pass <= e_RenderZOrder_OverlayTop && level >= 0 &&
      static_cast<size_t>(level) < m_nightProjections.size() && m_nightProjections[level])
    return *m_nightProjections[level];
  return m_levels.GetLevelProjection(level);
}

bool LocationNightDrawer::PreRender() {
  if (!m_night)
    return true;
  tsr::Renderer& renderer = m_screen.GetRenderer();
  renderer.ClearScene(tsr::Color::Black());
  // With the flashlight off the scene stays black, and no shader is set, since PostRender would
  // not remove it.
  if (!m_flashlightOn)
    return false;
  renderer.SetFragmentShader(m_shader.Get());
  return true;
}

void LocationNightDrawer::CalcScene() {
  if (!IsLit())
    return;
  const tsr::PointT<float> pointer = GetFlashlightPositionImpl(true);
  const tsr::RefCounterPtr<tsr::Sprite> circle = m_circle->GetSprite();
  // The box ends one unit inside the picture on each side: a picture 202 wide gives a box of 200,
  // so the picture's rim covers the box's edge.
  const float width = static_cast<float>(circle->GetWidth() - 2);
  const float height = static_cast<float>(circle->GetHeight() - 2);
  const int front = m_levels.GetFrontLevel();
  if (m_nightProjections.size() < static_cast<size_t>(front + 1))
    m_nightProjections.resize(front + 1);
  for (int level = 0; level <= front; ++level) {
    tsr::WorldProjection& projection = m_levels.GetLevelProjection(level);
    // The same window point lies at other coordinates on each level, so every level converts it
    // with its own projection.
    const tsr::PointT<float> center =
        projection.GetCoordConv(m_screen.GetWindow()).WindowFloatToWorld(pointer);
    const tsr::RectT<float> box(center.x - width / 2, center.y - height / 2, center.x + width / 2,
                                center.y + height / 2);
    tsr::RectT<float> lit;
    // At the world's edge the box is cut: a centre at 50 with width 200 in a world starting at 0
    // leaves 0 to 150.
    box.Intersects(projection.GetWorldRect(), &lit);
    tsr::RefCounterPtr<tsr::WorldProjection>& night = m_nightProjections[level];
    if (!night)
      night = new tsr::WorldProjection(projection);
    else
      *night = projection;
    // A box narrower than the level's zoom limit keeps its own size.
    night->GetWorldView().SetViewZoomLimits(0);
    night->GetWorldView().SetIntegerPosition(false);
    night->GetViewport().SetViewport(projection, lit);
    if (lit.GetWidth() > 0)
      night->GetWorldView().SetViewRect(lit);
    // PostRender draws the images with the front level's projection, so they need that level's
    // centre.
    if (level == front) {
      m_circle->GetSprite()->Placement().SetPosition(center);
      m_white->GetSprite()->Placement().SetPosition(center);
    }
  }
}

void LocationNightDrawer::PostRender() {
  if (!IsLit())
    return;
  tsr::Renderer& renderer = m_screen.GetRenderer();
  renderer.SetFragmentShader(nullptr);
  const tsr::RefCounterPtr<tsr::WorldProjection> previous =
      renderer.SetWorldProjection(&m_levels.GetLevelProjection(m_levels.GetFrontLevel()));
  m_circle->Render();
  const tsr::RefCounterPtr<tsr::Sprite> white = m_white->GetSprite();
  // Zero and SrcColor multiply what is already drawn: 200 under a factor of 0.5 becomes 100. White
  // would change nothing and is skipped.
  if (m_multColor != tsr::Color::White()) {
    white->SetDrawBlendMode(true, tsr::e_Blend_Zero, tsr::e_Blend_SrcColor);
    white->SetColor(m_multColor, tsr::e_EnvColorMode_Modulate);
    m_white->Render();
  }
  // This adds the colour, weighted by its alpha, after the multiplication: the 100 above plus 20
  // at full alpha gives 120.
  if (m_addColor != tsr::Color::Black()) {
    white->SetDrawBlendMode(true, tsr::e_Blend_SrcAlpha, tsr::e_Blend_One);
    white->SetColor(m_addColor, tsr::e_EnvColorMode_Modulate);
    m_white->Render();
  }
  renderer.SetWorldProjection(previous.Get());
}

} // namespace DelveCore
