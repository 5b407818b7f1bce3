#include <Tessera/Game/CompositeScreen.h>

namespace tsr {

CompositeScreen::CompositeScreen(GameContext& context) : Screen(context), m_screens(new ScreenList(*this)) {}

CompositeScreen::CompositeScreen(GameContext& context,
                                 const std::vector<ScreenRefCounterPtr<Screen>>& screens)
    : Screen(context), m_screens(new ScreenList(*this, screens)) {}

CompositeScreen::~CompositeScreen() {
  // The list refers to its owner: it lets go of its members first.
  m_screens->Clear();
  m_screens = nullptr;
}

void CompositeScreen::SetActive(bool active) {
  m_screens->SetActive(active);
  Screen::SetActive(active);
}

bool CompositeScreen::IsTransparent() const {
  return m_screens->IsTransparent();
}

void CompositeScreen::Recreate(ProgressInfo progress) {
  m_screens->Recreate(progress);
}

void CompositeScreen::CalcScene() {
  m_screens->CalcScene();
}

void CompositeScreen::RenderOffscreen() {
  m_screens->RenderOffscreen();
}

void CompositeScreen::RenderScene() {
  m_screens->RenderScene();
  Screen::RenderScene();
}

void CompositeScreen::OnCustomMessage(const std::wstring& message) {
  m_screens->SendCustomMessage(message);
}

} // namespace tsr
