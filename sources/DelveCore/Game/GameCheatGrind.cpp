/*
 * Changes the look of the objects a search task still wants and later puts it back. RunCheat asks
 * the collector for the objects, saves each look in m_highlights and applies the highlight; a
 * press restores that one object. The end of the task or of the location loop leads to Stop, which
 * restores the rest and lets go of the collector.
 */
#include <DelveCore/Game/GameCheatGrind.h>

#include <DelveCore/Level/HOCollector.h>
#include <DelveCore/Location/LocGraphic.h>
#include <DelveCore/Location/LocObject.h>
#include <DelveCore/Location/Location.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/SettingsResourceLoader.h>

namespace DelveCore {

namespace {

bool IsWanted(const LocObject& object) {
  return object.State().IsExisting() && !object.State().IsObjectFound();
}

} // namespace

GameCheatGrind::GameCheatGrind(HOCollector& collector) : m_collector(&collector) {
  m_collector->AddSink(*this);
  m_collector->GetLocation().AddSink(*this);
  const tsr::RefCounterPtr<tsr::SettingsNode> settings = tsr::EasySettings(L"project/Cheats");
  m_color = settings->Get(L"GrindHighlightColor", tsr::Color::Yellow());
  m_zoom = settings->Get(L"GrindZoom", 1.5f);
}

GameCheatGrind::~GameCheatGrind() {
  Stop(false);
}

void GameCheatGrind::RunCheat() {
  if (!m_collector)
    return;
  HOCollector::Objects wanted;
  if (!m_collector->IsHOTaskSolved())
    m_collector->GetAllObjectsForSearchHelp(wanted);
  // A solved task also arrives here with an empty list, so the cheat reports its end at once.
  if (wanted.empty()) {
    Stop(true);
    return;
  }
  for (const tsr::RefCounterPtr<LocObject>& object : wanted) {
    LocGraphic* image = object->GetImage();
    // Objects without a picture have nothing to highlight.
    if (!image || !IsWanted(*object) || m_highlights.count(object))
      continue;
    // Objects already highlighted were skipped above. Otherwise the enlarged size would be saved
    // as the original: 0.8 grows to 1.2 at zoom 1.5, and a second pass would make it 1.8.
    const tsr::PointT<float> scaling = image->GetScaling();
    const HighlightInfo info{image->GetColor(), image->GetColorMode(), scaling.x, scaling.y};
    m_highlights[object] = info;
    // An object already in add mode keeps its own colour within the sum; in other modes the
    // highlight replaces it until Restore.
    const tsr::Color color = info.colorMode == tsr::e_EnvColorMode_Add ? m_color + info.color : m_color;
    image->SetColor(color, tsr::e_EnvColorMode_Add);
    image->SetScaling(info.scalingX * m_zoom, info.scalingY * m_zoom);
    image->SetRenderZOrder(e_RenderZOrder_LocationTop);
  }
}

void GameCheatGrind::Restore(LocObject& object, const HighlightInfo& info) {
  LocGraphic* image = object.GetImage();
  if (!image)
    return;
  image->SetColor(info.color, info.colorMode);
  image->SetScaling(info.scalingX, info.scalingY);
  image->SetRenderZOrder(e_RenderZOrder_Layer);
}

void GameCheatGrind::OnObjectClickDown(Location& /*location*/, const Objects& objects) {
  for (const tsr::RefCounterPtr<LocObject>& object : objects) {
    const auto found = m_highlights.find(object);
    if (found == m_highlights.end())
      continue;
    Restore(*object, found->second);
    m_highlights.erase(found);
  }
}

void GameCheatGrind::OnEndLocationLoop(Location& /*location*/) {
  Stop(true);
}

void GameCheatGrind::OnHOTaskSolved(HOCollector& /*collector*/) {
  Stop(true);
}

void GameCheatGrind::Stop(bool signal) {
  // Objects found or no longer existing are left as they are.
  for (const auto& entry : m_highlights) {
    if (IsWanted(*entry.first))
      Restore(*entry.first, entry.second);
  }
  m_highlights.clear();
  if (m_collector) {
    // The local reference keeps the collector alive while the sinks are removed, and the cleared
    // member stops a second call from removing them again.
    const tsr::RefCounterPtr<HOCollector> collector = m_collector;
    m_collector = nullptr;
    collector->RemoveSink(*this);
    collector->GetLocation().RemoveSink(*this);
  }
  if (signal)
    Signal(&GameCheatEventSink::OnCheatOver, *static_cast<GameCheat*>(this));
}

} // namespace DelveCore
