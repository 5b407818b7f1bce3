/*
 * Turns SDL's focus, key and text events into calls on a KeyboardInput. HandleSdlEvent sorts the
 * events: a focus change switches the keyboard on or off, a key is looked up by scancode in the
 * translation table, and text is decoded from UTF-8 into characters. The modifier keys are not in
 * the table; UpdateModifiers derives them from the modifier state that comes with each key event.
 */
#include "Window/Linux/KeyboardInputGenerator.h"

#include <Tessera/Nucleus/Exception.h>

namespace tsr {
namespace impl {

// Keys by their place on the keyboard, searched from the front.
const KeyboardInputGenerator::KeyTranslation KeyboardInputGenerator::m_TranslationTable[] = {
    {e_Key_Escape, SDL_SCANCODE_ESCAPE},
    {e_Key_F1, SDL_SCANCODE_F1},
    {e_Key_F2, SDL_SCANCODE_F2},
    {e_Key_F3, SDL_SCANCODE_F3},
    {e_Key_F4, SDL_SCANCODE_F4},
    {e_Key_F5, SDL_SCANCODE_F5},
    {e_Key_F6, SDL_SCANCODE_F6},
    {e_Key_F7, SDL_SCANCODE_F7},
    {e_Key_F8, SDL_SCANCODE_F8},
    {e_Key_Tilde, SDL_SCANCODE_GRAVE},
    {e_Key_Num1, SDL_SCANCODE_1},
    {e_Key_Num2, SDL_SCANCODE_2},
    {e_Key_Num3, SDL_SCANCODE_3},
    {e_Key_Num4, SDL_SCANCODE_4},
    {e_Key_Num5, SDL_SCANCODE_5},
    {e_Key_Num6, SDL_SCANCODE_6},
    {e_Key_Num7, SDL_SCANCODE_7},
    {e_Key_Num8, SDL_SCANCODE_8},
    {e_Key_Num9, SDL_SCANCODE_9},
    {e_Key_Num0, SDL_SCANCODE_0},
    {e_Key_Minus, SDL_SCANCODE_MINUS},
    {e_Key_Equal, SDL_SCANCODE_EQUALS},
    {e_Key_Backspace, SDL_SCANCODE_BACKSPACE},
    {e_Key_Tab, SDL_SCANCODE_TAB},
    {e_Key_Q, SDL_SCANCODE_Q},
    {e_Key_W, SDL_SCANCODE_W},
    {e_Key_E, SDL_SCANCODE_E},
    {e_Key_R, SDL_SCANCODE_R},
    {e_Key_T, SDL_SCANCODE_T},
    {e_Key_Y, SDL_SCANCODE_Y},
    {e_Key_U, SDL_SCANCODE_U},
    {e_Key_I, SDL_SCANCODE_I},
    {e_Key_O, SDL_SCANCODE_O},
    {e_Key_P, SDL_SCANCODE_P},
    {e_Key_LeftSquareBracket, SDL_SCANCODE_LEFTBRACKET},
    {e_Key_RightSquareBracket, SDL_SCANCODE_RIGHTBRACKET},
    {e_Key_BackSlash, SDL_SCANCODE_BACKSLASH},
    {e_Key_A, SDL_SCANCODE_A},
    {e_Key_S, SDL_SCANCODE_S},
    {e_Key_D, SDL_SCANCODE_D},
    {e_Key_F, SDL_SCANCODE_F},
    {e_Key_G, SDL_SCANCODE_G},
    {e_Key_H, SDL_SCANCODE_H},
    {e_Key_J, SDL_SCANCODE_J},
    {e_Key_K, SDL_SCANCODE_K},
    {e_Key_L, SDL_SCANCODE_L},
    {e_Key_Semicolon, SDL_SCANCODE_SEMICOLON},
    {e_Key_Quote, SDL_SCANCODE_APOSTROPHE},
    {e_Key_Return, SDL_SCANCODE_RETURN},
    {e_Key_Z, SDL_SCANCODE_Z},
    {e_Key_X, SDL_SCANCODE_X},
    {e_Key_C, SDL_SCANCODE_C},
    {e_Key_V, SDL_SCANCODE_V},
    {e_Key_B, SDL_SCANCODE_B},
    {e_Key_N, SDL_SCANCODE_N},
    {e_Key_M, SDL_SCANCODE_M},
    {e_Key_Comma, SDL_SCANCODE_COMMA},
    {e_Key_Period, SDL_SCANCODE_PERIOD},
    {e_Key_Slash, SDL_SCANCODE_SLASH},
    {e_Key_Space, SDL_SCANCODE_SPACE},
    {e_Key_PrintScreen, SDL_SCANCODE_PRINTSCREEN},
    {e_Key_Insert, SDL_SCANCODE_INSERT},
    {e_Key_Delete, SDL_SCANCODE_DELETE},
    {e_Key_PageUp, SDL_SCANCODE_PAGEUP},
    {e_Key_PageDown, SDL_SCANCODE_PAGEDOWN},
    {e_Key_Home, SDL_SCANCODE_HOME},
    {e_Key_End, SDL_SCANCODE_END},
    {e_Key_Left, SDL_SCANCODE_LEFT},
    {e_Key_Right, SDL_SCANCODE_RIGHT},
    {e_Key_Up, SDL_SCANCODE_UP},
    {e_Key_Down, SDL_SCANCODE_DOWN},
    {e_Key_NumpadDivide, SDL_SCANCODE_KP_DIVIDE},
    {e_Key_NumpadMultiply, SDL_SCANCODE_KP_MULTIPLY},
    {e_Key_NumpadSubtract, SDL_SCANCODE_KP_MINUS},
    {e_Key_Numpad7, SDL_SCANCODE_KP_7},
    {e_Key_Numpad8, SDL_SCANCODE_KP_8},
    {e_Key_Numpad9, SDL_SCANCODE_KP_9},
    {e_Key_NumpadAdd, SDL_SCANCODE_KP_PLUS},
    {e_Key_Numpad4, SDL_SCANCODE_KP_4},
    {e_Key_Numpad5, SDL_SCANCODE_KP_5},
    {e_Key_Numpad6, SDL_SCANCODE_KP_6},
    {e_Key_Numpad1, SDL_SCANCODE_KP_1},
    {e_Key_Numpad2, SDL_SCANCODE_KP_2},
    {e_Key_Numpad3, SDL_SCANCODE_KP_3},
    {e_Key_NumpadReturn, SDL_SCANCODE_KP_ENTER},
    {e_Key_Numpad0, SDL_SCANCODE_KP_0},
    {e_Key_NumpadDecimal, SDL_SCANCODE_KP_PERIOD},
};

// This has to follow the table, whose size is known only from its rows.
const std::size_t KeyboardInputGenerator::c_TranslationCount =
    sizeof(m_TranslationTable) / sizeof(m_TranslationTable[0]);
// The number has to change with the table, so a row lost or added by mistake stops the build.
static_assert(sizeof(KeyboardInputGenerator::m_TranslationTable) /
                      sizeof(KeyboardInputGenerator::m_TranslationTable[0]) ==
                  87,
              "every physical key but the modifiers and Pause");

namespace {
// The second value picks out the focus changes among the window events; the other types have no
// such subtype. The list matches the cases in HandleSdlEvent.
const SdlEventTypeSpec c_KeyboardEvents[] = {
    {SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED},
    {SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST},
    {SDL_KEYDOWN, 0},
    {SDL_KEYUP, 0},
    {SDL_TEXTINPUT, 0},
};
} // namespace

void KeyboardInputGenerator::InstallEventHandlers(uint32_t windowId) {
  // Handlers from an earlier call go first, so a repeated call does not install them twice.
  RemoveAllEventHandlers();
  if (!InstallEventHandler(windowId, c_KeyboardEvents,
                           sizeof(c_KeyboardEvents) / sizeof(c_KeyboardEvents[0])))
    ExceptionStream() << L"Failed to install window keyboard event handler." << ExceptionEnd;
}

// A scancode names a place on the keyboard, not the letter printed there: the place of Q on a US
// keyboard gives e_Key_Q under any layout. When it returns false, as for Shift, key is left unset.
bool KeyboardInputGenerator::TranslateSystemKey(SDL_Scancode scancode, e_Key& key) {
  for (std::size_t i = 0; i < c_TranslationCount; ++i) {
    if (m_TranslationTable[i].scancode == scancode) {
      key = m_TranslationTable[i].key;
      return true;
    }
  }
  return false;
}

// Broken input is dropped without a replacement character and decoding goes on behind it. The
// bytes C3 A9 give (0x03 << 6) | 0x29 = 0xE9.
std::vector<wchar_t> KeyboardInputGenerator::DecodeUtf8(const char* text, std::size_t maxBytes) {
  std::vector<wchar_t> out;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  const unsigned char* end = p;
  // Ends at the terminating zero or at maxBytes, whichever comes first, so the text need not be
  // terminated.
  while (end < p + maxBytes && *end)
    ++end;
  while (p < end) {
    const unsigned char lead = *p;
    int length;
    uint32_t cp;
    if (lead < 0x80) {
      length = 1;
      cp = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      // C0 and C1 could only begin an overlong form and are refused as leads, which is why the
      // overlong test below needs no case for two bytes.
      length = 2;
      cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      cp = lead & 0x07;
    } else {
      ++p; // stray continuation byte or invalid lead
      continue;
    }
    // Only true continuation bytes are taken, so a cut-off sequence does not swallow the character
    // after it. In E2 82 41 the first two bytes are dropped and 41 still gives "A".
    int taken = 1;
    while (taken < length && p + taken < end && (p[taken] & 0xC0) == 0x80) {
      cp = (cp << 6) | (p[taken] & 0x3F);
      ++taken;
    }
    p += taken;
    if (taken < length)
      continue; // truncated sequence
    // Refuses values written in more bytes than they need, such as E0 80 80 for zero, as well as
    // surrogates and values beyond the end of Unicode.
    const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
      continue;
    // On Linux wchar_t has 32 bits, so one element holds any code point.
    out.push_back(static_cast<wchar_t>(cp));
  }
  return out;
}

// Compares the modifier state with the keys held in m_input and fires only the differences. Each
// mask covers the left and the right key, so letting go of one Shift while the other is down fires
// nothing.
void KeyboardInputGenerator::UpdateModifiers(uint16_t modifiers) {
  static const struct {
    uint16_t mask;
    e_Key key;
  } c_Modifiers[] = {
      {KMOD_SHIFT, e_Key_Shift},
      {KMOD_CTRL, e_Key_Control},
      {KMOD_ALT, e_Key_Alt},
      {KMOD_GUI, e_Key_Command},
  };
  for (const auto& modifier : c_Modifiers) {
    const bool set = (modifiers & modifier.mask) != 0;
    if (set && !m_input.IsKeyDown(modifier.key))
      m_input.FireKeyDown(modifier.key, false);
    else if (!set && m_input.IsKeyDown(modifier.key))
      m_input.FireKeyUp(modifier.key);
  }
}

// SDL releases the held keys itself just before it reports a focus loss, in
// its own order; seeing the loss coming lets the keyboard release them first.
bool KeyboardInputGenerator::IsFocusLossPending(uint32_t windowId) {
  // Peeking leaves the events in the queue for their normal handling. At most 16 window events are
  // looked at, and an error gives a negative count, which skips the loop.
  SDL_Event pending[16];
  const int count = SDL_PeepEvents(pending, 16, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
  for (int i = 0; i < count; ++i)
    if (pending[i].window.event == SDL_WINDOWEVENT_FOCUS_LOST && pending[i].window.windowID == windowId)
      return true;
  return false;
}

bool KeyboardInputGenerator::HandleSdlEvent(const SDL_Event& event) {
  switch (event.type) {
  case SDL_WINDOWEVENT:
    if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
      m_input.FireActivate(false);
    else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
      m_input.FireActivate(true);
    return false;
  case SDL_KEYDOWN:
  case SDL_KEYUP: {
    // Deactivating here releases all held keys in KeyboardInput's own order. The rest of this
    // event then has no effect, as the keyboard is inactive, and the focus loss that follows finds
    // nothing left to do.
    if (event.type == SDL_KEYUP && m_input.IsAnyKeyDown() && IsFocusLossPending(event.key.windowID))
      m_input.FireActivate(false);
    // Modifiers go first, so for Ctrl+C a sink hears of Control before C and finds it held.
    UpdateModifiers(event.key.keysym.mod);
    e_Key key;
    if (TranslateSystemKey(event.key.keysym.scancode, key)) {
      if (event.type == SDL_KEYUP)
        m_input.FireKeyUp(key);
      else
        m_input.FireKeyDown(key, event.key.repeat != 0);
    }
    return false;
  }
  case SDL_TEXTINPUT:
    // One event can carry several characters. SDL gives no repeat mark with text, so each is
    // passed on as not repeated.
    for (wchar_t character : DecodeUtf8(event.text.text, sizeof(event.text.text)))
      m_input.FireTextInput(character, false);
    return true;
  default:
    return false;
  }
}

} // namespace impl
} // namespace tsr
