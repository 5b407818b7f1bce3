/*
 * Shows the title picture, the version line and two optional animations, and ends its own loop
 * after a set number of frames when a bounded run asks for it. Load looks the objects up once, at
 * construction. After that CalcScene moves the animations on by the clock's step, and RenderScene
 * draws them over the base screen and counts the frame. CalcScene reads that count to decide when
 * to write the screenshot and stop.
 */
#include "MWTitleScreen.h"

#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Data/ImageResourceLoader.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Data/TextUtility.h>
#include <Tessera/Game/GameEngine.h>
#include <Tessera/Game/GameSound.h>
#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/Objects/TText.h>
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

const wchar_t* const c_TitleScreen = L"project/Screens/Title";
// Where the sparkle glints, from the picture's top-left corner.
const tsr::PointT<float> c_SparkleOffset(188, 46);

// The back buffer of width x height as a binary PPM, top row first.
bool WriteScreenshot(const std::string& path, int width, int height) {
  std::vector<uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
  // Rows must come without padding: at OpenGL's default alignment of 4, a width of 5 would take 16
  // bytes a row instead of 15 and run past the buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file)
    return false;
  bool ok = std::fprintf(file, "P6\n%d %d\n255\n", width, height) > 0;
  const std::size_t row = static_cast<std::size_t>(width) * 3;
  // OpenGL hands over the bottom row first and PPM wants the top one first, so the rows go out
  // from last to first. A short write ends the loop.
  for (int y = height - 1; ok && y >= 0; --y)
    ok = std::fwrite(rgb.data() + row * y, 1, row, file) == row;
  // The file is closed even after a failed write, and a failing close counts as well, since
  // buffered bytes may reach the disk only then.
  return std::fclose(file) == 0 && ok;
}

std::wstring GameVersion(const std::wstring& pattern) {
  int major = 0, minor = 0, build = 0;
  tsr::GameEngine::GetGameVersion(major, minor, build);
  return tsr::FormatVersionTemplate(pattern, major, minor, build);
}

} // namespace

MWTitleScreen::MWTitleScreen(tsr::GameContext& context, tsr::ProgressInfo progress,
                             const MWDemoOptions& options)
    : TScreen(context, progress, tsr::TScreenSettings(c_TitleScreen, tsr::e_TScreenType_Screen, nullptr)),
      m_options(options) {
  Load();
}

MWTitleScreen::~MWTitleScreen() {
  // Covers a screen destroyed while still shown: without this pop its entry would stay on the
  // music stack.
  if (m_musicPlaying)
    GetSound().PopMusic();
}

void MWTitleScreen::Load() {
  tsr::Renderer& renderer = GetRenderer();
  tsr::RefCounterPtr<tsr::TImage> picture;
  GetObjects().GetExistingObject(L"Picture", picture);
  m_picture = picture->GetSprite();
  // The version line's text is a pattern of the version's parts.
  tsr::RefCounterPtr<tsr::TText> version;
  GetObjects().GetExistingObject(L"Version", version);
  version->GetText().SetText(GameVersion(version->GetText().GetText()));
  version->SetDetachedFromXml(true);

  // The sparkle and the orb are extras: a failure to load one is logged and the title goes on
  // without it.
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
    bool missing = false;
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
    // Both are dropped together, as the sprite may already exist when the animation fails to load;
    // RenderScene would then draw an orb that never moves.
    m_orbAnimation = nullptr;
    m_orb = nullptr;
  }
}

void MWTitleScreen::Recreate(tsr::ProgressInfo progress) {
  const tsr::RefCounterPtr<MWTitleScreen> replacement = new MWTitleScreen(GetContext(), progress, m_options);
  replacement->SetTransition(tsr::e_Transition_Open, GetTransition(tsr::e_Transition_Open));
  replacement->SetTransition(tsr::e_Transition_Close, GetTransition(tsr::e_Transition_Close));
  // The frame count carries over, so a rebuild during a bounded run does not start the count
  // again. The music flag does not: the replacement pushes its own entry when shown.
  replacement->m_drawnFrames = m_drawnFrames;
  HandleRecreate(replacement.Get());
}

void MWTitleScreen::OnScreenShow() {
  TScreen::OnScreenShow();
  // The flag keeps a repeated show from pushing a second entry, which one hide would not remove.
  if (!m_musicPlaying) {
    GetSound().PushPlayMusic(nullptr);
    m_musicPlaying = true;
  }
}

void MWTitleScreen::OnScreenHide() {
  TScreen::OnScreenHide();
  if (m_musicPlaying) {
    GetSound().PopMusic();
    m_musicPlaying = false;
  }
}

void MWTitleScreen::CalcScene() {
  TScreen::CalcScene();
  // The animations follow the game's clock from the start, the fade included.
  const float dt = GetRenderer().GetMainClock().GetTimeDelta();
  if (m_orbAnimation)
    m_orbAnimation->Animate(dt);
  if (m_sparkle)
    m_sparkle->Animate(dt);
  // With maxFrames 3, the third RenderScene brings the count to 3 and the next CalcScene stops the
  // loop. Zero means no limit.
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
  TScreen::RenderScene();
  ++m_drawnFrames;
  if (m_orb)
    m_orb->Render();
  if (m_sparkle) {
    const tsr::RectT<float> picture = m_picture->GetScaledRect(true);
    // The place is worked out from the picture on every frame, so the glint follows it: a picture
    // at 100, 50 puts it at 288, 96.
    m_sparkle->Placement().SetPosition(
        tsr::PointT<float>(picture.left + c_SparkleOffset.x, picture.top + c_SparkleOffset.y));
    m_sparkle->Render();
  }
}

} // namespace Mirewood
