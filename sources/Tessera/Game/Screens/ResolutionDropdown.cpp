/*
 * Shows the design video modes as a popup list and keeps the index of the one picked.
 * OnInitScreenLoop builds a row for each mode from cloned templates and a background sprite, so
 * entry i of each row vector belongs to m_modes[i]. Keys and check boxes change m_selection
 * through Select, which rewrites the rows. Return and a changed check box can close the popup with
 * mr_OK, while a release away from the boxes closes it with mr_Cancel. The sprites are not in the
 * panel's object list, so RenderScene draws them itself, beneath the other objects.
 */
#include <Tessera/Game/Screens/ResolutionDropdown.h>

#include <Tessera/Data/ResourceLocator.h>
#include <Tessera/Game/GraphicCache.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Game/Screens/FormatVideoMode.h>
#include <Tessera/Graphics/Renderer.h>

#include <algorithm>
#include <cmath>

namespace tsr {
namespace impl {

namespace {

const int c_RowTextureTraits = 1;

// Compares by address. BuildRows needs this because the templates leave the panel on the first
// build and are no longer listed on the next one.
bool IsListed(const TObjectList& list, const TObject* object) {
  for (const RefCounterPtr<TObject>& listed : list.GetObjectVector())
    if (listed.Get() == object)
      return true;
  return false;
}

// Gives the point on one axis that a relative position counts from. The center is rounded down to
// a whole unit: 10 and 25 give 17. Other values, absolute among them, give 0, so one axis can stay
// absolute while the other is relative.
float AxisOrigin(e_RelPos pos, float low, float high) {
  switch (pos) {
  case e_RelPos_Left:
  case e_RelPos_Top:
    return low;
  case e_RelPos_Right:
  case e_RelPos_Bottom:
    return high;
  case e_RelPos_CenterHorizontal:
  case e_RelPos_CenterVertical:
    return std::floor((low + high) / 2.0f);
  default:
    return 0.0f;
  }
}

} // namespace

ResolutionDropdown::ResolutionDropdown(ScreenManager& manager, ProgressInfo progress, const XmlPath& path)
    : TModalScreen(manager.GetContext(), progress, TScreenSettings(path, e_TScreenType_Popup, nullptr)),
      m_manager(manager) {
  GetObjects().GetExistingObject(L"Resolution", m_panel);
  const TObjectList& rows = m_panel->GetObjectList();
  // The name "Dropdown" is looked up twice, once into the text pointer and once into the check box
  // pointer; the pointer's type tells the two objects apart.
  rows.GetExistingObject(L"Dropdown", m_textTemplate);
  rows.GetExistingObject(L"RatioDropdown", m_ratioTemplate);
  rows.GetExistingObject(L"Dropdown", m_boxTemplate);
  RefCounterPtr<SettingsNode> node;
  m_panel->GetObjectNode().GetExistingChild(XmlPath(L"Dropdown"), true, node);
  // Source is a base name to which the three suffixes below are added. An empty one is reported
  // here against the node, before any texture is requested.
  const std::wstring source = node->GetString(XmlPath(L"Source{os}"), std::wstring());
  if (source.empty())
    node->ThrowInvalidChildException(XmlPath(L"Source{os}"));
  LoadRectPlacement(*node, m_rowPlacement);
  GraphicCache& cache = GetGraphicFactory();
  cache.CreateTexture(c_RowTextureTraits, ResourceLocator(source + L"_light"), 1, m_lightTexture);
  cache.CreateTexture(c_RowTextureTraits, ResourceLocator(source + L"_dark"), 1, m_darkTexture);
  cache.CreateTexture(c_RowTextureTraits, ResourceLocator(source + L"_bottom"), 1, m_bottomTexture);
}

ResolutionDropdown::~ResolutionDropdown() {
  // The sprites hold this screen as their position censor. The link is cut first so that a sprite
  // still referenced elsewhere does not point to a destroyed screen.
  for (const RefCounterPtr<Sprite>& picture : m_rowPictures)
    picture->Placement().SetPositionCensor(nullptr);
}

void ResolutionDropdown::Recreate(ProgressInfo progress) {
  HandleRecreate(new ResolutionDropdown(m_manager, progress, XmlPath(GetObjectNode().GetPath())));
}

// Returns a default VideoMode when no row is selected, which is the case when the preferred mode
// is not among the design modes.
VideoMode ResolutionDropdown::GetSelectedVideoMode() const {
  if (m_selection >= 0 && m_selection < static_cast<int>(m_modes.size()))
    return m_modes[static_cast<std::size_t>(m_selection)];
  return VideoMode();
}

// Moves a row sprite's position from panel coordinates to the panel's place on the screen.
// BuildRows registers this screen as censor for each sprite, so the stored placements stay
// relative to the panel.
void ResolutionDropdown::AdjustPosition(e_RelPos horizontal, e_RelPos vertical,
                                        PointT<float>& position) const {
  if (horizontal == e_RelPos_Absolute && vertical == e_RelPos_Absolute)
    return;
  const RectT<float> rect = m_panel->GetPlacementRect(true);
  position.x += AxisOrigin(horizontal, rect.left, rect.right);
  position.y += AxisOrigin(vertical, rect.top, rect.bottom);
}

void ResolutionDropdown::OnInitScreenLoop(bool /*continued*/) {
  BuildRows();
}

// Empties the row vectors but leaves m_modes alone. RefreshRows indexes the rows by m_modes, so it
// must not run between this call and the end of the building loop.
void ResolutionDropdown::RemoveRows() {
  TObjectList& list = m_panel->GetObjectList();
  for (auto* rows : {&m_rowBoxes, &m_rowTexts, &m_rowRatioTexts}) {
    for (const RefCounterPtr<TObject>& row : *rows)
      list.ReleaseObject(row.Get());
    rows->clear();
  }
  for (const RefCounterPtr<Sprite>& picture : m_rowPictures)
    picture->Placement().SetPositionCensor(nullptr);
  m_rowPictures.clear();
}

void ResolutionDropdown::BuildRows() {
  m_modes = GetContext().GetWindowModeController().GetDesignModes();
  RemoveRows();
  // The templates serve as the origin for each build. They are held by the members, so they can
  // still be read and cloned after the panel has released them.
  PointT<float> textAt = m_textTemplate->GetText().Placement().GetPosition(false);
  PointT<float> ratioAt = m_ratioTemplate->GetText().Placement().GetPosition(false);
  PointT<float> boxAt = m_boxTemplate->Placement().GetPosition(false);
  RectPlacement rowPlacement = m_rowPlacement;
  const std::size_t count = m_modes.size();
  for (std::size_t i = 0; i < count; ++i) {
    // From the bottom up: bottom, dark, light, dark, ...
    const std::size_t fromBottom = count - 1 - i;
    // Counting from the bottom gives the last row the bottom picture whatever the count is. Four
    // modes give dark, light, dark, bottom from the top; three give light, dark, bottom.
    Texture& texture = fromBottom == 0       ? *m_bottomTexture
                       : fromBottom % 2 == 1 ? *m_darkTexture
                                             : *m_lightTexture;
    RefCounterPtr<Sprite> picture = new Sprite(GetRenderer(), texture);
    picture->Placement() = rowPlacement;
    picture->Placement().SetPositionCensor(this);
    // The step to the next row is the height of this row's own picture, and the sprite, text,
    // ratio and box positions all advance by it to stay aligned.
    const float height = static_cast<float>(picture->GetHeight());
    rowPlacement.SetPositionY(rowPlacement.GetPosition(false).y + height);
    m_rowPictures.push_back(picture);

    RefCounterPtr<TText> text(static_cast<TText*>(m_textTemplate->Clone()));
    text->GetText().Placement().SetPosition(textAt);
    RefCounterPtr<TText> ratio(static_cast<TText*>(m_ratioTemplate->Clone()));
    ratio->GetText().Placement().SetPosition(ratioAt);
    RefCounterPtr<TCheckBox> box(static_cast<TCheckBox*>(m_boxTemplate->Clone()));
    box->Placement().SetPosition(boxAt);
    textAt.y += height;
    ratioAt.y += height;
    boxAt.y += height;
    m_rowTexts.push_back(text.Get());
    m_rowRatioTexts.push_back(ratio.Get());
    m_rowBoxes.push_back(box.Get());
  }
  TObjectList& list = m_panel->GetObjectList();
  // The templates are taken out of the panel so that they do not show under the clones in the
  // first row.
  for (TObject* used :
       {static_cast<TObject*>(m_boxTemplate.Get()), static_cast<TObject*>(m_textTemplate.Get()),
        static_cast<TObject*>(m_ratioTemplate.Get())})
    if (IsListed(list, used))
      list.ReleaseObject(used);
  list.AddObjects(m_rowBoxes, nullptr);
  list.AddObjects(m_rowTexts, nullptr);
  list.AddObjects(m_rowRatioTexts, nullptr);
  const VideoMode preferred = GetContext().GetWindowModeController().GetPreferredVideoMode();
  const auto found = std::find(m_modes.begin(), m_modes.end(), preferred);
  // If the preferred mode is not found, the index equals m_modes.size(). No row is checked then,
  // and the range tests elsewhere treat it as no selection.
  m_selection = static_cast<int>(found - m_modes.begin());
  RefreshRows();
}

void ResolutionDropdown::RefreshRows() {
  // SetChecked can report back through OnCheckBoxChange, which would take it for a user's choice
  // and close the popup; the flag prevents that. Restoring the former value keeps an outer update
  // muted.
  const bool previous = m_updating;
  m_updating = true;
  for (std::size_t i = 0; i < m_modes.size(); ++i) {
    std::wstring resolution, ratio;
    FormatVideoMode(m_modes[i], resolution, ratio);
    auto* text = static_cast<TText*>(m_rowTexts[i].Get());
    text->SetDetachedFromXml(true);
    text->GetText().SetText(resolution);
    auto* ratioText = static_cast<TText*>(m_rowRatioTexts[i].Get());
    ratioText->SetDetachedFromXml(true);
    ratioText->GetText().SetText(ratio);
    static_cast<TCheckBox*>(m_rowBoxes[i].Get())->SetChecked(static_cast<int>(i) == m_selection);
  }
  m_updating = previous;
}

void ResolutionDropdown::Select(int selection) {
  m_selection = selection;
  RefreshRows();
}

void ResolutionDropdown::OnKeyDown(KeyboardInput& /*input*/, e_Key key) {
  const int count = static_cast<int>(m_modes.size());
  // Without a valid selection Up goes to the first row, Down to the last, and Return cancels. With
  // five rows and row 4 selected, Down stays at 4.
  const bool inList = m_selection >= 0 && m_selection < count;
  switch (key) {
  case e_Key_Escape:
    QuitScreenLoop(ModalResult(mr_Cancel));
    break;
  case e_Key_Home:
    if (count > 0)
      Select(0);
    break;
  case e_Key_End:
    if (count > 0)
      Select(count - 1);
    break;
  case e_Key_Up:
    if (count > 0)
      Select(inList ? std::max(0, m_selection - 1) : 0);
    break;
  case e_Key_Down:
    if (count > 0)
      Select(inList ? std::min(count - 1, m_selection + 1) : count - 1);
    break;
  case e_Key_VirtualReturn:
    QuitScreenLoop(ModalResult(inList ? mr_OK : mr_Cancel));
    break;
  default:
    break;
  }
}

void ResolutionDropdown::OnCheckBoxChange(TCheckBox& box) {
  if (m_updating)
    return;
  for (std::size_t i = 0; i < m_rowBoxes.size(); ++i) {
    if (m_rowBoxes[i].Get() == &box) {
      // The selection is stored before the loop ends, so GetSelectedVideoMode gives the clicked
      // row to whoever reads it after mr_OK.
      Select(static_cast<int>(i));
      QuitScreenLoop(ModalResult(mr_OK));
      return;
    }
  }
}

// Closes the popup on a release that hits none of the boxes. A release on a box is left alone,
// because OnCheckBoxChange ends the loop for it.
void ResolutionDropdown::ReleaseAt(const PointT<int>& windowPoint) {
  const PointT<float> world = GetCoordConv().WindowToWorld(windowPoint);
  for (const RefCounterPtr<TObject>& row : m_rowBoxes) {
    const TCheckBox& box = *static_cast<TCheckBox*>(row.Get());
    const RectT<float> rect = box.GetPlacementRect(true);
    // Right and bottom edges are excluded, so a point on the border of two touching boxes belongs
    // to one of them.
    if (world.x >= rect.left && world.x < rect.right && world.y >= rect.top && world.y < rect.bottom)
      return;
    // The box's hit mask may reach past its picture (over the whole row):
    // the box takes that click too.
    if (box.GetCore().HitTest(windowPoint))
      return;
  }
  QuitScreenLoop(ModalResult(mr_Cancel));
}

void ResolutionDropdown::OnMouseButtonUp(MouseInput& /*input*/, const MouseInputButtonEvent& event) {
  ReleaseAt(event.GetHitTestInfo().GetMousePosition());
}

void ResolutionDropdown::OnTouchesEnded(TouchInput& /*input*/, const TouchInfoList& touches) {
  for (const TouchInfo& touch : touches)
    if (touch.GetTouchPhase() == e_TouchPhase_Ended)
      ReleaseAt(touch.GetHitTestInfo().GetMousePosition());
}

// Does nothing, because ReleaseAt decides on mouse button or touch release whether a click closes
// the popup.
void ResolutionDropdown::HandleOutsideMouseClick(const MouseInputButtonEvent& /*event*/) {}

void ResolutionDropdown::RenderRow(std::size_t row) {
  m_rowBoxes[row]->Render();
  m_rowTexts[row]->Render();
  m_rowRatioTexts[row]->Render();
}

void ResolutionDropdown::RenderScene() {
  Renderer& renderer = GetRenderer();
  {
    // The previous projection is kept in a counted pointer until it is put back, so the base class
    // draws with the one it was given.
    const RefCounterPtr<WorldProjection> previous = renderer.SetWorldProjection(&GetWorldProjection());
    for (const RefCounterPtr<Sprite>& picture : m_rowPictures)
      picture->Render();
    renderer.SetWorldProjection(previous.Get());
  }
  TScreen::RenderScene();
  for (std::size_t i = 0; i < m_rowBoxes.size(); ++i) {
    // The row under the mouse is drawn a second time after everything else, so parts of it that
    // neighboring rows cover come out on top. The search stops at the first such row.
    if (static_cast<TCheckBox*>(m_rowBoxes[i].Get())->IsMouseOver()) {
      const RefCounterPtr<WorldProjection> previous = renderer.SetWorldProjection(&GetWorldProjection());
      RenderRow(i);
      renderer.SetWorldProjection(previous.Get());
      break;
    }
  }
}

} // namespace impl
} // namespace tsr
