#pragma once

#include <Tessera/Game/ScreenList.h>

#include <utility>
#include <vector>

namespace tsr {

// A screen of type Base that owns a list of member screens: activity,
// offscreen and scene drawing and custom messages go to the members, the
// members' scene before the screen's own.
template <class Base> class ScreenListOwnerT : public Base {
public:
  // The arguments after the members go to Base.
  template <class... Args>
  explicit ScreenListOwnerT(const std::vector<ScreenRefCounterPtr<Screen>>& screens, Args&&... args)
      : Base(std::forward<Args>(args)...), m_screens(new ScreenList(*this, screens)) {}
  ~ScreenListOwnerT() override {
    // The list refers to its owner: it lets go of its members first.
    m_screens->Clear();
    m_screens = nullptr;
  }

  ScreenList& GetScreens() const { return *m_screens; }

  void SetActive(bool active) override {
    m_screens->SetActive(active);
    Base::SetActive(active);
  }
  void RenderOffscreen() override { m_screens->RenderOffscreen(); }
  void RenderScene() override {
    m_screens->RenderScene();
    Base::RenderScene();
  }
  void OnCustomMessage(const std::wstring& message) override { m_screens->SendCustomMessage(message); }

private:
  RefCounterPtr<ScreenList> m_screens;
};

} // namespace tsr
