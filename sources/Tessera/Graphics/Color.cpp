/*
 * Does 8-bit arithmetic on colors, treating alpha like the other three channels.
 */
#include <Tessera/Graphics/Color.h>

#include <cmath>

namespace tsr {

namespace {

// 255 leaves the other factor unchanged, and the quotient is rounded down: 128 * 128 / 255 gives
// 64.
uint8_t Modulate(uint8_t x, uint8_t y) {
  return static_cast<uint8_t>(x * y / 255);
}

// The operands are added as int, so 200 + 100 arrives as 300 and is capped at 255.
uint8_t Saturate(int sum) {
  return static_cast<uint8_t>(sum > 255 ? 255 : sum);
}

} // namespace

Color& Color::operator*=(const Color& other) {
  r = Modulate(r, other.r);
  g = Modulate(g, other.g);
  b = Modulate(b, other.b);
  a = Modulate(a, other.a);
  return *this;
}

Color& Color::operator+=(const Color& other) {
  r = Saturate(r + other.r);
  g = Saturate(g + other.g);
  b = Saturate(b + other.b);
  a = Saturate(a + other.a);
  return *this;
}

uint8_t Color::AlphaBlend(uint8_t x, uint8_t y, float f) {
  const float value = x * f + y * (1.0f - f);
  // Out-of-range factors must not reach an undefined conversion.
  if (!(std::fabs(value) < 2147483520.0f))
    return 0;
  // Keeps the low eight bits, so a factor outside 0 to 1 wraps instead of saturating: 300 becomes
  // 44.
  return static_cast<uint8_t>(static_cast<int>(value) & 0xFF);
}

Color Color::AlphaBlend(const Color& other, float f) const {
  return Color(AlphaBlend(r, other.r, f), AlphaBlend(g, other.g, f), AlphaBlend(b, other.b, f),
               AlphaBlend(a, other.a, f));
}

} // namespace tsr
