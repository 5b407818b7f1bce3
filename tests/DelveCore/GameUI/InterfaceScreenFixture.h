#pragma once
// The interface fixture with the test's own interface screen: made by MakeUI
// in SetUp and active from the start, disposed before the rest in TearDown.
#include "DelveCore/GameUI/GameUIDoubles.h"
#include "DelveCore/GameUI/InterfaceFixture.h"
#include "Support/ScreenFrames.h"

#include <DelveCore/Level/HOTask.h>

namespace gameuitest {

template <class UI> class InterfaceScreenFixture : public InterfaceFixture {
protected:
  void SetUp() override {
    InterfaceFixture::SetUp();
    if (HasFatalFailure())
      return;
    MakeUI();
    if (HasFatalFailure())
      return;
    ui->SetActive(true);
  }
  void TearDown() override {
    DisposeUI();
    InterfaceFixture::TearDown();
  }
  // Sets `ui`; may fail the test fatally.
  virtual void MakeUI() = 0;
  void DisposeUI() {
    if (ui)
      ui->Dispose();
    ui = nullptr;
    task = nullptr;
  }
  // A word-list task in the garden, bound to the interface.
  TaskDouble& BindTask() {
    tsr::RefCounterPtr<DelveCore::WordListHOTask> words = new DelveCore::WordListHOTask;
    task = new TaskDouble(Find(L"garden"), *words);
    ui->SetHOTask(task.Get());
    return *task;
  }
  // Runs the screen's own frame loop on the fixed-step clock.
  void RunFrames(int frames) { mwtest::RunScreenFrames(*manager, *ui, frames); }

  tsr::RefCounterPtr<UI> ui;
  tsr::RefCounterPtr<TaskDouble> task;
};

} // namespace gameuitest
