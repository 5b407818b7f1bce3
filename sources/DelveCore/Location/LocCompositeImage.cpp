/*
 * Joins several graphics into one by letting them share a placement: construction puts the main
 * graphic first in the member list, appends the others and points each at the composite's
 * placement. A move of that placement therefore needs no forwarding, while scaling, rotation,
 * tint, visibility and render order are passed on to each member. A separate function walks
 * through nested composites down to the sprites that draw them.
 */
#include <DelveCore/Location/LocCompositeImage.h>

namespace DelveCore {

template <class List> void LocCompositeImage::Adopt(LocGraphic& main, const List& others) {
  // Main() takes the front of the list, so the main graphic has to go in before the others.
  m_members.push_back(&main);
  for (const auto& other : others)
    m_members.push_back(other.Get());
  for (const tsr::RefCounterPtr<LocGraphic>& member : m_members)
    member->SetExternalPlacement(&Placement());
}

LocCompositeImage::LocCompositeImage(LocGraphic& main,
                                     const std::vector<tsr::RefCounterPtr<LocImage>>& others) {
  Adopt(main, others);
}

LocCompositeImage::LocCompositeImage(LocGraphic& main,
                                     const std::vector<tsr::RefCounterPtr<LocGraphic>>& others) {
  Adopt(main, others);
}

LocCompositeImage::~LocCompositeImage() {
  for (const tsr::RefCounterPtr<LocGraphic>& member : m_members) {
    // Only a member that still uses this placement is released; one that was given another
    // placement meanwhile keeps it.
    if (&member->Placement() == &Placement())
      member->SetExternalPlacement(nullptr);
  }
}

void LocCompositeImage::SetScaling(float x, float y) {
  for (const tsr::RefCounterPtr<LocGraphic>& member : m_members)
    member->SetScaling(x, y);
}

void LocCompositeImage::SetRotationCenter(float x, float y) {
  for (const tsr::RefCounterPtr<LocGraphic>& member : m_members)
    member->SetRotationCenter(x, y);
}

void LocCompositeImage::SetRotationAngle(float degrees) {
  for (const tsr::RefCounterPtr<LocGraphic>& member : m_members)
    member->SetRotationAngle(degrees);
}

void LocCompositeImage::SetAlpha(float alpha) {
  for (const tsr::RefCounterPtr<LocGraphic>& member : m_members)
    member->SetAlpha(alpha);
}

void LocCompositeImage::SetColor(const tsr::Color& color, tsr::e_EnvColorMode mode) {
  for (const tsr::RefCounterPtr<LocGraphic>& member : m_members)
    member->SetColor(color, mode);
}

// Sets the same flag on each member, so a mix of shown and hidden members is lost.
void LocCompositeImage::SetVisible(bool visible) {
  for (const tsr::RefCounterPtr<LocGraphic>& member : m_members)
    member->SetVisible(visible);
}

// One visible member is enough: a drop target whose empty picture is hidden still counts as
// visible through a shown fill.
bool LocCompositeImage::IsVisible() const {
  for (const tsr::RefCounterPtr<LocGraphic>& member : m_members) {
    if (member->IsVisible())
      return true;
  }
  return false;
}

void LocCompositeImage::SetRenderZOrder(e_RenderZOrder order) {
  for (const tsr::RefCounterPtr<LocGraphic>& member : m_members)
    member->SetRenderZOrder(order);
}

void CollectGraphicSprites(const LocGraphic* graphic, std::vector<const void*>& sprites) {
  if (auto* image = dynamic_cast<const LocImage*>(graphic)) {
    // The cast to const void* gives the address of the whole object, so a sprite compares equal
    // whichever base class pointer it was reached through.
    for (const auto& sprite : image->GetSprites())
      sprites.push_back(dynamic_cast<const void*>(sprite.Get()));
  } else if (auto* composite = dynamic_cast<const LocCompositeImage*>(graphic)) {
    for (const auto& member : composite->GetMembers())
      CollectGraphicSprites(member.Get(), sprites);
  }
}

} // namespace DelveCore
