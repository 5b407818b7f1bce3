/*
 * Implements one position of an object that has several. The base class keeps the layer, the index
 * and an optional cover found in the location, while the derived class forwards position,
 * rendering, visibility and hit tests to a picture it creates from the layer. The factory stores
 * the settings shared by its members and builds one on each request.
 */
#include <DelveCore/Location/LocMultiPosMember.h>

#include <DelveCore/Location/LocBackground.h>
#include <DelveCore/Location/LocFindOperations.h>
#include <DelveCore/Location/LocImage.h>
#include <DelveCore/Location/LocWarningList.h>
#include <DelveCore/Location/LocationInfoScreen.h>

namespace DelveCore {

LocMultiPosMember::LocMultiPosMember(LocLayer& layer, unsigned long index)
    : m_layer(&layer), m_index(index) {}

LocMultiPosMember::~LocMultiPosMember() = default;

// The cover is looked up by the member's attributes and may be missing, in which case GetCover
// returns null.
void LocMultiPosMember::InitializeLocation(LocObjectHost& location) {
  m_cover = FindObjectCover(location, m_attributes);
  if (m_cover)
    m_cover->PrepareCover();
}

// The member keeps the reference; the caller gets a plain pointer.
LocBackground* LocMultiPosMember::GetCover() const {
  return m_cover.Get();
}

// Loading is delayed in both cases; the flag only adds the hit mask style.
LocMultiPosMemberImpl::LocMultiPosMemberImpl(LocLayer& layer, unsigned long index, bool hitMask,
                                             LocLayerFilter* filter, LocWarningList* warnings)
    : LocMultiPosMember(layer, index),
      m_image(new LocImage(
          layer, hitMask ? LocImageStyleHitMask | LocImageStyleDelayedLoading : LocImageStyleDelayedLoading,
          filter, warnings)) {}

LocMultiPosMemberImpl::~LocMultiPosMemberImpl() = default;

// Comes from the picture, not from the layer's own rectangle.
tsr::RectT<float> LocMultiPosMemberImpl::GetPosition() const {
  return m_image->GetPosition();
}

void LocMultiPosMemberImpl::InitializeRendering(LocationInfoScreen& screen, const tsr::PointT<float>& pivot) {
  m_image->InitializeRendering(screen, pivot);
}

void LocMultiPosMemberImpl::ResetRendering() {
  m_image->ResetRendering();
}

void LocMultiPosMemberImpl::SetVisible(bool visible) {
  m_image->SetVisible(visible);
}

bool LocMultiPosMemberImpl::IsVisible() const {
  return m_image->IsVisible();
}

bool LocMultiPosMemberImpl::HitTest(const tsr::PointT<float>& point) const {
  return m_image->HitTest(point);
}

LocMultiPosMemberImplFactory::LocMultiPosMemberImplFactory(bool hitMask, LocLayerFilter* filter,
                                                           LocWarningList* warnings)
    : m_hitMask(hitMask), m_filter(filter), m_warnings(warnings) {}

LocMultiPosMemberImplFactory::~LocMultiPosMemberImplFactory() = default;

// The new member replaces whatever `member` held, and that pointer is the only reference made
// here.
void LocMultiPosMemberImplFactory::CreateMultiPosMember(LocLayer& layer, unsigned long index,
                                                        tsr::RefCounterPtr<LocMultiPosMember>& member) {
  member = new LocMultiPosMemberImpl(layer, index, m_hitMask, m_filter, m_warnings.Get());
}

} // namespace DelveCore
