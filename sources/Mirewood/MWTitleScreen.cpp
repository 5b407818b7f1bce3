#include "MWTitleScreen.h"

#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Data/ImageResourceLoader.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Game/GameEngine.h>
#include <Tessera/Game/GameSound.h>
#include <Tessera/Graphics/BitmapFont.h>
#include <Tessera/Graphics/BitmapFontManager.h>
#include <Tessera/Graphics/GraphicFactory.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Graphics/Text.h>
#include <Tessera/Graphics/Texture.h>
#include <Tessera/Imaging/Image.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Particles/ParticleEmitter.h>
#include <Tessera/Particles/ParticleFactory.h>
#include <Tessera/Timeline/TimelineAnimation.h>
#include <Tessera/Timeline/TimelineSpriteImpl.h>

#include <GL/gl.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace Mirewood {

namespace {

const tsr::Color c_Background(16, 16, 24, 255);
// The version line: this far below the picture, in a band this high.
const float c_VersionGap = 16;
const float c_VersionHeight = 40;
// Where the sparkle glints, from the picture's top-left corner.
const tsr::PointT<float> c_SparkleOffset(188, 46);

// The back buffer of width x height as a binary PPM, top row first.
bool WriteScreenshot(const std::string& path, int width, int height) {
  std::vector<uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file)
    return false;
  bool ok = std::fprintf(file, "P6\n%d %d\n255\n", width, height) > 0;
  const std::size_t row = static_cast<std::size_t>(width) * 3;
  for (int y = height - 1; ok && y >= 0; --y)
    ok = std::fwrite(rgb.data() + row * y, 1, row, file) == row;
  return std::fclose(file) == 0 && ok;
}

std::wstring GameVersion() {
  int major = 0, minor = 0, build = 0;
  tsr::GameEngine::GetGameVersion(major, minor, build);
  return std::to_wstring(major) + L"." + std::to_wstring(minor) + L"." + std::to_wstring(build);
}

} // namespace

MWTitleScreen::MWTitleScreen(tsr::GameContext& context, const MWDemoOptions& options)
    : Screen(context), m_options(options) {
  Load();
}

MWTitleScreen::~MWTitleScreen() {
  OnScreenHide();
}

void MWTitleScreen::Load() {
  tsr::Renderer& renderer = GetRenderer();
  // A missing picture comes back as the loader's placeholder, and is logged.
  tsr::RefCounterPtr<tsr::Image> image;
  bool missing = false;
  tsr::ResourceLoader::Instance().Image().LoadImage(L"gfx/title", image, &missing);
  tsr::RefCounterPtr<tsr::Texture> texture;
  renderer.GetGraphicFactory().CreateTexture(tsr::e_TextureTrait_KeepRect, *image, 1u, texture);
  m_picture = new tsr::Sprite(renderer, *texture);
  m_picture->SetInterpolation(tsr::e_Interpolation_Nearest);

  tsr::RefCounterPtr<tsr::BitmapFont> font;
  GetFontManager().GetFont(L"Caption", font);
  m_version = new tsr::Text(*font, GameVersion(), tsr::PointT<float>(0, c_VersionHeight),
                            tsr::e_TextStyle_CenterH | tsr::e_TextStyle_SingleLine, tsr::PointT<float>());

  try {
    tsr::RefCounterPtr<tsr::ParticleEffectsFile> effect;
    tsr::ParticleFactory::Instance().CreateParticleEffectsFile(
        renderer, tsr::ResourceLocator(L"particles/sparkle.kiln"), effect);
    effect->CreateEmitter("Sparkle", m_sparkle);
  } catch (const tsr::Exception& e) {
    tsr::LogStream(tsr::e_LogRecord_Warning) << L"The title has no sparkle: " << e.GetText();
  }

  // A looping timeline animation over a 4-frame sprite sheet, above the picture.
  try {
    tsr::RefCounterPtr<tsr::Image> sheet;
    tsr::ResourceLoader::Instance().Image().LoadImage(L"gfx/demo/orb", sheet, &missing);
    tsr::RefCounterPtr<tsr::Texture> frames;
    renderer.GetGraphicFactory().CreateTexture(tsr::e_TextureTrait_KeepRect, *sheet, 4u, frames);
    m_orb = new tsr::Sprite(renderer, *frames);
    tsr::RefCounterPtr<tsr::TimelineSpriteImpl> object = new tsr::TimelineSpriteImpl(*m_orb, {});
    m_orbAnimation = new tsr::TimelineAnimation;
    m_orbAnimation->SetSprite(*object);
    tsr::RefCounterPtr<tsr::SettingsNode> definition;
    tsr::ResourceLoader::Instance().Settings().GetSettingsNode(L"demo_animation/Animation", definition);
    m_orbAnimation->Load(*definition);
  } catch (const tsr::Exception& e) {
    tsr::LogStream(tsr::e_LogRecord_Warning) << L"The title has no animation: " << e.GetText();
    m_orbAnimation = nullptr;
    m_orb = nullptr;
  }
}

void MWTitleScreen::Recreate(tsr::ProgressInfo /*progress*/) {
  const tsr::RefCounterPtr<MWTitleScreen> replacement = new MWTitleScreen(GetContext(), m_options);
  replacement->SetTransition(tsr::e_Transition_Open, GetTransition(tsr::e_Transition_Open));
  replacement->SetTransition(tsr::e_Transition_Close, GetTransition(tsr::e_Transition_Close));
  replacement->m_drawnFrames = m_drawnFrames;
  HandleRecreate(replacement.Get());
}

void MWTitleScreen::OnScreenShow() {
  if (!m_musicPlaying) {
    GetSound().PushPlayMusic(nullptr);
    m_musicPlaying = true;
  }
}

void MWTitleScreen::OnScreenHide() {
  if (m_musicPlaying) {
    GetSound().PopMusic();
    m_musicPlaying = false;
  }
}

void MWTitleScreen::CalcScene() {
  // The animations follow the game's clock from the start, the fade included.
  const float dt = GetRenderer().GetMainClock().GetTimeDelta();
  if (m_orbAnimation)
    m_orbAnimation->Animate(dt);
  if (m_sparkle)
    m_sparkle->Animate(dt);
  if (m_options.maxFrames > 0 && m_drawnFrames >= m_options.maxFrames && IsScreenLoopRunning()) {
    // This cycle's frame is drawn and not yet shown.
    if (!m_options.screenshotPath.empty()) {
      const tsr::VideoMode mode = GetWindow().GetVideoMode();
      if (!WriteScreenshot(m_options.screenshotPath, mode.GetWidth(), mode.GetHeight())) {
        tsr::LogStream(tsr::e_LogRecord_Error) << L"The screenshot could not be written.";
        m_screenshotFailed = true;
      }
    }
    QuitScreenLoop();
  }
}

void MWTitleScreen::RenderScene() {
  Screen::RenderScene();
  ++m_drawnFrames;
  tsr::Renderer& renderer = GetRenderer();
  renderer.ClearScene(c_Background);
  const tsr::RectT<float>& world = GetWorldProjection().GetWorldRect();
  const float width = world.right - world.left;
  const tsr::PointT<float> topLeft(world.left + (width - m_picture->GetWidth()) / 2,
                                   world.top + (world.bottom - world.top - m_picture->GetHeight()) / 2);
  m_picture->Placement().SetPosition(topLeft);
  m_picture->Render();
  m_version->SetPlacementSize(width, c_VersionHeight);
  m_version->Placement().SetPosition(
      tsr::PointT<float>(world.left, topLeft.y + m_picture->GetHeight() + c_VersionGap));
  m_version->Render();
  if (m_orb)
    m_orb->Render();
  if (m_sparkle) {
    m_sparkle->Placement().SetPosition(
        tsr::PointT<float>(topLeft.x + c_SparkleOffset.x, topLeft.y + c_SparkleOffset.y));
    m_sparkle->Render();
  }
}

} // namespace Mirewood
