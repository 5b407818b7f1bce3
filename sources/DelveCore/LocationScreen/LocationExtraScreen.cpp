/*
 * Ties another screen to one layer of the location: layer events drive its calculation and
 * drawing, and the owner's activation events switch it on and off. The constructor registers both
 * sinks and Detach removes them.
 */
#include <DelveCore/LocationScreen/LocationExtraScreen.h>
#include <DelveCore/LocationScreen/LocationScreen.h>

namespace DelveCore {

LocationExtraScreen::LocationExtraScreen(LocationScreen& owner, const std::wstring& name, tsr::Screen& screen,
                                         const std::wstring& layerName)
    : m_owner(&owner), m_name(name), m_screen(&screen) {
  LocLayer& root = owner.GetLocation().GetRootLayer();
  m_layer = root.GetChild(layerName);
  m_rootLayer = !m_layer;
  if (!m_layer)
    m_layer = &root;
  m_layer->GetEvents().AddSink(*this);
  owner.GetEvents().AddSink(*this);
  // The events only report changes, so the present state is copied once here.
  screen.SetActive(owner.IsActive());
}

LocationExtraScreen::~LocationExtraScreen() {
  Detach();
}

void LocationExtraScreen::Detach() {
  // A null owner marks a finished Detach, so the destructor may call it again.
  if (!m_owner)
    return;
  m_layer->GetEvents().RemoveSink(*this);
  m_owner->GetEvents().RemoveSink(*this);
  m_owner = nullptr;
}

void LocationExtraScreen::OnCalcScene(LocLayer& /*layer*/, float /*elapsed*/) {
  if (m_screen)
    m_screen->CalcScene();
}

void LocationExtraScreen::OnRenderScene(LocLayer& /*layer*/, e_RenderZOrder order) {
  // The root layer draws it in the location-top pass, a child layer in its own over pass.
  if (m_screen && order == (m_rootLayer ? e_RenderZOrder_LocationTop : e_RenderZOrder_LayerOver))
    m_screen->RenderScene();
}

void LocationExtraScreen::OnScreenActivate(tsr::Screen& /*screen*/) {
  if (m_screen)
    m_screen->SetActive(true);
}

void LocationExtraScreen::OnScreenDeactivate(tsr::Screen& /*screen*/) {
  if (m_screen)
    m_screen->SetActive(false);
}

} // namespace DelveCore
