#pragma once

#include <ogg/ogg.h>

#include <vector>

namespace tsr {
namespace impl {

// The common part of an Ogg stream decoder: its stream state and the pages its packets come from.
class BasicDecoder {
public:
  struct PageInfo {
    unsigned position;
    long bodyLength;
  };

  // Takes the stream state over; clears it when destroyed.
  explicit BasicDecoder(ogg_stream_state& state);
  virtual ~BasicDecoder();
  BasicDecoder(const BasicDecoder&) = delete;
  BasicDecoder& operator=(const BasicDecoder&) = delete;

  virtual bool IsInitialized() const = 0;
  virtual double GetBufferPos() const = 0;
  virtual void Reset() = 0;

  // False for a page of another stream.
  bool AcceptPage(ogg_page* page, unsigned pagePosition);
  bool ProcessNextPacket();
  const std::vector<PageInfo>& GetPages() const { return m_pages; }
  int GetSerialNumber() const { return m_state.serialno; }

protected:
  virtual void InitializeImpl() = 0;
  virtual bool ProcessDataPacket(ogg_packet* packet) = 0;
  virtual bool ProcessHeaderPacket(ogg_packet* packet) = 0;

  void Initialize();
  void AdjustPagePosVector();
  void AddPageInfo(unsigned position, long bodyLength);
  void ResetStream();

  ogg_stream_state m_state;
  std::vector<PageInfo> m_pages;
  int m_headerCount = 0;
};

} // namespace impl
} // namespace tsr
