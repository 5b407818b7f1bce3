#pragma once

#include <DelveCore/GameUI/GameUIElement.h>

#include <Tessera/Game/ScreenRefCounterPtr.h>

namespace DelveCore {

class LocationScreen;

// The story pages of the interface. Interim player: no story runs yet, so
// finishing one does nothing.
class Story : public GameUIElement {
public:
  Story();
  ~Story() override;
  Story(const Story&) = delete;
  Story& operator=(const Story&) = delete;

  // Ends a running story at once.
  virtual void FinishStory() {}
  bool IsStoryRunning() const { return false; }

  GameUIElement& GetUIElement() { return *this; }
  void SetLocationScreen(LocationScreen* screen);
  LocationScreen* GetLocationScreen() const { return m_locationScreen.Get(); }

private:
  tsr::ScreenRefCounterPtr<LocationScreen> m_locationScreen;
};

} // namespace DelveCore
