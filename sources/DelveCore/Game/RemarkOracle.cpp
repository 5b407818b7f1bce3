/*
 * Answers clicks and failed inventory use with remarks, listening to the game state's location
 * events from construction to destruction. Clicks take an id from the object's own remarks or from
 * the blocked exit, while wrong inventory use draws a random remark of a class. Both ways end in
 * ShowRemark, which hands the id to the remark of the game UI.
 */
#include <DelveCore/Game/RemarkOracle.h>

#include <DelveCore/Game/GameScreen.h>
#include <DelveCore/Game/GameState.h>
#include <DelveCore/GameUI/GameUIScreen.h>
#include <DelveCore/Location/LocPassage.h>
#include <DelveCore/Location/Location.h>

#include <Tessera/Config/XmlNode.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Data/XmlResourceLoader.h>
#include <Tessera/Nucleus/GameRandom.h>

namespace DelveCore {

RemarkOracle::RemarkOracle(GameScreen& screen) : m_screen(&screen), m_state(&screen.GetGameState()) {
  m_state->GetLocationEvents().AddSink(*this);
}

RemarkOracle::~RemarkOracle() {
  // The counted m_state keeps the event source alive until the sink has left it.
  m_state->GetLocationEvents().RemoveSink(*this);
}

void RemarkOracle::ShowRemark(const std::wstring& id, bool flag, e_RemarkPriority priority) {
  if (id.empty())
    return;
  m_screen->GetGameUI().GetRemark().ShowRemark(id, flag, priority);
}

void RemarkOracle::ShowRemarkClass(const std::wstring& className, bool flag, e_RemarkPriority priority) {
  tsr::RefCounterPtr<tsr::XmlNode> document;
  tsr::ResourceLoader::Instance().Xml().LoadXmlFile(tsr::ResourceLocator(L"xml/text_project"), document,
                                                    true);
  tsr::RefCounterPtr<tsr::XmlNode> remarks;
  if (!document->GetChild(L"Remarks/common/" + className, remarks))
    return;
  const int count = static_cast<int>(remarks->GetChildrenCount(false));
  if (count <= 0)
    return;
  // The remainder is the number of siblings to step over: with 3 children and a draw of 7, k is 1
  // and the second child is taken.
  int k = tsr::GameRandom::Rand() % count;
  tsr::RefCounterPtr<tsr::XmlNode> child = remarks->GetFirstChild();
  while (k-- > 0 && child)
    child = child->GetNextSibling();
  // The id has the form that CloseRemarkClass matches by its prefix, so the two must change
  // together.
  if (child)
    ShowRemark(L"common/" + className + L"/" + child->GetName(), flag, priority);
}

void RemarkOracle::CloseRemarkClass(const std::wstring& className) {
  Remark& remark = m_screen->GetGameUI().GetRemark();
  // The closing slash keeps a class from matching a longer name: "common/Door/" does not match
  // "common/DoorLocked/a".
  const std::wstring prefix = L"common/" + className + L"/";
  if (remark.IsRemarkShown() && remark.GetShownRemark().compare(0, prefix.size(), prefix) == 0)
    remark.CloseRemark();
}

void RemarkOracle::OnObjectClicked(Location& location, LocObject* object) {
  // Passages are left to OnPassageClicked, so one click does not ask for two remarks.
  if (!object || object->GetType() == e_LocObjectType_Passage || location.GameState().IsHOTaskActive())
    return;
  ShowRemark(object->Remarks().gameState.GetRandomRemark(), false, e_RemarkPriority_Low);
}

void RemarkOracle::OnPassageClicked(Location& location,
                                    const std::pair<LocPassage*, tsr::PointT<float>>& click) {
  LocPassage* passage = click.first;
  if (!passage)
    return;
  const LocationGameState& state = location.GameState();
  // Tested first, so a blocked exit gets its own remark whether the passage is open or closed.
  if (state.IsLocationExitBlocked(passage->GetGotoLocation())) {
    ShowRemark(state.GetExitBlockedRemark(), false, e_RemarkPriority_Low);
    return;
  }
  if (!passage->IsPassageOpen() && passage->IsPassageActive())
    ShowRemark(passage->Remarks().gameState.GetRandomRemark(), false, e_RemarkPriority_Low);
}

void RemarkOracle::OnInventoryApplyResult(Location& /*location*/, const ApplyInventoryEvent& event) {
  // Other results show no remark.
  if (event.result == e_InventoryApplyResult_WrongItem)
    ShowRemarkClass(L"WrongInventoryItem", false, e_RemarkPriority_Low);
  else if (event.result == e_InventoryApplyResult_WrongPlace)
    ShowRemarkClass(L"WrongInventorySite", false, e_RemarkPriority_Low);
}

} // namespace DelveCore
