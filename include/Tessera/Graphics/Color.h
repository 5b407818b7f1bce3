/*
 * Stores a colour as four bytes and does arithmetic on it channel by channel. The free operators
 * take their left operand by value and pass that copy to the compound members, so both callers'
 * colours stay unchanged and the rounding and saturation rules live in one place.
 */
#pragma once

#include <cstdint>

namespace tsr {

// An 8-bit RGBA colour; alpha 0 is transparent, 255 opaque.
struct Color {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  // Opaque by default, so a default-constructed colour equals Black() and not NoColor().
  uint8_t a = 255;

  Color() = default;
  Color(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) : r(red), g(green), b(blue), a(alpha) {}

  static Color NoColor() { return Color(0, 0, 0, 0); }
  static Color Black() { return Color(0, 0, 0, 255); }
  static Color White() { return Color(255, 255, 255, 255); }
  static Color Gray() { return Color(128, 128, 128, 255); }
  static Color Red() { return Color(255, 0, 0, 255); }
  static Color Green() { return Color(0, 255, 0, 255); }
  static Color Blue() { return Color(0, 0, 255, 255); }
  static Color Yellow() { return Color(255, 255, 0, 255); }
  static Color Cyan() { return Color(0, 255, 255, 255); }
  static Color Magenta() { return Color(255, 0, 255, 255); }

  // The float divisor keeps the fraction that integer division would drop: 0 gives 0, 128 about
  // 0.502 and 255 exactly 1.
  float GetFloatR() const { return r / 255.0f; }
  float GetFloatG() const { return g / 255.0f; }
  float GetFloatB() const { return b / 255.0f; }
  float GetFloatA() const { return a / 255.0f; }

  // Modulation: channel * other channel / 255, the remainder dropped.
  Color& operator*=(const Color& other);
  // Channel sums saturating at 255.
  Color& operator+=(const Color& other);

  // this * f + other * (1 - f) per channel, truncated, low 8 bits kept.
  Color AlphaBlend(const Color& other, float f) const;
  static uint8_t AlphaBlend(uint8_t a, uint8_t b, float f);

  // Alpha counts too, so two colours with alpha 0 still differ when their red, green or blue
  // differ.
  friend bool operator==(const Color& x, const Color& y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
  }
  friend bool operator!=(const Color& x, const Color& y) { return !(x == y); }
};

inline Color operator*(Color left, const Color& right) {
  return left *= right;
}
inline Color operator+(Color left, const Color& right) {
  return left += right;
}

} // namespace tsr
