#pragma once

#include <DelveCore/GameUI/UIBinding.h>
#include <DelveCore/HOTaskUI/HOBinding.h>
#include <DelveCore/HOTaskUI/HOPanelEventSink.h>
#include <DelveCore/Level/HOCollector.h>
#include <DelveCore/Level/HOCollectorEventSink.h>
#include <DelveCore/Level/HOTask.h>

#include <Tessera/Data/Locale.h>
#include <Tessera/Game/Objects/TPanel.h>
#include <Tessera/Game/Objects/TSonoSound.h>
#include <Tessera/Nucleus/EventSource.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <string>

namespace tsr {
class Screen;
}

namespace DelveCore {

class UIBindingFactory;

// The interface panel that shows the running task of one kind; it serves
// one task after another and tells when it has finished showing a solved one.
class HOPanel : public tsr::RefCounter,
                public tsr::EventSourceT<HOPanelEventSink>,
                public HOCollectorEventSink,
                public tsr::LocaleEventSink,
                public HOBinding {
public:
  // "project/Screens/GameUI/HOModi/TPanel/" and the kind's name.
  static tsr::RefCounterPtr<tsr::TPanel> CreatePanel(tsr::Screen& screen, const std::wstring& kindName);

  // Disables the panel and finds its "SoundHOStart" and "SoundHODone" sounds.
  explicit HOPanel(tsr::TPanel& panel);
  ~HOPanel() override;
  HOPanel(const HOPanel&) = delete;
  HOPanel& operator=(const HOPanel&) = delete;

  virtual void CalcScene(float seconds) = 0;
  virtual void RenderScene() {}
  virtual e_HOTaskType GetTaskType() const = 0;
  virtual bool IsPanelCleared() const { return m_panelCleared; }
  virtual bool IsScoreVisible() const { return false; }
  virtual std::wstring GetScore() const { return std::wstring(); }

  tsr::TPanel& GetTPanel() const { return *m_panel; }
  HOCollector* GetHOTask() const { return m_collector.Get(); }
  // The factory is not owned; the interface clears all three when it goes.
  void SetUIBinding(UIBindingFactory* factory, UIBinding* inventory, UIBinding* equipment);
  // Null before SetUIBinding or without a position.
  tsr::RefCounterPtr<UIBinding>
  GetTaskBinding(const tsr::RefCounterPtr<PositionBinding>& position) const override;
  tsr::RefCounterPtr<UIBinding> GetInventoryBinding() const override { return m_inventoryBinding; }
  tsr::RefCounterPtr<UIBinding> GetEquipmentBinding() const override { return m_equipmentBinding; }
  // Listens to the collector (or to none) and plays the start sound for a task.
  void SetHOTask(HOCollector* collector);

protected:
  virtual void OnSetHOTask(HOCollector* collector) = 0;
  // At most once per attached task.
  void SignalHOPanelCleared();
  // The next part of the task shows.
  void SignalHOPanelNewTask();

private:
  tsr::RefCounterPtr<tsr::TPanel> m_panel;
  tsr::RefCounterPtr<tsr::TSonoSound> m_startSound;
  tsr::RefCounterPtr<tsr::TSonoSound> m_doneSound;
  bool m_panelCleared = false;
  UIBindingFactory* m_factory = nullptr;
  tsr::RefCounterPtr<UIBinding> m_inventoryBinding;
  tsr::RefCounterPtr<UIBinding> m_equipmentBinding;
  tsr::RefCounterPtr<HOCollector> m_collector;
};

} // namespace DelveCore
