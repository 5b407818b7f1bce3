/*
 * Holds what the panels of all task kinds share: the current collector, the start and done sounds,
 * and the bindings. SetHOTask swaps the collector and then calls OnSetHOTask, where the derived
 * panel shows the task. The derived panel reports back through the two Signal methods, which pass
 * the news to the panel's own listeners.
 */
#include <DelveCore/HOTaskUI/HOPanel.h>

#include <DelveCore/GameUI/GameUIPanels.h>
#include <DelveCore/GameUI/UIBindingFactory.h>

#include <Tessera/Config/SettingsResourceLoader.h>

namespace DelveCore {

tsr::RefCounterPtr<tsr::TPanel> HOPanel::CreatePanel(tsr::Screen& screen, const std::wstring& kindName) {
  return CreateGameUIPanel(screen, L"HOModi/TPanel/" + kindName);
}

HOPanel::HOPanel(tsr::TPanel& panel) : m_panel(&panel) {
  m_panel->SetEnabled(false);
  // Both sounds are optional; a null pointer makes the later play calls skip them.
  if (!m_panel->GetObjectList().GetObject(L"SoundHOStart", m_startSound))
    m_startSound = nullptr;
  if (!m_panel->GetObjectList().GetObject(L"SoundHODone", m_doneSound))
    m_doneSound = nullptr;
  tsr::Locale::Instance().GetEventSource(false).AddSink(*this);
}

HOPanel::~HOPanel() {
  if (m_collector)
    m_collector->RemoveSink(*this);
  tsr::Locale::Instance().GetEventSource(false).RemoveSink(*this);
}

void HOPanel::SetUIBinding(UIBindingFactory* factory, UIBinding* inventory, UIBinding* equipment) {
  m_factory = factory;
  m_inventoryBinding = inventory;
  m_equipmentBinding = equipment;
}

tsr::RefCounterPtr<UIBinding>
HOPanel::GetTaskBinding(const tsr::RefCounterPtr<PositionBinding>& position) const {
  tsr::RefCounterPtr<UIBinding> binding;
  if (m_factory && position)
    m_factory->CreateUIBinding(*position, binding);
  return binding;
}

void HOPanel::SetHOTask(HOCollector* collector) {
  if (m_collector)
    m_collector->RemoveSink(*this);
  m_collector = collector;
  if (m_collector) {
    if (m_startSound)
      m_startSound->PlaySound(true);
    m_collector->AddSink(*this);
    // Must be reset before OnSetHOTask, since a derived panel can signal cleared from inside that
    // call, as the drag-and-drop panel does when no sub-task starts.
    m_panelCleared = false;
  }
  OnSetHOTask(collector);
}

void HOPanel::SignalHOPanelCleared() {
  if (m_panelCleared)
    return;
  // Set before the listeners run, so a nested call from one of them returns early instead of
  // repeating the sound and the event.
  m_panelCleared = true;
  if (m_doneSound)
    m_doneSound->PlaySound(true);
  const tsr::RefCounterPtr<HOPanel> hold(this);
  Signal(&HOPanelEventSink::OnHOPanelCleared, *this);
}

void HOPanel::SignalHOPanelNewTask() {
  const tsr::RefCounterPtr<HOPanel> hold(this);
  Signal(&HOPanelEventSink::OnHOPanelNewTask, *this);
}

} // namespace DelveCore
