// The garden's word-list task end to end under Xvfb on the fixed-step clock:
// the collector chooses and activates the objects, injected clicks find them,
// each swells, shrinks and hides, the bang bursts and the trail homes on its
// row while the view scrolls, the row is struck and dims, and the task is
// solved and the panel cleared. The panel runs on a plain interface screen
// with a recording binding factory.
#include "Support/DemoWindowFixture.h"
#include "Tessera/Window/SdlTestSupport.h"

#include <DelveCore/GameUI/UIBindingFactory.h>
#include <DelveCore/HOTaskUI/HOPanelEventSink.h>
#include <DelveCore/HOTaskUI/WordListHOPanel.h>
#include <DelveCore/Level/HOCollectorEventSink.h>
#include <DelveCore/Level/HOCollectorFactory.h>
#include <DelveCore/Level/HOTask.h>
#include <DelveCore/Level/LevelManager.h>
#include <DelveCore/Level/SearchPool.h>
#include <DelveCore/Level/SearchPoolHOCollector.h>
#include <DelveCore/Location/LocGraphic.h>
#include <DelveCore/Location/LocLayer.h>
#include <DelveCore/Location/LocObjectBinding.h>
#include <DelveCore/Location/LocVanishEffect.h>
#include <DelveCore/Location/LocationManager.h>
#include <DelveCore/Location/TObjectBinding.h>
#include <DelveCore/LocationScreen/LocationScreen.h>

#include <Tessera/Data/Locale.h>
#include <Tessera/Game/Objects/TPanel.h>
#include <Tessera/Game/Objects/TParticleEmitter.h>
#include <Tessera/Game/ScreenRefCounterPtr.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/GameRandom.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using DelveCore::LocObject;
using DelveCore::WordListHOPanel;
using tsr::PointT;
using tsr::RefCounterPtr;
using Events = std::vector<std::string>;

const float c_Dt = 1.0f / 60;
const int c_MaxFrames = 1200;

std::string Name(const LocObject& object) {
  return tsr::CharConv::WToA(object.Design().GetReferenceName(false));
}

std::string Lines(const Events& events) {
  std::string text;
  for (const std::string& event : events)
    text += event + "\n";
  return text;
}

// The interface screen of the test: it only owns the panel's controls.
class InterfaceScreen : public tsr::Screen {
public:
  using Screen::Screen;
  void Recreate(tsr::ProgressInfo) override {}
  void CalcScene() override {}
};

// Everything the task tells, one text a record, in the order it happened:
// the location's found and vanished objects, the collector, the vanishes'
// arrivals and ends, the panel's cleared event, and the destinations the
// vanishes take and release. Besides, the test writes what it watches.
class Journal : public DelveCore::LocationEventSink,
                public DelveCore::HOCollectorEventSink,
                public DelveCore::LocEffectEventSink,
                public DelveCore::HOPanelEventSink,
                public DelveCore::UIBindingFactory {
public:
  // A destination named by the panel row it points at.
  class Destination : public DelveCore::UIBinding {
  public:
    Destination(Journal& journal, std::string name, DelveCore::PositionBinding& position)
        : m_journal(journal), m_name(std::move(name)), m_position(&position) {}
    int BeginUIBinding() override {
      m_journal.Add("begin " + m_name);
      return 7;
    }
    void EndUIBinding(int token) override { m_journal.Add("end " + m_name + (token == 7 ? "" : " ?")); }
    PointT<float> GetPositionBinding() const override { return m_position->GetPositionBinding(); }

  private:
    Journal& m_journal;
    std::string m_name;
    RefCounterPtr<DelveCore::PositionBinding> m_position;
  };

  void OnObjectFound(DelveCore::Location&, LocObject* object) override { Add("found " + Name(*object)); }
  void OnObjectVanished(DelveCore::Location&, LocObject* object) override {
    Add("vanished " + Name(*object));
  }
  void OnSubTaskDone(DelveCore::HOCollector& collector, int subTask) override {
    Add("done " + std::to_string(subTask) + (collector.IsSubTaskDone(subTask) ? " +" : " -"));
  }
  void OnHOTaskSolved(DelveCore::HOCollector&) override { Add("solved"); }
  void OnHOPanelCleared(DelveCore::HOPanel&) override { Add("cleared"); }
  void OnLocEffectUIBinded(DelveCore::LocEffect& effect) override {
    Add("arrived " + Name(*objects.at(&effect)));
    if (onArrival)
      onArrival(static_cast<DelveCore::LocVanishEffect&>(effect));
  }
  void OnLocEffectOver(DelveCore::LocEffect& effect) override { Add("over " + Name(*objects.at(&effect))); }
  void CreateUIBinding(DelveCore::PositionBinding& position,
                       RefCounterPtr<DelveCore::UIBinding>& binding) override {
    std::string name = "elsewhere";
    if (const auto* control = dynamic_cast<DelveCore::PositionBindingTObject*>(&position)) {
      for (int row = 0; row < WordListHOPanel::c_RowCount; ++row) {
        if (&panel->GetRowText(row) == &control->GetObject())
          name = "row " + std::to_string(row);
      }
    }
    binding = new Destination(*this, name, position);
  }
  void Add(const std::string& event) { events.push_back(event); }
  bool Has(const std::string& event) const {
    return std::find(events.begin(), events.end(), event) != events.end();
  }

  WordListHOPanel* panel = nullptr;
  // The object of each vanish.
  std::map<const DelveCore::LocEffect*, LocObject*> objects;
  std::function<void(DelveCore::LocVanishEffect&)> onArrival;
  Events events;
};

// The vanish of the last clicked object, its image checked frame by frame.
struct Vanish {
  LocObject* object = nullptr;
  RefCounterPtr<DelveCore::LocVanishEffect> effect;
  RefCounterPtr<DelveCore::UIBinding> destination;
  int frames = 0;
  int swollenAt = 0;
  bool hidden = false;
  bool bang = false;
  float scale = 1.0f;
  float alpha = 1.0f;
  float angle = 0.0f;
  float centreAtHide = 0.0f;
};

class GardenWordListTest : public demotest::DemoWindowFixture {
protected:
  void TearDown() override {
    vanish = Vanish();
    effects.clear();
    if (panel) {
      panel->SetHOTask(nullptr);
      panel->RemoveSink(journal);
      panel->SetUIBinding(nullptr, nullptr, nullptr);
    }
    panel = nullptr;
    if (collector)
      collector->RemoveSink(journal);
    collector = nullptr;
    if (location) {
      location->RemoveSink(journal);
      if (location->IsInLoop())
        location->EndLocationLoop();
    }
    if (screen)
      screen->Dispose(false);
    screen = nullptr;
    ui = nullptr;
    location = nullptr;
    levels = nullptr;
    locations.reset();
    DemoWindowFixture::TearDown();
  }
  void Run();
  void Frame();
  void WatchImage();
  void WatchRows();
  void Click(LocObject& object);
  float Centre() const { return screen->GetLevelProjection(2).GetWorldView().GetViewCenter().x; }
  bool InView(LocObject& object) const {
    tsr::RectT<float> rect;
    return DelveCore::RectBindingLocObject(*location, object).GetRectBinding(rect) && rect.left >= 0 &&
           rect.right <= 1024 && rect.top >= 0 && rect.bottom <= 600;
  }

  std::unique_ptr<DelveCore::LocationManager> locations;
  RefCounterPtr<DelveCore::LevelManager> levels;
  RefCounterPtr<DelveCore::Location> location;
  tsr::ScreenRefCounterPtr<DelveCore::LocationScreen> screen;
  RefCounterPtr<InterfaceScreen> ui;
  RefCounterPtr<WordListHOPanel> panel;
  RefCounterPtr<DelveCore::SearchPoolHOCollector> collector;
  Journal journal;
  Vanish vanish;
  std::vector<RefCounterPtr<DelveCore::LocEffect>> effects;
  int frame = 0;
  bool striking[WordListHOPanel::c_RowCount] = {};
  float rowAlpha[WordListHOPanel::c_RowCount] = {};
};

// The location, the interface and the particles over it are drawn; then the
// injected input is read and everything calculates, as the game's frame does.
void GardenWordListTest::Frame() {
  ASSERT_LT(frame, c_MaxFrames);
  ++frame;
  renderer->Begin2DScene();
  renderer->ClearScene(tsr::Color::Black());
  screen->RenderScene();
  panel->GetTPanel().Render();
  panel->RenderScene();
  screen->RenderUITop();
  renderer->End2DScene();
  wintest::Pump();
  screen->CalcScene();
  panel->GetTPanel().CalcScene();
  panel->CalcScene(screen->GetClock().GetTimeDelta());
  renderer->Display();
  WatchImage();
  if (vanish.effect && !vanish.bang && vanish.effect->GetBang() && vanish.effect->GetBang()->IsEnabled()) {
    vanish.bang = true;
    journal.Add("bang " + Name(*vanish.object));
  }
  WatchRows();
}

// With the defaults the image grows to 2 in 0.5 s turning 40 degrees a
// second, shrinks toward 0.2 in 0.5 s losing alpha 2 a second, and is hidden
// at the first frame below 0.2 with scale, angle and alpha back at rest.
void GardenWordListTest::WatchImage() {
  if (!vanish.object || vanish.hidden)
    return;
  const DelveCore::LocGraphic& image = *vanish.object->GetImage();
  const std::string name = Name(*vanish.object);
  ++vanish.frames;
  if (!image.IsVisible()) {
    const int shrunk = vanish.frames - vanish.swollenAt;
    EXPECT_GE(shrunk, 29) << name;
    EXPECT_LE(shrunk, 31) << name;
    EXPECT_LT(vanish.scale * std::pow(0.1f, c_Dt / 0.5f), 0.2f) << name << ": hidden too early";
    EXPECT_EQ(PointT<float>(1, 1), image.GetScaling()) << name;
    EXPECT_EQ(0.0f, image.GetRotationAngle()) << name;
    EXPECT_EQ(1.0f, image.GetAlpha()) << name;
    vanish.hidden = true;
    vanish.centreAtHide = Centre();
    journal.Add("hidden " + name);
    return;
  }
  const float scale = image.GetScaling().x;
  EXPECT_FLOAT_EQ(scale, image.GetScaling().y) << name;
  EXPECT_EQ(DelveCore::e_RenderZOrder_LocationTop, image.GetRenderZOrder()) << name;
  if (!vanish.swollenAt) {
    EXPECT_EQ(1.0f, image.GetAlpha()) << name;
    if (scale < 2.0f) {
      EXPECT_NEAR(std::pow(2.0f, static_cast<float>(vanish.frames) * c_Dt / 0.5f), scale, 1e-3f) << name;
      EXPECT_NEAR(40.0f * c_Dt * static_cast<float>(vanish.frames), image.GetRotationAngle(), 1e-3f) << name;
    } else {
      EXPECT_EQ(2.0f, scale) << name;
      vanish.swollenAt = vanish.frames;
      EXPECT_GE(vanish.swollenAt, 29) << name;
      EXPECT_LE(vanish.swollenAt, 31) << name;
      journal.Add("swollen " + name);
    }
  } else {
    EXPECT_GE(scale, 0.2f) << name;
    EXPECT_NEAR(vanish.scale * std::pow(0.1f, c_Dt / 0.5f), scale, 1e-4f) << name;
    EXPECT_NEAR(vanish.alpha - 2 * c_Dt, image.GetAlpha(), 1e-4f) << name;
    EXPECT_NEAR(std::fmod(vanish.angle + 40 * c_Dt, 360.0f), image.GetRotationAngle(), 1e-3f) << name;
  }
  vanish.scale = scale;
  vanish.alpha = image.GetAlpha();
  vanish.angle = image.GetRotationAngle();
}

// A row's strike starting and its name reaching the dimmed alpha.
void GardenWordListTest::WatchRows() {
  for (int row = 0; row < WordListHOPanel::c_RowCount; ++row) {
    if (panel->IsRowStriking(row) && !striking[row])
      journal.Add("strike row " + std::to_string(row));
    striking[row] = panel->IsRowStriking(row);
    const float alpha = panel->GetRowText(row).GetText().GetAlpha();
    if (alpha == 0.3f && rowAlpha[row] != 0.3f)
      journal.Add("dimmed row " + std::to_string(row));
    rowAlpha[row] = alpha;
  }
}

// A press and a release on the object's pivot in the window, each read after
// a drawn frame; the vanish it starts is watched from then on.
void GardenWordListTest::Click(LocObject& object) {
  const PointT<float> at = DelveCore::PositionBindingLocObject(*location, object).GetPositionBinding();
  const int x = static_cast<int>(std::lround(at.x));
  const int y = static_cast<int>(std::lround(at.y));
  wintest::Push(wintest::MotionEvent(windowId, x, y, 0));
  wintest::Push(wintest::ButtonEvent(windowId, true, SDL_BUTTON_LEFT, x, y));
  Frame();
  wintest::Push(wintest::ButtonEvent(windowId, false, SDL_BUTTON_LEFT, x, y));
  // The pointer leaves the scroll bands at the window's edges.
  wintest::Push(wintest::MotionEvent(windowId, 512, 300, 0));
  vanish = Vanish();
  vanish.object = &object;
  vanish.destination = object.GetUIBinding();
  Frame();
  for (const RefCounterPtr<DelveCore::LocEffect>& effect : screen->Effects().GetSlots()) {
    if (effect && !journal.objects.count(effect.Get())) {
      journal.objects[effect.Get()] = &object;
      effects.push_back(effect);
      effect->AddSink(journal);
      vanish.effect = dynamic_cast<DelveCore::LocVanishEffect*>(effect.Get());
    }
  }
  EXPECT_TRUE(vanish.effect) << Name(object) << " was not found";
}

TEST_F(GardenWordListTest, AWordListTaskRunsEndToEnd) {
  try {
    Run();
  } catch (const tsr::Exception& e) {
    FAIL() << tsr::CharConv::WToA(e.GetText());
  }
}

void GardenWordListTest::Run() {
  tsr::Locale::Instance().SetLanguageId("EN", false);
  locations = std::make_unique<DelveCore::LocationManager>(tsr::ProgressInfo::NoProgress());
  levels = new DelveCore::LevelManager(tsr::ProgressInfo::NoProgress());
  location = locations->FindLocation(L"garden");
  ASSERT_TRUE(location);
  const DelveCore::LevelScript* level = levels->GetLevel(L"garden", L"garden_1");
  ASSERT_TRUE(level && level->GetHOTask());
  // The garden's word list without the lantern, which flies to the items
  // (there are none here) rather than to its row.
  DelveCore::SearchPool pool;
  const auto* gardenTask = dynamic_cast<const DelveCore::SearchPoolHOTask*>(level->GetHOTask());
  ASSERT_TRUE(gardenTask);
  gardenTask->GetSearchPool(pool);
  const size_t blocks = pool.Blocks().size();
  pool.Blocks().erase(std::remove_if(pool.Blocks().begin(), pool.Blocks().end(),
                                     [](const RefCounterPtr<DelveCore::SearchPoolBlock>& block) {
                                       return block->GetName() == L"lantern";
                                     }),
                      pool.Blocks().end());
  ASSERT_EQ(blocks - 1, pool.Blocks().size());
  const RefCounterPtr<DelveCore::WordListHOTask> task = new DelveCore::WordListHOTask;
  task->SetSearchPool(pool);
  // This seed puts the key on the bench, out of the first view, and chooses
  // no object that needs a cover removed.
  tsr::GameRandom::Seed(4);
  location->GameState().ResetGameState();
  location->GameState().SetCurrentLevel(false, L"garden_1");
  DelveCore::LocationScreen::Create(*context, nullptr, *location, tsr::ProgressInfo::NoProgress(), screen);
  location->AddSink(journal);
  location->BeginLocationLoop();

  ui = new InterfaceScreen(*context);
  ui->SetActive(true);
  panel = new WordListHOPanel(*ui);
  panel->GetTPanel().SetEnabled(true);
  panel->AddSink(journal);
  journal.panel = panel.Get();
  panel->SetUIBinding(&journal, nullptr, nullptr);

  collector = dynamic_cast<DelveCore::SearchPoolHOCollector*>(
      DelveCore::HOCollectorFactory::CreateHOCollector(*location, nullptr, *task).Get());
  ASSERT_TRUE(collector);
  collector->AddSink(journal);
  panel->SetHOTask(collector.Get());
  EXPECT_TRUE(screen->IsClickOvercastEnabled()) << "a running task switches the click penalty on";
  const int count = collector->GetSubTaskCount();
  for (int row = 0; row < count; ++row)
    journal.Add("row " + std::to_string(row) + " " +
                tsr::CharConv::WToA(panel->GetRowText(row).GetText().GetText()));
  journal.Add("score " + tsr::CharConv::WToA(panel->GetScore()));
  for (int row = 0; row < WordListHOPanel::c_RowCount; ++row)
    rowAlpha[row] = panel->GetRowText(row).GetText().GetAlpha();

  // One object a sub-task, each active with a destination.
  DelveCore::HOCollector::Objects objects;
  collector->GetAllSearchObjects(objects);
  ASSERT_EQ(static_cast<size_t>(count), objects.size());
  for (const RefCounterPtr<LocObject>& object : objects)
    ASSERT_TRUE(object->GetUIBinding()) << Name(*object);

  // Each trail lands on its row, in window coordinates of the moment.
  journal.onArrival = [this](DelveCore::LocVanishEffect& effect) {
    ASSERT_EQ(vanish.effect.Get(), &effect);
    ASSERT_NE(nullptr, effect.GetTrail());
    const int level = vanish.object->Design().GetLayer()->GetParallaxLevel();
    const PointT<float> trail = screen->GetLevelCoordConv(level).WorldToWindowFloat(
        effect.GetTrail()->GetEmitter().Placement().GetPosition(false));
    const PointT<float> target = vanish.destination->GetPositionBinding();
    EXPECT_NEAR(target.x, trail.x, 0.5f) << Name(*vanish.object);
    EXPECT_NEAR(target.y, trail.y, 0.5f) << Name(*vanish.object);
    if (Centre() != vanish.centreAtHide)
      journal.Add("the view moved during the flight");
  };

  Frame();
  for (size_t i = 0; i < objects.size(); ++i) {
    LocObject& object = *objects[i];
    while (screen->IsScrollInProgress() && !HasFatalFailure())
      Frame();
    if (!InView(object)) {
      screen->EnsureVisible(object, DelveCore::e_ViewChangeSpeed_Fast);
      while (screen->IsScrollInProgress() && !HasFatalFailure())
        Frame();
    }
    Click(object);
    while (!journal.Has("vanished " + Name(object)) && !HasFatalFailure()) {
      const bool wasHidden = vanish.hidden;
      Frame();
      // When the next object is out of view, the view scrolls to it during this flight.
      if (!wasHidden && vanish.hidden && i + 1 < objects.size() && !InView(*objects[i + 1])) {
        journal.Add("scroll");
        screen->EnsureVisible(*objects[i + 1], DelveCore::e_ViewChangeSpeed_Normal);
      }
    }
  }
  const auto running = [this] {
    for (const RefCounterPtr<DelveCore::LocEffect>& effect : effects) {
      if (!effect->IsEffectOver())
        return true;
    }
    return false;
  };
  while ((!panel->IsPanelCleared() || running()) && !HasFatalFailure())
    Frame();
  journal.Add("score " + tsr::CharConv::WToA(panel->GetScore()));
  EXPECT_FALSE(screen->IsClickOvercastEnabled()) << "a solved task switches the click penalty off";

  // Listeners hear in the order they registered: the object's own effect
  // controller turns the arrival into its vanishing before the journal hears it.
  const Events expected = {
      "row 0 Moon", "row 1 Shoe", "row 2 Key", "row 3 Cup", "row 4 Bird", "score 0 / 5",
      // The moon lies under the panel, which lets the click through.
      "found moon", "begin row 0", "swollen moon", "hidden moon", "bang moon", "vanished moon", "done 0 +",
      "arrived moon", "strike row 0",
      // While the shoe flies, the view scrolls to the key on the bench.
      "found shoe", "begin row 1", "swollen shoe", "end row 0", "over moon", "hidden shoe", "bang shoe",
      "scroll", "vanished shoe", "done 1 +", "arrived shoe", "the view moved during the flight",
      "strike row 1",
      // The moon's row has dimmed: no name waits for it.
      "found key gold", "begin row 2", "end row 1", "over shoe", "swollen key gold", "hidden key gold",
      "bang key gold", "dimmed row 0", "vanished key gold", "done 2 +", "arrived key gold", "strike row 2",
      // Each later row dims while the next object swells.
      "found cup", "begin row 3", "end row 2", "over key gold", "swollen cup", "dimmed row 1", "hidden cup",
      "bang cup", "vanished cup", "done 3 +", "arrived cup", "strike row 3",
      // The bird, on the middle level like the cup; the last name solves the task.
      "found bird", "begin row 4", "end row 3", "over cup", "swollen bird", "hidden bird", "bang bird",
      "dimmed row 2", "vanished bird", "done 4 +", "solved", "arrived bird", "strike row 4",
      // The rows are read after the panel's step, in which the last one dims and clears the panel.
      "end row 4", "over bird", "dimmed row 3", "cleared", "dimmed row 4", "score 5 / 5"};
  EXPECT_EQ(Lines(expected), Lines(journal.events));
  for (const RefCounterPtr<LocObject>& object : objects) {
    EXPECT_FALSE(object->GetImage()->IsVisible()) << Name(*object);
    EXPECT_EQ(DelveCore::e_RenderZOrder_Layer, object->GetImage()->GetRenderZOrder()) << Name(*object);
  }
  EXPECT_LE(frame, c_MaxFrames);
}

} // namespace
