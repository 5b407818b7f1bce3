/*
 * Runs a small self-contained render loop: it opens a window, starts music, loads a picture, a
 * font, a particle effect and a sprite animation, then draws them frame by frame until the window
 * is closed or the frame limit is reached. The effect and the animation are optional, and a
 * failure there only prints a message. The last frame can be saved as a screenshot, whose success
 * becomes the return value. At the end everything is released in a fixed order, with the renderer
 * and the window last.
 */
#include "TitleDemo.h"

#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Data/ImageResourceLoader.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Graphics/BitmapFont.h>
#include <Tessera/Graphics/BitmapFontManager.h>
#include <Tessera/Graphics/GraphicFactory.h>
#include <Tessera/Graphics/PrimitiveRenderer.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Graphics/RenderingParams.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Graphics/Text.h>
#include <Tessera/Graphics/Texture.h>
#include <Tessera/Graphics/VertexFormat.h>
#include <Tessera/Imaging/Image.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/MessageLoop.h>
#include <Tessera/Nucleus/SystemInfo.h>
#include <Tessera/Nucleus/Version.h>
#include <Tessera/Particles/ParticleEmitter.h>
#include <Tessera/Particles/ParticleFactory.h>
#include <Tessera/Sound/SonoSoundEngine.h>
#include <Tessera/Timeline/TimelineAnimation.h>
#include <Tessera/Timeline/TimelineSpriteImpl.h>
#include <Tessera/Window/Desktop.h>
#include <Tessera/Window/Window.h>

#include <GL/gl.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace Mirewood {

namespace {

const unsigned c_QuadFormat = tsr::e_VertexFormat_Position | tsr::e_VertexFormat_TexCoord0;
const tsr::Color c_Background(16, 16, 24, 255);
// Serves both as the fixed step of the animations and as the target length of a frame, so a slow
// frame slows the animations down instead of making them jump.
const double c_FrameSeconds = 1.0 / 60;
// The version line: this far below the picture, in a band this high.
const float c_VersionGap = 16;
const float c_VersionHeight = 40;
// Where the sparkle glints over the picture.
const tsr::PointT<float> c_SparklePosition(460, 250);

// Copied byte for byte into the vertex buffer, so the layout has to match c_QuadFormat: three
// floats of position, then two texture coordinates.
struct QuadVertex {
  float x, y, z, s, t;
};

// Only records the request; the render loop checks the flag before it starts another frame.
class CloseWatcher : public tsr::WindowEventSink {
public:
  void OnWindowWantToClose(tsr::Window&, bool) override { closed = true; }
  bool closed = false;
};

// The back buffer of width x height as a binary PPM, top row first.
bool WriteScreenshot(const std::string& path, int width, int height) {
  std::vector<uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
  // OpenGL pads rows to 4 bytes by default. At a width of 801 a row has 2403 bytes and would be
  // padded to 2404, which no longer fits the tightly packed buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file)
    return false;
  bool ok = std::fprintf(file, "P6\n%d %d\n255\n", width, height) > 0;
  const std::size_t row = static_cast<std::size_t>(width) * 3;
  // OpenGL returns the bottom row first and PPM wants the top row first, so the rows are written
  // in reverse. The first failed write ends the loop.
  for (int y = height - 1; ok && y >= 0; --y)
    ok = std::fwrite(rgb.data() + row * y, 1, row, file) == row;
  // fclose stands first so that the file is closed even after a failed write. Its result counts
  // too, because buffered data may only reach the disk here.
  return std::fclose(file) == 0 && ok;
}

} // namespace

bool RunTitleDemo(const TitleDemoOptions& options) {
  tsr::RefCounterPtr<tsr::Window> window;
  try {
    tsr::Desktop::Instance().CreateNewWindow(nullptr, tsr::VideoMode(800, 600, 32), false, false, L"Mirewood",
                                             window);
  } catch (const tsr::Exception& e) {
    std::printf("No display, no window: %s\n", tsr::CharConv::WToU8(e.GetText()).c_str());
    // A machine without a display counts as success, so the caller sees false only for a failed
    // screenshot.
    return true;
  }
  CloseWatcher watcher;
  window->AddSink(watcher);
  tsr::RefCounterPtr<tsr::SonoSoundEngine> sound =
      new tsr::SonoSoundEngine(tsr::ResourceLoader::Instance().GetDataDirectory(), *window);
  sound->SonoEvent(std::string("Garden Theme"), tsr::e_SonoEventType_Music | tsr::e_SonoEventExecType_Start);

  tsr::RefCounterPtr<tsr::Renderer> renderer;
  tsr::RendererFactory::Instance().CreateRenderer(*window, {tsr::e_RendererTrait_UseOpenGL}, renderer);

  // A missing picture comes back as the loader's placeholder.
  tsr::RefCounterPtr<tsr::Image> image;
  bool missing = false;
  tsr::ResourceLoader::Instance().Image().LoadImage(L"gfx/title", image, &missing);
  // The run goes on with the placeholder, whose size then sets the layout below.
  if (missing)
    std::printf("Title picture not found in %s\n",
                tsr::CharConv::WToU8(tsr::ResourceLoader::Instance().GetDataDirectory()).c_str());
  tsr::RefCounterPtr<tsr::Texture> texture;
  renderer->GetGraphicFactory().CreateTexture(tsr::e_TextureTrait_KeepRect, *image, 1u, texture);
  tsr::RefCounterPtr<tsr::PrimitiveRenderer> quad;
  renderer->GetGraphicFactory().CreatePrimitiveRenderer(4, tsr::VertexStructSize(c_QuadFormat), c_QuadFormat,
                                                        quad);

  // The version in the demo font, centred below the picture.
  std::unique_ptr<tsr::BitmapFontManager> fonts(new tsr::BitmapFontManager(*renderer));
  tsr::RefCounterPtr<tsr::BitmapFont> font;
  fonts->GetFont(L"Caption", font);
  tsr::RefCounterPtr<tsr::Text> version = new tsr::Text(
      *font, tsr::CharConv::AToW(tsr::GetFrameworkVersion()), tsr::PointT<float>(800, c_VersionHeight),
      tsr::e_TextStyle_CenterH | tsr::e_TextStyle_SingleLine, tsr::PointT<float>());
  tsr::RefCounterPtr<tsr::ParticleEmitter> sparkle;
  // The emitter stays null when the effect file cannot be loaded, and the loop tests for that
  // before drawing it.
  try {
    tsr::RefCounterPtr<tsr::ParticleEffectsFile> effect;
    tsr::ParticleFactory::Instance().CreateParticleEffectsFile(
        *renderer, tsr::ResourceLocator(L"particles/sparkle.kiln"), effect);
    effect->CreateEmitter("Sparkle", sparkle);
    sparkle->Placement().SetPosition(c_SparklePosition);
  } catch (const tsr::Exception& e) {
    std::printf("No sparkle: %s\n", tsr::CharConv::WToU8(e.GetText()).c_str());
  }

  // A looping timeline animation over a 4-frame sprite sheet, above the picture.
  tsr::RefCounterPtr<tsr::Sprite> orb;
  tsr::RefCounterPtr<tsr::TimelineAnimation> orbAnimation;
  try {
    tsr::RefCounterPtr<tsr::Image> sheet;
    tsr::ResourceLoader::Instance().Image().LoadImage(L"gfx/demo/orb", sheet, &missing);
    tsr::RefCounterPtr<tsr::Texture> frames;
    renderer->GetGraphicFactory().CreateTexture(tsr::e_TextureTrait_KeepRect, *sheet, 4u, frames);
    orb = new tsr::Sprite(*renderer, *frames);
    tsr::RefCounterPtr<tsr::TimelineSpriteImpl> object = new tsr::TimelineSpriteImpl(*orb, {});
    orbAnimation = new tsr::TimelineAnimation;
    orbAnimation->SetSprite(*object);
    tsr::RefCounterPtr<tsr::SettingsNode> definition;
    tsr::ResourceLoader::Instance().Settings().GetSettingsNode(L"demo_animation/Animation", definition);
    orbAnimation->Load(*definition);
  } catch (const tsr::Exception& e) {
    std::printf("No animation: %s\n", tsr::CharConv::WToU8(e.GetText()).c_str());
    // The exception may come after the sprite or the animation was created. Clearing the animation
    // is enough to switch both off, since the loop draws the orb only when orbAnimation is set.
    orbAnimation = nullptr;
  }

  tsr::RenderingParams params(tsr::e_Interpolation_Nearest);
  params.texture0 = texture;
  tsr::MessageLoop loop(false);
  tsr::SystemInfo& system = tsr::SystemInfo::Instance();
  bool shotWritten = true;
  // A limit of zero or less means no limit. With maxFrames 3 the frames 0, 1 and 2 are drawn.
  for (long frame = 0; !watcher.closed && (options.maxFrames <= 0 || frame < options.maxFrames); ++frame) {
    const double start = system.GetSystemTime();
    loop.ProcessMessages(false);
    const tsr::VideoMode mode = window->GetVideoMode();
    // The size is read again each frame, so the picture stays centred when the window changes. The
    // halving is done in whole numbers to keep the edges on whole pixels: a picture 301 wide in a
    // window 800 wide starts at 249, not 249.5.
    const float left = static_cast<float>((mode.GetWidth() - image->GetWidth()) / 2);
    const float top = static_cast<float>((mode.GetHeight() - image->GetHeight()) / 2);
    const float right = left + image->GetWidth(), bottom = top + image->GetHeight();
    // The corners run around the quad from bottom left over top left and top right to bottom
    // right. Texture row 0 belongs to the top edge.
    QuadVertex v[4] = {
        {left, bottom, 0, 0, 1}, {left, top, 0, 0, 0}, {right, top, 0, 1, 0}, {right, bottom, 0, 1, 1}};
    quad->PrepareVertices(v, 4, tsr::e_VertexColorFormat_RGBA);
    std::memcpy(quad->LockVertexBuffer(0, 4, false), v, sizeof(v));
    quad->UnlockVertexBuffer();

    renderer->Begin2DScene();
    renderer->ClearScene(c_Background);
    quad->RenderPrimitives(tsr::e_Primitive_Quads, 0, 4, params);
    // The text is centred within its own box, so the box has to be as wide as the current window.
    version->SetPlacementSize(static_cast<float>(mode.GetWidth()), c_VersionHeight);
    version->Placement().SetPosition(tsr::PointT<float>(0, bottom + c_VersionGap));
    version->Render();
    // The drawing order decides what lies on top: picture, version line, orb, then sparkle.
    if (orbAnimation) {
      orbAnimation->Animate(static_cast<float>(c_FrameSeconds));
      orb->Render();
    }
    if (sparkle) {
      sparkle->Animate(static_cast<float>(c_FrameSeconds));
      sparkle->Render();
    }
    renderer->End2DScene();
    // The back buffer has to be read before Display, since its contents are not dependable after a
    // swap. With maxFrames 0 the test never holds, because frame + 1 starts at 1.
    if (frame + 1 == options.maxFrames && !options.screenshotPath.empty())
      shotWritten = WriteScreenshot(options.screenshotPath, mode.GetWidth(), mode.GetHeight());
    renderer->Display();
    // Sleeps for the rest of the frame: 10 ms of work leaves about 6.7 of the 16.7 ms.
    system.Sleep(c_FrameSeconds - (system.GetSystemTime() - start));
  }
  if (!shotWritten)
    std::fprintf(stderr, "Could not write %s\n", options.screenshotPath.c_str());

  // The watcher is a local declared after the window and is destroyed before it, so the window
  // must not keep a reference to it.
  window->RemoveSink(watcher);
  // Objects made with the renderer go before the renderer, and the sound engine and the renderer
  // go before the window they were given. The parameters refer to the texture too, so that
  // reference is dropped as well.
  sparkle = nullptr;
  orbAnimation = nullptr;
  orb = nullptr;
  sound = nullptr;
  params.texture0 = nullptr;
  version = nullptr;
  font = nullptr;
  fonts.reset();
  texture = nullptr;
  quad = nullptr;
  renderer = nullptr;
  window = nullptr;
  return shotWritten;
}

} // namespace Mirewood
