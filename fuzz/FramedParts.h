// An input read as parts that may hold any bytes: each part is a 32-bit
// little-endian size followed by that many bytes. A size that runs past the
// input's end takes what is left.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

class FramedParts {
public:
  FramedParts(const uint8_t* data, size_t size) : m_data(data), m_left(size) {}

  // The next part; empty once the input is used up.
  std::string Next() {
    uint32_t size = 0;
    for (unsigned shift = 0; shift < 32 && m_left; shift += 8)
      size |= static_cast<uint32_t>(Take(1)[0]) << shift;
    const size_t taken = std::min<size_t>(size, m_left);
    return std::string(reinterpret_cast<const char*>(Take(taken)), taken);
  }
  size_t Left() const { return m_left; }

private:
  const uint8_t* Take(size_t count) {
    const uint8_t* taken = m_data;
    m_data += count;
    m_left -= count;
    return taken;
  }

  const uint8_t* m_data;
  size_t m_left;
};
