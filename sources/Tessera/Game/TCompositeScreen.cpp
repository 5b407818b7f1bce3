#include <Tessera/Game/TCompositeScreen.h>

namespace tsr {

TCompositeScreen::TCompositeScreen(GameContext& context, ProgressInfo progress,
                                   const TScreenSettings& settings)
    : TScreen(context, progress, settings), m_screens(new ScreenList(*this)) {}

TCompositeScreen::TCompositeScreen(GameContext& context, ProgressInfo progress,
                                   const TScreenSettings& settings,
                                   const std::vector<ScreenRefCounterPtr<Screen>>& screens)
    : TScreen(context, progress, settings), m_screens(new ScreenList(*this, screens)) {}

TCompositeScreen::~TCompositeScreen() {
  // The list refers to its owner: it lets go of its members first.
  m_screens->Clear();
  m_screens = nullptr;
}

void TCompositeScreen::SetActive(bool active) {
  m_screens->SetActive(active);
  TScreen::SetActive(active);
}

void TCompositeScreen::Recreate(ProgressInfo progress) {
  const RefCounterPtr<TCompositeScreen> replacement =
      new TCompositeScreen(GetContext(), progress, CloneScreenSettings());
  HandleRecreate(replacement.Get());
}

void TCompositeScreen::CalcScene() {
  m_screens->CalcScene();
  TScreen::CalcScene();
}

void TCompositeScreen::RenderOffscreen() {
  m_screens->RenderOffscreen();
}

void TCompositeScreen::RenderScene() {
  m_screens->RenderScene();
  TScreen::RenderScene();
}

void TCompositeScreen::OnCustomMessage(const std::wstring& message) {
  m_screens->SendCustomMessage(message);
}

} // namespace tsr
