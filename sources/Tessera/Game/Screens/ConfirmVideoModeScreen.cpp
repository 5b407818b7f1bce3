/*
 * Asks the player to confirm a video mode and answers with cancel when the time runs out. The
 * constructor loads the parts and fits the frame to the message height once; each frame of the
 * running loop then rewrites the remaining seconds in the message. The frame consists of two
 * sprites outside the object list, so RenderScene draws them itself.
 */
#include <Tessera/Game/Screens/ConfirmVideoModeScreen.h>

#include <Tessera/Data/ResourceLocator.h>
#include <Tessera/Game/GraphicCache.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Nucleus/StringUtility.h>
#include <Tessera/Nucleus/SystemInfo.h>

#include <cmath>

namespace tsr {
namespace impl {

namespace {

const int c_FrameTextureTraits = 1;

RefCounterPtr<Sprite> LoadFramePicture(TScreen& screen, const wchar_t* key) {
  const SettingsNode& node = screen.GetObjectNode();
  const std::wstring name = node.GetString(XmlPath(key), std::wstring());
  // The picture name is required: a missing or empty one throws and the screen is not built.
  if (name.empty())
    node.ThrowInvalidChildException(XmlPath(key));
  RefCounterPtr<Texture> texture;
  screen.GetGraphicFactory().CreateTexture(c_FrameTextureTraits, ResourceLocator(name), 1, texture);
  return new Sprite(screen.GetRenderer(), *texture);
}

} // namespace

ConfirmVideoModeScreen::ConfirmVideoModeScreen(GameContext& context, ProgressInfo progress,
                                               const XmlPath& path)
    : TModalScreen(context, progress, TScreenSettings(path, e_TScreenType_Popup, nullptr)) {
  GetObjects().GetExistingObject(L"Message", m_message);
  // A disabled copy keeps the original text with its {time} mark, which the visible message loses
  // at the first update.
  m_template = static_cast<TText*>(m_message->Clone());
  m_template->SetEnabled(false);
  GetObjects().GetExistingObject(L"Yes", m_yes);
  GetObjects().GetExistingObject(L"No", m_no);
  m_displayTime = GetObjectNode().Get(XmlPath(L"DisplayTime"), 10.0f);
  m_top = LoadFramePicture(*this, L"SourceTop");
  m_bottom = LoadFramePicture(*this, L"SourceBottom");
  Layout();
}

ConfirmVideoModeScreen::~ConfirmVideoModeScreen() {
  // Layout gave both sprites a pointer to the position censor of the message text; it is cleared
  // before the members are destroyed.
  m_top->Placement().SetPositionCensor(nullptr);
  m_bottom->Placement().SetPositionCensor(nullptr);
}

void ConfirmVideoModeScreen::Recreate(ProgressInfo progress) {
  HandleRecreate(new ConfirmVideoModeScreen(GetContext(), progress, XmlPath(GetObjectNode().GetPath())));
}

// Stacks the parts from the top down. If the text ends at 120 and both buttons are configured at y
// 20 with height 40, they move to 140 and the bottom piece starts at 180. Button positions are
// increased in place, so a second call would push them down again.
void ConfirmVideoModeScreen::Layout() {
  Text& text = m_message->GetText();
  const PositionCensor* censor = text.Placement().GetPositionCensor();
  RectPlacement frame;
  frame.SetPositionOrigin(RelPosOrigin(e_RelPos_CenterHorizontal, e_RelPos_Top))
      .SetCenter(0.5f, 0.0f)
      .SetPosition(PointT<float>(0.0f, 0.0f))
      .SetPositionCensor(censor);
  m_top->Placement() = frame;

  const float measured = text.GetMeasuredHeight();
  text.SetPlacementSize(text.GetWidth(), measured);
  const float textBottom = text.GetPlacementRect(false).top + measured;
  for (TButton* button : {m_yes.Get(), m_no.Get()}) {
    PointT<float> position = button->Placement().GetPosition(false);
    position.y += textBottom;
    button->Placement().SetPosition(position);
  }
  const float y = m_no->Placement().GetPosition(false).y + m_yes->GetHeight();
  frame.SetPosition(PointT<float>(0.0f, y));
  m_bottom->Placement() = frame;
  RectT<int> clip = m_top->GetClipRect();
  // The top piece is cut where the bottom one begins, rounded up so that a fractional seam leaves
  // no gap.
  clip.bottom = static_cast<int>(std::ceil(y));
  m_top->SetClipRect(clip);
  SetScreenSize(static_cast<float>(m_top->GetWidth()), y + static_cast<float>(m_bottom->GetHeight()));
}

// The countdown starts with the loop rather than at construction, and starts afresh when a loop is
// continued.
void ConfirmVideoModeScreen::OnInitScreenLoop(bool continued) {
  TModalScreen::OnInitScreenLoop(continued);
  m_remaining = m_displayTime;
  m_start = SystemInfo::Instance().GetSystemTime();
}

void ConfirmVideoModeScreen::CalcScene() {
  if (!IsScreenLoopRunning()) {
    TScreen::CalcScene();
    return;
  }
  // Measured by system time, so slow frames do not stretch the limit.
  const double elapsed = SystemInfo::Instance().GetSystemTime() - m_start;
  m_remaining = m_displayTime - static_cast<float>(elapsed);
  if (m_remaining <= 0.0f) {
    QuitScreenLoop(ModalResult(mr_Cancel));
    return;
  }
  std::wstring message = m_template->GetText().GetText();
  // Rounding up shows 1 when 0.8 seconds are left; 0 is never shown, because the loop has quit by
  // then.
  StringUtilityT<wchar_t>::ReplaceSubString(message, L"{time}",
                                            std::to_wstring(static_cast<long long>(std::ceil(m_remaining))));
  m_message->SetDetachedFromXml(true);
  m_message->GetText().SetText(message);
  TScreen::CalcScene();
}

void ConfirmVideoModeScreen::OnButtonClick(TButton& button) {
  // Only the Yes button confirms; any other button gives the same answer as running out of time.
  QuitScreenLoop(ModalResult(&button == m_yes.Get() ? mr_Yes : mr_Cancel));
}

void ConfirmVideoModeScreen::RenderScene() {
  Renderer& renderer = GetRenderer();
  // The frame is drawn before TScreen sets anything up, so the screen's projection is set here.
  // The previous one is put back even when drawing throws.
  const RefCounterPtr<WorldProjection> previous = renderer.SetWorldProjection(&GetWorldProjection());
  try {
    m_top->Render();
    m_bottom->Render();
    TScreen::RenderScene();
  } catch (...) {
    renderer.SetWorldProjection(previous.Get());
    throw;
  }
  renderer.SetWorldProjection(previous.Get());
}

} // namespace impl
} // namespace tsr
