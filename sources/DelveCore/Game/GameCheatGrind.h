/*
 * Holds the collector from construction until the first stop, together with the saved look of each
 * object it has changed. One instance serves one task: Stop drops the collector, and RunCheat then
 * returns without doing anything.
 */
#pragma once

#include <DelveCore/Game/GameCheat.h>
#include <DelveCore/Level/HOCollectorEventSink.h>
#include <DelveCore/Location/LocationEventSink.h>

#include <Tessera/Graphics/Color.h>
#include <Tessera/Graphics/Graphic.h>

#include <map>

namespace DelveCore {

class HOCollector;
class LocObject;

// Highlights and enlarges every object the running task still wants, until
// each is pressed or the task ends.
class GameCheatGrind : public GameCheat, public LocationEventSink, public HOCollectorEventSink {
public:
  // Reads "GrindHighlightColor" and "GrindZoom" of "project/Cheats".
  explicit GameCheatGrind(HOCollector& collector);
  ~GameCheatGrind() override;

  std::wstring GetCheatName() const override { return L"grind"; }
  // Read off the map, so it turns false once the last highlighted object has been pressed.
  bool IsCheatRunning() const override { return !m_highlights.empty(); }
  void RunCheat() override;
  void CancelCheat() override { Stop(false); }

  void OnEndLocationLoop(Location& location) override;
  void OnObjectClickDown(Location& location, const Objects& objects) override;
  void OnHOTaskSolved(HOCollector& collector) override;

private:
  // The look before highlighting. The render order is not saved, as Restore sets it to the layer
  // order.
  struct HighlightInfo {
    tsr::Color color;
    tsr::e_EnvColorMode colorMode;
    float scalingX;
    float scalingY;
  };
  using Highlights = std::map<tsr::RefCounterPtr<LocObject>, HighlightInfo>;

  static void Restore(LocObject& object, const HighlightInfo& info);
  void Stop(bool signal);

  tsr::RefCounterPtr<HOCollector> m_collector;
  Highlights m_highlights;
  tsr::Color m_color;
  float m_zoom;
};

} // namespace DelveCore
