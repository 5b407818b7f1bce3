#pragma once

namespace DelveCore {

class LocationScreen;

// The ends of a location screen's smooth zooms and scrolls.
class LocationScreenEventSink {
public:
  virtual void OnLocationScreenZoomOver(LocationScreen& /*screen*/) {}
  virtual void OnLocationScreenScrollOver(LocationScreen& /*screen*/) {}

protected:
  ~LocationScreenEventSink() = default;
};

} // namespace DelveCore
