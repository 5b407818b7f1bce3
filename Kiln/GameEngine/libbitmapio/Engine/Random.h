/*
 * Declares a deterministic generator whose draws all go through GenRandDWord, so calls of
 * different kinds advance one shared sequence.
 */
#pragma once
#include <cstdint>

namespace Engine {

// The engine's pseudo-random generator: 17 words of state and two cursors.
class CRandom {
public:
  CRandom();
  explicit CRandom(unsigned int seed);

  void Seed();
  void Seed(unsigned int seed);

  uint32_t GenRandDWord();
  uint32_t GetDWordRand() { return GenRandDWord(); }
  // Divides by the largest 32-bit value, so both 0.0 and 1.0 can come out.
  double GenRandDouble() { return GenRandDWord() / 4294967295.0; }

  float GetFloatRand01() { return static_cast<float>(GenRandDouble()); }
  float GetFloatRand11() { return static_cast<float>(GenRandDouble() * 2.0 - 1.0); }
  float GetFloatRandAngle() { return static_cast<float>(GenRandDouble() * 6.283185307179586); }
  float GetFloatRandMod(float mod) { return static_cast<float>(GenRandDouble() * mod); }
  float GetFloatRandMinMax(float min, float max);

  uint32_t GetDWordRandMinMax(uint32_t min, uint32_t max);
  int GetIntRandMinMax(int min, int max);
  uint32_t GetDWordRandMod(uint32_t mod);
  bool GetBoolRand() { return (GenRandDWord() & 1) != 0; }

private:
  uint32_t m_State[17];
  // The cursors must differ, since a draw combines and updates two separate words.
  int m_A = 0;
  int m_B = 1;
};

} // namespace Engine
