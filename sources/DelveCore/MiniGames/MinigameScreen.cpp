#include <DelveCore/MiniGames/MinigameScreen.h>

#include <DelveCore/MiniGames/MinigameEngine.h>
#include <DelveCore/MiniGames/MinigameState.h>

#include <DelveCore/LocationScreen/ParallaxCoord.h>

#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Graphics/TextureRenderTarget.h>

namespace DelveCore {

MinigameScreen::MinigameScreen(tsr::ScreenManager& manager, tsr::ProgressInfo progress,
                               const tsr::TScreenSettings& settings)
    : tsr::TScreen(manager.GetContext(), progress, settings), m_manager(&manager),
      m_projection(new tsr::WorldProjection(manager.GetContext().GetWorldProjection())) {
  // A puzzle is drawn inside the location: until its first drawing it maps
  // the window as a location without parallax does.
  const tsr::PointT<float> size = ParallaxCoord().GetStandardSize();
  tsr::WorldView& view = m_projection->GetWorldView();
  view.SetWorldRect(tsr::RectT<float>(0.0f, 0.0f, size.x, size.y));
  view.SetViewWholeWorld();
  m_projection->GetViewport().SetRatioMode(tsr::e_ViewportRatio_Cut);
  SetWorldProjection(m_projection.Get());
}

void MinigameScreen::TakeDrawingProjection() {
  tsr::Renderer& renderer = GetRenderer();
  // A snapshot into a texture maps its own target, not the window.
  if (dynamic_cast<tsr::TextureRenderTarget*>(renderer.GetRenderTarget()))
    return;
  tsr::WorldProjection& drawing = renderer.GetWorldProjection();
  if (&drawing == m_projection.Get())
    return;
  m_projection = &drawing;
  SetWorldProjection(m_projection.Get());
}

MinigameScreen::~MinigameScreen() {
  SetWorldProjection(nullptr);
}

MinigameState& MinigameScreen::GetGameState() {
  return GetEngine().GetGameState();
}

void MinigameScreen::WriteGameState(tsr::XmlNode& node) {
  GetGameState().Save(node);
}

void MinigameScreen::SetInstructionsShower(InstructionsShower& shower) {
  m_shower = &shower;
}

void MinigameScreen::ShowInstructions(float delay) {
  m_instructionsDelay = delay;
}

void MinigameScreen::HideInstructions() {
  m_instructionsDelay = -1.0f;
  if (m_shower)
    m_shower->CloseRemark();
}

float MinigameScreen::FrameTime() const {
  return GetClock().GetTimeDelta();
}

void MinigameScreen::CalcScene() {
  tsr::TScreen::CalcScene();
  if (m_instructionsDelay < 0)
    return;
  m_instructionsDelay -= FrameTime();
  if (m_instructionsDelay > 0)
    return;
  m_instructionsDelay = -1.0f;
  // A solved board (shown again after a reload, a new language) needs no goal.
  if (IsSolved())
    return;
  std::wstring id;
  GetInstructionsId(id);
  if (m_shower && !id.empty())
    m_shower->ShowRemark(id);
}

} // namespace DelveCore
