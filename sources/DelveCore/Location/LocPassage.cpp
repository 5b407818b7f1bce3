/*
 * Moves a passage between its open and closed pictures, with an animation on the way, and runs the
 * highlight emitter. Setters change flags such as m_open; the display then either jumps to its
 * final picture in SetPassageStateImmediate or is walked there by CalcPassageState during scene
 * calculation. m_open is the state wanted, while m_display records how far the pictures have come.
 * InitializeLocation has to follow LoadSettings, because it resolves the effects layer path and
 * registers for that layer's events, which drive calculation and drawing.
 */
#include <DelveCore/Location/LocPassage.h>

#include <DelveCore/Game/GameExtraSettingsObserver.h>
#include <DelveCore/Location/LocImage.h>
#include <DelveCore/Location/LocObjectHost.h>
#include <DelveCore/Location/LocationGameState.h>
#include <DelveCore/Location/PassageStateGeneration.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/XmlNode.h>
#include <Tessera/Data/TextResource.h>
#include <Tessera/Data/TextResourceLoader.h>
#include <Tessera/Game/Objects/TParticleEmitter.h>

#include <algorithm>

namespace DelveCore {

namespace {

// Looks at direct children only and takes the first animation layer; further ones are ignored.
// Null means the passage changes state without an animation.
tsr::RefCounterPtr<LocPassageAnimation> FirstAnimation(const LocLayer& layer) {
  for (const tsr::RefCounterPtr<LocLayer>& child : layer.GetChildren()) {
    if (child->GetType() == e_LocLayerType_Animation)
      return LocPassageAnimation::Create(*child);
  }
  return nullptr;
}

void Start(LocPassageAnimation* animation) {
  if (!animation)
    return;
  animation->StartAnimation();
  animation->SetExisting(true);
}

void Stop(LocPassageAnimation* animation) {
  if (animation)
    animation->SetExisting(false);
}

// A missing animation counts as finished, so CalcPassageState passes through the opening or
// closing step without waiting.
bool IsRunning(const LocPassageAnimation* animation) {
  return animation && !animation->IsAnimationOver();
}

} // namespace

// Fits the emitter to the shorter side: 300 by 200 with size 100 gives 2, 50 by 50 is raised to 1,
// and 1000 by 800 with maxScale 4 is cut from 8 to 4. The outer min makes maxScale win even when
// it is below 1. A size of zero or less gives 1 and avoids the division.
float GetPassageHighlightScale(float w, float h, float size, float maxScale) {
  if (size <= 0)
    return 1;
  return std::min(maxScale, std::max(1.0f, std::min(w, h) / size));
}

LocPassage::LocPassage(LocLayer& layer, LocWarningList* warnings) : m_layer(&layer) {
  m_openLayer = layer.GetChild(L"open");
  if (m_openLayer) {
    m_openImage = new LocImage(*m_openLayer, LocImageStyleHitMask, &m_filter, warnings);
    // The picture comes from the "open" child, but the mask belongs to the passage's own layer, so
    // it is handed over separately.
    m_openImage->SetExtraMask(layer.GetMask().Get());
  } else {
    m_openLayer = &layer;
    m_openImage = new LocImage(layer, LocImageStyleHitMask, nullptr, warnings);
  }
  m_openAnimation = FirstAnimation(*m_openLayer);
  if (const tsr::RefCounterPtr<LocLayer> closed = layer.GetChild(L"closed")) {
    m_closedImage = new LocImage(*closed, 0, &m_filter, warnings);
    m_closedAnimation = FirstAnimation(*closed);
  } else {
    // Without a "closed" layer both pointers share one image. Code that handles both images must
    // allow for this, as the rendering methods do by comparing the pointers.
    m_closedImage = m_openImage;
  }
  SetPassageOpen(false, false);
}

LocPassage::~LocPassage() {
  // The effects layer is set in InitializeLocation together with the sink, so a null pointer means
  // there is nothing to unregister.
  if (m_effectsLayer)
    m_effectsLayer->GetEvents().RemoveSink(*this);
}

void LocPassage::LoadSettings(const tsr::SettingsNode& node) {
  LocObjectSettings::LoadSettings(node);
  m_gotoLocation = node.GetString(L"GotoLocation", std::wstring());
  // Loading leaves m_open alone; ResetGameState applies this value.
  m_initiallyOpen = node.Get<bool>(L"InitiallyOpen", false);
  m_closedSound = node.GetString(L"ClosedSonoSound", std::wstring());
  m_enterSound = node.GetString(L"EnterSonoSound", std::wstring());
  m_cursorName = node.GetString(L"CursorName", m_cursorName);
  m_effectsLayerPath = node.GetString(L"EffectsLayer", std::wstring());
}

LocGraphic* LocPassage::GetImage() const {
  return m_open ? m_openImage.Get() : m_closedImage.Get();
}

LocLayer* LocPassage::GetReferenceLayer() const {
  return &m_openImage->GetLayer();
}

std::wstring LocPassage::GetReferenceName(bool full) const {
  return m_layer->GetName(full);
}

// The layer's mask takes precedence. Without one the rectangle follows m_open and may change when
// the passage opens or closes.
tsr::RectT<float> LocPassage::GetPosition() const {
  if (const tsr::RefCounterPtr<LocLayer> mask = m_layer->GetMask())
    return mask->GetRecursivePosition();
  return (m_open ? m_openImage : m_closedImage)->GetPosition();
}

int LocPassage::GetParallaxLevel() const {
  return m_layer->GetParallaxLevel();
}

int LocPassage::GetExtractId() const {
  return m_layer->GetExtractId();
}

void LocPassage::GetSubObjects(std::vector<tsr::RefCounterPtr<LocObject>>& objects) const {
  for (LocPassageAnimation* animation : {m_openAnimation.Get(), m_closedAnimation.Get()}) {
    // The cast yields null both for a missing animation and for one that is no location object, so
    // either is skipped.
    if (auto* object = dynamic_cast<LocObject*>(animation))
      objects.push_back(object);
  }
}

// Tests the open image in both states, since that is the one built with the hit mask style.
bool LocPassage::HitTestLocObject(const tsr::PointT<float>& point, e_HitTestReason /*reason*/) {
  return m_existing && !m_hidden && m_openImage->HitTest(point);
}

bool LocPassage::GetCursor(std::wstring& cursor, bool taskActive) {
  if (!m_cursorName.empty() && IsPassageOpen()) {
    cursor = m_cursorName;
    return true;
  }
  return LocObject::GetCursor(cursor, taskActive);
}

void LocPassage::GetTooltipText(std::wstring& text) {
  if (m_gotoLocation.empty() || !IsPassageOpen())
    return;
  text = tsr::TextResourceLoader::Current().Project().GetText(L"LocationNames/loc_" + m_gotoLocation);
}

// Without immediate, a change is left to CalcPassageState, which plays the animation. Either
// show-as flag forces the jump, since the picture shown then does not match the state. Sinks are
// told only about a real change, after the flag and any immediate display are in place.
void LocPassage::SetPassageOpen(bool open, bool immediate) {
  const bool changed = m_open != open;
  m_open = open;
  if (changed)
    AdvancePassageStateGeneration();
  if (immediate || m_showClosedAsOpen || m_showOpenAsClosed)
    SetPassageStateImmediate();
  if (!changed)
    return;
  // Keeps the passage referenced during the signal, in case a sink drops the last other reference.
  const tsr::RefCounterPtr<LocObject> hold(this);
  Events().Signal(&LocObjectEventSink::OnPassageOpenChanged, *this);
}

bool LocPassage::IsPassageOpen() const {
  return m_open && IsPassageActive();
}

// Counts as inactive before InitializeLocation, after ReleaseLocation, or while the location has
// no game state.
bool LocPassage::IsPassageActive() const {
  const LocationGameState* state = m_location ? m_location->GetLocationGameState() : nullptr;
  return state && IsPassageActive(state->Data());
}

// The early return matters: applying the display again would cut off an animation in progress.
void LocPassage::SetShowClosedAsOpen(bool show) {
  if (m_showClosedAsOpen == show)
    return;
  m_showClosedAsOpen = show;
  SetPassageStateImmediate();
}

void LocPassage::SetShowOpenAsClosed(bool show) {
  if (m_showOpenAsClosed == show)
    return;
  m_showOpenAsClosed = show;
  SetPassageStateImmediate();
}

void LocPassage::ClickPassage(const tsr::PointT<float>& point) {
  const tsr::RefCounterPtr<LocObject> hold(this);
  Events().Signal(&LocObjectEventSink::OnPassageClicked, *this, point);
}

void LocPassage::SetExisting(bool existing) {
  m_existing = existing;
  SetPassageStateImmediate();
}

void LocPassage::SetHidden(bool hidden) {
  m_hidden = hidden;
  SetPassageStateImmediate();
}

void LocPassage::ResetGameState() {
  LocObjectImpl::ResetGameState();
  // The show-as flags may still be set here and swap the picture; clearing them below applies the
  // display again with the right one.
  SetPassageOpen(m_initiallyOpen, true);
  SetShowClosedAsOpen(false);
  SetShowOpenAsClosed(false);
  m_highlighted = false;
}

void LocPassage::SaveGameState(tsr::XmlNode& node) const {
  LocObjectImpl::SaveGameState(node);
  node.Set(L"PassageOpen", m_open);
  node.Set(L"ShowClosedAsOpen", m_showClosedAsOpen);
  node.Set(L"ShowOpenAsClosed", m_showOpenAsClosed);
}

void LocPassage::LoadGameState(const tsr::SettingsNode& node) {
  LocObjectImpl::LoadGameState(node);
  // A missing entry means closed, whatever m_initiallyOpen says. The immediate form keeps a loaded
  // game from replaying the opening animation.
  SetPassageOpen(node.Get<bool>(L"PassageOpen", false), true);
  SetShowClosedAsOpen(node.Get<bool>(L"ShowClosedAsOpen", false));
  SetShowOpenAsClosed(node.Get<bool>(L"ShowOpenAsClosed", false));
}

void LocPassage::InitializeLocation(LocObjectHost& location) {
  // Once only: a second call would register on the effects layer twice.
  if (m_location || m_effectsLayer)
    return;
  m_location = &location;
  // The location decides whether the passage is active, so setting or releasing it advances the
  // generation just as a change of m_open does.
  AdvancePassageStateGeneration();
  // The path is resolved from the parent, so it names a layer beside the passage's own; if none is
  // found, the open layer delivers the events.
  if (!m_effectsLayerPath.empty() && m_layer->GetParent())
    m_effectsLayer = m_layer->GetParent()->GetChild(m_effectsLayerPath);
  if (!m_effectsLayer)
    m_effectsLayer = m_openLayer;
  m_effectsLayer->GetEvents().AddSink(*this);
}

void LocPassage::ReleaseLocation() {
  m_location = nullptr;
  AdvancePassageStateGeneration();
}

// The old animations are stopped before they are replaced, otherwise they would stay existing with
// nothing here to end them. A transition under way jumps to its final picture.
void LocPassage::SetAnimations(LocPassageAnimation* open, LocPassageAnimation* closed) {
  Stop(m_openAnimation.Get());
  Stop(m_closedAnimation.Get());
  m_openAnimation = open;
  m_closedAnimation = closed;
  SetPassageStateImmediate();
}

void LocPassage::InitializeRendering(LocationInfoScreen& screen) {
  LocObject::InitializeRendering(screen);
  const tsr::PointT<float> pivot = GetPivot();
  m_openImage->InitializeRendering(screen, pivot);
  if (m_closedImage != m_openImage)
    m_closedImage->InitializeRendering(screen, pivot);

  m_emitter = screen.CloneExtraObject<tsr::TParticleEmitter>(L"ActivePassage");

  const LocImageMask* mask = m_openImage->GetMask();
  const tsr::RectT<float> reference = mask ? mask->GetPosition() : m_openImage->GetPosition();
  const tsr::SettingsNode& node = m_emitter->GetObjectNode();
  const float size = node.Get<float>(L"Size", 100.0f);
  const float maxScale = node.Get<float>(L"MaxScale", 4.0f);
  tsr::ParticleEmitter& emitter = m_emitter->GetEmitter();
  emitter.Placement().SetPositionOrigin(tsr::RelPosOrigin()).SetPosition(pivot);
  // A starting value only: OnCalcScene replaces it with the full condition, which also needs an
  // active, highlighted passage and expert mode off.
  emitter.SetEmitting(m_open);
  emitter.SetScaling(GetPassageHighlightScale(reference.right - reference.left,
                                              reference.bottom - reference.top, size, maxScale));
}

void LocPassage::ResetRendering() {
  m_openImage->ResetRendering();
  if (m_closedImage != m_openImage)
    m_closedImage->ResetRendering();
  m_emitter = nullptr;
  LocObject::ResetRendering();
}

void LocPassage::OnCalcScene(LocLayer& /*layer*/, float /*elapsed*/) {
  // Runs before the emitter check, so the passage keeps changing state without rendering.
  CalcPassageState();
  if (!m_emitter)
    return;
  m_emitter->GetEmitter().SetEmitting(IsPassageOpen() && m_highlighted &&
                                      !GameExtraSettingsObserver::Instance().GetExpertMode());
  m_emitter->CalcScene();
}

void LocPassage::OnRenderScene(LocLayer& /*layer*/, e_RenderZOrder order) {
  if (order == e_RenderZOrder_LayerOver && m_emitter && m_emitter->GetEmitter().IsEmitting())
    m_emitter->Render();
}

void LocPassage::Show(LocImage& image) {
  image.SetVisible(true);
}

// Hides everything first and shows one picture last, which also works when both pointers share an
// image. For a missing or hidden passage m_display keeps its old value until SetExisting or
// SetHidden brings it back through here.
void LocPassage::SetPassageStateImmediate() {
  m_openImage->SetVisible(false);
  m_closedImage->SetVisible(false);
  Stop(m_openAnimation.Get());
  Stop(m_closedAnimation.Get());
  if (!m_existing || m_hidden)
    return;
  if (m_open) {
    m_display = e_PassageDisplay_Open;
    Show(m_showOpenAsClosed ? *m_closedImage : *m_openImage);
  } else {
    m_display = e_PassageDisplay_Closed;
    Show(m_showClosedAsOpen ? *m_openImage : *m_closedImage);
  }
}

// Steps until a state has to wait. Opening without an animation goes Closed, Opening, Open in one
// call and stops at the third step. If m_open flips back during the opening, that animation still
// finishes first, and the Open case then starts the closing.
void LocPassage::CalcPassageState() {
  // A hidden passage waits: showing it again applies the display at once.
  // Four steps make one full turn; more would only repeat it.
  for (int step = 0; step < 4 && m_existing && !m_hidden; ++step) {
    switch (m_display) {
    case e_PassageDisplay_Closed:
      if (!m_open)
        return;
      m_closedImage->SetVisible(false);
      Start(m_openAnimation.Get());
      m_display = e_PassageDisplay_Opening;
      break;
    case e_PassageDisplay_Opening:
      if (IsRunning(m_openAnimation.Get()))
        return;
      Stop(m_openAnimation.Get());
      Show(m_showOpenAsClosed ? *m_closedImage : *m_openImage);
      m_display = e_PassageDisplay_Open;
      break;
    case e_PassageDisplay_Open:
      if (m_open)
        return;
      m_openImage->SetVisible(false);
      Start(m_closedAnimation.Get());
      m_display = e_PassageDisplay_Closing;
      break;
    case e_PassageDisplay_Closing:
      if (IsRunning(m_closedAnimation.Get()))
        return;
      Stop(m_closedAnimation.Get());
      Show(m_showClosedAsOpen ? *m_openImage : *m_closedImage);
      m_display = e_PassageDisplay_Closed;
      break;
    }
  }
}

} // namespace DelveCore
