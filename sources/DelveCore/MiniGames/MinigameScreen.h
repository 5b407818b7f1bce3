#pragma once

#include <DelveCore/MiniGames/InstructionsShower.h>

#include <Tessera/Game/TScreen.h>

#include <string>
#include <utility>

namespace tsr {
class ScreenManager;
class XmlNode;
} // namespace tsr

namespace DelveCore {

class MinigameEngine;
class MinigameState;

// The base of every puzzle screen: a data-driven screen with the projection
// it is drawn with, its kind's engine and state, and the delayed instruction remark.
class MinigameScreen : public tsr::TScreen {
public:
  MinigameScreen(tsr::ScreenManager& manager, tsr::ProgressInfo progress,
                 const tsr::TScreenSettings& settings);
  ~MinigameScreen() override;

  virtual bool IsSolved() const = 0;
  virtual void SetSolved() = 0;
  virtual MinigameState& GetGameState();
  virtual void SetGameState(MinigameState& state) = 0;
  // The state the player made, as stored: a hint's moves are not the player's.
  virtual void WriteGameState(tsr::XmlNode& node);
  virtual void GetInstructionsId(std::wstring& id) const = 0;
  virtual MinigameEngine& GetEngine() = 0;
  virtual std::wstring GetGameName() const = 0;
  virtual bool IsUndoSupported() const { return false; }
  virtual void UndoStep() {}
  virtual void SetInstructionsShower(InstructionsShower& shower);
  // The remark shows once that much screen time has passed; negative: never.
  virtual void ShowInstructions(float delay);

  InstructionsShower* GetInstructionsShower() const { return m_shower.Get(); }
  void HideInstructions();
  float GetInstructionsDelay() const { return m_instructionsDelay; }
  // The projection the screen draws and takes input with.
  tsr::WorldProjection& GetOwnProjection() const { return *m_projection; }
  // Called as the screen is about to be drawn in a pass of the location:
  // the pass's projection becomes the screen's own, for drawing and input.
  void TakeDrawingProjection();

  void CalcScene() override;

protected:
  tsr::ScreenManager& GetScreenManager() const { return *m_manager; }
  // The screen's frame time in seconds.
  float FrameTime() const;
  // A new Screen made of the arguments takes this one's place, over this
  // one's state.
  template <class Screen, class... Args> void RecreateWith(Args&&... args) {
    tsr::RefCounterPtr<Screen> replacement = new Screen(std::forward<Args>(args)...);
    replacement->SetGameState(GetGameState());
    HandleRecreate(replacement.Get());
  }

private:
  tsr::RefCounterPtr<tsr::ScreenManager> m_manager;
  tsr::RefCounterPtr<tsr::WorldProjection> m_projection;
  tsr::RefCounterPtr<InstructionsShower> m_shower;
  float m_instructionsDelay = -1.0f;
};

} // namespace DelveCore
