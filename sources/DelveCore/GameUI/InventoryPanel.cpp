/*
 * Shows the player's items as a row of thumbnails and turns pointer input into tooltips and drags
 * that combine two items or apply one to the location. m_names and m_thumbnails run in parallel,
 * and m_first, the index at the left end of the view, is the scroll position: inventory events and
 * the buttons change it, and CalcScene slides the thumbnails towards it frame by frame. An item
 * taken from the inventory keeps its entry until its fade is over. A press creates a drag image,
 * moves carry it, and a drop tries the other thumbnails first and the location second.
 */
#include <DelveCore/GameUI/InventoryPanel.h>

#include <DelveCore/Game/GameState.h>
#include <DelveCore/Game/Inventory.h>
#include <DelveCore/Game/InventoryItem.h>
#include <DelveCore/GameUI/DragDetectShift.h>
#include <DelveCore/GameUI/GameUIPanels.h>
#include <DelveCore/GameUI/GameUIScreen.h>
#include <DelveCore/GameUI/InventoryTooltip.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/Location/TObjectBinding.h>
#include <DelveCore/LocationScreen/LocationTooltip.h>

#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Data/PlatformWildcard.h>
#include <Tessera/Game/CursorManager.h>
#include <Tessera/Game/GameSound.h>
#include <Tessera/Game/Objects/TText.h>
#include <Tessera/Game/TScreen.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Sound/SonoSoundEngine.h>

#include <algorithm>
#include <cmath>

namespace DelveCore {

namespace {

// Slide distances up to this size count as arrived, so rounding in the float positions can't keep
// the strip moving.
const float c_Epsilon = 1e-5f;
const int c_SonoEventClass = 5;

using Images = std::vector<tsr::RefCounterPtr<tsr::TImage>>;

// Matches by address, not by content; a thumbnail that is not in the list is no error, so callers
// need not check first.
void Erase(Images& list, const tsr::TImage* value) {
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const tsr::RefCounterPtr<tsr::TImage>& item) { return item.Get() == value; }),
             list.end());
}

bool Contains(const Images& list, const tsr::TImage* value) {
  return std::any_of(list.begin(), list.end(),
                     [&](const tsr::RefCounterPtr<tsr::TImage>& item) { return item.Get() == value; });
}

// The object's own shown flag, whatever its parent's state.
bool IsShown(tsr::TObject& object) {
  tsr::TParentObjectLink* parent = object.GetParent();
  object.SetParent(nullptr);
  const bool shown = object.IsEnabled();
  object.SetParent(parent);
  return shown;
}

// Left and top inclusive, right and bottom exclusive.
bool Inside(const tsr::RectT<float>& rect, const tsr::PointT<float>& point) {
  return point.x >= rect.left && point.y >= rect.top && point.x < rect.right && point.y < rect.bottom;
}

bool Overlap(const tsr::RectT<float>& a, const tsr::RectT<float>& b) {
  return std::min(a.right, b.right) > std::max(a.left, b.left) &&
         std::min(a.bottom, b.bottom) > std::max(a.top, b.top);
}

} // namespace

// Reads the layout from the panel's settings node and works out the slots before anything is
// placed. The panel starts hidden.
InventoryPanel::InventoryPanel(GameState& state, tsr::TScreen& screen, tsr::ProgressInfo /*progress*/)
    : m_screen(screen), m_state(&state), m_inventory(state.GetInventory()),
      m_panel(CreateGameUIPanel(screen, L"Inventory/TPanel/InventoryUIPanel")) {
  m_panel->SetEnabled(false);
  const tsr::TObjectList& objects = m_panel->GetObjectList();
  objects.GetExistingObject(L"Left", m_left);
  objects.GetExistingObject(L"Right", m_right);
  const tsr::SettingsNode& node = m_panel->GetObjectNode();
  m_slideSpeed = node.Get(L"Properties/SlideSpeed", 70.0f);
  // Alpha gained or lost per second: a FadeTime of 0.5 gives 2, so AnimateFade goes from 0 to 1 in
  // half a second.
  m_fadeRate = 1.0f / ReadPositiveProperty(node, L"FadeTime", 1.0f, L"InventoryPanel");
  m_size = node.Get(L"Properties/ThumbnailSize", 64.0f);
  // The property name ends in the platform id, so the distance between the drag image and its
  // thumbnail can differ per platform.
  m_dragOffset = node.Get<tsr::PointT<float>>(
      L"Properties/DragImageOffset_" + tsr::PlatformIdString(tsr::PlatformId()), tsr::PointT<float>(0, 0));
  m_dragAlpha = node.Get(L"Properties/DragImageAlpha", 0.5f);
  m_minIndent = node.Get(L"Properties/ThumbnailMinIndent", 6.0f);
  m_gestureTime = node.Get(L"Properties/MaxGestureDragTime", 0.5f);
  m_sampleImage = tsr::EasySettings(tsr::XmlPath(node.GetPath() + L"/SampleImage"));
  // The effect is optional: without the node m_effectPrototype stays empty and InventoryItemInsert
  // adds no emitter.
  tsr::RefCounterPtr<tsr::SettingsNode> effect;
  if (node.GetChild(L"SampleEffect", false, effect)) {
    tsr::TObject::MakeObjectNode(*effect);
    m_effectPrototype = new tsr::TParticleEmitter(screen, *effect);
  }
  const tsr::RefCounterPtr<tsr::SettingsNode> project = tsr::ProjectSettings();
  m_assembleSound = project->GetString(L"Effects/SonoEvents/InventoryAssemble", std::wstring());
  m_falseSound = project->GetString(L"Effects/SonoEvents/InventoryFalse", std::wstring());
  m_addSound = project->GetString(L"Effects/SonoEvents/InventoryAdd", std::wstring());

  // The strip is what lies between the inner edges of the two scroll buttons.
  const float x0 = m_left->GetPlacementRect(true).right;
  const float x1 = m_right->GetPlacementRect(true).left;
  m_areaWidth = x1 - x0;
  // At least one slot, however narrow the strip.
  m_slots = std::max(1, static_cast<int>(m_areaWidth / (m_minIndent + m_size)));
  // Example: a strip 500 wide, thumbnails of 64 and an indent of 6 give 500 / 70 = 7 slots and a
  // rest of 52. The gap is floor(52 / 8) = 6, and the margin takes what rounding left: (52 - 6 *
  // 6) / 2 = 8 on each side.
  const float rest = m_areaWidth - static_cast<float>(m_slots) * m_size;
  m_gap = std::floor(rest / static_cast<float>(m_slots + 1));
  m_margin = (rest - static_cast<float>(m_slots - 1) * m_gap) / 2.0f;
  // Relative to the panel. Thumbnails and the drag image share this PositionX; the translation
  // alone, 0 at the first slot, tells where in the row one stands.
  m_slotOffset = x0 + m_margin - m_panel->GetPlacementRect(true).left;

  m_tooltip = std::make_unique<LocationTooltip>(screen);
  screen.GetMouseInput().AddSink(*this);
  screen.GetTouchInput().AddSink(*this);
  screen.GetKeyboardInput().AddSink(*this);
  if (m_inventory)
    m_inventory->AddSink(*this);
  // Has to come last: placing thumbnails uses m_size, m_gap, m_margin and m_slotOffset.
  InitImageList();
}

// Gives up the trap and then each registration made in the constructor, so that no input source or
// inventory calls a destroyed panel.
InventoryPanel::~InventoryPanel() {
  SetEventsTrap(e_EventsTrap_None);
  if (m_inventory)
    m_inventory->RemoveSink(*this);
  m_screen.GetMouseInput().RemoveSink(*this);
  m_screen.GetTouchInput().RemoveSink(*this);
  m_screen.GetKeyboardInput().RemoveSink(*this);
}

// Null puts m_defaultController back, which is why TryCombine calls through m_controller without a
// check. The address is kept, so a controller has to be replaced here before it is destroyed.
void InventoryPanel::SetCombineController(InventoryCombineController* controller) {
  m_controller = controller ? controller : &m_defaultController;
}

// The strip without its margins, exactly as wide as the slots and the gaps between them: 500 - 2 *
// 8 = 484 = 7 * 64 + 6 * 6 in the constructor's example.
tsr::RectT<float> InventoryPanel::GetScrollArea() const {
  tsr::RectT<float> area = m_panel->GetPlacementRect(true);
  area.left = m_left->GetPlacementRect(true).right + m_margin;
  area.right = m_right->GetPlacementRect(true).left - m_margin;
  return area;
}

// Null for an index outside the row, which includes the -1 that m_dragged holds when nothing is
// dragged.
tsr::TImage* InventoryPanel::GetThumbnail(int index) const {
  if (index < 0 || index >= static_cast<int>(m_thumbnails.size()))
    return nullptr;
  return m_thumbnails[static_cast<size_t>(index)].Get();
}

tsr::PointT<float> InventoryPanel::ToWorld(const tsr::PointT<int>& point) const {
  return m_screen.GetCoordConv().WindowToWorld(point);
}

// Returns -1 when there is no entry. An item that has left the inventory but is still fading out
// is found as well.
int InventoryPanel::IndexOf(const std::wstring& name) const {
  const auto found = std::find(m_names.begin(), m_names.end(), name);
  return found == m_names.end() ? -1 : static_cast<int>(found - m_names.begin());
}

int InventoryPanel::IndexOf(const tsr::TImage& thumbnail) const {
  for (size_t i = 0; i < m_thumbnails.size(); ++i) {
    if (m_thumbnails[i].Get() == &thumbnail)
      return static_cast<int>(i);
  }
  return -1;
}

// Empty both for an item without a group and for one the inventory doesn't know; callers take
// empty as belonging to no group.
std::wstring InventoryPanel::GroupOf(const std::wstring& name) const {
  const tsr::RefCounterPtr<InventoryItem> item = m_inventory ? m_inventory->FindItem(name) : nullptr;
  return item ? item->GetGroupName() : std::wstring();
}

float InventoryPanel::Translation(const tsr::TImage& thumbnail) const {
  return thumbnail.GetSprite()->Placement().GetTranslation().x;
}

void InventoryPanel::SetTranslation(tsr::TImage& thumbnail, float x) {
  thumbnail.GetSprite()->Placement().SetTranslationX(x);
}

// Measures the whole slot of m_size, not the image, which may be narrower. In a scroll area 484
// wide the last x that passes is 420.
bool InventoryPanel::IsFullyVisible(const tsr::TImage& thumbnail) const {
  const float x = Translation(thumbnail);
  return x >= 0.0f && x + m_size <= GetScrollArea().right - GetScrollArea().left;
}

// Returns null for an unknown item or one without an image source. Callers then leave the item out
// of the row altogether, which keeps m_names and m_thumbnails the same length.
tsr::RefCounterPtr<tsr::TImage> InventoryPanel::MakeThumbnail(const std::wstring& name) const {
  const tsr::RefCounterPtr<InventoryItem> item = m_inventory ? m_inventory->FindItem(name) : nullptr;
  if (!item)
    return nullptr;
  const std::wstring source = item->GetThumbnailImageSource(true);
  if (source.empty())
    return nullptr;
  const tsr::RefCounterPtr<tsr::TImage> image = new tsr::TImage(m_screen, *m_sampleImage, source);
  tsr::Sprite& sprite = *image->GetSprite();
  sprite.Placement().SetPositionX(m_slotOffset);
  const float width = static_cast<float>(sprite.GetWidth());
  const float height = static_cast<float>(sprite.GetHeight());
  if (width > m_size || height > m_size) {
    // The smaller ratio fits both sides and keeps the proportions: 128 x 96 in a 64 slot gives
    // min(0.5, 0.67) = 0.5, so 64 x 48. Smaller images are not enlarged.
    const float scale = std::min(m_size / width, m_size / height);
    sprite.SetScaling(scale, scale);
  }
  return image;
}

// Builds the row in two passes, first the order of the names and then the thumbnails. Positions
// are laid out for m_first at 0, which Reset sees to before a rebuild.
void InventoryPanel::InitImageList() {
  std::vector<std::wstring> ordered;
  if (m_inventory) {
    for (const std::wstring& name : m_inventory->GetItems()) {
      if (!m_inventory->FindItem(name))
        continue;
      const std::wstring group = GroupOf(name);
      // After the last of its group, as an arriving item goes: the strip
      // after a load is the strip the player left.
      auto at = ordered.end();
      // The search runs from the back, and base() of a reverse iterator points just behind the
      // element found. With groups a, b in the list, another a goes to index 1 and gives a, a, b.
      if (!group.empty()) {
        const auto last = std::find_if(ordered.rbegin(), ordered.rend(),
                                       [&](const std::wstring& other) { return GroupOf(other) == group; });
        if (last != ordered.rend())
          at = last.base();
      }
      ordered.insert(at, name);
    }
  }
  for (const std::wstring& name : ordered) {
    const tsr::RefCounterPtr<tsr::TImage> thumbnail = MakeThumbnail(name);
    if (!thumbnail)
      continue;
    // m_names grows only along with m_thumbnails, so its size is this thumbnail's index: the third
    // one stands at 2 * (64 + 6) = 140.
    SetTranslation(*thumbnail, static_cast<float>(m_names.size()) * (m_size + m_gap));
    // Shown or hidden outright, with no fade, since the whole row appears at once.
    thumbnail->SetEnabled(IsFullyVisible(*thumbnail));
    m_names.push_back(name);
    m_thumbnails.push_back(thumbnail);
  }
  m_panel->GetObjectList().AddObjects(m_thumbnails, nullptr);
}

// The drag has to end first: DragCancel looks up the dragged thumbnail by its index in
// m_thumbnails, which is emptied below.
void InventoryPanel::Reset() {
  DragCancel();
  tsr::TObjectList& objects = m_panel->GetObjectList();
  for (const tsr::RefCounterPtr<tsr::TImage>& thumbnail : m_thumbnails)
    objects.ReleaseObject(thumbnail.Get());
  // A thumbnail waiting for removal is normally still in the row and was released by the loop
  // above; only one no longer there is released here.
  for (const tsr::RefCounterPtr<tsr::TImage>& thumbnail : m_pendingRemoval) {
    if (IndexOf(*thumbnail) < 0)
      objects.ReleaseObject(thumbnail.Get());
  }
  m_names.clear();
  m_thumbnails.clear();
  m_fadingIn.clear();
  m_fadingOut.clear();
  m_pendingRemoval.clear();
  m_first = 0;
}

void InventoryPanel::OnInventoryReset(Inventory& /*inventory*/) {
  Reset();
  InitImageList();
}

// Decides where the new entry goes. During a drag the place depends on the other source item, and
// no add sound is played because TryCombine plays the assembly sound. Otherwise the entry follows
// the last one of its group, or goes to the end.
void InventoryPanel::OnInventoryItemAdded(Inventory& /*inventory*/, const InventoryItem& item) {
  const std::wstring& name = item.GetName();
  if (m_dragImage) {
    // Made by combining the dragged item: it takes the other source's place.
    const InventoryItemSources sources = item.GetSourceItems();
    const std::wstring dragged = m_dragged >= 0 && m_dragged < static_cast<int>(m_names.size())
                                     ? m_names[static_cast<size_t>(m_dragged)]
                                     : std::wstring();
    const InventoryItemSource& other = sources.first.name != dragged ? sources.first : sources.second;
    const int k = IndexOf(other.name);
    // The other source has no entry in the row, so there is no place to take over: the new item
    // goes to the end and is scrolled into view.
    if (k < 0) {
      InventoryItemInsert(name, -1, true);
    } else if (other.disappearAfterCombine) {
      InventoryItemInsert(name, k, false);
      ++m_first;
    } else {
      // The other source stays, so the result is put directly to its right.
      InventoryItemInsert(name, k + 1, false);
    }
    return;
  }
  PlaySound(m_addSound);
  // Stays -1, meaning the end of the row, when the item has no group or no other member of it is
  // present.
  int index = -1;
  const std::wstring group = item.GetGroupName();
  if (!group.empty()) {
    for (int i = static_cast<int>(m_names.size()) - 1; i >= 0; --i) {
      if (m_names[static_cast<size_t>(i)] != name && GroupOf(m_names[static_cast<size_t>(i)]) == group) {
        index = i + 1;
        break;
      }
    }
  }
  InventoryItemInsert(name, index, true);
}

// Adds the entry to both lists at index; a negative index, or one beyond the row, appends. It does
// nothing for an item that has no thumbnail.
void InventoryPanel::InventoryItemInsert(const std::wstring& name, int index, bool ensureVisible) {
  const int existing = IndexOf(name);
  if (existing >= 0) {
    // Still fading out: it stays and fades back in.
    Erase(m_pendingRemoval, m_thumbnails[static_cast<size_t>(existing)].Get());
    return;
  }
  const tsr::RefCounterPtr<tsr::TImage> thumbnail = MakeThumbnail(name);
  if (!thumbnail)
    return;
  // Starts transparent; AnimateSlide hands it to FadeIn once it lies fully in view.
  thumbnail->GetSprite()->SetAlpha(0.0f);
  int at = static_cast<int>(m_names.size());
  if (index >= 0 && index < at)
    at = index;
  m_names.insert(m_names.begin() + at, name);
  m_thumbnails.insert(m_thumbnails.begin() + at, thumbnail);
  // Uses where the left neighbour is now, not where it is heading, so an entry added during a
  // slide moves along with the strip. The entries to its right make room in AnimateSlide, as their
  // indices have grown by one.
  if (at > 0)
    SetTranslation(*thumbnail, Translation(*m_thumbnails[static_cast<size_t>(at - 1)]) + m_size + m_gap);
  m_panel->GetObjectList().AddObjects(Images{thumbnail}, nullptr);
  if (m_effectPrototype && m_panel->IsEnabled()) {
    EmitterRecord record;
    record.emitter = static_cast<tsr::TParticleEmitter*>(m_effectPrototype->Clone());
    record.thumbnail = thumbnail;
    tsr::ParticleEmitter& particles = record.emitter->GetEmitter();
    // CalcEffects moves the emitter to the thumbnail's centre on each frame, so the position is
    // made absolute and its starting value does not matter.
    particles.Placement().SetPositionOrigin(
        tsr::RelPosOrigin(tsr::e_RelPos_Absolute, tsr::e_RelPos_Absolute));
    particles.Placement().SetPosition(tsr::PointT<float>(0, 0));
    record.emitter->SetParent(thumbnail.Get());
    SwitchBoard(record);
    m_effects[thumbnail.Get()] = record;
  }
  if (ensureVisible)
    EnsureVisible(at);
}

// Only marks the entry. It keeps its index and its place until AnimateFade has made it
// transparent, and until then InventoryItemInsert can still take the removal back.
void InventoryPanel::OnInventoryItemRemoved(Inventory& /*inventory*/, const std::wstring& name) {
  const int index = IndexOf(name);
  if (index < 0)
    return;
  tsr::TImage& thumbnail = *m_thumbnails[static_cast<size_t>(index)];
  if (Contains(m_pendingRemoval, &thumbnail))
    return;
  m_pendingRemoval.push_back(&thumbnail);
  // An item used by the drop vanishes at once.
  if (m_accepting)
    thumbnail.GetSprite()->SetAlpha(0.0f);
  StopEffect(thumbnail);
}

// Only stops new particles. The record stays in m_effects until the emitter is no longer alive,
// when CalcEffects drops it.
void InventoryPanel::StopEffect(const tsr::TImage& thumbnail) {
  const auto found = m_effects.find(const_cast<tsr::TImage*>(&thumbnail));
  if (found != m_effects.end())
    found->second.emitter->GetEmitter().SetEmitting(false);
}

// The token belongs to this one switch and is handed back in RestoreBoard when the effect ends. On
// a screen that is not a GameUIScreen both calls do nothing.
void InventoryPanel::SwitchBoard(EmitterRecord& record) const {
  if (GameUIScreen* ui = dynamic_cast<GameUIScreen*>(&m_screen))
    record.token = ui->m_boardManager.SwitchGameBoard(e_GameBoard_Inventory);
}

void InventoryPanel::RestoreBoard(const EmitterRecord& record) const {
  if (GameUIScreen* ui = dynamic_cast<GameUIScreen*>(&m_screen))
    ui->m_boardManager.RestoreGameBoard(record.token);
}

// Scrolls no further than needed, and only by setting m_first; AnimateSlide does the moving. With
// 7 slots and m_first at 0, index 9 gives 9 - 7 + 1 = 3, so the entry ends up in the last slot.
void InventoryPanel::EnsureVisible(int index) {
  const int length = static_cast<int>(m_names.size());
  const int last = std::min(length - 1, m_first + m_slots - 1);
  if (index > last)
    m_first = index >= m_first ? index - m_slots + 1 : index;
  else if (index < m_first)
    m_first = index;
  m_first = std::max(m_first, 0);
}

// The order matters when the group is wider than the view: the second call wins, so the first
// member is sure to be visible.
void InventoryPanel::EnsureVisibleGroup(const std::wstring& group) {
  if (group.empty())
    return;
  int first = -1;
  int last = -1;
  for (int i = 0; i < static_cast<int>(m_names.size()); ++i) {
    if (GroupOf(m_names[static_cast<size_t>(i)]) != group)
      continue;
    if (first < 0)
      first = i;
    last = i;
  }
  if (first < 0)
    return;
  EnsureVisible(last);
  EnsureVisible(first);
}

// Covers fades and removals only; the strip may still be sliding and particles may still be alive.
bool InventoryPanel::IsItemsAnimationOver() const {
  return m_fadingIn.empty() && m_fadingOut.empty() && m_pendingRemoval.empty();
}

tsr::RefCounterPtr<RectBinding> InventoryPanel::GetSlotBinding(const std::wstring& name) const {
  const int index = IndexOf(name);
  if (index < 0)
    return nullptr;
  return new RectBindingTObject(*m_thumbnails[static_cast<size_t>(index)]);
}

// Gives, in window coordinates, the centre of the place behind the last entry in view, or of the
// first slot when the row is empty. With three resting entries and area.left at 100, x is 100 +
// 140 + 70 = 310 and the centre 342. A place too far right is pulled back into the area.
tsr::PointT<float> InventoryPanel::GetPositionBinding() const {
  const tsr::RectT<float> area = GetScrollArea();
  float x = area.left;
  if (!m_thumbnails.empty()) {
    const int last = std::min(static_cast<int>(m_thumbnails.size()) - 1, m_first + m_slots - 1);
    x += Translation(*m_thumbnails[static_cast<size_t>(last)]) + m_size + m_gap;
  }
  if (x + m_size / 2 > area.right)
    x = area.right - m_gap - m_size;
  return m_screen.GetCoordConv().WorldToWindowFloat(
      tsr::PointT<float>(x + m_size / 2, (area.top + area.bottom) / 2));
}

// Can be called on each frame: a thumbnail already shown and opaque is left alone, and one already
// queued is not queued twice.
void InventoryPanel::FadeIn(tsr::TImage& thumbnail) {
  Erase(m_fadingOut, &thumbnail);
  tsr::Sprite& sprite = *thumbnail.GetSprite();
  const bool shown = IsShown(thumbnail);
  if (shown && sprite.GetAlpha() >= 1.0f)
    return;
  if (!Contains(m_fadingIn, &thumbnail))
    m_fadingIn.push_back(&thumbnail);
  // Only a hidden thumbnail starts from 0. One caught halfway through a fade out goes on from its
  // current alpha, without a jump.
  if (!shown) {
    sprite.SetAlpha(0.0f);
    thumbnail.SetEnabled(true);
  }
}

// The thumbnail stays enabled while its alpha falls; AnimateFade disables it at 0.
void InventoryPanel::FadeOut(tsr::TImage& thumbnail) {
  Erase(m_fadingIn, &thumbnail);
  StopEffect(thumbnail);
  if (IsShown(thumbnail) && !Contains(m_fadingOut, &thumbnail))
    m_fadingOut.push_back(&thumbnail);
}

// Removals go first, because finishing one also takes the thumbnail out of the two fade lists,
// which must not happen while those are being walked.
void InventoryPanel::AnimateFade(float seconds) {
  const float step = m_fadeRate * seconds;
  for (auto it = m_pendingRemoval.begin(); it != m_pendingRemoval.end();) {
    // Holds a reference of its own, as the row, the fade lists and the panel all let go of the
    // thumbnail below.
    const tsr::RefCounterPtr<tsr::TImage> thumbnail = *it;
    tsr::Sprite& sprite = *thumbnail->GetSprite();
    // With the panel hidden there is nothing to watch, so the removal completes in this frame.
    sprite.SetAlpha(m_panel->IsEnabled() ? std::max(0.0f, sprite.GetAlpha() - step) : 0.0f);
    if (sprite.GetAlpha() > 0.0f && IsShown(*thumbnail)) {
      ++it;
      continue;
    }
    thumbnail->SetEnabled(false);
    const int index = IndexOf(*thumbnail);
    if (index >= 0) {
      // The dragged entry, or one before it, leaves the strip: the drag ends.
      if (m_dragImage && index <= m_dragged)
        DragCancel();
      m_names.erase(m_names.begin() + index);
      m_thumbnails.erase(m_thumbnails.begin() + index);
      const int length = static_cast<int>(m_names.size());
      if ((index < m_first || (index < m_first + m_slots && m_first + m_slots >= length)) && m_first > 0)
        --m_first;
    }
    Erase(m_fadingIn, thumbnail.Get());
    Erase(m_fadingOut, thumbnail.Get());
    m_panel->GetObjectList().ReleaseObject(thumbnail.Get());
    it = m_pendingRemoval.erase(it);
  }
  for (auto it = m_fadingOut.begin(); it != m_fadingOut.end();) {
    tsr::TImage& thumbnail = **it;
    tsr::Sprite& sprite = *thumbnail.GetSprite();
    sprite.SetAlpha(std::max(0.0f, sprite.GetAlpha() - step));
    if (sprite.GetAlpha() > 0.0f && IsShown(thumbnail)) {
      ++it;
      continue;
    }
    thumbnail.SetEnabled(false);
    it = m_fadingOut.erase(it);
  }
  for (auto it = m_fadingIn.begin(); it != m_fadingIn.end();) {
    tsr::Sprite& sprite = *(*it)->GetSprite();
    sprite.SetAlpha(std::min(1.0f, sprite.GetAlpha() + step));
    it = sprite.GetAlpha() < 1.0f ? it + 1 : m_fadingIn.erase(it);
  }
}

// Moves each thumbnail towards the slot given by its index and m_first, then settles its fade and
// clipping. Returns true while one is still on its way; left receives the largest part of the
// frame's time not needed by a thumbnail that arrived. A hidden panel puts everything in place at
// once.
bool InventoryPanel::AnimateSlide(float seconds, float& left) {
  bool moving = false;
  const tsr::RectT<float> area = GetScrollArea();
  for (size_t i = 0; i < m_thumbnails.size(); ++i) {
    tsr::TImage& thumbnail = *m_thumbnails[i];
    const float target = static_cast<float>(static_cast<int>(i) - m_first) * (m_size + m_gap);
    float x = Translation(thumbnail);
    float d = target - x;
    if (std::fabs(d) > c_Epsilon) {
      if (m_panel->IsEnabled()) {
        const float step = m_slideSpeed * seconds * (d < 0 ? -1.0f : 1.0f);
        if (std::fabs(step) > std::fabs(d)) {
          x = target;
          // Example: at a speed of 70, 0.1 seconds allow a step of 7. With 4 to go, 3 / 70 or
          // about 0.04 seconds remain for CalcButtons to use.
          left = std::max(left, (std::fabs(step) - std::fabs(d)) / m_slideSpeed);
        } else {
          x += step;
          moving = true;
        }
      } else {
        x = target;
      }
    } else {
      x = target;
      d = 0.0f;
    }
    SetTranslation(thumbnail, x);
    tsr::Sprite& sprite = *thumbnail.GetSprite();
    // The thumbnail being dragged is hidden while the drag image stands in for it, so it must not
    // be faded back in here.
    const bool dragged = static_cast<int>(i) == m_dragged && m_dragImage;
    if (IsFullyVisible(thumbnail)) {
      if (!Contains(m_pendingRemoval, &thumbnail) && (!IsShown(thumbnail) || sprite.GetAlpha() < 1.0f) &&
          !dragged)
        FadeIn(thumbnail);
      sprite.SetClipRect(tsr::RectT<int>(0, 0, sprite.GetWidth(), sprite.GetHeight()));
      continue;
    }
    const tsr::RectT<float> s = sprite.GetScaledRect(true);
    tsr::RectT<float> inside(std::max(s.left, area.left), std::max(s.top, area.top),
                             std::min(s.right, area.right), std::min(s.bottom, area.bottom));
    // Moving right, a thumbnail cut by the left edge is coming in and one cut by the right edge is
    // going out; moving left it is the other way round. At rest d is 0, so one outside the view
    // fades out.
    if ((d > 0 && inside.right < area.right) || (d < 0 && s.left > area.left)) {
      if (!dragged)
        FadeIn(thumbnail);
    } else {
      FadeOut(thumbnail);
    }
    // The clip rectangle is in unscaled image pixels while the cut is measured in world units: 16
    // units hidden at a scale of 0.5 are 32 pixels. A scale of 0 is replaced by 1 to avoid
    // dividing by it.
    const float scale = sprite.GetScaling().x != 0.0f ? sprite.GetScaling().x : 1.0f;
    sprite.SetClipRect(tsr::RectT<int>(static_cast<int>((inside.left - s.left) / scale), 0,
                                       static_cast<int>((inside.right - s.left) / scale),
                                       sprite.GetHeight()));
  }
  return moving;
}

// The buttons' state follows m_first on each frame, but a press is acted on only when the strip is
// at rest, so a held button scrolls one slot at a time.
void InventoryPanel::CalcButtons(bool sliding, float left) {
  const int length = static_cast<int>(m_names.size());
  // Shown only while there is something to scroll to.
  const bool scrolls = m_first > 0 || length > m_slots;
  m_left->SetEnabled(scrolls);
  m_right->SetEnabled(scrolls);
  m_left->SetGrayed(m_first <= 0);
  m_right->SetGrayed(m_first + m_slots >= length);
  if (sliding)
    return;
  const int before = m_first;
  if (m_left->GetButtonState() == tsr::e_TButtonState_Pressed)
    m_first = std::max(0, m_first - 1);
  else if (m_right->GetButtonState() == tsr::e_TButtonState_Pressed)
    m_first = std::min(std::max(0, length - m_slots), m_first + 1);
  if (m_first != before && left > 0.0f) {
    // Starts the next slide with the time the last one left over, so a held button scrolls evenly
    // instead of pausing at each slot.
    float ignored = 0.0f;
    AnimateSlide(left, ignored);
  }
}

// Keeps each emitter on the centre of its thumbnail, which may be sliding, and once its particles
// are gone restores the game board and drops the record.
void InventoryPanel::CalcEffects() {
  for (auto it = m_effects.begin(); it != m_effects.end();) {
    EmitterRecord& record = it->second;
    const tsr::RectT<float> rect = record.thumbnail->GetSprite()->GetPlacementRect(true);
    record.emitter->GetEmitter().Placement().SetPosition(
        tsr::PointT<float>((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
    record.emitter->CalcScene();
    if (record.emitter->GetEmitter().IsAlive()) {
      ++it;
      continue;
    }
    RestoreBoard(record);
    it = m_effects.erase(it);
  }
}

// Fades run before the slide because a finished removal shifts the indices and m_first, from which
// the slide takes its targets. All of this also runs while the panel is hidden, so the strip is
// settled when it is shown again.
void InventoryPanel::CalcScene(float seconds) {
  AnimateFade(seconds);
  float left = 0.0f;
  const bool sliding = AnimateSlide(seconds, left);
  CalcButtons(sliding, left);
  if (sliding)
    m_tooltip->HideTooltip();
  if (!m_panel->IsEnabled() && m_dragImage)
    DragCancel();
  // A press held longer than m_gestureTime widens the trap from the panel's inputs to the screen.
  // A pressTime of -1 means no press is being timed.
  if (m_pressTime != -1.0f && m_screen.GetClock().GetTime() - m_pressTime > m_gestureTime)
    SetEventsTrap(e_EventsTrap_Screen);
  const tsr::TImage* dragged = GetThumbnail(m_dragged);
  if ((dragged && m_dragImage && !IsShown(const_cast<tsr::TImage&>(*dragged))) || m_sticky)
    m_screen.GetCursorManager().SetCursor(tsr::e_Cursor_ByName, L"CursorHand");
  CalcEffects();
  m_tooltip->CalcScene();
}

void InventoryPanel::RenderScene() {
  if (!m_panel->IsEnabled())
    return;
  m_tooltip->Render();
  for (const auto& effect : m_effects)
    effect.second.emitter->Render();
}

// Ends a running slide at a slot near where the strip is now and returns true if there was one to
// end.
bool InventoryPanel::StopSlide() {
  if (m_thumbnails.empty() || m_first >= static_cast<int>(m_thumbnails.size()))
    return false;
  const float x = Translation(*m_thumbnails[static_cast<size_t>(m_first)]);
  if (std::fabs(x) <= c_Epsilon)
    return false;
  // Example: heading for m_first = 5 with a slot step of 70, thumbnail 5 is still at 150. k is 2
  // and m_first becomes 3, whose thumbnail is at 10 and has only that far to go. Sliding the other
  // way x is negative, so m_first grows.
  const int k = static_cast<int>(x / (m_size + m_gap));
  const int length = static_cast<int>(m_names.size());
  m_first = std::min(std::max(0, length - m_slots), std::max(0, m_first - k));
  return true;
}

// While something is dragged the panel claims the pointer wherever it is, not just over its own
// area.
void InventoryPanel::OnMouseHitTest(tsr::MouseInput& /*input*/, tsr::MouseHitTestInfo* info) {
  if (!m_panel->IsEnabled() || !info)
    return;
  if (m_dragImage || m_panel->HitTest(info->GetMousePosition()))
    info->SetHitTest(m_panel->tsr::Graphic::GetZPosition(), m_panel->GetObjectName(), L"TPanel");
}

void InventoryPanel::OnTouchHitTest(tsr::TouchInput& /*input*/, tsr::MouseHitTestInfo* info) {
  if (!m_panel->IsEnabled() || !info)
    return;
  if (m_dragImage || m_panel->HitTest(info->GetMousePosition()))
    info->SetHitTest(m_panel->tsr::Graphic::GetZPosition(), m_panel->GetObjectName(), L"TPanel");
}

// The right button never starts a drag; it only lets go of an item that is stuck to the pointer.
void InventoryPanel::OnMouseButtonDown(tsr::MouseInput& /*input*/, const tsr::MouseInputButtonEvent& event) {
  if (event.GetButton() == tsr::e_MouseButton_Right) {
    if (m_sticky)
      DragCancel();
    return;
  }
  Press(event.GetHitTestInfo());
}

void InventoryPanel::OnTouchesBegan(tsr::TouchInput& /*input*/, const tsr::TouchInfoList& touches) {
  if (!touches.empty() && touches.front().GetTouchPhase() == tsr::e_TouchPhase_Began)
    Press(touches.front().GetHitTestInfo());
}

// Starts a drag when a fully visible thumbnail is hit. While an item is already in hand the press
// is ignored, and the release that follows does the drop.
void InventoryPanel::Press(const tsr::MouseHitTestInfo& info) {
  if (m_dragImage || m_sticky)
    return;
  // A different depth in the hit info means that something other than the panel was hit.
  if (!m_panel->IsEnabled() || info.GetZPosition() != m_panel->tsr::Graphic::GetZPosition() ||
      m_state->IsGamePlayBlocked())
    return;
  // The press that halts a moving strip does nothing else, so an item passing by is not picked up
  // by accident.
  if (StopSlide())
    return;
  m_pressTime = m_screen.GetClock().GetTime();
  m_lastPointer = info.GetMousePosition();
  const tsr::PointT<float> world = ToWorld(m_lastPointer);
  for (size_t i = 0; i < m_thumbnails.size(); ++i) {
    tsr::TImage& thumbnail = *m_thumbnails[i];
    if (!IsFullyVisible(thumbnail) || !Inside(thumbnail.GetSprite()->GetScaledRect(true), world))
      continue;
    m_dragged = static_cast<int>(i);
    m_dragImage = static_cast<tsr::TImage*>(thumbnail.Clone());
    tsr::Sprite& image = *m_dragImage->GetSprite();
    image.Placement().SetPositionX(m_slotOffset);
    m_pressPoint = world;
    const tsr::PointT<float> translation = thumbnail.GetSprite()->Placement().GetTranslation();
    // The thumbnail's own translation plus the platform's offset; Move adds the pointer's travel
    // to this fixed base.
    m_dragBase = tsr::PointT<float>(translation.x + m_dragOffset.x, translation.y + m_dragOffset.y);
    image.Placement().SetTranslation(m_dragBase);
    image.SetAlpha(m_dragAlpha);
    const tsr::PointT<float> scaling = thumbnail.GetSprite()->GetScaling();
    image.SetScaling(scaling.x, scaling.y);
    thumbnail.SetEnabled(false);
    m_panel->GetObjectList().AddObjects(Images{m_dragImage}, nullptr);
    m_tooltip->HideTooltip();
    break;
  }
  // Taken even when no thumbnail was hit; ReleasePointer gives it back.
  SetEventsTrap(e_EventsTrap_Panel);
}

void InventoryPanel::OnMouseMove(tsr::MouseInput& /*input*/, const tsr::MouseHitTestInfo& info) {
  Move(info.GetMousePosition());
}

void InventoryPanel::OnTouchesMoved(tsr::TouchInput& /*input*/, const tsr::TouchInfoList& touches) {
  if (!touches.empty() && touches.front().GetTouchPhase() == tsr::e_TouchPhase_Moved)
    Move(touches.front().GetHitTestInfo().GetMousePosition());
}

// Computes the position from the press point each time, so errors don't add up: with the base at
// 140 and a press at 300, a pointer at 350 puts the image at 190. Without a drag the pointer only
// looks for a tooltip.
void InventoryPanel::Move(const tsr::PointT<int>& point) {
  if (m_dragImage) {
    const tsr::PointT<float> world = ToWorld(point);
    m_dragImage->GetSprite()->Placement().SetTranslation(
        tsr::PointT<float>(m_dragBase.x + world.x - m_pressPoint.x, m_dragBase.y + world.y - m_pressPoint.y));
  } else {
    ShowTooltip(point);
  }
  m_lastPointer = point;
}

void InventoryPanel::OnMouseButtonUp(tsr::MouseInput& /*input*/, const tsr::MouseInputButtonEvent& event) {
  if (event.GetButton() == tsr::e_MouseButton_Left)
    ReleasePointer();
}

void InventoryPanel::OnTouchesEnded(tsr::TouchInput& /*input*/, const tsr::TouchInfoList& touches) {
  if (touches.empty() || touches.front().GetTouchPhase() != tsr::e_TouchPhase_Ended)
    return;
  // The last touch position may differ from the last move, and the drop is judged by
  // m_lastPointer, so it is brought up to date first.
  Move(touches.front().GetHitTestInfo().GetMousePosition());
  ReleasePointer();
}

void InventoryPanel::OnTouchesCancelled(tsr::TouchInput& /*input*/, const tsr::TouchInfoList& /*touches*/) {
  DragCancel();
}

void InventoryPanel::OnKeyDown(tsr::KeyboardInput& /*input*/, tsr::e_Key key) {
  if (key == tsr::e_Key_Escape && m_sticky)
    DragCancel();
}

// An item stuck to the pointer survives leaving the window, since no button is held that could be
// released outside.
void InventoryPanel::OnMouseLeave(tsr::MouseInput& /*input*/) {
  if (m_sticky)
    return;
  m_tooltip->HideTooltip();
  DragCancel();
}

// Tells a drag from a click. A release far enough from the press, on either axis, is a drop; a
// nearer one makes the item stick to the pointer, and the next release drops it wherever that
// happens.
void InventoryPanel::ReleasePointer() {
  if (!m_dragImage) {
    SetEventsTrap(e_EventsTrap_None);
  } else {
    const tsr::PointT<int> press = m_screen.GetCoordConv().WorldToWindow(m_pressPoint);
    const int threshold = GetDragDetectShift();
    if (std::abs(m_lastPointer.x - press.x) >= threshold ||
        std::abs(m_lastPointer.y - press.y) >= threshold || m_sticky) {
      DragAccept();
    } else {
      m_sticky = true;
      tsr::TImage* thumbnail = GetThumbnail(m_dragged);
      if (thumbnail && IsShown(*thumbnail)) {
        thumbnail->SetEnabled(false);
        m_panel->GetObjectList().AddObjects(Images{m_dragImage}, nullptr);
      }
    }
  }
  m_pressTime = -1.0f;
}

// Tries the strip, then the location. An answer of 3 from DragAcceptInventory means the strip had
// no part in the drop; any other answer ends the drag here.
void InventoryPanel::DragAccept() {
  // While this is set, OnInventoryItemRemoved makes used items transparent at once. It has to be
  // cleared on both ways out.
  m_accepting = true;
  if (DragAcceptInventory() == 3) {
    const int answer = DragAcceptWorld();
    if (answer != e_InventoryApplyResult_Accepted && answer != e_InventoryApplyResult_FailedSilent)
      PlaySound(m_falseSound);
    // A sticky item the location did not accept stays in hand, so the player can try another spot
    // without picking it up again.
    if (answer != e_InventoryApplyResult_Accepted && m_sticky) {
      m_accepting = false;
      return;
    }
  }
  m_accepting = false;
  DragCancel();
}

// Returns 0 when the controller forbids combining, 1 when a new item was made and 2 when the pair
// doesn't combine. It reports no failure itself, so that a caller trying several targets can do so
// once.
int InventoryPanel::TryCombine(const std::wstring& dragged, const std::wstring& target,
                               std::wstring& failTextId) {
  if (!m_inventory || !m_controller->OnCheckInventoryCombineAllowed())
    return 0;
  InventoryCombineResult result;
  if (!m_inventory->CombineItems(dragged, target, result) || !result.item) {
    // An empty id doesn't overwrite one from an earlier target, so the last text actually given is
    // the one reported.
    if (!result.failTextId.empty())
      failTextId = result.failTextId;
    return 2;
  }
  const tsr::RefCounterPtr<InventoryItem> item = result.item;
  // The item's own sound has priority over the project's general one.
  std::wstring sound = item->GetAssembleSound();
  if (sound.empty())
    sound = m_assembleSound;
  if (item->IsEquipment())
    m_controller->OnNewEquipmentItem(*m_inventory, *item);
  else
    m_controller->OnNewInventoryItem(*m_inventory, *item, result.index);
  PlaySound(sound);
  return 1;
}

// Combines two items by name, without a drag, and reports a failure straight away as there is only
// one target. The answers are those of TryCombine.
int InventoryPanel::CombineItems(const std::wstring& dragged, const std::wstring& target) {
  std::wstring failTextId;
  const int answer = TryCombine(dragged, target, failTextId);
  if (answer == 2) {
    m_controller->OnCombineFailed(failTextId);
    PlaySound(m_falseSound);
  }
  return answer;
}

// Tries each visible thumbnail touched by the pointer or the drag image until one combines.
// Returns 1 for a combination, 2 if all attempts failed, 0 for a drop on the panel that led to
// nothing, and 3 when the drop lies outside the panel.
int InventoryPanel::DragAcceptInventory() {
  const tsr::PointT<float> w = ToWorld(m_lastPointer);
  const tsr::RectT<float> drag = m_dragImage->GetSprite()->GetScaledRect(true);
  // Copied, as is the target below: a successful combination can insert into m_names, and a
  // reference would then dangle.
  const std::wstring dragged = m_names[static_cast<size_t>(m_dragged)];
  int answer = 3;
  std::wstring failTextId;
  for (size_t i = 0; i < m_thumbnails.size(); ++i) {
    tsr::TImage& thumbnail = *m_thumbnails[i];
    if (static_cast<int>(i) == m_dragged || !IsShown(thumbnail) || !IsFullyVisible(thumbnail))
      continue;
    const tsr::RectT<float> rect = thumbnail.GetSprite()->GetScaledRect(true);
    if (!Inside(rect, w) && !Overlap(rect, drag))
      continue;
    const std::wstring target = m_names[i];
    const int result = TryCombine(dragged, target, failTextId);
    if (result == 0)
      break;
    if (result == 1)
      return 1;
    answer = 2;
  }
  // However many targets refused, the player hears one sound and gets one text.
  if (answer == 2) {
    m_controller->OnCombineFailed(failTextId);
    PlaySound(m_falseSound);
  } else if (Inside(m_panel->GetPlacementRect(true), w)) {
    PlaySound(m_falseSound);
    answer = 0;
  }
  return answer;
}

// Passes both the pointer and the centre of the drag image in window coordinates, since the two
// can lie apart. Without a current location the drop fails silently.
int InventoryPanel::DragAcceptWorld() {
  Location* location = m_state->GetCurrentLocation();
  if (!location)
    return e_InventoryApplyResult_FailedSilent;
  const tsr::RectT<float> rect = m_dragImage->GetSprite()->GetScaledRect(true);
  const tsr::PointT<int> centre = m_screen.GetCoordConv().WorldToWindow(
      tsr::PointT<float>((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
  return location->ApplyInventory(m_lastPointer, centre, m_names[static_cast<size_t>(m_dragged)]);
}

// Ends a drag whatever its outcome and may also be called when there is none: m_dragged is then -1
// and GetThumbnail gives null.
void InventoryPanel::DragCancel() {
  if (m_dragImage)
    m_panel->GetObjectList().ReleaseObject(m_dragImage.Get());
  if (tsr::TImage* thumbnail = GetThumbnail(m_dragged)) {
    // Taken off the fade lists so that a fade begun before the drag can't hide the thumbnail
    // again; AnimateSlide starts a new one if its position calls for it.
    Erase(m_fadingIn, thumbnail);
    Erase(m_fadingOut, thumbnail);
    thumbnail->SetEnabled(true);
  }
  m_dragImage = nullptr;
  m_dragged = -1;
  m_sticky = false;
  SetEventsTrap(e_EventsTrap_None);
}

// Holds at most one trap: the old one is released in the way it was taken before the new one is
// set, and asking for the current one changes nothing.
void InventoryPanel::SetEventsTrap(e_EventsTrap trap) {
  if (trap == m_trap)
    return;
  if (m_trap == e_EventsTrap_Panel) {
    m_screen.GetMouseInput().ClearTrapSink(this);
    m_screen.GetTouchInput().ClearTrapSink(this);
  } else if (m_trap == e_EventsTrap_Screen) {
    m_screen.ReleaseEventsTrap();
  }
  m_trap = trap;
  if (trap == e_EventsTrap_Panel) {
    m_screen.GetMouseInput().SetTrapSink(this);
    m_screen.GetTouchInput().SetTrapSink(this);
  } else if (trap == e_EventsTrap_Screen) {
    m_screen.SetEventsTrap(false, true);
  }
}

// Shows the text of the fully visible thumbnail under the point. Each other case, including an
// item for which no text is found, falls through to hiding the tooltip.
void InventoryPanel::ShowTooltip(const tsr::PointT<int>& point) {
  if (m_panel->IsEnabled() && m_inventory) {
    const tsr::PointT<float> world = ToWorld(point);
    for (size_t i = 0; i < m_thumbnails.size(); ++i) {
      tsr::TImage& thumbnail = *m_thumbnails[i];
      if (!IsFullyVisible(thumbnail) || !Inside(thumbnail.GetSprite()->GetScaledRect(true), world))
        continue;
      const tsr::RefCounterPtr<InventoryItem> item = m_inventory->FindItem(m_names[i]);
      bool found = false;
      const std::wstring text = item ? InventoryTooltipText(*item, &found) : std::wstring();
      if (found) {
        m_tooltip->ShowTooltip(text);
        return;
      }
    }
  }
  m_tooltip->HideTooltip();
}

// An empty name means that no sound is configured, and nothing is played.
void InventoryPanel::PlaySound(const std::wstring& name) const {
  if (!name.empty())
    m_screen.GetSound().SonoEngine().SonoEvent(name, c_SonoEventClass);
}

} // namespace DelveCore
