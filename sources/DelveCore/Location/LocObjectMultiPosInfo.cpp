/*
 * Answers position questions for objects with and without alternative positions, so callers need
 * not tell them apart. Each query asks the object for its multi-position part and falls back to
 * the object's own design or settings when there is none or the index is negative.
 */
#include <DelveCore/Location/LocObjectMultiPosInfo.h>

#include <DelveCore/Location/LocLayer.h>
#include <DelveCore/Location/LocObject.h>
#include <DelveCore/Location/LocObjectMultiPos.h>

namespace DelveCore {

namespace {

tsr::PointT<float> Centre(const tsr::RectT<float>& r) {
  return tsr::PointT<float>((r.left + r.right) * 0.5f, (r.top + r.bottom) * 0.5f);
}

} // namespace

LocObjectMultiPosInfo::LocObjectMultiPosInfo(const LocObject& object) : m_object(&object) {}

long LocObjectMultiPosInfo::GetSelectedMultiPosition() const {
  const LocObjectMultiPos* multiPos = m_object->QueryObjectMultiPos();
  // The -1 can be passed straight back as an index to the other queries, which then answer for the
  // whole object.
  return multiPos ? static_cast<long>(multiPos->GetSelectedMultiPosition()) : -1;
}

LocLayer* LocObjectMultiPosInfo::PositionLayer(long index) const {
  const LocObjectMultiPos* multiPos = m_object->QueryObjectMultiPos();
  // A negative index must be turned away before the cast to unsigned. The upper bound is not
  // tested here; such an index goes on to the object's own GetMultiPositionLayer.
  if (index < 0 || !multiPos)
    return nullptr;
  return multiPos->GetMultiPositionLayer(static_cast<unsigned long>(index));
}

LocLayer* LocObjectMultiPosInfo::GetReferenceLayer(long index) const {
  LocLayer* layer = PositionLayer(index);
  return layer ? layer : m_object->Design().GetReferenceLayer();
}

const LocAttributeList& LocObjectMultiPosInfo::Attributes(long index) const {
  const LocObjectMultiPos* multiPos = m_object->QueryObjectMultiPos();
  // An index at or past the count gets the object's own attributes, just as -1 does.
  if (multiPos && index >= 0 && static_cast<unsigned long>(index) < multiPos->GetMultiPositionCount())
    return multiPos->MultiPosAttributes(static_cast<unsigned long>(index));
  return m_object->Settings().Attributes();
}

tsr::RectT<float> LocObjectMultiPosInfo::GetPosition(long index) const {
  const LocLayer* layer = PositionLayer(index);
  return layer ? layer->GetRecursivePosition() : m_object->Design().GetPosition();
}

tsr::PointT<float> LocObjectMultiPosInfo::GetPivot(long index) const {
  // An explicit pivot wins over any computed centre. Otherwise a position spanning 10 to 30 across
  // and 20 to 60 down gives (20, 40).
  if (const LocAttributePivot* pivot = Attributes(index).GetAttribute<LocAttributePivot>())
    return pivot->GetPivot();
  if (const LocLayer* layer = PositionLayer(index))
    return Centre(layer->GetRecursivePosition());
  return Centre(m_object->Design().GetPosition());
}

void LocObjectMultiPosInfo::GetAllLayers(std::vector<tsr::RefCounterPtr<LocLayer>>& layers) const {
  if (const LocObjectMultiPos* multiPos = m_object->QueryObjectMultiPos()) {
    // Layers are appended and those already in the vector stay, so the reserve counts both.
    layers.reserve(layers.size() + multiPos->GetMultiPositionCount());
    for (unsigned long i = 0; i < multiPos->GetMultiPositionCount(); ++i)
      layers.push_back(multiPos->GetMultiPositionLayer(i));
    return;
  }
  layers.push_back(m_object->Design().GetLayer());
}

} // namespace DelveCore
