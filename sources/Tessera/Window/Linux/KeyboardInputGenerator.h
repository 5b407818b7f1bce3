#pragma once

#include "Window/Linux/SdlEventHandler.h"

#include <Tessera/Window/KeyboardInput.h>

#include <cstddef>
#include <string>
#include <vector>

namespace tsr {
namespace impl {

// Feeds a keyboard input from the SDL key, text and focus events of a window.
class KeyboardInputGenerator : public SdlEventHandler {
public:
  struct KeyTranslation {
    e_Key key;
    SDL_Scancode scancode;
  };
  static const KeyTranslation m_TranslationTable[];
  static const std::size_t c_TranslationCount;

  explicit KeyboardInputGenerator(KeyboardInput& input) : m_input(input) {}

  // Throws when the window is no SDL window.
  void InstallEventHandlers(uint32_t windowId);
  void RemoveEventHandlers() { RemoveAllEventHandlers(); }
  KeyboardInput& GetKeyboardInput() { return m_input; }

  static bool TranslateSystemKey(SDL_Scancode scancode, e_Key& key);
  // The code points of UTF-8 text of at most maxBytes bytes (or up to a zero
  // byte); malformed sequences are skipped.
  static std::vector<wchar_t> DecodeUtf8(const char* text, std::size_t maxBytes);

  bool HandleSdlEvent(const SDL_Event& event) override;

private:
  void UpdateModifiers(uint16_t modifiers);
  static bool IsFocusLossPending(uint32_t windowId);

  KeyboardInput& m_input;
};

} // namespace impl
} // namespace tsr
