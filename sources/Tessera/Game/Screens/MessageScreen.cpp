/*
 * Shows a message popup whose height follows its text, picture and buttons. A prototype creates
 * instances through CreateInstance, and SetMessage fills an instance with its content and calls
 * Layout. Layout stacks the parts from top to bottom and fits the frame to them: the top picture,
 * repeated bands of its lower half, then the bottom picture. RenderScene draws that result, so a
 * change of content has to pass through Layout first. Keys and buttons end the loop with a modal
 * result.
 */
#include <Tessera/Game/Screens/MessageScreen.h>

#include <Tessera/Data/ResourceLocator.h>
#include <Tessera/Game/GameSound.h>
#include <Tessera/Game/GraphicCache.h>
#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/Objects/TText.h>
#include <Tessera/Graphics/Renderer.h>

#include <algorithm>
#include <cmath>

namespace tsr {

const wchar_t* const c_Xml_MessageScreenSourceTop = L"SourceTop";
const wchar_t* const c_Xml_MessageScreenSourceBottom = L"SourceBottom";
const wchar_t* const c_Xml_MessageScreenOffsetImage = L"OffsetImage";
const wchar_t* const c_Xml_MessageScreenOffsetButton = L"OffsetButton";
const wchar_t* const c_Xml_MessageScreenOffsetBottom = L"OffsetBottom";
const wchar_t* const c_Xml_MessageScreenDistanceButton = L"DistanceButton";

namespace {

// SetMessage switches these off before enabling the requested ones. A new kind of button needs an
// entry here and a name in GetButtonName.
const e_MessageButton c_AllButtons[] = {e_MessageButton_OK, e_MessageButton_Yes, e_MessageButton_No,
                                        e_MessageButton_Cancel};

const RelPosOrigin c_CentreTop(e_RelPos_CenterHorizontal, e_RelPos_Top);

// Puts the renderer's previous projection back, also when drawing throws.
class ProjectionSentry {
public:
  ProjectionSentry(Renderer& renderer, const WorldProjection& projection)
      : m_renderer(renderer), m_previous(renderer.SetWorldProjection(&projection)) {}
  ~ProjectionSentry() { m_renderer.SetWorldProjection(m_previous.Get()); }
  ProjectionSentry(const ProjectionSentry&) = delete;
  ProjectionSentry& operator=(const ProjectionSentry&) = delete;

private:
  Renderer& m_renderer;
  RefCounterPtr<WorldProjection> m_previous;
};

} // namespace

MessageScreen::MessageScreen(GameContext& context, ProgressInfo progress, const XmlPath& path,
                             SettingsNodePreprocessor* preprocessor)
    : TModalScreen(context, progress, TScreenSettings(path, e_TScreenType_Popup, preprocessor)) {
  Construct();
}

MessageScreen::MessageScreen(MessageScreen* prototype, GameContext& context, ProgressInfo progress,
                             const TScreenSettings& settings)
    : TModalScreen(context, progress, settings), m_prototype(prototype) {
  Construct();
}

MessageScreen::~MessageScreen() {
  // The pictures may outlive the text whose censor they use.
  m_topPicture->Placement().SetPositionCensor(nullptr);
  m_bottomPicture->Placement().SetPositionCensor(nullptr);
  m_fillPicture->Placement().SetPositionCensor(nullptr);
  ReleasePicture();
}

// The comparison matters when another screen has placed the picture since: that screen's censor
// must then stay.
void MessageScreen::ReleasePicture() {
  // The message's picture is shared: it keeps no censor of this screen.
  if (m_picture &&
      m_picture->Placement().GetPositionCensor() == m_message->GetText().Placement().GetPositionCensor())
    m_picture->Placement().SetPositionCensor(nullptr);
  m_picture = nullptr;
}

void MessageScreen::Construct() {
  // The header is optional and tested before use, but the message text must exist: Layout and the
  // hit tests use it unchecked.
  GetObjects().GetObject(c_Xml_MessageHeader, m_header);
  GetObjects().GetExistingObject(c_Xml_MessageText, m_message);
  m_topPicture = LoadPicture(c_Xml_MessageScreenSourceTop);
  m_bottomPicture = LoadPicture(c_Xml_MessageScreenSourceBottom);
  m_fillPicture = new Sprite(GetRenderer(), m_topPicture->GetTexture());
  const SettingsNode& node = GetObjectNode();
  m_pictureOffset = node.Get(c_Xml_MessageScreenOffsetImage, 10.0f);
  m_buttonOffset = node.Get(c_Xml_MessageScreenOffsetButton, 10.0f);
  m_bottomOffset = node.Get(c_Xml_MessageScreenOffsetBottom, 10.0f);
  m_buttonDistance = node.Get(c_Xml_MessageScreenDistanceButton, 10.0f);
}

// Returns a sprite or throws, so the frame pictures need no null tests later. Both an empty source
// and a texture that can't be created end in an exception.
RefCounterPtr<Sprite> MessageScreen::LoadPicture(const wchar_t* key) const {
  const std::wstring source = GetObjectNode().GetString(key, L"");
  if (source.empty())
    GetObjectNode().ThrowInvalidChildException(key);
  RefCounterPtr<Texture> texture;
  GetGraphicFactory().CreateTexture(1, ResourceLocator(source), 1u, texture);
  if (!texture)
    ExceptionStream() << L"Texture could not be created: " << source << L" (" << GetObjectNode().GetPath()
                      << L")." << ExceptionEnd;
  return new Sprite(GetRenderer(), *texture);
}

std::wstring MessageScreen::GetButtonName(e_MessageButton button) {
  switch (button) {
  case e_MessageButton_OK:
    return L"OK";
  case e_MessageButton_Yes:
    return L"Yes";
  case e_MessageButton_No:
    return L"No";
  case e_MessageButton_Cancel:
    return L"Cancel";
  }
  return std::wstring();
}

RefCounterPtr<TButton> MessageScreen::FindButton(e_MessageButton button) const {
  RefCounterPtr<TButton> found;
  const std::wstring name = GetButtonName(button);
  if (!name.empty())
    GetObjects().GetObject(name, found);
  return found;
}

// Keeps the keyboard from giving an answer that the player could not click.
bool MessageScreen::IsButtonUsable(e_MessageButton button) const {
  const RefCounterPtr<TButton> found = FindButton(button);
  return found && found->IsEnabled() && !found->IsGrayed();
}

void MessageScreen::SetMessage(const MessageDefinition& definition, bool insideClicks, bool outsideClicks) {
  m_definition = definition;
  m_insideClicks = insideClicks;
  m_outsideClicks = outsideClicks;
  if (m_header) {
    m_header->GetText().SetText(m_definition.header);
    m_header->SetDetachedFromXml(true);
  }
  m_message->GetText().SetText(m_definition.text);
  m_message->SetDetachedFromXml(true);
  ReleasePicture();
  m_picture = m_definition.image;
  m_pendingSound = m_definition.sound;

  // A reused screen may still show the buttons of its last message.
  for (const e_MessageButton button : c_AllButtons) {
    if (const RefCounterPtr<TButton> found = FindButton(button))
      found->SetEnabled(false);
  }
  m_buttons.clear();
  for (const e_MessageButton button : m_definition.buttons) {
    // Requested buttons that the layout lacks are skipped. m_buttons keeps the requested order,
    // which LayoutButtons follows from left to right.
    if (const RefCounterPtr<TButton> found = FindButton(button)) {
      found->SetEnabled(true);
      const auto caption = m_definition.captions.find(button);
      if (caption != m_definition.captions.end() && found->GetCaption()) {
        found->GetCaption()->GetText().SetText(caption->second);
        found->GetCaption()->SetDetachedFromXml(true);
      }
      m_buttons.push_back(found);
    }
  }
  // Layout needs the tallest button's height; 0 tells it that there is no button row.
  m_buttonsHeight = 0;
  for (const RefCounterPtr<TButton>& button : m_buttons) {
    if (button->IsEnabled())
      m_buttonsHeight = std::max(m_buttonsHeight, button->GetHeight());
  }
  Layout();
}

// y runs down as the lower edge of what has been placed. With a text top of 40 and a text height
// of 60 it starts at 100; a picture 50 high and an offset of 10 make it 160, and buttons 30 high
// with the same offset make it 200. There the bottom picture begins, and if that is 20 high, the
// screen height is 220.
void MessageScreen::Layout() {
  Text& text = m_message->GetText();
  const PositionCensor* censor = text.Placement().GetPositionCensor();

  m_topPicture->Placement()
      .SetPositionCensor(censor)
      .SetPositionOrigin(c_CentreTop)
      .SetCenter(0.5f, 0)
      .SetPosition(PointT<float>(0, 0));

  text.SetPlacementSize(text.GetWidth(), text.GetMeasuredHeight());
  const RectT<float> textRect = text.GetPlacementRect(false);
  float y = textRect.top + text.GetMeasuredHeight();

  if (m_picture) {
    m_picture->Placement()
        .SetPositionCensor(censor)
        .SetPositionOrigin(RelPosOrigin(text.Placement().GetPositionOrigin().horizontal, e_RelPos_Top))
        .SetCenter(0.5f, 0)
        .SetPosition(PointT<float>((textRect.left + textRect.right) * 0.5f, y + m_pictureOffset));
    y += m_pictureOffset + static_cast<float>(m_picture->GetHeight());
  }
  if (m_buttonsHeight > 0) {
    LayoutButtons(y + m_buttonOffset);
    y += m_buttonOffset + m_buttonsHeight;
  }

  m_bottomPicture->Placement()
      .SetPositionCensor(censor)
      .SetPositionOrigin(c_CentreTop)
      .SetCenter(0.5f, 0)
      .SetPosition(PointT<float>(0, y));

  // The bottom edge alone changes, so repeated layouts keep the other three. Rounding up covers a
  // partly used last row: 200.3 becomes 201, and the bottom picture is drawn over the overlap.
  RectT<int> clip = m_topPicture->GetClipRect();
  clip.bottom = static_cast<int>(std::ceil(y));
  m_topPicture->SetClipRect(clip);
  // LayoutFill takes over the top picture's censor and clip, so both must be set by now.
  LayoutFill(y);

  SetScreenSize(static_cast<float>(m_topPicture->GetWidth()),
                y + static_cast<float>(m_bottomPicture->GetHeight()));
}

// Covers the gap when the content is taller than the top picture by repeating that picture's lower
// half. For a height of 100 and an end at 230, bands start at 100, 150 and 200 with 50, 50 and 30
// rows, and the sprite is placed at y 50, 100 and 150.
void MessageScreen::LayoutFill(float y) {
  m_fill.clear();
  m_fillPicture->Placement()
      .SetPositionCensor(m_topPicture->Placement().GetPositionCensor())
      .SetPositionOrigin(c_CentreTop)
      .SetCenter(0.5f, 0);
  const int height = m_topPicture->GetHeight();
  const int bandTop = height / 2;
  const int end = static_cast<int>(std::ceil(y));
  // A height above 0 also makes the loop's step at least 1, so the loop ends.
  if (height <= 0 || end <= height)
    return;
  const RectT<int>& clip = m_topPicture->GetClipRect();
  // A band's rows are drawn bandTop below the sprite's position.
  for (int top = height; top < end; top += height - bandTop) {
    const int rows = std::min(height - bandTop, end - top);
    m_fill.push_back(Sprite::Piece{RectT<int>(clip.left, bandTop, clip.right, bandTop + rows),
                                   PointT<float>(0, static_cast<float>(top - bandTop))});
  }
}

// Centers the row around x 0. Buttons 80 and 60 wide with a distance of 10 make 150, so the first
// starts at -75 and the second at 15, ending at 75.
void MessageScreen::LayoutButtons(float rowY) {
  float width = 0;
  for (const RefCounterPtr<TButton>& button : m_buttons) {
    if (!button->IsEnabled())
      continue;
    if (width > 0)
      width += m_buttonDistance;
    width += button->GetWidth();
  }
  float x = -width / 2;
  for (const RefCounterPtr<TButton>& button : m_buttons) {
    if (!button->IsEnabled())
      continue;
    button->Placement().SetCenter(0, 0).SetPosition(PointT<float>(x, rowY)).SetPositionOrigin(c_CentreTop);
    x += m_buttonDistance + button->GetWidth();
  }
}

// The const_cast lets the instance keep its prototype for Recreate; the message goes to the
// instance, not to the prototype.
RefCounterPtr<MessageScreen> MessageScreen::CreateInstance(const MessageDefinition& definition,
                                                           bool insideClicks, bool outsideClicks) const {
  const RefCounterPtr<MessageScreen> instance = new MessageScreen(
      const_cast<MessageScreen*>(this), GetContext(), ProgressInfo::NoProgress(), CloneScreenSettings());
  instance->SetMessage(definition, insideClicks, outsideClicks);
  return instance;
}

bool MessageScreen::HitTest(const PointT<int>& windowPoint) const {
  const PointT<float> point = GetCoordConv().WindowToWorld(windowPoint);
  RectT<float> rect;
  GetScreenRect(rect);
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

void MessageScreen::Recreate(ProgressInfo progress) {
  // The replacement keeps this screen's click flags, also when it comes from
  // the prototype.
  RefCounterPtr<MessageScreen> replacement;
  if (m_prototype) {
    m_prototype->Recreate(progress);
    replacement = m_prototype->CreateInstance(m_definition, m_insideClicks, m_outsideClicks);
  } else {
    replacement = new MessageScreen(nullptr, GetContext(), ProgressInfo::NoProgress(), CloneScreenSettings());
    replacement->SetMessage(m_definition, m_insideClicks, m_outsideClicks);
  }
  HandleRecreate(replacement.Get());
}

void MessageScreen::CalcScene() {
  TScreen::CalcScene();
  if (m_pendingSound.empty())
    return;
  // The sound is copied and cleared before it plays, so a message sounds once, with its first
  // frame.
  const std::string sound = m_pendingSound;
  m_pendingSound.clear();
  GetSound().SonoEngine().SonoEvent(sound, e_SonoEventType_SoundEffect | e_SonoEventExecType_Start);
}

// The frame comes first, then the screen's objects, then the message picture on top. One sprite
// serves the bands in turn, so its clip and position must be set before each draw. The sentry
// lasts until the end of the method and so covers the objects too.
void MessageScreen::RenderScene() {
  const ProjectionSentry sentry(GetRenderer(), GetWorldProjection());
  m_topPicture->Render();
  for (const Sprite::Piece& piece : m_fill) {
    m_fillPicture->SetClipRect(piece.clip);
    m_fillPicture->Placement().SetPosition(piece.position);
    m_fillPicture->Render();
  }
  m_bottomPicture->Render();
  TScreen::RenderScene();
  if (m_picture)
    m_picture->Render();
}

void MessageScreen::OnKeyDown(KeyboardInput& /*input*/, e_Key key) {
  // Escape prefers Cancel to No and does nothing if neither is usable, as in a message with just
  // OK.
  if (key == e_Key_Escape) {
    if (IsButtonUsable(e_MessageButton_Cancel))
      QuitScreenLoop(ModalResult(mr_Cancel));
    else if (IsButtonUsable(e_MessageButton_No))
      QuitScreenLoop(ModalResult(mr_No));
  } else if (key == e_Key_VirtualReturn) {
    // Return confirms, but for a destructive question No goes before Yes. With Yes and No on offer
    // it therefore answers No if destructive is set and Yes if not.
    if (IsButtonUsable(e_MessageButton_OK))
      QuitScreenLoop(ModalResult(mr_OK));
    else if (m_definition.destructive && IsButtonUsable(e_MessageButton_No))
      QuitScreenLoop(ModalResult(mr_No));
    else if (IsButtonUsable(e_MessageButton_Yes))
      QuitScreenLoop(ModalResult(mr_Yes));
  }
}

void MessageScreen::OnButtonClick(TButton& button) {
  const std::wstring& name = button.GetObjectName();
  if (name == GetButtonName(e_MessageButton_OK))
    QuitScreenLoop(ModalResult(mr_OK));
  else if (name == GetButtonName(e_MessageButton_Cancel))
    QuitScreenLoop(ModalResult(mr_Cancel));
  else if (name == GetButtonName(e_MessageButton_Yes))
    QuitScreenLoop(ModalResult(mr_Yes));
  else if (name == GetButtonName(e_MessageButton_No))
    QuitScreenLoop(ModalResult(mr_No));
  else
    HandleUnknownButtonClick(button);
}

// With inside clicks on, a point within the screen's rectangle reports the text's Z position.
// IsMessageTextHit later recognises the click by that value, so the two must use the same source.
void MessageScreen::OnMouseHitTest(MouseInput& /*input*/, MouseHitTestInfo* info) {
  if (m_insideClicks && HitTest(info->GetMousePosition()))
    info->SetHitTest(m_message->GetText().GetZPosition(), std::wstring(), std::wstring());
}

void MessageScreen::OnTouchHitTest(TouchInput& /*input*/, MouseHitTestInfo* info) {
  if (m_insideClicks && HitTest(info->GetMousePosition()))
    info->SetHitTest(m_message->GetText().GetZPosition(), std::wstring(), std::wstring());
}

bool MessageScreen::IsMessageTextHit(const MouseHitTestInfo& info) const {
  return info.GetZPosition() == m_message->GetText().GetZPosition();
}

void MessageScreen::OnMouseButtonUp(MouseInput& input, const MouseInputButtonEvent& event) {
  // The base class may close the screen; this reference keeps the object alive for the test after
  // the call.
  const RefCounterPtr<MessageScreen> self = this;
  TModalScreen::OnMouseButtonUp(input, event);
  if (m_insideClicks && IsMessageTextHit(event.GetHitTestInfo()))
    HandleInsideMouseClick(event);
}

void MessageScreen::OnTouchesEnded(TouchInput& input, const TouchInfoList& touches) {
  const RefCounterPtr<MessageScreen> self = this;
  TModalScreen::OnTouchesEnded(input, touches);
  if (!m_insideClicks)
    return;
  for (const TouchInfo& touch : touches) {
    // The list may hold touches in other phases; just the ended ones count, each passed on as a
    // left click.
    if (touch.GetTouchPhase() == e_TouchPhase_Ended && IsMessageTextHit(touch.GetHitTestInfo()))
      HandleInsideMouseClick(MouseInputButtonEvent(e_MouseButton_Left, touch.GetHitTestInfo()));
  }
}

void MessageScreen::HandleOutsideMouseClick(const MouseInputButtonEvent& event) {
  // Unless outside clicks are allowed, the event stops here and the base class doesn't see it.
  if (m_outsideClicks)
    TModalScreen::HandleOutsideMouseClick(event);
}

void MessageScreen::HandleInsideMouseClick(const MouseInputButtonEvent& /*event*/) {}

} // namespace tsr
