/*
 * Numbers the keys and distributes a window's key and character events to sinks. The Fire methods
 * are the entry points for input; events travel from the protected source through a relay, which
 * is a sink on one side and a source on the other, to the sinks of the public source. The key
 * numbers double as indexes into the table of held keys, so enum order and table size belong
 * together.
 */
#pragma once

#include <Tessera/Nucleus/EventSource.h>

#include <string>

namespace tsr {

enum e_Key : int {
  e_Key_Escape = 0,
  e_Key_F1,
  e_Key_F2,
  e_Key_F3,
  e_Key_F4,
  e_Key_F5,
  e_Key_F6,
  e_Key_F7,
  e_Key_F8,
  e_Key_Tilde,
  e_Key_Num1,
  e_Key_Num2,
  e_Key_Num3,
  e_Key_Num4,
  e_Key_Num5,
  e_Key_Num6,
  e_Key_Num7,
  e_Key_Num8,
  e_Key_Num9,
  e_Key_Num0,
  e_Key_Minus,
  e_Key_Equal,
  e_Key_Backspace,
  e_Key_Tab,
  e_Key_Q,
  e_Key_W,
  e_Key_E,
  e_Key_R,
  e_Key_T,
  e_Key_Y,
  e_Key_U,
  e_Key_I,
  e_Key_O,
  e_Key_P,
  e_Key_LeftSquareBracket,
  e_Key_RightSquareBracket,
  e_Key_BackSlash,
  e_Key_A,
  e_Key_S,
  e_Key_D,
  e_Key_F,
  e_Key_G,
  e_Key_H,
  e_Key_J,
  e_Key_K,
  e_Key_L,
  e_Key_Semicolon,
  e_Key_Quote,
  e_Key_Return,
  e_Key_Z,
  e_Key_X,
  e_Key_C,
  e_Key_V,
  e_Key_B,
  e_Key_N,
  e_Key_M,
  e_Key_Comma,
  e_Key_Period,
  e_Key_Slash,
  e_Key_Shift,
  e_Key_Control,
  e_Key_Alt,
  e_Key_Command,
  e_Key_Space,
  e_Key_PrintScreen,
  e_Key_Pause,
  e_Key_Insert,
  e_Key_Delete,
  e_Key_PageUp,
  e_Key_PageDown,
  e_Key_Home,
  e_Key_End,
  e_Key_Left,
  e_Key_Right,
  e_Key_Up,
  e_Key_Down,
  e_Key_NumpadDivide,
  e_Key_NumpadMultiply,
  e_Key_NumpadSubtract,
  e_Key_Numpad7,
  e_Key_Numpad8,
  e_Key_Numpad9,
  e_Key_NumpadAdd,
  e_Key_Numpad4,
  e_Key_Numpad5,
  e_Key_Numpad6,
  e_Key_Numpad1,
  e_Key_Numpad2,
  e_Key_Numpad3,
  e_Key_NumpadReturn,
  e_Key_Numpad0,
  e_Key_NumpadDecimal,
  // Its value is 92, one past the last index of the held-key table, which ends with
  // e_Key_NumpadDecimal at 91. The virtual key below is 93, so neither has an entry of its own
  // there.
  e_Key_Unnamed92,
  // Return or NumpadReturn, whichever is pressed; no physical key.
  e_Key_VirtualReturn,
};

class KeyboardInput;

class KeyboardInputEventSink {
public:
  // The handlers have empty bodies rather than being pure, so a sink overrides just the events it
  // needs.
  virtual void OnKeyDown(KeyboardInput& /*input*/, e_Key /*key*/) {}
  virtual void OnKeyUp(KeyboardInput& /*input*/, e_Key /*key*/) {}
  virtual void OnInputText(KeyboardInput& /*input*/, wchar_t /*character*/) {}

protected:
  ~KeyboardInputEventSink() = default;
};

// Passes every keyboard event on to its own sinks.
class KeyboardInputEventRelay : public KeyboardInputEventSink, public EventSourceT<KeyboardInputEventSink> {
public:
  // Forwards the original KeyboardInput, so sinks behind the relay can query the keyboard itself
  // and need not know that a relay exists.
  void OnKeyDown(KeyboardInput& input, e_Key key) override {
    Signal(&KeyboardInputEventSink::OnKeyDown, input, key);
  }
  void OnKeyUp(KeyboardInput& input, e_Key key) override {
    Signal(&KeyboardInputEventSink::OnKeyUp, input, key);
  }
  void OnInputText(KeyboardInput& input, wchar_t character) override {
    Signal(&KeyboardInputEventSink::OnInputText, input, character);
  }
};

// The window's keyboard: held keys, key and text events, nothing while inactive.
// Events go to the protected source, whose first sink relays them to the public one.
class KeyboardInput {
public:
  // Covers the values 0 (e_Key_Escape) to 91 (e_Key_NumpadDecimal). A key inserted before
  // e_Key_Unnamed92 shifts the later values and needs this count raised too.
  static const int c_KeyStateCount = 92;

  KeyboardInput();
  ~KeyboardInput();
  KeyboardInput(const KeyboardInput&) = delete;
  KeyboardInput& operator=(const KeyboardInput&) = delete;

  // Sinks added here join the relay's own list, not that of m_protectedSource.
  EventSourceT<KeyboardInputEventSink>& GetEventSource() { return m_relay; }
  EventSourceT<KeyboardInputEventSink>& GetProtectedEventSource() { return m_protectedSource; }

  bool IsActive() const { return m_active; }
  bool IsKeyDown(e_Key key) const;
  bool IsAnyKeyDown() const;
  // Points at the live table of c_KeyStateCount entries, not a snapshot: later changes show
  // through it, and it is valid only as long as this object. Check a key against the count before
  // indexing.
  const bool* GetKeysState() const { return m_keys; }
  void EnableKeyRepeat(bool enable) { m_keyRepeat = enable; }
  bool IsKeyRepeatEnabled() const { return m_keyRepeat; }
  void Clear();
  bool IsControlCharacter(wchar_t character) const;

  static std::wstring GetKeyName(e_Key key);

  void FireKeyDown(e_Key key, bool isRepeat);
  void FireKeyUp(e_Key key);
  void FireTextInput(wchar_t character, bool isRepeat);
  void FireActivate(bool active);
  void Reset();

private:
  bool m_active = true;
  bool m_keyRepeat = true;
  bool m_keys[c_KeyStateCount] = {};
  EventSourceT<KeyboardInputEventSink> m_protectedSource;
  // Declared after m_protectedSource, hence constructed after it and destroyed before it.
  KeyboardInputEventRelay m_relay;
};

} // namespace tsr
