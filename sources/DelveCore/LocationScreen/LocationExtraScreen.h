#pragma once

#include <DelveCore/Location/LocLayer.h>
#include <DelveCore/Location/LocLayerEventSink.h>

#include <Tessera/Game/Screen.h>
#include <Tessera/Game/ScreenEventSink.h>
#include <Tessera/Game/ScreenRefCounterPtr.h>

#include <string>

namespace DelveCore {

class LocationScreen;

// A screen shown inside the location (the mini-game): calculated and drawn
// with one layer of the location, and active exactly while the location
// screen is.
class LocationExtraScreen : public tsr::RefCounter, public LocLayerEventSink, public tsr::ScreenEventSink {
public:
  // The root layer's child of that name, else the root layer itself.
  LocationExtraScreen(LocationScreen& owner, const std::wstring& name, tsr::Screen& screen,
                      const std::wstring& layerName);
  ~LocationExtraScreen() override;
  LocationExtraScreen(const LocationExtraScreen&) = delete;
  LocationExtraScreen& operator=(const LocationExtraScreen&) = delete;

  const std::wstring& GetName() const { return m_name; }
  tsr::Screen* GetScreen() const { return m_screen.Get(); }
  LocLayer& GetLayer() const { return *m_layer; }
  // Stops listening; called before the owner lets it go.
  void Detach();

  void OnCalcScene(LocLayer& layer, float elapsed) override;
  void OnRenderScene(LocLayer& layer, e_RenderZOrder order) override;
  void OnScreenActivate(tsr::Screen& screen) override;
  void OnScreenDeactivate(tsr::Screen& screen) override;

private:
  LocationScreen* m_owner;
  std::wstring m_name;
  tsr::ScreenRefCounterPtr<tsr::Screen> m_screen;
  tsr::RefCounterPtr<LocLayer> m_layer;
  bool m_rootLayer;
};

} // namespace DelveCore
