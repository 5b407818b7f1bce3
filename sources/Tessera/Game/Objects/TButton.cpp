/*
 * Joins a button core, which handles input, state and pictures, with an optional caption text that
 * follows the core's state. The core reports state changes, clicks and long presses to this
 * object, which updates the caption and passes the events on to its own sinks. Each frame
 * CalcScene advances the core and then sets the caption's alpha from it, and Render draws the
 * captions over the core. During a cross-fade a second caption holds the previous look until the
 * animation ends.
 */
#include <Tessera/Game/Objects/TButton.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Game/Objects/TButtonLoaders.h>
#include <Tessera/Game/Objects/TSonoSound.h>
#include <Tessera/Game/Screen.h>
#include <Tessera/Game/TObjectRegistry.h>
#include <Tessera/Graphics/BitmapFontManager.h>
#include <Tessera/Graphics/CoordParser.h>
#include <Tessera/Nucleus/DebugLog.h>

namespace tsr {

const wchar_t* const c_Xml_TButtonGrayed = L"Grayed";
const wchar_t* const c_Xml_TButtonDepressed = L"Depressed";
const wchar_t* const c_Xml_TButtonCaption = L"Caption";
const wchar_t* const c_Xml_TButtonCaptionMouseOverPosition = L"MouseOverPosition{os}";
const wchar_t* const c_Xml_TButtonCaptionPressedPosition = L"PressedPosition{os}";
const wchar_t* const c_Xml_TButtonCaptionGrayedPosition = L"GrayedPosition{os}";
const wchar_t* const c_Xml_TButtonCaptionMouseOverFont = L"MouseOverFont{os}";
const wchar_t* const c_Xml_TButtonCaptionPressedFont = L"PressedFont{os}";
const wchar_t* const c_Xml_TButtonCaptionGrayedFont = L"GrayedFont{os}";

namespace {

// Caption looks: normal, mouse over, pressed, grayed.
enum e_CaptionLook { e_Look_Normal = 0, e_Look_MouseOver = 1, e_Look_Pressed = 2, e_Look_Grayed = 3 };

RefCounterPtr<BitmapFont> GetFont(Screen& screen, const std::wstring& name) {
  RefCounterPtr<BitmapFont> font;
  screen.GetFontManager().GetFont(name, font);
  return font;
}

// False when the key is missing; the placement keeps its values then.
bool ParsePosition(const SettingsNode& node, const wchar_t* key, RectPlacement& placement) {
  bool missing = false;
  const std::wstring text = node.GetString(key, L"", &missing);
  if (missing)
    return false;
  impl::CoordParser::ParseXYString(text, placement);
  return true;
}

} // namespace

TButton::TButton(Screen& screen, SettingsNode& node) : TControl(screen, node) {
  // The core has to exist before the caption, which takes its size and its first look from it.
  ConstructCore(node);
  RefCounterPtr<SettingsNode> captionNode;
  if (node.GetChild(c_Xml_TButtonCaption, false, captionNode))
    ConstructCaption(*captionNode);
}

TButton::~TButton() {
  // The core refers back to this object as position censor and as event sink, so both links are
  // cut before the members go.
  m_core->Placement().SetPositionCensor(nullptr);
  m_core->RemoveSink(*this);
  m_fadeCaption = nullptr;
  m_caption = nullptr;
}

void TButton::ConstructCore(SettingsNode& node) {
  const int priority = node.Get(impl::c_Xml_TObjectTexturePriority, GetScreen().GetTexturePriority());
  RefCounterPtr<impl::TButtonTheme> theme;
  impl::LoadButtonTheme(GetScreen(), node, L"", theme, priority);
  RefCounterPtr<impl::TControlMask> mask;
  // The mask loader needs the standard picture's size for the case where no mask image can be
  // loaded, so the theme comes first.
  const Texture& standard = theme->GetStandardImage();
  impl::LoadButtonMask(node, standard.GetUserWidth(), standard.GetUserHeight(), mask);
  m_core = new impl::TButtonCore(GetScreen(), static_cast<TObject&>(*this), GetMouseRelay(), GetTouchRelay(),
                                 GetObjectName(), c_TObjectTypeTButton, *theme, *mask);
  LoadRectPlacement(node, m_core->Placement());
  m_core->Placement().SetPositionCensor(AsPositionCensor());
  m_core->SetGrayed(node.Get(c_Xml_TButtonGrayed, false));
  m_core->SetDepressed(node.Get(c_Xml_TButtonDepressed, false));
  RefCounterPtr<TSonoSound> mouseOverSound;
  RefCounterPtr<TSonoSound> pressedSound;
  impl::LoadButtonSound(GetScreen(), node, mouseOverSound, pressedSound);
  m_core->SetSounds(mouseOverSound.Get(), pressedSound.Get());
  // The sink is added last, so the state changes made by SetGrayed and SetDepressed above send no
  // event to this half-built button. ConstructCaption reads the resulting state by itself.
  m_core->AddSink(*this);
}

void TButton::ConstructCaption(SettingsNode& captionNode) {
  m_caption = new TText(GetScreen(), captionNode);
  m_caption->SetParent(this);
  Text& text = m_caption->GetText();
  text.SetPlacementSize(m_core->GetWidth(), m_core->GetHeight());
  // Looks start from the text's own placement and differ only where a key is given. Pressed
  // inherits from mouse over, while grayed stays with normal. With just a mouse-over position in
  // the settings, pressed uses that one too, and grayed keeps the normal position.
  for (RectPlacement& placement : m_captionPlacement)
    placement = text.Placement();
  if (!ParsePosition(captionNode, c_Xml_TButtonCaptionMouseOverPosition,
                     m_captionPlacement[e_Look_MouseOver]))
    m_captionPlacement[e_Look_MouseOver] = m_captionPlacement[e_Look_Normal];
  m_captionPlacement[e_Look_Pressed] = m_captionPlacement[e_Look_MouseOver];
  ParsePosition(captionNode, c_Xml_TButtonCaptionPressedPosition, m_captionPlacement[e_Look_Pressed]);
  ParsePosition(captionNode, c_Xml_TButtonCaptionGrayedPosition, m_captionPlacement[e_Look_Grayed]);
  LoadCaptionFonts(captionNode);
  UpdateCaption(false);
}

// A look with no font of its own, or with the same name as the normal one, shares the normal font.
// Unlike the positions, the pressed font doesn't inherit from mouse over.
void TButton::LoadCaptionFonts(const SettingsNode& captionNode) {
  const std::wstring normal = captionNode.GetString(impl::c_Xml_TObjectSource, L"");
  m_captionFont[e_Look_Normal] = GetFont(GetScreen(), normal);
  const std::pair<e_CaptionLook, const wchar_t*> keys[] = {
      {e_Look_MouseOver, c_Xml_TButtonCaptionMouseOverFont},
      {e_Look_Pressed, c_Xml_TButtonCaptionPressedFont},
      {e_Look_Grayed, c_Xml_TButtonCaptionGrayedFont},
  };
  for (const auto& [look, key] : keys) {
    const std::wstring name = captionNode.GetString(key, L"");
    m_captionFont[look] =
        name.empty() || name == normal ? m_captionFont[e_Look_Normal] : GetFont(GetScreen(), name);
  }
}

void TButton::CopyPlacement(Text& text, const RectPlacement& placement) {
  // The target's censor is saved and put back, because the assignment is meant to bring over the
  // position and not the other placement's censor.
  const PositionCensor* own = text.Placement().GetPositionCensor();
  text.Placement() = placement;
  text.Placement().SetPositionCensor(own);
}

void TButton::UpdateCaption(bool stateChanged) {
  if (!m_caption)
    return;
  Text& text = m_caption->GetText();
  // The copy takes font and placement from the live text, so this block must run before the text
  // gets its new look below.
  if (stateChanged && m_core->GetButtonAnimation().IsActiveStateAnimating()) {
    // The previous look fades out over the new one.
    m_fadeCaption = static_cast<TText*>(m_caption->Clone());
    m_fadeCaption->SetParent(this);
    Text& fade = m_fadeCaption->GetText();
    fade.SetPlacementSize(m_core->GetWidth(), m_core->GetHeight());
    fade.SetFont(text.GetFontDrawer().GetFont());
    CopyPlacement(fade, text.Placement());
  }
  // A state without a caption look, such as Disappeared, leaves this at -1, and the caption keeps
  // its last placement and font.
  int look = -1;
  switch (m_core->GetButtonState()) {
  case e_TButtonState_Normal:
    look = e_Look_Normal;
    break;
  case e_TButtonState_MouseOver:
  case e_TButtonState_ForcedMouseOver:
    look = e_Look_MouseOver;
    break;
  case e_TButtonState_Pressed:
    look = e_Look_Pressed;
    break;
  case e_TButtonState_Grayed:
    look = e_Look_Grayed;
    break;
  default:
    break;
  }
  if (look >= 0) {
    CopyPlacement(text, m_captionPlacement[look]);
    text.SetFont(*m_captionFont[look]);
  }
  // The two captions get complementary alphas: at a fade alpha of 0.25 the old one is drawn with
  // 0.75 and the new one with 0.25.
  const float fadeAlpha = m_core->GetButtonAnimation().GetFadeAlpha();
  if (m_fadeCaption) {
    m_fadeCaption->GetText().SetAlpha(1.0f - fadeAlpha);
    text.SetAlpha(fadeAlpha);
  } else {
    text.SetAlpha(m_core->GetAlpha());
  }
}

void TButton::SetAlpha(float alpha) {
  m_core->SetAlpha(alpha);
  // The alpha is read back from the core instead of using the argument, so caption and picture
  // agree on the value the core really stored.
  if (m_caption)
    m_caption->GetText().SetAlpha(m_core->GetAlpha());
}

void TButton::CalcScene() {
  // The core goes first because it advances the animation, and the caption alphas below are taken
  // from that animation's new values.
  m_core->CalcScene();
  if (!m_caption)
    return;
  m_caption->CalcScene();
  Text& text = m_caption->GetText();
  const impl::TButtonAnimation& animation = m_core->GetButtonAnimation();
  if (m_fadeCaption) {
    m_fadeCaption->GetText().SetAlpha(1.0f - animation.GetFadeAlpha());
    if (animation.IsActiveStateAnimating()) {
      text.SetAlpha(animation.GetFadeAlpha());
    } else {
      // Once the cross-fade is over the old caption is dropped, and the remaining one returns to
      // the core's alpha.
      m_fadeCaption = nullptr;
      text.SetAlpha(m_core->GetAlpha());
    }
  } else {
    text.SetAlpha(m_core->GetAlpha());
  }
}

void TButton::Render() {
  // The core is drawn first so that the captions lie on top, the fading one below the current one.
  m_core->Render(false);
  if (m_fadeCaption && m_fadeCaption->IsEnabled())
    m_fadeCaption->Render();
  if (m_caption && m_caption->IsEnabled())
    m_caption->Render();
}

void TButton::RenderInvisible() {
  // The core still updates its z position and hit area in this pass although no picture is drawn.
  // The captions have no part in either, so they are left out.
  m_core->Render(true);
}

TObject* TButton::Clone() const {
  // The copy is built anew from the settings node, so an alpha or grayed flag set on this button's
  // core in the meantime isn't carried over.
  return new TButton(GetScreen(), GetObjectNode());
}

void TButton::UpdateLocalizedResources() {
  SettingsNode& node = GetObjectNode();
  // Theme and mask are reloaded only for a localized source, but the caption's fonts and text are
  // refreshed in either case.
  if (impl::IsButtonLocalized(node)) {
    RefCounterPtr<impl::TButtonTheme> theme;
    // The texture priority comes from the theme in use, which must therefore be read before
    // SetTheme replaces it.
    impl::LoadButtonTheme(GetScreen(), node, L"", theme,
                          m_core->GetTheme().GetStandardImage().GetTexturePriority());
    RefCounterPtr<impl::TControlMask> mask;
    const Texture& standard = theme->GetStandardImage();
    impl::LoadButtonMask(node, standard.GetUserWidth(), standard.GetUserHeight(), mask);
    m_core->SetTheme(*theme);
    m_core->SetMask(*mask);
  }
  if (!m_caption)
    return;
  RefCounterPtr<SettingsNode> captionNode;
  if (node.GetChild(c_Xml_TButtonCaption, false, captionNode))
    LoadCaptionFonts(*captionNode);
  m_caption->UpdateLocalizedResources();
  if (m_fadeCaption)
    m_fadeCaption->UpdateLocalizedResources();
  // Passing false refreshes font and placement without starting a new caption fade.
  UpdateCaption(false);
}

void TButton::OnButtonCoreStateChanged(impl::TButtonCore& /*core*/, e_TButtonState state) {
  // A handler may drop the last reference to the button, so one is held here until the method
  // returns. The caption is updated even when the button is disabled; only the event is withheld.
  const RefCounterPtr<TObject> self(this);
  UpdateCaption(true);
  if (IsEnabled())
    EventSourceT<TButtonEventSink>::Signal(&TButtonEventSink::OnButtonStateChanged, *this, state);
}

void TButton::OnButtonCoreClickEx(impl::TButtonCore& /*core*/, e_MouseButton button) {
  if (!IsEnabled())
    return;
  const RefCounterPtr<TObject> self(this);
  // The flag is read before any handler runs, so one that grays the button during OnButtonClickEx
  // doesn't suppress the plain click that follows.
  const bool grayed = m_core->IsGrayed();
  LogStream(e_LogRecord_Info) << L"TButton click." << L" Mouse: " << MouseInput::GetButtonName(button)
                              << (grayed ? L". Grayed" : L"") << L". Id: " << GetObjectNode().GetPath();
  const EventSourceT<TButtonEventSink>& events = *this;
  // This event goes out for any mouse button and also when grayed. A right click on a grayed
  // button thus raises OnButtonClickEx and nothing more, while on a normal one OnButtonRightClick
  // follows.
  events.Signal(&TButtonEventSink::OnButtonClickEx, *this, button);
  if (grayed)
    return;
  if (button == e_MouseButton_Left)
    events.Signal(&TButtonEventSink::OnButtonClick, *this);
  else if (button == e_MouseButton_Right)
    events.Signal(&TButtonEventSink::OnButtonRightClick, *this);
}

void TButton::OnButtonCoreLongPress(impl::TButtonCore& /*core*/) {
  const RefCounterPtr<TObject> self(this);
  EventSourceT<TButtonEventSink>::Signal(&TButtonEventSink::OnButtonLongPress, *this);
}

} // namespace tsr
