#pragma once

#include <Tessera/Game/Screen.h>
#include <Tessera/Nucleus/DebugLog.h>

namespace tsr {

// A counted pointer to a screen that follows the screen to its replacement
// when it is recreated. A replacement of another class is refused (logged),
// and the pointer keeps the old screen.
template <class T> class ScreenRefCounterPtr : public impl::ScreenPtrEventSink {
public:
  ScreenRefCounterPtr(T* screen = nullptr) { *this = screen; } // NOLINT: implicit by design
  ScreenRefCounterPtr(const ScreenRefCounterPtr& other) : impl::ScreenPtrEventSink() { *this = other.Get(); }
  virtual ~ScreenRefCounterPtr() { *this = nullptr; }

  ScreenRefCounterPtr& operator=(T* screen) {
    if (screen == m_screen.Get())
      return *this;
    if (m_screen)
      m_screen->GetScreenPtrEvents().RemoveSink(*this);
    m_screen = screen;
    if (m_screen)
      m_screen->GetScreenPtrEvents().AddSink(*this);
    return *this;
  }
  ScreenRefCounterPtr& operator=(const ScreenRefCounterPtr& other) { return *this = other.Get(); }

  void OnScreenRecreate(Screen& /*screen*/, Screen* replacement) override {
    if (!replacement)
      return;
    T* typed = dynamic_cast<T*>(replacement);
    if (!typed) {
      LogStream(e_LogRecord_Error)
          << L"A screen was recreated as a screen of another class; the pointer keeps "
             L"the old screen.";
      return;
    }
    *this = typed;
  }

  T* Get() const { return m_screen.Get(); }
  T* operator->() const { return m_screen.Get(); }
  T& operator*() const { return *m_screen; }
  operator T*() const { return m_screen.Get(); } // NOLINT: raw access by design
  bool IsNull() const { return m_screen.IsNull(); }
  explicit operator bool() const { return !m_screen.IsNull(); }

private:
  RefCounterPtr<T> m_screen;
};

} // namespace tsr
