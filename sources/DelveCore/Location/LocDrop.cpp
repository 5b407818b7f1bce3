/*
 * Shows what has been dropped on a target by making fill pictures visible. Each position builds an
 * empty picture and fills from its child layers and joins them in a composite. The visibility
 * flags of the fills are the only record of what was dropped, so queries and the saved text are
 * read from them. A drag object must pass family and member checks before its fill is shown, the
 * object is removed and the event is sent; scripts and loading change the pictures without those
 * steps.
 */
#include <DelveCore/Location/LocDrop.h>

#include <DelveCore/Location/LocDrag.h>
#include <DelveCore/Location/LocImage.h>
#include <DelveCore/Location/LocWarningList.h>
#include <DelveCore/Location/LocationInfoScreen.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/XmlNode.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/StringUtility.h>

#include <functional>

namespace DelveCore {

namespace {

// Reads only the member part of the child's group; its family part is not looked at.
std::wstring FillMember(const LocLayer& layer) {
  std::wstring member;
  ParseDragDropGroup(layer.GetGroup(), nullptr, &member);
  return member;
}

} // namespace

LocDropMultiPosMember::LocDropMultiPosMember(LocLayer& layer, unsigned long index, LocWarningList* warnings)
    : LocMultiPosMember(layer, index),
      m_mainImage(new LocImage(layer, LocImageStyleHitMask | LocImageStyleDelayedLoading, this, warnings)) {
  m_mainImage->SetInterpolation(tsr::e_Interpolation_Nearest);
  m_mainImage->SetVisible(true);
  // SetVisible changes only m_visible; the pictures get that flag through this check, and their
  // own flags keep the filled state.
  m_mainImage->SetVisibilityCheck(this);
  for (const tsr::RefCounterPtr<LocLayer>& child : layer.GetChildren()) {
    if (child->GetType() != e_LocLayerType_Drag && child->GetType() != e_LocLayerType_Drop)
      continue;
    tsr::RefCounterPtr<LocImage> fill = new LocImage(*child, LocImageStyleDelayedLoading, nullptr, warnings);
    fill->SetInterpolation(tsr::e_Interpolation_Nearest);
    fill->SetVisibilityCheck(this);
    // Both lists grow together: the name at an index belongs to the picture at the same index,
    // which FindFillImage and GetFilledState rely on.
    m_fillImages.push_back(fill);
    m_fillMembers.push_back(FillMember(*child));
  }
  // Made last because it takes the finished fill list; from here on, moving the main picture moves
  // the fills too.
  m_composite = new LocCompositeImage(*m_mainImage, m_fillImages);
}

LocDropMultiPosMember::~LocDropMultiPosMember() {
  // The pictures are counted and may outlive this position, so their pointer back to it is
  // cleared.
  m_mainImage->SetVisibilityCheck(nullptr);
  for (const tsr::RefCounterPtr<LocImage>& fill : m_fillImages)
    fill->SetVisibilityCheck(nullptr);
}

tsr::RectT<float> LocDropMultiPosMember::GetPosition() const {
  return m_mainImage->GetPosition();
}

void LocDropMultiPosMember::InitializeRendering(LocationInfoScreen& screen, const tsr::PointT<float>& pivot) {
  m_mainImage->InitializeRendering(screen, pivot);
  for (const tsr::RefCounterPtr<LocImage>& fill : m_fillImages)
    fill->InitializeRendering(screen, pivot);
}

void LocDropMultiPosMember::ResetRendering() {
  m_mainImage->ResetRendering();
  for (const tsr::RefCounterPtr<LocImage>& fill : m_fillImages)
    fill->ResetRendering();
}

bool LocDropMultiPosMember::HitTest(const tsr::PointT<float>& point) const {
  // Fills take no part in hits: only the main picture is created with a hit mask.
  return m_visible && m_mainImage->HitTest(point);
}

bool LocDropMultiPosMember::IsLayerProcessed(const LocLayer& layer) const {
  return &layer == &GetLayer() || layer.GetType() == e_LocLayerType_Image;
}

bool LocDropMultiPosMember::IsPartlyFilled() const {
  for (const tsr::RefCounterPtr<LocImage>& fill : m_fillImages) {
    if (fill->IsVisible())
      return true;
  }
  return false;
}

// One hidden fill is enough for false: with two of three fills shown, IsPartlyFilled is true and
// this is not.
bool LocDropMultiPosMember::IsFilled() const {
  for (const tsr::RefCounterPtr<LocImage>& fill : m_fillImages) {
    if (!fill->IsVisible())
      return false;
  }
  return true;
}

void LocDropMultiPosMember::ResetFilledState() {
  for (const tsr::RefCounterPtr<LocImage>& fill : m_fillImages)
    fill->SetVisible(false);
  m_mainImage->SetVisible(true);
}

LocImage* LocDropMultiPosMember::FindFillImage(const std::wstring& member) const {
  // If two children carry the same member name, the first one is used.
  for (std::size_t i = 0; i < m_fillImages.size(); ++i) {
    if (m_fillMembers[i] == member)
      return m_fillImages[i].Get();
  }
  return nullptr;
}

void LocDropMultiPosMember::Drop(const std::wstring& member, bool disappearWhenFilled) {
  if (LocImage* fill = FindFillImage(member))
    fill->SetVisible(true);
  // The first shown fill already hides the empty picture; the target need not be full.
  if (disappearWhenFilled && IsPartlyFilled())
    m_mainImage->SetVisible(false);
}

void LocDropMultiPosMember::Undrop(const std::wstring& member, bool disappearWhenFilled) {
  if (LocImage* fill = FindFillImage(member))
    fill->SetVisible(false);
  // The empty picture returns only with the last fill gone: if two are shown, the first Undrop
  // leaves it hidden.
  if (disappearWhenFilled && !IsPartlyFilled())
    m_mainImage->SetVisible(true);
}

std::wstring LocDropMultiPosMember::GetFilledState() const {
  std::wstring state;
  for (std::size_t i = 0; i < m_fillImages.size(); ++i) {
    // With members 1, 2 and 3 and the fills of 1 and 3 shown, the result is "1,3", whatever the
    // order of dropping.
    if (!m_fillImages[i]->IsVisible())
      continue;
    if (!state.empty())
      state += L",";
    state += m_fillMembers[i];
  }
  return state;
}

void LocDropMultiPosMember::SetFilledState(const std::wstring& state, bool disappearWhenFilled) {
  // Clearing first makes the result depend on the given state alone, not on what was shown before.
  // Names without a fill here change no picture.
  ResetFilledState();
  std::vector<std::wstring> members;
  tsr::StringUtilityT<wchar_t>::Tokenize(state, members);
  for (const std::wstring& member : members)
    Drop(member, disappearWhenFilled);
}

LocDropMultiPosMemberFactory::LocDropMultiPosMemberFactory(LocWarningList* warnings) : m_warnings(warnings) {}

LocDropMultiPosMemberFactory::~LocDropMultiPosMemberFactory() = default;

void LocDropMultiPosMemberFactory::CreateMultiPosMember(LocLayer& layer, unsigned long index,
                                                        tsr::RefCounterPtr<LocMultiPosMember>& member) {
  member = new LocDropMultiPosMember(layer, index, m_warnings.Get());
}

LocDrop::LocDrop(LocLayer& layer, LocWarningList* warnings)
    : LocMultiPosFactoryHolder(warnings), LocMultiPosObject(layer, warnings, *factory) {}

LocDrop::~LocDrop() = default;

bool LocDrop::Drop(LocDrag& drag) {
  // A drag object with the group "7a" has the family "7", so it fits a target whose whole group is
  // "7".
  if (drag.GetFamily() != GetFamily())
    return false;
  const std::wstring member = drag.GetFamilyMember();
  // Taking the object without showing it would lose it for good. A member
  // without a picture is reported once, when the location loads.
  LocImage* fill = GetSelectedPosition().FindFillImage(member);
  if (!fill)
    return false;
  if (fill->IsVisible()) {
    tsr::LogStream(tsr::e_LogRecord_Warning)
        << L"Drop target '" << GetReferenceName(true) << L"' shows the member '" << member << L"' already."
        << std::endl;
    return false;
  }
  GetSelectedPosition().Drop(member, m_disappearWhenFilled);
  // A listener may release the target or the drag object during the signal; these references keep
  // both alive until the return.
  const tsr::RefCounterPtr<LocDrop> hold(this);
  const tsr::RefCounterPtr<LocDrag> holdDrag(&drag);
  // The fill is shown and the object gone before the signal, so listeners meet the finished state.
  drag.SetExisting(false);
  Events().Signal(&LocObjectEventSink::OnDragObjectDropped, *this, std::ref(drag));
  return true;
}

void LocDrop::Drop(const std::wstring& member) {
  GetSelectedPosition().Drop(member, m_disappearWhenFilled);
}

void LocDrop::Undrop(const std::wstring& member) {
  GetSelectedPosition().Undrop(member, m_disappearWhenFilled);
}

void LocDrop::LoadSettings(const tsr::SettingsNode& node) {
  LocMultiPosObject::LoadSettings(node);
  m_disappearWhenFilled = node.Get<bool>(L"DisappearWhenFilled", false);
}

void LocDrop::ResetGameState() {
  // Clears the fills of the position selected at this moment, before the base class resets its own
  // state.
  GetSelectedPosition().ResetFilledState();
  LocMultiPosObject::ResetGameState();
}

void LocDrop::SaveGameState(tsr::XmlNode& node) const {
  LocMultiPosObject::SaveGameState(node);
  // Only the selected position's fills are saved. LoadGameState lets the base class load first and
  // then applies them to the position selected at that point.
  node.Set(L"FillState", GetSelectedPosition().GetFilledState());
}

void LocDrop::LoadGameState(const tsr::SettingsNode& node) {
  LocMultiPosObject::LoadGameState(node);
  GetSelectedPosition().SetFilledState(node.GetString(L"FillState", std::wstring()), m_disappearWhenFilled);
}

} // namespace DelveCore
