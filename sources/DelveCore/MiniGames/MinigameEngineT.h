#pragma once

#include <DelveCore/MiniGames/MinigameData.h>
#include <DelveCore/MiniGames/MinigameEngine.h>

#include <Tessera/Nucleus/RefCounter.h>

#include <string>

namespace DelveCore {

// An engine playing states of one kind. It adopts a state it is handed when
// the state holds a saved game that fits; otherwise it fills the state with
// its own game (and warns when the state held a damaged one).
template <class TState> class MinigameEngineT : public MinigameEngine {
public:
  MinigameState& GetGameState() const override { return *m_state; }
  TState& GetState() const { return *m_state; }
  void SetGameState(MinigameState& state) override {
    TState& given = static_cast<TState&>(state);
    const bool fresh = given.damage.empty() && HoldsNoGame(given);
    if (&given != m_state.Get() && !KeepGivenState(m_kind, given, fresh, [&] { return CheckState(given); })) {
      CopyGameTo(given);
      given.damage.clear();
    }
    m_state = &given;
    OnStateAdopted();
  }

protected:
  explicit MinigameEngineT(const wchar_t* kind) : m_kind(kind), m_state(new TState) {}
  ~MinigameEngineT() = default;

  // Nothing was saved in it.
  virtual bool HoldsNoGame(const TState& state) const = 0;
  // Why a saved state cannot be played; empty when it can.
  virtual std::wstring CheckState(const TState& state) const = 0;
  // Writes this engine's game into the state.
  virtual void CopyGameTo(TState& state) const = 0;
  // Called once the handed state is the engine's own.
  virtual void OnStateAdopted() {}

  const wchar_t* const m_kind;
  tsr::RefCounterPtr<TState> m_state;
};

} // namespace DelveCore
