#pragma once

#include <Tessera/Nucleus/Stream.h>

#include <PGFstream.h>

#include <vector>

namespace tsr::impl {

// Feeds an InputStream to the PGF library: bytes already taken from the
// stream (the checked header) are given out first. Writing and seeking fail.
class PGFInputStream : public CPGFStream {
public:
  PGFInputStream(InputStream* stream, std::vector<uint8_t> prefix);

  void Write(int* count, void* buffer) override;
  void Read(int* count, void* buffer) override;
  void SetPos(short posMode, INT64 posOff) override;
  UINT64 GetPos() const override;
  bool IsValid() const override { return true; }

private:
  RefCounterPtr<InputStream> m_stream;
  std::vector<uint8_t> m_prefix;
  std::size_t m_prefixPosition = 0;
};

} // namespace tsr::impl
