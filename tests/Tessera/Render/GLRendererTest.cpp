/*
 * Draws with the OpenGL renderer into a real window and checks the pixels, the OpenGL state and
 * the log that result. The fixture makes new singletons, a window and a renderer for each of its
 * tests; a test draws between Begin2DScene and End2DScene, mostly through DrawQuad, and reads the
 * back buffer with Pixel. Later tests draw into textures, where SnapShoter and Minificator call
 * back into PatternWorld and SolidImage for the picture. These tests put the window's target and
 * projection back before they draw to the window again. The last test checks a plain function and
 * needs no window.
 */
#include "Support/TestSupport.h"

#include <Tessera/Graphics/FillRect.h>
#include <Tessera/Graphics/GLTexTarget.h>
#include <Tessera/Graphics/GraphicFactory.h>
#include <Tessera/Graphics/Minificator.h>
#include <Tessera/Graphics/PrimitiveBatcher.h>
#include <Tessera/Graphics/PrimitiveRenderer.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Graphics/SnapShotObject.h>
#include <Tessera/Graphics/SnapShoter.h>
#include <Tessera/Graphics/Texture.h>
#include <Tessera/Graphics/TextureRenderTarget.h>
#include <Tessera/Graphics/WorldProjection.h>
#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/MessageLoop.h>
#include <Tessera/Window/Desktop.h>
#include <Tessera/Window/Window.h>

#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

using namespace tsr;

namespace {

// Must describe the same layout as SpriteVertex: three floats of position, then two of texture
// coordinates.
const unsigned c_SpriteFormat = e_VertexFormat_Position | e_VertexFormat_TexCoord0;

// Window events come from the X server in their own time, so one pass may find none; three passes
// with pauses give them about 30 ms.
void Pump() {
  MessageLoop loop(false);
  for (int i = 0; i < 3; ++i) {
    loop.ProcessMessages(false);
    usleep(10 * 1000);
  }
}

// DrawQuad copies these bytes straight into the vertex buffer, so the order and size of the fields
// must match c_SpriteFormat.
struct SpriteVertex {
  float x, y, z, s, t;
};

// A window of 800 x 600 with its renderer; the log goes to a temporary folder.
class GLRendererTest : public ::testing::Test {
protected:
  // The last argument 0 keeps a video driver that the environment already names.
  static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "x11", 0); }

  void SetUp() override {
    FrameworkSingletonFactory::DeleteAllObjects();
    ApplicationDataStorage::Instance().SetCustomLocation(m_temp.WPath() + L"/root");
    // The log has to be on before the renderer is made, because tests look in it for what the
    // renderer writes about itself.
    DebugLog::Instance().Enable(true);
    try {
      Desktop::Instance().CreateNewWindow(nullptr, VideoMode(800, 600, 32), false, false, L"Render test",
                                          window);
    } catch (const Exception&) {
      // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with a null
      // window or renderer.
      GTEST_FAIL() << "no video or OpenGL";
    }
    // Mesa takes the window's new size at the next buffer swap.
    Pump();
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(window->GetHandle()));
    RendererFactory::Instance().CreateRenderer(*window, {e_RendererTrait_UseOpenGL}, renderer);
    ASSERT_TRUE(renderer);
  }

  void TearDown() override {
    renderer = nullptr;
    window = nullptr;
    FrameworkSingletonFactory::DeleteAllObjects();
  }

  std::string Log() {
    // Lines still buffered reach the file when the streams close, so this comes before the read.
    DebugLog::Instance().CloseStreams();
    return mwtest::ReadFile(m_temp.File("root") + "/ProgramLog/Current/tsr1-debug.log");
  }

  // The back buffer's pixel at window coordinates (top-left origin).
  Color Pixel(int x, int y) {
    uint8_t p[4] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // OpenGL counts rows from the bottom: y 0 reads row 599 and y 599 reads row 0. The height is
    // fixed, so this holds only while the window is 600 high. Alpha is replaced by 255 below,
    // which leaves the buffer's own alpha out of comparisons.
    glReadPixels(x, 600 - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return Color(p[0], p[1], p[2], 255);
  }

  // Draws one quad of format 9 with texture coordinates 0..1.
  void DrawQuad(const RectT<float>& r, const RenderingParams& params) {
    // The store is made at the first quad and kept for the rest of the test. It holds just four
    // vertices, so the next call overwrites the quad before it.
    if (!quads)
      renderer->GetGraphicFactory().CreatePrimitiveRenderer(4, VertexStructSize(c_SpriteFormat),
                                                            c_SpriteFormat, quads);
    // The corners run round the quad from the bottom left. The t coordinate is 0 at the top, which
    // puts the image's first row at the upper edge.
    SpriteVertex v[4] = {{r.left, r.bottom, 0, 0, 1},
                         {r.left, r.top, 0, 0, 0},
                         {r.right, r.top, 0, 1, 0},
                         {r.right, r.bottom, 0, 1, 1}};
    // Comes before the copy, so whatever it changes in the vertices also reaches the buffer.
    quads->PrepareVertices(v, 4, e_VertexColorFormat_RGBA);
    std::memcpy(quads->LockVertexBuffer(0, 4, false), v, sizeof(v));
    quads->UnlockVertexBuffer();
    quads->RenderPrimitives(e_Primitive_Quads, 0, 4, params);
  }

  mwtest::TempDir m_temp;
  RefCounterPtr<Window> window;
  RefCounterPtr<Renderer> renderer;
  RefCounterPtr<PrimitiveRenderer> quads;
};

// 8 x 8 texels, each with its own colour.
RefCounterPtr<Image> Checker() {
  RefCounterPtr<Image> image = new Image(8, 8, e_PixelType_RGBA8);
  image->SetImageName(L"checker.png");
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      uint8_t* p = image->GetPixels(PointT<int>(x, y));
      // No channel wraps round: x * 32 ends at 224 and 255 - x * 16 at 143. The texel at (3, 4) is
      // (96, 128, 207).
      p[0] = static_cast<uint8_t>(x * 32);
      p[1] = static_cast<uint8_t>(y * 32);
      p[2] = static_cast<uint8_t>(255 - x * 16);
      p[3] = 255;
    }
  return image;
}

TEST_F(GLRendererTest, LogsItsDiagnosticsAndClearsTheWindow) {
  EXPECT_EQ(L"OpenGL", renderer->GetRendererName());
  const std::wstring diag = renderer->GetDiagInfoString();
  EXPECT_NE(std::wstring::npos, diag.find(L"OpenGL Vendor: "));
  // Ties the test to a driver that takes textures of any size. With such a driver both kinds of
  // texture use the ordinary 2D target, as the next expectations say.
  EXPECT_NE(std::wstring::npos, diag.find(L"ARB_texture_non_power_of_two: Yes\n"));
  EXPECT_NE(std::wstring::npos, diag.find(L"GL_TEXTURE_RECTANGLE_ARB POT Runtime Compression: No\n"));
  EXPECT_NE(
      std::wstring::npos,
      diag.find(
          L"\n\nCompressed texture target: GL_TEXTURE_2D\nNot-compressed texture target: GL_TEXTURE_2D\n"));

  renderer->Begin2DScene();
  renderer->ClearScene(Color::Red());
  renderer->End2DScene();
  EXPECT_EQ(Color::Red(), Pixel(0, 0));
  EXPECT_EQ(Color::Red(), Pixel(799, 599));
  renderer->Display();
  EXPECT_EQ(0, renderer->GetZPosition().frame);

  const std::string log = Log();
  EXPECT_NE(std::string::npos, log.find("OpenGL Renderer: ")) << log;
  EXPECT_NE(std::string::npos, log.find("Not-compressed texture target: GL_TEXTURE_2D")) << log;
}

TEST_F(GLRendererTest, TexturedQuadShowsItsTexels) {
  RefCounterPtr<Image> image = Checker();
  RefCounterPtr<Texture> texture;
  renderer->GetGraphicFactory().CreateTexture(0, *image, 1u, texture);
  // 64 texels of 4 bytes make 256 bytes.
  EXPECT_EQ(8 * 8 * 4, renderer->GetTakenTextureMemory());

  RenderingParams params(e_Interpolation_Nearest);
  params.texture0 = texture;
  renderer->Begin2DScene();
  renderer->ClearScene(Color::Black());
  // Eight texels on eight pixels with nearest filtering: pixel (10 + x, 10 + y) must show texel
  // (x, y) unmixed, which the loop below compares one by one.
  DrawQuad(RectT<float>(10, 10, 18, 18), params);
  // A null texture draws untextured in the colour.
  RenderingParams plain(e_Interpolation_Nearest);
  plain.color = Color::Green();
  DrawQuad(RectT<float>(30, 10, 38, 18), plain);
  renderer->End2DScene();

  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      ASSERT_EQ(image->GetPixelColor(PointT<int>(x, y)), Pixel(10 + x, 10 + y)) << x << "," << y;
  // The quad covers pixels 10 to 17. Its right and lower edges at 18 are outside, so (18, 18)
  // keeps the background.
  EXPECT_EQ(Color::Black(), Pixel(9, 9));
  EXPECT_EQ(Color::Black(), Pixel(18, 18));
  EXPECT_EQ(Color::Green(), Pixel(34, 14));

  // The parameters hold a second reference. The texture's memory is given back, and the count
  // returns to 0, after both are dropped.
  texture = nullptr;
  params.texture0 = nullptr;
  EXPECT_EQ(0, renderer->GetTakenTextureMemory());
}

TEST_F(GLRendererTest, BatchesTransformsAndColourModesReachThePixels) {
  RefCounterPtr<Image> image = Checker();
  RefCounterPtr<Texture> texture;
  renderer->GetGraphicFactory().CreateTexture(0, *image, 1u, texture);
  // Nothing in this test flushes the batcher. The two quads given to it must still be on the
  // screen when the scene ends.
  RefCounterPtr<PrimitiveBatcher> batcher =
      new PrimitiveBatcher(*renderer, VertexStructSize(c_SpriteFormat), c_SpriteFormat);
  RefCounterPtr<FillRect> rect = new FillRect(*renderer, 20, 20, Color::Blue());
  rect->Placement().SetPosition(PointT<float>(100, 100));

  RenderingParams params(e_Interpolation_Nearest);
  params.texture0 = texture;
  renderer->Begin2DScene();
  renderer->ClearScene(Color::Black());
  for (int i = 0; i < 2; ++i) {
    const float left = 200.0f + 20 * i;
    SpriteVertex v[4] = {
        {left, 18, 0, 0, 1}, {left, 10, 0, 0, 0}, {left + 8, 10, 0, 1, 0}, {left + 8, 18, 0, 1, 1}};
    batcher->RenderPrimitives(e_Primitive_Quads, v, 0, 4, params);
  }
  rect->Render();
  // The alpha belongs to the renderer and stays for later draws, so it is set back to 1 before the
  // yellow quad, which must come out in full colour.
  renderer->SetAlpha(0.5f);
  RenderingParams white(e_Interpolation_Nearest);
  DrawQuad(RectT<float>(300, 10, 310, 20), white);
  renderer->SetAlpha(1.0f);
  // Turned a quarter about its centre: 40 x 10 becomes 10 x 40.
  RenderingParams turned(e_Interpolation_Nearest);
  turned.color = Color::Yellow();
  turned.modelView =
      ModelView(PointT<float>(0, 0), PointT<float>(1, 1), PointT<float>(), 90, PointT<float>(420, 305));
  DrawQuad(RectT<float>(400, 300, 440, 310), turned);
  // The added colour mode: texel plus colour.
  RenderingParams added(e_Interpolation_Nearest);
  added.texture0 = texture;
  added.colorMode = e_EnvColorMode_Add;
  added.color = Color(100, 0, 0, 255);
  DrawQuad(RectT<float>(500, 10, 508, 18), added);
  renderer->End2DScene();

  // The batched quads start at x 200 and 220. Pixel (207, 17) is therefore the last texel of the
  // first, and (220, 10) the first texel of the second.
  EXPECT_EQ(image->GetPixelColor(PointT<int>(7, 7)), Pixel(207, 17));
  EXPECT_EQ(image->GetPixelColor(PointT<int>(0, 0)), Pixel(220, 10));
  EXPECT_EQ(Color::Blue(), Pixel(110, 110));
  const Color half = Pixel(305, 15); // white at alpha 0.5 over black
  // Half of 255 is 127.5, which may be rounded either way, so a small difference is allowed.
  EXPECT_NEAR(127, half.r, 2);
  EXPECT_EQ(half.r, half.b);
  // The centre is (420, 305), so the turned quad covers x 415 to 425 and y 285 to 325. Pixel (420,
  // 290) lies in it and above the unturned quad; (402, 305) lies in the unturned one alone.
  EXPECT_EQ(Color::Yellow(), Pixel(420, 290));
  EXPECT_EQ(Color::Black(), Pixel(402, 305));
  // Texel (0, 0) is (0, 0, 255), and the added red of 100 makes it (100, 0, 255).
  EXPECT_EQ(Color(100, 0, 255, 255), Pixel(500, 10));
}

// The draws go back and forth between filters, colour modes and colours. A setting wrongly kept
// from the draw before would show in the next quad's pixels.
TEST_F(GLRendererTest, StateKeptBetweenDrawsFollowsEveryChange) {
  RefCounterPtr<Image> image = Checker();
  RefCounterPtr<Texture> texture;
  renderer->GetGraphicFactory().CreateTexture(0, *image, 1u, texture);
  RenderingParams nearest(e_Interpolation_Nearest);
  nearest.texture0 = texture;
  // The sets are copies that differ in little: linear from nearest in the filter, green from red
  // in the colour alone. That tests whether a single change is noticed.
  RenderingParams linear = nearest;
  linear.interpolation = e_Interpolation_Linear;
  RenderingParams red = nearest;
  red.colorMode = e_EnvColorMode_Add;
  red.color = Color(100, 0, 0, 255);
  RenderingParams green = red;
  green.color = Color(0, 100, 0, 255);

  renderer->Begin2DScene();
  renderer->ClearScene(Color::Black());
  // Each quad twice the texture's size: texel (1, 0) covers pixels 2..3.
  const RenderingParams* order[] = {&nearest, &linear, &nearest, &red, &green, &nearest, &red};
  // Quad i starts at x 20 + 20 * i and is 16 wide, which leaves a gap of 4. The seven quads start
  // at 20, 40 and so on up to 140, and the pixels probed below lie in them in that order.
  for (int i = 0; i < 7; ++i)
    DrawQuad(RectT<float>(20.0f + 20 * i, 10, 36.0f + 20 * i, 26), *order[i]);
  renderer->End2DScene();

  const Color texel = image->GetPixelColor(PointT<int>(1, 0));
  EXPECT_EQ(texel, Pixel(22, 10));
  EXPECT_NE(texel, Pixel(42, 10)); // linear mixes neighbours
  EXPECT_EQ(texel, Pixel(62, 10));
  const Color first = image->GetPixelColor(PointT<int>(0, 0));
  // Pixels 80, 100, 120 and 140 are the left edges of the last four quads: red, green, plain and
  // red again. The plain one between them must show the texel without any added colour.
  EXPECT_EQ(Color(first.r + 100, first.g, first.b, 255), Pixel(80, 10));
  EXPECT_EQ(Color(first.r, first.g + 100, first.b, 255), Pixel(100, 10));
  EXPECT_EQ(first, Pixel(120, 10));
  EXPECT_EQ(Color(first.r + 100, first.g, first.b, 255), Pixel(140, 10));
}

TEST_F(GLRendererTest, BlendFactorsReachOpenGL) {
  const struct {
    int source, destination;
    GLint glSource, glDestination;
  } cases[] = {{4, 5, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
               {9, 10, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR},
               {1, 8, GL_ONE, GL_SRC_ALPHA_SATURATE},
               {11, 2, GL_ZERO, GL_DST_COLOR}};
  renderer->Begin2DScene();
  // The factors travel in the parameters of a draw, so OpenGL is asked for them after a quad has
  // been drawn with them.
  for (const auto& c : cases) {
    RenderingParams params(e_Interpolation_Nearest);
    params.sourceFactor = static_cast<e_Blend>(c.source);
    params.destinationFactor = static_cast<e_Blend>(c.destination);
    DrawQuad(RectT<float>(0, 0, 10, 10), params);
    // -1 is no blend factor of OpenGL, so a query that writes nothing shows up as a mismatch.
    GLint source = -1, destination = -1;
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    EXPECT_EQ(c.glSource, source) << c.source;
    EXPECT_EQ(c.glDestination, destination) << c.destination;
  }
  renderer->End2DScene();
}

TEST_F(GLRendererTest, ViewportShiftScissorsAndModeChangesRestoreTheState) {
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ((std::vector<GLint>{0, 0, 800, 600}), std::vector<GLint>(viewport, viewport + 4));
  EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));

  // Half of the width of 800 moves the viewport to -400, so its visible part is x 0 to 399.
  // Clearing in OpenGL ignores the viewport and obeys the scissors, which is why they must be on
  // while the shift lasts.
  renderer->SetViewPortShift(PointT<float>(0.5f, 0));
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ((std::vector<GLint>{-400, 0, 800, 600}), std::vector<GLint>(viewport, viewport + 4));
  EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
  // Only the shifted viewport is cleared.
  renderer->Begin2DScene();
  renderer->ClearScene(Color::Black());
  // The whole window is made black without the shift first. Red from the later shifted clear must
  // then stay in the left half: pixel 10 is red and pixel 600 still black.
  renderer->SetViewPortShift(PointT<float>(0, 0));
  renderer->ClearScene(Color::Black());
  renderer->SetViewPortShift(PointT<float>(0.5f, 0));
  renderer->ClearScene(Color::Red());
  renderer->End2DScene();
  EXPECT_EQ(Color::Red(), Pixel(10, 10));
  EXPECT_EQ(Color::Black(), Pixel(600, 10));

  renderer->SetViewPortShift(PointT<float>(0, 0));
  EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));

  // A mode change keeps the context and sets the fixed state again.
  glEnable(GL_DITHER);
  glEnable(GL_DEPTH_TEST);
  // The two states were switched on by hand just above. Finding them off afterwards proves that
  // the mode change set the fixed state anew.
  window->SetVideoMode(VideoMode(640, 480, 32), false);
  // The new size arrives as a window event, so messages are handled before the viewport is
  // compared.
  Pump();
  EXPECT_FALSE(glIsEnabled(GL_DITHER));
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ((std::vector<GLint>{0, 0, 640, 480}), std::vector<GLint>(viewport, viewport + 4));
}

TEST_F(GLRendererTest, StoredFormatsFollowTheTraits) {
  struct Case {
    const char* name;
    e_PixelType type;
    // Follows from the bits per texel: 64 texels take 256 bytes at 32 bits, 32 bytes at the 4 bits
    // of DXT1 and 8 bytes at the single bit of BW1.
    std::size_t bytes; // of the 8 x 8 image
    int traits;
    bool compressed;
    // Bytes per texel as stored on the card, not as in the image: BW1 becomes 4. Compressed
    // formats report 0.
    unsigned texelSize;
  } cases[] = {
      {"RGBA8 plain", e_PixelType_RGBA8, 256, 0, false, 4},
      {"RGBA8 compressed by the driver", e_PixelType_RGBA8, 256, e_TextureTrait_Compression, true, 0},
      {"RGB8 plain", e_PixelType_RGB8, 192, 0, false, 3},
      {"Luminance", e_PixelType_Luminance, 64, 0, false, 1},
      {"DXT5 as it is", e_PixelType_DXT5, 64, 0, true, 0},
      {"DXT1 as it is", e_PixelType_DXT1, 32, 0, true, 0},
      {"PVR4 decompressed", e_PixelType_PVR4_RGBA, 32, 0, false, 4},
      {"PVR2 decompressed and compressed again", e_PixelType_PVR2_RGBA, 16, e_TextureTrait_Compression, true,
       0},
      {"BW1 decompressed", e_PixelType_BW1, 8, 0, false, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RefCounterPtr<Image> image = new Image(8, 8, c.type, c.bytes);
    image->SetImageName(L"format.img");
    RefCounterPtr<Texture> texture;
    try {
      renderer->GetGraphicFactory().CreateTexture(c.traits | e_TextureTrait_KeepRect, *image, 1u, texture);
    } catch (const Exception& e) {
      // Recording the failure and going on lets the remaining formats be tried when one of them
      // throws.
      ADD_FAILURE() << CharConv::WToU8(e.GetText());
      continue;
    }
    TextureSizeInfo info;
    texture->GetTextureSizeInMemory(info);
    EXPECT_EQ(c.compressed, info.compressed);
    EXPECT_EQ(c.texelSize, info.texelSize);
    ASSERT_EQ(1u, info.pieceSizes.size());
    EXPECT_EQ(PointT<int>(8, 8), info.pieceSizes[0]);
    e_PixelType type;
    EXPECT_TRUE(texture->GetTexturePixelType(type));
    // The texture reports the type of the image it was made from, even where it is stored
    // differently: PVR4 held as plain RGBA still answers PVR4.
    EXPECT_EQ(c.type, type);
  }
  // The rows share one image name, so this shows that at least one of them was decompressed, not
  // which one.
  const std::string log = Log();
  EXPECT_NE(
      std::string::npos,
      log.find(
          "Compressed textures are not supported by the hardware. Decompression route is used: format.img."));
}

TEST_F(GLRendererTest, TextureServicesAndTheirFailures) {
  RefCounterPtr<Image> image = Checker();
  RefCounterPtr<Texture> texture;
  // The right and lower edges are outside the rectangle, so it gives 4 x 4 texels, and texel (u,
  // v) of the texture is (u + 2, v + 2) of the image.
  renderer->GetGraphicFactory().CreateTexture(0, *image, RectT<int>(2, 2, 6, 6), texture);
  EXPECT_EQ(PointT<int>(4, 4), texture->GetFrameSize(0));

  texture->SetTexturePriority(-5, true);
  EXPECT_EQ(-5, texture->GetTexturePriority());
  // With true as second argument a lower priority does not replace a higher one, so -5 stays. The
  // call with false below sets the value outright, cut to 32767.
  texture->SetTexturePriority(-10, true);
  EXPECT_EQ(-5, texture->GetTexturePriority());
  texture->SetTexturePriority(100000, false);
  EXPECT_EQ(32767, texture->GetTexturePriority());

  RefCounterPtr<Image> back;
  // An empty rectangle asks for the whole frame.
  ASSERT_TRUE(texture->GetTextureImage(0, back, RectT<int>()));
  ASSERT_EQ(4, back->GetWidth());
  EXPECT_EQ(image->GetPixelColor(PointT<int>(3, 4)), back->GetPixelColor(PointT<int>(1, 2)));

  RefCounterPtr<Image> narrow = new Image(3, 4, e_PixelType_RGBA8);
  // Three columns do not fit the frame of four, and the next call names a frame the texture does
  // not have. Both are refused by the return value, without an exception.
  EXPECT_FALSE(texture->UpdateTextureImage(0, *narrow));
  EXPECT_FALSE(texture->UpdateTextureImage(1, *narrow));
  RefCounterPtr<Image> red = new Image(4, 4, e_PixelType_RGBA8);
  for (int i = 0; i < 16; ++i)
    std::memcpy(red->GetPixels() + 4 * i, "\xff\x00\x00\xff", 4);
  EXPECT_TRUE(texture->UpdateTextureImage(0, *red));
  // This part is two texels wide and one high, so (1, 0) below is its last texel.
  ASSERT_TRUE(texture->GetTextureImage(0, back, RectT<int>(1, 1, 3, 2)));
  EXPECT_EQ(2, back->GetWidth());
  EXPECT_EQ(Color::Red(), back->GetPixelColor(PointT<int>(1, 0)));

  // A compressed picture is stored only whole.
  RefCounterPtr<Image> dxt = new Image(8, 8, e_PixelType_DXT5);
  dxt->SetImageName(L"blocks.dds");
  RefCounterPtr<Texture> part;
  try {
    renderer->GetGraphicFactory().CreateTexture(0, *dxt, RectT<int>(0, 0, 4, 4), part);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(L"Cannot load sub-rect of compressed texture: blocks.dds.", e.GetText());
  }
  EXPECT_FALSE(part);

  // Too big for the hardware: nothing is created, nothing counted.
  const int before = renderer->GetTakenTextureMemory();
  // Twice the limit in width but just 2 high, which keeps the image small: for a limit of 16384 it
  // takes 32768 * 2 * 4 bytes, or 256 KB.
  RefCounterPtr<Image> huge =
      new Image(renderer->GetGraphicFactory().GetMaxTextureSize() * 2, 2, e_PixelType_RGBA8);
  EXPECT_THROW(renderer->GetGraphicFactory().CreateTexture(0, *huge, 1u, part), Exception);
  EXPECT_EQ(before, renderer->GetTakenTextureMemory());
}

TEST_F(GLRendererTest, LargeStoresIndexBeyond65536Vertices) {
  // The last quad has the vertices 65536 to 65539. Cut to 16 bits these would be 0 to 3.
  const unsigned long count = 65540; // the last quad needs indices above 65535
  RefCounterPtr<PrimitiveRenderer> large;
  renderer->GetGraphicFactory().CreatePrimitiveRenderer(count, VertexStructSize(e_VertexFormat_Position),
                                                        e_VertexFormat_Position, large);
  // Every quad but the last is empty; 16-bit indices would draw the first one instead.
  float* store = static_cast<float*>(large->LockVertexBuffer(0, count, false));
  ASSERT_NE(nullptr, store);
  const float last[4][3] = {{50, 60, 0}, {50, 50, 0}, {60, 50, 0}, {60, 60, 0}};
  // A vertex here is three floats, so the last quad starts at float 65536 * 3.
  std::memcpy(store + (count - 4) * 3, last, sizeof(last));
  large->UnlockVertexBuffer();
  // Two of the four vertices would lie beyond the store. The whole request is refused with null,
  // not shortened to the two that exist.
  EXPECT_EQ(nullptr, large->LockVertexBuffer(count - 2, 4, false)); // past the end

  RenderingParams params(e_Interpolation_Nearest);
  params.color = Color::Cyan();
  renderer->Begin2DScene();
  renderer->ClearScene(Color::Black());
  large->RenderPrimitives(e_Primitive_Quads, 0, count, params);
  large->RenderPrimitives(e_Primitive_Quads, count - 4, 100, params); // clipped to the store
  renderer->End2DScene();
  EXPECT_EQ(Color::Cyan(), Pixel(55, 55));
  EXPECT_EQ(Color::Black(), Pixel(45, 55));
}

TEST_F(GLRendererTest, ProjectionChangesUpdateOnlyWhatChanged) {
  RefCounterPtr<WorldProjection> projection = new WorldProjection(RectT<float>(0, 0, 800, 600));
  renderer->SetWorldProjection(projection);
  GLfloat before[16], after[16];
  glGetFloatv(GL_PROJECTION_MATRIX, before);
  glViewport(1, 2, 3, 4);                    // a marker the projection update leaves alone
  projection->GetWorldView().SetViewZoom(2); // the visible world only
  glGetFloatv(GL_PROJECTION_MATRIX, after);
  // Element 0 is the horizontal scale of the matrix, which a zoom of 2 has to change.
  EXPECT_NE(before[0], after[0]);
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ((std::vector<GLint>{1, 2, 3, 4}), std::vector<GLint>(viewport, viewport + 4));

  // The viewport only; it is scissored unless it starts at the window's
  // top-left corner (a bottom half starts at the window's lowest row).
  const struct {
    // Given in fractions of the window with 0 at the top, while OpenGL measures from the bottom. A
    // lower edge of 0.5 becomes y 600 - 300 = 300, and a lower edge of 1 becomes y 0.
    RectT<float> viewport;
    std::vector<GLint> gl;
    bool scissored;
  } viewports[] = {{RectT<float>(0, 0, 0.5f, 0.5f), {0, 300, 400, 300}, false},
                   {RectT<float>(0, 0.5f, 0.5f, 1), {0, 0, 400, 300}, true},
                   {RectT<float>(0.5f, 0, 1, 0.5f), {400, 300, 400, 300}, true},
                   {RectT<float>(0, 0, 1, 1), {0, 0, 800, 600}, false}};
  for (const auto& c : viewports) {
    projection->GetViewport().SetViewport(c.viewport);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(c.gl, std::vector<GLint>(viewport, viewport + 4)) << c.viewport.top;
    EXPECT_EQ(c.scissored, static_cast<bool>(glIsEnabled(GL_SCISSOR_TEST))) << c.viewport.top;
  }
  renderer->SetWorldProjection(nullptr);
}

TEST_F(GLRendererTest, TextureTargetHoldsWhatIsDrawnTopRowFirst) {
  GraphicFactory& factory = renderer->GetGraphicFactory();
  const PointT<int> max = factory.GetMaxRenderTargetSize();
  EXPECT_GE(max.x, 2048);
  EXPECT_EQ(max.x, max.y);
  RefCounterPtr<TextureRenderTarget> target;
  factory.CreateTextureRenderTarget(true, PointT<int>(100, 60), target);
  ASSERT_TRUE(target);
  EXPECT_EQ(PointT<int>(100, 60), target->GetDimensions());
  EXPECT_TRUE(target->IsValid());
  EXPECT_EQ(e_PixelType_RGBX8, target->GetPixelType());
  EXPECT_FLOAT_EQ(0.5f, target->GetPixelCenter());

  renderer->Begin2DScene();
  renderer->ClearScene(Color::Blue());
  renderer->End2DScene();
  renderer->Display();
  // Remembered because a Display made while a texture is the target must not advance the frame
  // number or the clock.
  const int frame = renderer->GetZPosition().frame;
  const float time = renderer->GetMainClock().GetTime();

  // This call and SetWorldProjection below return what they replace. Both are kept so that the
  // window can be put back afterwards.
  RefCounterPtr<RenderTarget> previous = renderer->SetRenderTarget(target);
  // As large as the texture, so one unit of the world is one texel.
  RefCounterPtr<WorldProjection> projection = new WorldProjection(RectT<float>(0, 0, 100, 60));
  RefCounterPtr<WorldProjection> previousProjection = renderer->SetWorldProjection(projection);
  RenderingParams green(e_Interpolation_Nearest), red(e_Interpolation_Nearest);
  green.color = Color::Green();
  red.color = Color::Red();
  renderer->Begin2DScene();
  // ClearViewport is used here because it leaves the projection just set in place.
  renderer->ClearViewport(Color::Black());
  DrawQuad(RectT<float>(0, 0, 100, 20), green);
  DrawQuad(RectT<float>(50, 20, 100, 60), red);
  renderer->End2DScene();
  renderer->Display();
  EXPECT_EQ(frame, renderer->GetZPosition().frame);
  EXPECT_EQ(time, renderer->GetMainClock().GetTime());
  renderer->SetRenderTarget(previous);
  renderer->SetWorldProjection(previousProjection);

  RefCounterPtr<Image> image;
  ASSERT_TRUE(target->GetTexture()->GetTextureImage(0, image, RectT<int>()));
  ASSERT_EQ(100, image->GetWidth());
  ASSERT_EQ(60, image->GetHeight());
  const struct {
    int x, y;
    Color color;
  } probes[] = {{0, 0, Color::Green()}, {99, 19, Color::Green()}, {10, 40, Color::Black()},
                {50, 20, Color::Red()}, {99, 59, Color::Red()},   {49, 59, Color::Black()}};
  // The probes lie at corners and on both sides of the edge at x 50. If the rows came back upside
  // down, (0, 0) would be black instead of green.
  for (const auto& p : probes)
    EXPECT_EQ(p.color, image->GetPixelColor(PointT<int>(p.x, p.y))) << p.x << "," << p.y;

  // The window kept its own picture, and the texture draws there upright.
  EXPECT_EQ(Color::Blue(), Pixel(5, 5));
  RenderingParams textured(e_Interpolation_Nearest);
  textured.texture0 = target->GetTexture();
  renderer->Begin2DScene();
  DrawQuad(RectT<float>(200, 100, 300, 160), textured);
  renderer->End2DScene();
  // Drawn at its own size from (200, 100), so pixel (210, 105) is texel (10, 5), pixel (290, 150)
  // is (90, 50) and pixel (210, 150) is (10, 50).
  EXPECT_EQ(Color::Green(), Pixel(210, 105));
  EXPECT_EQ(Color::Red(), Pixel(290, 150));
  EXPECT_EQ(Color::Black(), Pixel(210, 150));
}

// A world whose every pixel tells where it lies, drawn from one texture.
class PatternWorld : public SnapShotObject {
public:
  // Keeps references to the test and the renderer, so both must outlive this object.
  PatternWorld(GLRendererTest& test, Renderer& renderer, int width, int height)
      : m_test(test), m_renderer(renderer),
        m_projection(new WorldProjection(RectT<float>(0, 0, width, height))) {
    pattern = new Image(width, height, e_PixelType_RGBA8);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        uint8_t* p = pattern->GetPixels(PointT<int>(x, y));
        p[0] = static_cast<uint8_t>(x);
        p[1] = static_cast<uint8_t>(y);
        // Red and green hold the low eight bits of x and y, and blue the bits above them. The
        // point (1000, 700) gives red 232, green 188 and blue 3 * 16 + 2 = 50. Positions stay
        // distinct below 4096 in both directions.
        p[2] = static_cast<uint8_t>((x >> 8) * 16 + (y >> 8));
        p[3] = 255;
      }
    renderer.GetGraphicFactory().CreateTexture(e_TextureTrait_KeepRect, *pattern, 1u, m_texture);
  }
  const WorldProjection& GetWorldProjection() const override { return *m_projection; }
  void RenderSnapShot() override;

  // Public and kept after the texture is made, so that tests can compare a snapshot with it texel
  // by texel.
  RefCounterPtr<Image> pattern;
  // The top left corner of the view at each call of RenderSnapShot, in the order of the calls.
  std::vector<PointT<float>> tiles;

private:
  GLRendererTest& m_test;
  Renderer& m_renderer;
  RefCounterPtr<WorldProjection> m_projection;
  RefCounterPtr<Texture> m_texture;
};

// Makes the inherited protected DrawQuad public, so that PatternWorld, which is no part of the
// fixture, can call it.
class SnapshotTest : public GLRendererTest {
public:
  using GLRendererTest::DrawQuad;
};

// Defined down here because the cast below needs the complete SnapshotTest. The whole world is
// drawn for every tile, and the projection in force decides which part lands in it.
void PatternWorld::RenderSnapShot() {
  // This is the renderer's current projection, set for the tile being drawn, and not the world's
  // own m_projection.
  const RectT<float> view = m_renderer.GetWorldProjection().GetViewRect();
  tiles.push_back(PointT<float>(view.left, view.top));
  RenderingParams params(e_Interpolation_Nearest);
  params.texture0 = m_texture;
  // The cast is valid only for a world made by a SnapshotTest; the constructor would accept any
  // GLRendererTest.
  static_cast<SnapshotTest&>(m_test).DrawQuad(m_projection->GetWorldRect(), params);
}

TEST_F(SnapshotTest, TilesAddUpToThePattern) {
  const struct {
    int width, height;
    // The tiles go down a column before the next column starts. They are 512 on a side, and the
    // last one is moved back to end at the border, so it may overlap its neighbour: 768 - 512 =
    // 256, 600 - 512 = 88 and 1200 - 512 = 688.
    std::vector<PointT<float>> tiles;
  } cases[] = {
      {1024, 768, {{0, 0}, {0, 256}, {512, 0}, {512, 256}}},
      {1200, 600, {{0, 0}, {0, 88}, {512, 0}, {512, 88}, {688, 0}, {688, 88}}},
      {300, 200, {{0, 0}}},
  };
  for (const auto& c : cases) {
    PatternWorld world(*this, *renderer, c.width, c.height);
    RefCounterPtr<RenderTarget> windowTarget = renderer->GetRenderTarget();
    RefCounterPtr<Image> shot = SnapShoter(*renderer).CreateImage(world);
    // The snapshot has drawn into a target of its own and must leave the window's target current.
    EXPECT_EQ(windowTarget.Get(), renderer->GetRenderTarget());
    EXPECT_EQ(c.tiles, world.tiles) << c.width;
    ASSERT_EQ(c.width, shot->GetWidth());
    ASSERT_EQ(c.height, shot->GetHeight());
    // Counts the wrong pixels but reports no more than the first three, since one misplaced tile
    // could otherwise print many thousands of messages.
    int wrong = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        if (shot->GetPixelColor(PointT<int>(x, y)) != world.pattern->GetPixelColor(PointT<int>(x, y)) &&
            wrong++ < 3)
          ADD_FAILURE() << c.width << ": " << x << "," << y;
    EXPECT_EQ(0, wrong);
  }

  // A rectangle away from the origin starts at its own corner; sizes beyond the limit are refused.
  PatternWorld world(*this, *renderer, 600, 400);
  RefCounterPtr<Image> part = SnapShoter(*renderer).CreateImage(world, RectT<int>(100, 50, 400, 350));
  EXPECT_EQ(world.pattern->GetPixelColor(PointT<int>(100, 50)), part->GetPixelColor(PointT<int>(0, 0)));
  // The right and lower edges are outside the rectangle, so its last texel is (399, 349), which
  // lands at (299, 299).
  EXPECT_EQ(world.pattern->GetPixelColor(PointT<int>(399, 349)), part->GetPixelColor(PointT<int>(299, 299)));
  // One rectangle is too wide, the other has no width. The empty list of tiles afterwards shows
  // that they are refused before anything is drawn.
  for (const RectT<int>& bad : {RectT<int>(0, 0, 16385, 10), RectT<int>(5, 5, 5, 10)}) {
    world.tiles.clear();
    EXPECT_THROW(SnapShoter(*renderer).CreateImage(world, bad), Exception);
    EXPECT_TRUE(world.tiles.empty());
  }
}

// A snapshot restores its projection while its texture target is current and
// the window target last: the window then draws where it did before.
TEST_F(SnapshotTest, TheWindowDrawsAsBeforeAfterASnapshot) {
  PatternWorld world(*this, *renderer, 300, 200);
  // The image is thrown away, because the test is about the state that the snapshot leaves behind.
  SnapShoter(*renderer).CreateImage(world);
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ((std::vector<GLint>{0, 0, 800, 600}), std::vector<GLint>(viewport, viewport + 4));
  RenderingParams red(e_Interpolation_Nearest);
  red.color = Color::Red();
  renderer->Begin2DScene();
  renderer->ClearViewport(Color::Black()); // keeps the projection as it is
  DrawQuad(RectT<float>(0, 0, 100, 50), red);
  renderer->End2DScene();
  EXPECT_EQ(Color::Red(), Pixel(5, 5));
  EXPECT_EQ(Color::Red(), Pixel(95, 45));
  EXPECT_EQ(Color::Black(), Pixel(5, 595));
  // With the world's projection of 300 x 200 left in force, the quad would be stretched to about
  // 266 pixels across and cover this one.
  EXPECT_EQ(Color::Black(), Pixel(105, 5));
}

// Stands in for an expensive picture: it fills whatever target is current with red and notes the
// sizes it was asked for, which shows how often the source itself is drawn.
class SolidImage : public MinificatedImage {
public:
  explicit SolidImage(Renderer& renderer) : m_renderer(renderer) {}
  Renderer& GetRenderer() override { return m_renderer; }
  void RenderImage(const PointT<int>& size) override {
    sizes.push_back(size);
    m_renderer.ClearViewport(Color::Red());
  }
  std::vector<PointT<int>> sizes;

private:
  Renderer& m_renderer;
};

TEST_F(GLRendererTest, MinificatorHalvesDownToTheResult) {
  RefCounterPtr<SolidImage> source = new SolidImage(*renderer);
  const struct {
    PointT<int> source, result;
    int limit;
    // Listed from the result upwards, doubling while the size fits in the source: 800 x 640 is the
    // last, since 1600 is more than 1000. A positive limit is the largest number of steps; 0 and
    // -1 set none.
    std::vector<PointT<int>> steps;
  } cases[] = {
      {{1000, 800}, {100, 80}, -1, {{100, 80}, {200, 160}, {400, 320}, {800, 640}}},
      {{1000, 800}, {100, 80}, 2, {{100, 80}, {200, 160}}},
      {{1000, 800}, {100, 80}, 1, {{100, 80}}},
      {{1000, 800}, {100, 80}, 0, {{100, 80}, {200, 160}, {400, 320}, {800, 640}}},
  };
  for (const auto& c : cases) {
    RefCounterPtr<Minificator> m = new Minificator(*source, c.source, c.result, c.limit);
    EXPECT_EQ(c.steps, m->GetStepSizes());
  }
  // The result must be smaller than the source in both directions and not empty. These break that
  // by equal size, by equal height alone and by being zero.
  for (const PointT<int>& result : {PointT<int>(1000, 800), PointT<int>(100, 800), PointT<int>(0, 0)}) {
    try {
      Minificator(*source, PointT<int>(1000, 800), result, -1);
      ADD_FAILURE() << result.x;
    } catch (const Exception& e) {
      EXPECT_NE(std::wstring::npos, e.GetText().find(L"render target texture (")) << result.x;
    }
  }

  RefCounterPtr<Minificator> m = new Minificator(*source, PointT<int>(1000, 800), PointT<int>(100, 80), -1);
  int calls = 0;
  // The bound of 10 ends the loop even if the work never reports itself done.
  while (m->IsRenderNeeded() && calls < 10) {
    EXPECT_TRUE(m->RenderStep());
    ++calls;
  }
  EXPECT_EQ(4, calls);
  // Of the four steps just one draws the source, at the largest size. The other three halve the
  // picture already made, to 400 x 320, 200 x 160 and 100 x 80.
  EXPECT_EQ((std::vector<PointT<int>>{{800, 640}}), source->sizes);
  // A step after the work is done succeeds too, and the result must still be whole when it is read
  // below.
  EXPECT_TRUE(m->RenderStep());
  RefCounterPtr<Image> result;
  ASSERT_TRUE(m->GetResult()->GetTexture().GetTextureImage(0, result, RectT<int>()));
  EXPECT_EQ(100, result->GetWidth());
  EXPECT_EQ(Color::Red(), result->GetPixelColor(PointT<int>(0, 0)));
  EXPECT_EQ(Color::Red(), result->GetPixelColor(PointT<int>(99, 79)));
  // Marks the finished result as out of date, so the steps are needed again.
  m->Update();
  EXPECT_TRUE(m->IsRenderNeeded());
}

TEST(GLTexTargetTest, ChoiceFollowsTheDriver) {
  using impl::GLTargetCaps;
  const unsigned c_2D = 0x0DE1, c_Rect = 0x84F5;
  struct Case {
    // The first flag says whether a compressed texture is wanted; the other four describe what the
    // driver can do.
    bool compressed, compression, npot, rectangle, npotCompresses;
    unsigned target;
    bool expectNpot;
    int expectCompression;
  } cases[] = {
      {false, true, true, true, true, c_2D, true, 0},     {false, true, false, true, true, c_Rect, true, 0},
      {false, true, false, false, false, c_2D, false, 0}, {true, true, true, true, true, c_2D, true, 1},
      {true, true, true, true, false, c_2D, false, 1},    {true, false, false, true, false, c_Rect, true, 0},
  };
  // Without compression wanted, any size on the 2D target comes first, then the rectangle target,
  // then 2D with sizes restricted. A wanted compression keeps the 2D target but gives up free
  // sizes if the driver cannot compress them. Where the driver has no compression at all, the
  // choice is made as for a plain texture, as in the last row.
  for (const Case& c : cases) {
    GLTargetCaps caps;
    caps.compression = c.compression;
    caps.npot = c.npot;
    caps.rectangle = c.rectangle;
    caps.npotRuntimeCompression = c.npotCompresses;
    const impl::GLTexTarget t = impl::ChooseTextureTarget(c.compressed, caps);
    EXPECT_EQ(c.target, t.target);
    EXPECT_EQ(c.expectNpot, t.npot);
    EXPECT_EQ(c.expectCompression, t.compression);
  }
}

} // namespace
