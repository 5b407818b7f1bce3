/*
 * Supplies an in-memory input stream that notes the requested size of each read before serving it,
 * so a test can inspect how a consumer pulled its data.
 */
#pragma once

#include "Support/ErrorOf.h"
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/Stream.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace streamtest {

// A sequential stream over bytes that records the size of every read.
class CountingInputStream : public tsr::InputStream {
public:
  CountingInputStream(std::string data, std::wstring name = L"counting")
      : m_data(std::move(data)), m_name(name) {}
  std::wstring GetName() const override { return m_name; }
  uint32_t GetSize() const override { return static_cast<uint32_t>(m_data.size()); }
  uint32_t GetPosition() const override { return m_position; }
  using tsr::InputStream::Read;
  void Read(void* data, uint32_t size, uint32_t& count) override {
    reads.push_back(size);
    // A request past the end is cut to what remains. With 10 bytes at position 8, a request for 5
    // yields a count of 2, and the next one yields 0 without an error.
    count = static_cast<uint32_t>(std::min<std::size_t>(size, m_data.size() - m_position));
    std::memcpy(data, m_data.data() + m_position, count);
    m_position += count;
  }
  std::vector<uint32_t> reads;

private:
  std::string m_data;
  std::wstring m_name;
  uint32_t m_position = 0;
};

using mwtest::ErrorOf;

} // namespace streamtest
