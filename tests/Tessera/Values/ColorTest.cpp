/*
 * Pins down the exact byte results of colour arithmetic and of reading, naming and converting
 * pixel formats. The expected numbers fix the rounding as well as the formulas: sums are clamped,
 * fractions are cut off, and narrow channels are widened in a way that depends on the format.
 * Refusals are checked too, by an unchanged output or by the text of the exception.
 */
#include <Tessera/Graphics/Color.h>
#include <Tessera/Imaging/PixelType.h>
#include <Tessera/Nucleus/Exception.h>

#include <gtest/gtest.h>

#include <vector>

using tsr::Color;

namespace {

// Widening to int lets a failed comparison print numbers instead of characters.
std::vector<int> Channels(const Color& c) {
  return {c.r, c.g, c.b, c.a};
}

} // namespace

TEST(Color, DefaultsAndNamedColours) {
  EXPECT_EQ(Color(), Color::Black());
  EXPECT_NE(Color::NoColor(), Color::Black());
  EXPECT_EQ(Channels(Color::NoColor()), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(Channels(Color::Gray()), (std::vector<int>{128, 128, 128, 255}));
  EXPECT_EQ(Channels(Color::Magenta()), (std::vector<int>{255, 0, 255, 255}));
  EXPECT_FLOAT_EQ(Color(0, 51, 255, 0).GetFloatG(), 0.2f);
}

TEST(Color, ArithmeticSaturatesAndTruncates) {
  EXPECT_EQ(Color::White() + Color::White(), Color::White());
  // Red would be 300 and is clamped to 255; the other channels stay in range.
  EXPECT_EQ(Channels(Color(200, 100, 0, 255) + Color(100, 100, 100, 255)),
            (std::vector<int>{255, 200, 100, 255}));
  // Channels are multiplied as fractions of 255: 128 * 128 / 255 is 64.25 and becomes 64.
  EXPECT_EQ(Channels(Color(255, 128, 0, 255) * Color(255, 128, 9, 0)), (std::vector<int>{255, 64, 0, 0}));

  Color c(10, 20, 30, 40);
  (c *= Color::White()) += Color(1, 1, 1, 1);
  EXPECT_EQ(Channels(c), (std::vector<int>{11, 21, 31, 41}));

  // 255 * 0.5 is 127.5 and becomes 127. Alpha stays 255, so the fraction is cut after both shares
  // are added; cutting each first would give 254.
  EXPECT_EQ(Channels(Color::White().AlphaBlend(Color::Black(), 0.5f)),
            (std::vector<int>{127, 127, 127, 255}));
  // The factor is the weight of the colour the method is called on: 1 keeps it, 0 gives the
  // argument.
  EXPECT_EQ(Color::Red().AlphaBlend(Color::Blue(), 1.0f), Color::Red());
  EXPECT_EQ(Color::Red().AlphaBlend(Color::Blue(), 0.0f), Color::Blue());
  // Results beyond a byte keep their low 8 bits; absurd factors do not crash.
  EXPECT_EQ(Color::AlphaBlend(200, 0, 1.5f), 300 & 0xFF);
  EXPECT_EQ(Color::AlphaBlend(200, 0, 1e30f), 0);
}

TEST(PixelType, NamesRoundTripCaseInsensitively) {
  for (int i = 0; i <= 14; ++i) {
    const auto type = static_cast<tsr::e_PixelType>(i);
    const std::wstring name = tsr::PixelTypeToString(type);
    ASSERT_FALSE(name.empty()) << i;
    tsr::e_PixelType parsed = tsr::e_PixelType_BW1;
    ASSERT_TRUE(tsr::StringToPixelType(name, parsed));
    EXPECT_EQ(parsed, type);
  }
  EXPECT_EQ(tsr::PixelTypeToString(static_cast<tsr::e_PixelType>(15)), L"");
  EXPECT_EQ(tsr::PixelTypeToString(tsr::e_PixelType_LuminanceAlpha), L"LuminanceAlpha");

  tsr::e_PixelType type = tsr::e_PixelType_DXT1;
  EXPECT_TRUE(tsr::StringToPixelType(L"rgb565", type));
  EXPECT_EQ(type, tsr::e_PixelType_RGB565);
  EXPECT_TRUE(tsr::StringToPixelType(L"luminance", type));
  EXPECT_EQ(type, tsr::e_PixelType_Luminance);
  // An unknown name returns false and must not touch the output, which still holds the value of
  // the call before.
  EXPECT_FALSE(tsr::StringToPixelType(L"RGBA16", type));
  EXPECT_EQ(type, tsr::e_PixelType_Luminance);
}

TEST(PixelType, PixelColorReadsEachLayout) {
  const uint8_t rgba[] = {1, 2, 3, 4};
  const uint8_t white565[] = {0xFF, 0xFF};
  // Read low byte first this is 0xF800: the five red bits are 31, and shifting them left by 3
  // gives 248. White therefore reads as 248, 252, 248 and not as 255.
  const uint8_t red565[] = {0x00, 0xF8};
  const uint8_t rgba4[] = {0x4F, 0x1A}; // unit 0x1A4F: red 1, green 10, blue 4, alpha 15
  const uint8_t la[] = {9, 7};
  // The four-bit channels are multiplied by 17, so 1, 10 and 4 become 17, 170 and 68. Formats
  // without alpha read as 255, luminance fills all three colours, and the compressed or unknown
  // types give opaque black.
  struct Case {
    const uint8_t* bytes;
    tsr::e_PixelType type;
    std::vector<int> expected;
  } cases[] = {
      {rgba, tsr::e_PixelType_RGBA8, {1, 2, 3, 4}},
      {rgba, tsr::e_PixelType_RGBX8, {1, 2, 3, 255}},
      {rgba, tsr::e_PixelType_RGB8, {1, 2, 3, 255}},
      {white565, tsr::e_PixelType_RGB565, {248, 252, 248, 255}},
      {red565, tsr::e_PixelType_RGB565, {248, 0, 0, 255}},
      {rgba4, tsr::e_PixelType_RGBA4, {17, 170, 68, 255}},
      {la, tsr::e_PixelType_LuminanceAlpha, {9, 9, 9, 7}},
      {la, tsr::e_PixelType_Luminance, {9, 9, 9, 255}},
      {rgba, tsr::e_PixelType_DXT5, {0, 0, 0, 255}},
      {rgba, static_cast<tsr::e_PixelType>(99), {0, 0, 0, 255}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Channels(tsr::PixelColor(c.bytes, c.type)), c.expected) << tsr::PixelTypeToString(c.type);
}

TEST(PixelType, ConversionsAndRefusals) {
  const uint8_t rgb[] = {1, 1, 2, 30, 60, 90};
  uint8_t out[8] = {};

  // Luminance is the plain average with the fraction cut off: (1 + 1 + 2) / 3 gives 1 and (30 + 60
  // + 90) / 3 gives 60. A weighting by perceived brightness would give another second value.
  tsr::ConvertPixelType(rgb, tsr::e_PixelType_RGB8, out, tsr::e_PixelType_Luminance, 2);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[1], 60);

  tsr::ConvertPixelType(rgb, tsr::e_PixelType_RGB8, out, tsr::e_PixelType_RGBA8, 2);
  EXPECT_EQ(std::vector<int>(out, out + 8), (std::vector<int>{1, 1, 2, 255, 30, 60, 90, 255}));

  tsr::ConvertPixelType(rgb, tsr::e_PixelType_RGB8, out, tsr::e_PixelType_LuminanceAlpha, 1);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[1], 255);

  // The average of 10, 20 and 33 is 21, and a source that has alpha passes it on instead of
  // getting 255.
  const uint8_t rgba[] = {10, 20, 33, 77};
  tsr::ConvertPixelType(rgba, tsr::e_PixelType_RGBA8, out, tsr::e_PixelType_LuminanceAlpha, 1);
  EXPECT_EQ(out[0], 21);
  EXPECT_EQ(out[1], 77);

  // A converter run for another source format leaves the output alone.
  uint8_t untouched[4] = {5, 5, 5, 5};
  tsr::Convert<tsr::PixelConverter_RGB8ToRGBA8>(rgba, tsr::e_PixelType_RGBA8, untouched, 1);
  EXPECT_EQ(untouched[0], 5);

  // Returns the exception text, or a marker that matches none of the expected messages if nothing
  // was thrown.
  auto message = [&](tsr::e_PixelType src, tsr::e_PixelType dst) {
    try {
      tsr::ConvertPixelType(rgba, src, out, dst, 1);
    } catch (const tsr::Exception& e) {
      return e.GetText();
    }
    return std::wstring(L"no exception");
  };
  // The message tells how far the choice got: a source without converters names ConvertPixelType,
  // while a known source with an unsupported target names the function for that source.
  EXPECT_EQ(message(tsr::e_PixelType_RGB565, tsr::e_PixelType_RGBA8),
            L"Function ConvertPixelType is not implemented.");
  EXPECT_EQ(message(tsr::e_PixelType_RGBA8, tsr::e_PixelType_RGB8),
            L"Function ConvertRGBA8 is not implemented.");
  EXPECT_EQ(message(tsr::e_PixelType_RGB8, tsr::e_PixelType_DXT1),
            L"Function ConvertRGB8 is not implemented.");
}
