#pragma once

#include <DelveCore/Location/LocEffect.h>

namespace tsr {
class SettingsNode;
class XmlNode;
} // namespace tsr

namespace DelveCore {

class LocObject;

// The saved state of an object: existing, hidden, found, advice shown.
class LocObjectGameState {
public:
  // Watches the vanish effect of a found object and reports it vanished once.
  class EffectController : public LocEffectEventSink {
  public:
    explicit EffectController(LocObjectGameState& state) : m_state(state) {}
    ~EffectController();
    EffectController(const EffectController&) = delete;
    EffectController& operator=(const EffectController&) = delete;

    void SetEffect(LocEffect* effect);
    LocEffect* GetEffect() const { return m_effect.Get(); }
    void OnLocEffectOver(LocEffect& effect) override;
    void OnLocEffectUIBinded(LocEffect& effect) override;

  private:
    void SignalVanished();

    LocObjectGameState& m_state;
    tsr::RefCounterPtr<LocEffect> m_effect;
    bool m_vanishedSignalled = false;
  };

  LocObjectGameState() : m_controller(*this) {}

  virtual void SetExisting(bool existing) = 0;
  virtual bool IsExisting() const = 0;
  virtual void SetHidden(bool hidden) = 0;
  virtual bool IsHidden() const = 0;
  virtual void SetObjectFound(bool found);
  virtual bool IsObjectFound() const { return m_found; }
  virtual void ShowAdvice(bool show);
  virtual bool IsAdviceShown() const { return m_adviceShown; }
  virtual void ResetGameState();
  virtual void SaveGameState(tsr::XmlNode& node) const;
  // Unknown elements are ignored; values that do not read take their defaults.
  virtual void LoadGameState(const tsr::SettingsNode& node);

  // Found and no longer flying toward the interface.
  bool IsObjectVanished() const;
  void ResetObjectStateRendering() { m_controller.SetEffect(nullptr); }

  virtual LocObject& Owner() = 0;
  virtual const LocObject& Owner() const = 0;

protected:
  ~LocObjectGameState() = default;

private:
  bool m_found = false;
  bool m_adviceShown = false;
  EffectController m_controller;
};

} // namespace DelveCore
