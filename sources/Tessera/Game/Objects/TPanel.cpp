/*
 * Groups child objects under one placement, with an optional background colour and an optional
 * click area. Calculation, rendering, reset and localization are passed on to the child list. As a
 * sink of that list, the panel becomes the parent of objects added later and lets go of those
 * released. Changes to its placement invalidate the screen's hit index.
 */
#include <Tessera/Game/Objects/TPanel.h>

#include <Tessera/Game/Screen.h>
#include <Tessera/Game/TControlList.h>
#include <Tessera/Game/TObjectRegistry.h>

namespace tsr {

namespace {

const wchar_t* const c_Xml_TPanelWidth = L"Width{os}";
const wchar_t* const c_Xml_TPanelHeight = L"Height{os}";
const wchar_t* const c_Xml_TPanelClickArea = L"ClickArea";
const wchar_t* const c_Xml_TPanelBackgroundColor = L"BackgroundColor";

} // namespace

TPanel::TPanel(Screen& screen, SettingsNode& node, ProgressInfo progress)
    : TControl(screen, node), TControlListEventRelay(screen.GetClock()),
      m_width(node.Get(c_Xml_TPanelWidth, 0.0f)), m_height(node.Get(c_Xml_TPanelHeight, 0.0f)),
      m_clickArea(node.Get(c_Xml_TPanelClickArea, false)) {
  LoadRectPlacement(node, Placement());
  m_list = TObjectList::Create(screen, node, progress);
  // These objects were created before the panel became a sink of the list, so they get their
  // parent here; later ones get it in OnObjectListAdd.
  for (const RefCounterPtr<TObject>& object : m_list->GetObjectVector())
    object->SetParent(this);
  Placement().SetPositionCensor(AsPositionCensor());
  m_list->AddSink(*this);
  m_list->GetControls().AddSink(static_cast<TControlListEventSink&>(*this));
  const Color background = node.Get(c_Xml_TPanelBackgroundColor, Color::NoColor());
  // NoColor, also the default, means that no background exists, so m_background may be null.
  if (background != Color::NoColor())
    m_background = new FillRect(screen.GetRenderer(), m_width, m_height, background);
}

TPanel::~TPanel() {
  // The sinks go first, so that releasing the list below cannot call back into a half-destroyed
  // panel.
  m_list->RemoveSink(*this);
  m_list->GetControls().RemoveSink(static_cast<TControlListEventSink&>(*this));
  for (const RefCounterPtr<TObject>& object : m_list->GetObjectVector()) {
    // A child may have been given another parent meanwhile; only links that still lead to this
    // panel are cut.
    if (object->GetParent() == this)
      object->SetParent(nullptr);
  }
  m_background = nullptr;
  m_list = nullptr;
  Placement().SetPositionCensor(nullptr);
}

void TPanel::UpdateLocalizedResources() {
  for (const RefCounterPtr<TObject>& object : m_list->GetObjectVector())
    object->UpdateLocalizedResources();
}

TObject* TPanel::Clone() const {
  // The children are built afresh from the settings, so objects added at run time are not carried
  // over.
  return new TPanel(GetScreen(), GetObjectNode(), ProgressInfo::NoProgress());
}

void TPanel::Reset() {
  for (const RefCounterPtr<TObject>& object : m_list->GetObjectVector())
    object->Reset();
}

// The caller may move the panel through the returned reference, so the cached hit areas are
// cleared on every non-const access. Code that only reads should use the const overload.
RectPlacement& TPanel::Placement() {
  GetScreen().GetControlHitIndex().ClearAreas();
  return Graphic::Placement();
}

void TPanel::CalcScene() {
  // The cast selects the const overload; without it the hit index would be cleared in every frame.
  if (m_background)
    m_background->Placement() = static_cast<const TPanel&>(*this).Placement();
  m_list->CalcScene();
}

// Children drawn afterwards lie above the panel in hit tests.
void TPanel::Render() {
  if (m_background)
    m_background->Render();
  UpdateZPosition(GetScreen().GetRenderer());
  m_list->Render();
}

RectT<float> TPanel::GetPlacementRect(bool censored) const {
  return Placement().GetRect(m_width, m_height, censored);
}

// A disabled panel is never hit. The window point is converted to world coordinates first, and the
// right and bottom edges lie outside.
bool TPanel::HitTest(const PointT<int>& windowPoint) const {
  if (!IsEnabled())
    return false;
  const PointT<float> world = GetScreen().GetCoordConv().WindowToWorld(windowPoint);
  const RectT<float> rect = GetPlacementRect(true);
  return rect.left <= world.x && world.x < rect.right && rect.top <= world.y && world.y < rect.bottom;
}

// Without the click area setting the panel claims nothing, and the hit is left to whatever else
// lies under the point.
void TPanel::ClaimHit(MouseHitTestInfo* info) const {
  if (m_clickArea && info && HitTest(info->GetMousePosition()))
    info->SetHitTest(GetZPosition(), GetObjectName(), c_TObjectTypeTPanel);
}

void TPanel::OnMouseHitTest(MouseInput& /*input*/, MouseHitTestInfo* info) {
  ClaimHit(info);
}

void TPanel::OnTouchHitTest(TouchInput& /*input*/, MouseHitTestInfo* info) {
  ClaimHit(info);
}

void TPanel::OnObjectListAdd(TObjectList& /*list*/, const std::vector<RefCounterPtr<TObject>>& objects) {
  for (const RefCounterPtr<TObject>& object : objects)
    object->SetParent(this);
}

void TPanel::OnObjectListRelease(TObjectList& /*list*/, const std::vector<RefCounterPtr<TObject>>& objects) {
  for (const RefCounterPtr<TObject>& object : objects) {
    // Leaves alone an object that already has another parent.
    if (object->GetParent() == this)
      object->SetParent(nullptr);
  }
}

namespace impl {

std::wstring TPanelFactory::GetObjectTypeName() const {
  return c_TObjectTypeTPanel;
}

void TPanelFactory::CreateTObject(Screen& screen, SettingsNode& node, ProgressInfo progress,
                                  RefCounterPtr<TObject>& object) const {
  // Unlike Clone, this passes the progress on, so loading the children can be reported.
  object = new TPanel(screen, node, progress);
}

} // namespace impl

} // namespace tsr
