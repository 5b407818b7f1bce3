/*
 * Keeps an object's search flag and passes cover requests to its selected position. The cover is
 * looked up anew in each call, so activation reaches only the position selected at that moment.
 */
#include <DelveCore/Location/LocActiveSearchImpl.h>

#include <DelveCore/Location/LocBackground.h>
#include <DelveCore/Location/LocMultiPosObject.h>

namespace DelveCore {

void LocActiveSearchImpl::SetActiveForSearch(bool active) {
  m_active = active;
  if (LocBackground* cover = m_object.GetSelectedPosition().GetCover())
    cover->SetCoverActive(active);
}

bool LocActiveSearchImpl::IsCovered() const {
  const LocBackground* cover = m_object.GetSelectedPosition().GetCover();
  return cover && cover->IsCoverActive();
}

void LocActiveSearchImpl::RemoveCover() {
  if (LocBackground* cover = m_object.GetSelectedPosition().GetCover())
    cover->RemoveCover();
}

} // namespace DelveCore
