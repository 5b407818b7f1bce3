#pragma once

#include <DelveCore/Game/CalendarClock.h>
#include <DelveCore/Game/GameCheat.h>
#include <DelveCore/Location/LocationEventSink.h>

#include <Tessera/Game/ScreenRefCounterPtr.h>
#include <Tessera/Graphics/Color.h>
#include <Tessera/Graphics/RenderingParams.h>
#include <Tessera/Tools/MailEventSink.h>
#include <Tessera/Window/MouseInput.h>
#include <Tessera/Window/TouchInput.h>

#include <map>
#include <string>

namespace tsr {
class ScreenManager;
}

namespace DelveCore {

class GameState;
class LocationScreen;
class LocObject;

// The flag files' path without extension: "Flags/flag_<location>_<level>_<player>_<YYYYMMDD>_<hhmmss>"
// in the user's data folder, the names reduced to letters, digits, "-" and "_".
std::wstring GetFileName(const Location& location, const GameState& state,
                         const CalendarClock& clock = CalendarClock::System());

// Lets a reviewer mark objects of the shown location as bad graphics, to be
// deleted or a design issue, and writes the marks with a screenshot.
class GameCheatFlag : public GameCheat,
                      public LocationEventSink,
                      public tsr::MouseInputEventSink,
                      public tsr::TouchInputEventSink,
                      public tsr::MailEventSink {
public:
  // Reads the three flag colours of "project/Cheats".
  GameCheatFlag(tsr::ScreenManager& manager, LocationScreen& screen, GameState& state,
                const CalendarClock& clock = CalendarClock::System());
  ~GameCheatFlag() override;

  std::wstring GetCheatName() const override { return L"flag"; }
  bool IsCheatRunning() const override { return m_running; }
  // Blocks play, so that clicks reach only the cheat.
  void RunCheat() override;
  void CancelCheat() override { Stop(false); }
  // Writes "<name>.txt" and "<name>.jpg", a counter added to a name taken;
  // a failure shows the error and keeps the cheat and its marks.
  void SaveFlaggedObjects();
  // The text report in English: the purple, yellow and red lists.
  std::string CreateReport() const;

  void OnEndLocationLoop(Location& location) override;
  void OnMouseButtonDown(tsr::MouseInput& input, const tsr::MouseInputButtonEvent& event) override;
  void OnTouchesBegan(tsr::TouchInput& input, const tsr::TouchInfoList& touches) override;
  void OnMailSent(tsr::Mail& mail, bool sent) override;

private:
  struct FlagInfo {
    tsr::Color color;
    tsr::e_EnvColorMode colorMode;
    int state;
  };

  void Click(const tsr::PointT<int>& point);
  void Stop(bool signal);
  void WriteFiles(const std::wstring& name) const;

  tsr::RefCounterPtr<tsr::ScreenManager> m_manager;
  tsr::ScreenRefCounterPtr<LocationScreen> m_screen;
  tsr::RefCounterPtr<Location> m_location;
  tsr::RefCounterPtr<GameState> m_state;
  const CalendarClock& m_clock;
  bool m_running = false;
  bool m_subscribed = false;
  std::map<tsr::RefCounterPtr<LocObject>, FlagInfo> m_flags;
  tsr::Color m_badGraphics;
  tsr::Color m_deleteObject;
  tsr::Color m_designIssue;
};

} // namespace DelveCore
