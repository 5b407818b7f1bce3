/*
 * Generates 32-bit numbers by mixing two words of the state and writing both back; the range
 * helpers reduce that output. Seeding fills the words but leaves the cursors alone, so an equal
 * seed repeats a sequence only from equal cursor positions.
 */
#include "Engine/Random.h"

#include <ctime>

#include "Engine/Assert.h"

namespace Engine {

CRandom::CRandom() {
  Seed();
}

CRandom::CRandom(unsigned int seed) {
  Seed(seed);
}

void CRandom::Seed() {
  Seed(static_cast<unsigned int>(std::clock()));
}

void CRandom::Seed(unsigned int seed) {
  uint32_t v = seed;
  for (uint32_t& word : m_State) {
    word = (v + 341392369u) ^ (v - 97832771u);
    v = ((v >> 7) | (v << 25)) + 1734929173u;
  }
}

uint32_t CRandom::GenRandDWord() {
  uint32_t x = m_State[m_A];
  uint32_t y = m_State[m_B];
  uint32_t t = ((x + y) << 7) ^ (y >> 7);
  uint32_t r = y + t * 371u - 1260060265u;
  m_State[m_A] = x ^ r;
  m_State[m_B] = y + t + r * r * 317u + 2342812u;
  // When m_B wraps, m_A is held back one step, so their distance changes: (15, 16) goes to (15,
  // 0), then (16, 1). Equal cursors are stepped past.
  do {
    if (++m_B > 16) {
      m_B = 0;
    } else if (++m_A > 16) {
      m_A = 0;
    }
  } while (m_A == m_B);
  return r;
}

float CRandom::GetFloatRandMinMax(float Min, float Max) {
  ENGINE_ASSERT(Min <= Max);
  if (Min == Max)
    return Min;
  return static_cast<float>(GenRandDouble() * (Max - Min) + Min);
}

uint32_t CRandom::GetDWordRandMinMax(uint32_t Min, uint32_t Max) {
  ENGINE_ASSERT(Min <= Max);
  if (Min == Max)
    return Min;
  // The added one makes Max reachable: 3 and 5 give span 3, hence 3 to 5.
  uint32_t span = Max - Min + 1;
  uint32_t r = GenRandDWord();
  // The whole unsigned range has no modulus: every value is allowed.
  return span == 0 ? r : Min + r % span;
}

int CRandom::GetIntRandMinMax(int Min, int Max) {
  ENGINE_ASSERT(Min <= Max);
  if (Min == Max)
    return Min;
  // Unsigned subtraction keeps wide ranges from overflowing. Max is excluded: -2 and 3 give span
  // 5, so results run from -2 to 2.
  uint32_t span = static_cast<uint32_t>(Max) - static_cast<uint32_t>(Min);
  return static_cast<int>(static_cast<uint32_t>(Min) + GenRandDWord() % span);
}

uint32_t CRandom::GetDWordRandMod(uint32_t Mod) {
  ENGINE_ASSERT(Mod != 0);
  return GenRandDWord() % Mod;
}

} // namespace Engine
