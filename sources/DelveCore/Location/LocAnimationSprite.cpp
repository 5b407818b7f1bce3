/*
 * Turns the child layers of an animation into a row of images and shows one of them, or a blend of
 * two neighbours, for a fractional frame number. SetSpriteFrame picks the current image and hands
 * the drawing state on to it, so that state follows the animation from frame to frame.
 * InitializeRendering must come before mouse moving, which needs the screen for its coordinates.
 * In melting mode Render does the calculation itself, and CalcScene leaves it to it.
 */
#include <DelveCore/Location/LocAnimationSprite.h>

#include <DelveCore/Location/LocAnimation.h>
#include <DelveCore/Location/LocLayer.h>
#include <DelveCore/Location/LocWarningList.h>

#include <Tessera/Nucleus/Exception.h>

#include <cmath>

namespace DelveCore {

namespace {

void CopyDrawing(const tsr::CapableGraphic& from, tsr::CapableGraphic& to) {
  // When the frame stays the same, source and target are one image and there is nothing to carry
  // over.
  if (&from == &to)
    return;
  const tsr::PointT<float> scaling = from.GetScaling();
  to.SetScaling(scaling.x, scaling.y);
  const tsr::PointT<float> center = from.GetRotationCenter();
  to.SetRotationCenter(center.x, center.y);
  to.SetRotationAngle(from.GetRotationAngle());
  to.SetAlpha(from.GetAlpha());
  to.SetColor(from.GetColor(), from.GetColorMode());
}

} // namespace

LocAnimationSprite::LocAnimationSprite(LocAnimation& animation, LocWarningList* warnings)
    : m_animation(animation) {
  LocLayer& layer = *animation.GetLayer();
  const LocLayer::Children& children = layer.GetChildren();
  if (children.empty())
    throw tsr::Exception(L"There are no frames in animation: " + layer.GetName(true) + L".");
  // All children are checked before the first frame is made, so these throws leave no image
  // pointing at m_placement. A wrong layer type only adds a warning and the layer is still used.
  for (auto child = children.rbegin(); child != children.rend(); ++child) {
    if ((*child)->GetImageSource().empty())
      throw tsr::Exception(L"Animation frame has no image: " + (*child)->GetName(true) + L".");
    if ((*child)->GetType() != e_LocLayerType_Image && warnings)
      warnings->AddWarning(child->Get(), L"Animation frame layer type is incorrect.");
  }
  m_placement.SetPositionOrigin(tsr::RelPosOrigin()).SetMaintainIntegerPosition(false);
  // Walks the children backwards, so of three children the third becomes frame 0 and the first
  // becomes frame 2.
  for (auto child = children.rbegin(); child != children.rend(); ++child) {
    tsr::RefCounterPtr<LocImage> frame = new LocImage(**child, 0, nullptr, nullptr);
    frame->SetVisible(false);
    frame->SetExternalPlacement(&m_placement);
    m_frames.push_back(frame);
  }
  m_current = m_frames.front();
}

// The images are reference counted and may outlive the sprite, so they must let go of m_placement
// before it is destroyed.
LocAnimationSprite::~LocAnimationSprite() {
  for (const tsr::RefCounterPtr<LocImage>& frame : m_frames)
    frame->SetExternalPlacement(nullptr);
}

// Wraps an index in either direction. With 4 frames, 4 gives 0, and -1 gives (-1 + 4) % 4 = 3; the
// added count is needed because % keeps the negative sign.
LocImage& LocAnimationSprite::Frame(long index) const {
  const long count = static_cast<long>(m_frames.size());
  return *m_frames[static_cast<std::size_t>(((index % count) + count) % count)];
}

void LocAnimationSprite::SetSpriteFrame(float frame, float direction) {
  m_spriteFrame = frame;
  // Picks the whole frame last passed in the direction of play: 2.3 gives frame 2 forwards and
  // frame 3 backwards.
  const long index = static_cast<long>(direction >= 0 ? std::floor(frame) : std::ceil(frame));
  tsr::RefCounterPtr<LocImage> previous = m_current;
  m_current = &Frame(index);
  CopyDrawing(*previous, *m_current);
}

// Reports how far the mouse is from the centre of the current frame, in window units. True means
// only that moving is enabled and a screen is set; the mouse may be far outside the picture.
bool LocAnimationSprite::MouseHitTest(tsr::PointT<int> mouse, int& distance,
                                      tsr::PointT<float>& position) const {
  if (!m_mouseMoving || !m_screen)
    return false;
  const tsr::RectT<float> rect = m_current->GetPlacementRect(false);
  const tsr::PointT<float> center((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  const tsr::CoordConv conv = m_screen->GetLevelCoordConv(m_animation.GetParallaxLevel());
  const tsr::PointT<float> window = conv.WorldToWindowFloat(center);
  const float dx = window.x - static_cast<float>(mouse.x);
  const float dy = window.y - static_cast<float>(mouse.y);
  distance = static_cast<int>(std::sqrt(dx * dx + dy * dy));
  position = m_current->Placement().GetPosition(false);
  return true;
}

void LocAnimationSprite::MouseMove(const tsr::PointT<float>& startPosition,
                                   const tsr::PointT<int>& startMouse, const tsr::PointT<int>& mouse) {
  if (!m_mouseMoving || !m_screen)
    return;
  const tsr::CoordConv conv = m_screen->GetLevelCoordConv(m_animation.GetParallaxLevel());
  const tsr::PointT<float> from = conv.WindowToWorld(startMouse);
  const tsr::PointT<float> to = conv.WindowToWorld(mouse);
  // Adds the whole mouse path since the start to the start position, so repeated calls do not
  // accumulate. Start (100, 50) with the mouse going from world (10, 10) to (15, 8) gives (105,
  // 48).
  m_current->Placement().SetPosition(
      tsr::PointT<float>(startPosition.x + to.x - from.x, startPosition.y + to.y - from.y));
  OnMovableObjectPositionChanged();
}

void LocAnimationSprite::InitializeRendering(LocationInfoScreen& screen) {
  m_screen = &screen;
  const tsr::PointT<float> pivot = m_animation.Settings().GetPivot();
  for (const tsr::RefCounterPtr<LocImage>& frame : m_frames)
    frame->InitializeRendering(screen, pivot);
}

void LocAnimationSprite::ResetRendering() {
  m_screen = nullptr;
  for (const tsr::RefCounterPtr<LocImage>& frame : m_frames)
    frame->ResetRendering();
}

void LocAnimationSprite::CalcScene() {
  if (!m_melting)
    m_current->CalcScene();
}

void LocAnimationSprite::Render() {
  if (!m_melting) {
    m_current->Render();
    return;
  }
  const float whole = std::floor(m_spriteFrame);
  // At 2.25 with full alpha, frame 2 is drawn at 0.75 and frame 3 at 0.25. Past the last frame,
  // Frame wraps, so the last one melts into frame 0.
  const float t = m_spriteFrame - whole;
  LocImage& a = Frame(static_cast<long>(whole));
  LocImage& b = Frame(static_cast<long>(whole) + 1);
  CopyDrawing(*m_current, a);
  CopyDrawing(*m_current, b);
  const float alpha = a.GetAlpha();
  a.SetAlpha((1 - t) * alpha);
  b.SetAlpha(t * alpha);
  a.CalcScene();
  b.CalcScene();
  a.Render();
  b.Render();
  // The current image is one of these two, and its alpha is the source for the next copy; left
  // faded, it would dim the animation further with each render.
  a.SetAlpha(alpha);
  b.SetAlpha(alpha);
}

// Tests the layer of frame 0, whichever frame is current. With left 10 and right 20, x = 10 hits
// and x = 20 does not.
bool LocAnimationSprite::HitTestForStart(const tsr::PointT<float>& point) const {
  const tsr::RectT<float> rect = GetPosition();
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

LocLayer* LocAnimationSprite::GetReferenceLayer() const {
  return &m_frames.front()->GetLayer();
}

tsr::RectT<float> LocAnimationSprite::GetPosition() const {
  return m_frames.front()->GetLayer().GetPosition();
}

} // namespace DelveCore
