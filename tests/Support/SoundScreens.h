#pragma once
// An audio engine on the window, a game context that plays through it and a
// screen manager over that context, made and dropped in a fixture's order.
#include <Tessera/Game/GameContext.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Sound/SonoSoundEngine.h>
#include <Tessera/Window/Window.h>

#include <gtest/gtest.h>

namespace mwtest {

// The context is made anew; a fatal failure where the engine is off.
inline void OpenSoundScreens(tsr::Window& window, tsr::Renderer& renderer,
                             tsr::RefCounterPtr<tsr::SonoSoundEngine>& engine,
                             tsr::RefCounterPtr<tsr::GameContext>& context,
                             tsr::RefCounterPtr<tsr::ScreenManager>& manager) {
  engine = new tsr::SonoSoundEngine(L"data", window);
  ASSERT_TRUE(engine->IsEnabled());
  context = new tsr::GameContext(renderer, engine);
  manager = new tsr::ScreenManager(*context, nullptr);
}

// Releases the manager's screens, then drops the manager, the context and the engine.
inline void CloseSoundScreens(tsr::RefCounterPtr<tsr::SonoSoundEngine>& engine,
                              tsr::RefCounterPtr<tsr::GameContext>& context,
                              tsr::RefCounterPtr<tsr::ScreenManager>& manager) {
  if (manager)
    manager->ReleaseScreens();
  manager = nullptr;
  context = nullptr;
  engine = nullptr;
}

} // namespace mwtest
