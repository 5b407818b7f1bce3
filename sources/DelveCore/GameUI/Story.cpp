/*
 * Runs one story at a time, stepped once per frame. StartStory loads a description and puts its
 * objects on the screen; the script then advances with NextRemark, ShowObject and MoveObject, or
 * hands over to AutoPlay. CalcScene steps the renderer, the moves and the fades, then checks
 * whether the current remark has ended. Completion goes out as StoryEventSink signals, so a wait
 * is created before the step that may end it. m_description doubles as the running flag, while the
 * objects stay in m_boxed after FinishStory until the next load.
 */
#include <DelveCore/GameUI/Story.h>

#include <DelveCore/GameUI/GameUIFactory.h>
#include <DelveCore/GameUI/StoryWaitedOps.h>
#include <DelveCore/LocationScreen/ClickOvercastProcessor.h>
#include <DelveCore/LocationScreen/LocationScreen.h>

#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Game/TObjectList.h>
#include <Tessera/Game/TObjectRegistry.h>
#include <Tessera/Game/TScreen.h>
#include <Tessera/Graphics/Text.h>
#include <Tessera/Nucleus/DebugLog.h>

#include <algorithm>
#include <cmath>

namespace DelveCore {

namespace {

// Used when the setting is absent and also when it is negative.
const float c_DefaultObjectFadeDuration = 0.5f;
// Serves as two limits: the shortest duration in seconds that MoveObject animates, and the
// distance at which MoveObjects counts an object as arrived.
const float c_ShortestMove = 0.00001f;

// The alpha of the object's graphic; false when it has none.
bool GetObjectAlpha(tsr::TObject& object, float& alpha) {
  // On false the alpha argument is left untouched, so callers preset it.
  const tsr::RefCounterPtr<tsr::Graphic> graphic = object.GetGraphic();
  if (const auto* capable = dynamic_cast<tsr::CapableGraphic*>(graphic.Get())) {
    alpha = capable->GetAlpha();
    return true;
  }
  if (const auto* text = dynamic_cast<tsr::Text*>(graphic.Get())) {
    alpha = text->GetAlpha();
    return true;
  }
  return false;
}

// Accepts null because entries without a frame pass their empty frame here. A graphic that is
// neither of the two kinds is left alone.
void SetGraphicAlpha(tsr::TObject* object, float alpha) {
  if (!object)
    return;
  const tsr::RefCounterPtr<tsr::Graphic> graphic = object->GetGraphic();
  if (auto* capable = dynamic_cast<tsr::CapableGraphic*>(graphic.Get()))
    capable->SetAlpha(alpha);
  else if (auto* text = dynamic_cast<tsr::Text*>(graphic.Get()))
    text->SetAlpha(alpha);
}

template <class Entry> void SetAlpha(const Entry& entry, float alpha) {
  SetGraphicAlpha(entry.object.Get(), alpha);
  SetGraphicAlpha(entry.frame.Get(), alpha);
}

template <class Entry> void SetEnabled(const Entry& entry, bool enabled) {
  entry.object->SetEnabled(enabled);
  if (entry.frame)
    entry.frame->SetEnabled(enabled);
}

// Puts the object and its frame on the same point, so a boxed picture and its frame travel
// together. Works with a missing frame and with objects that have no graphic.
template <class Entry> void SetObjectPosition(const Entry& entry, const tsr::PointT<float>& point) {
  for (tsr::TObject* object :
       {static_cast<tsr::TObject*>(entry.object.Get()), static_cast<tsr::TObject*>(entry.frame.Get())}) {
    if (!object)
      continue;
    if (const tsr::RefCounterPtr<tsr::Graphic> graphic = object->GetGraphic())
      graphic->Placement().SetPosition(point);
  }
}

// The sample behind boxed objects; null when the data has none.
tsr::RefCounterPtr<tsr::TImage> CreateFrameSample(tsr::TScreen& screen) {
  const tsr::RefCounterPtr<tsr::SettingsNode> node =
      tsr::EasySettings(L"project/StoryData/Objects/TImage/BoxFrame");
  tsr::RefCounterPtr<tsr::XmlNode> main;
  const tsr::TObjectFactory* factory = tsr::TObjectRegistry::Instance().GetFactory(tsr::c_TObjectTypeTImage);
  if (!node->GetMainDataNode(main) || !factory)
    return nullptr;
  tsr::TObject::MakeObjectNode(*node);
  tsr::RefCounterPtr<tsr::TObject> object;
  factory->CreateTObject(screen, *node, tsr::ProgressInfo::NoProgress(), object);
  // An object of another class fails the cast and gives null, which LoadStory treats as having no
  // frames to hand out.
  return dynamic_cast<tsr::TImage*>(object.Get());
}

} // namespace

Story::Story(tsr::ScreenManager& manager, GameUIFactory& factory, tsr::TScreen& screen,
             tsr::ProgressInfo progress)
    : m_screen(screen), m_styles(new StoryRemarkStyleManager) {
  factory.CreateStoryUI(manager, screen, progress, m_ui);
  if (!m_ui)
    tsr::LogStream(tsr::e_LogRecord_Warning) << L"No story renderer: story remarks end at once." << std::endl;
  m_frameSample = CreateFrameSample(screen);
  m_objectFadeDuration = tsr::EasySettings(L"project/StoryData/Parameters")
                             ->Get<float>(L"ObjectFadeDuration", c_DefaultObjectFadeDuration);
  // A negative default cannot be allowed: ShowObjectImpl replaces negative durations with this
  // value, and a negative one would turn every fade around. Zero is accepted and makes default
  // fades instant.
  if (m_objectFadeDuration < 0.0f) {
    tsr::LogStream(tsr::e_LogRecord_Warning) << L"ObjectFadeDuration must not be negative; using "
                                             << c_DefaultObjectFadeDuration << L"." << std::endl;
    m_objectFadeDuration = c_DefaultObjectFadeDuration;
  }
}

Story::~Story() = default;

void Story::Dispose() {
  if (m_ui)
    m_ui->Dispose();
}

void Story::RenderScene() {
  if (m_ui)
    m_ui->RenderScene();
}

// The renderer goes first, so a remark that ends in this frame is noticed by CalcRemarks in the
// same frame. Moves and fades run without a story too, which lets the fade-out begun by
// FinishStory complete.
void Story::CalcScene(float seconds) {
  if (m_ui)
    m_ui->CalcScene(seconds);
  MoveObjects(seconds);
  FadeObjects(seconds);
  CalcRemarks();
}

void Story::SetLocationScreen(LocationScreen* screen) {
  m_locationScreen = screen;
}

void Story::SuspendClickPenalty(bool suspend) {
  // Balanced against the one suspension the story made, whatever screen is
  // shown when it ends.
  if (suspend && !m_suspended && m_locationScreen) {
    m_suspended = m_locationScreen;
    m_suspended->GetClickOvercast().Suspend(true);
  } else if (!suspend && m_suspended) {
    m_suspended->GetClickOvercast().Suspend(false);
    m_suspended = nullptr;
  }
}

// Takes the objects and frames off the screen, then drops all three lists together; an entry left
// in m_fading or m_moving would keep animating an object of the old story.
void Story::ReleaseObjects() {
  tsr::TObjectList& objects = m_screen.GetObjects();
  for (const BoxedObject& entry : m_boxed) {
    objects.ReleaseObject(entry.object.Get());
    if (entry.frame)
      objects.ReleaseObject(entry.frame.Get());
  }
  m_boxed.clear();
  m_fading.clear();
  m_moving.clear();
}

void Story::LoadStory(const std::wstring& name) {
  // Built first, so that a story that fails to load leaves the running one.
  const tsr::RefCounterPtr<StoryDescription> description = new StoryDescription(name, *m_styles, m_screen);
  m_autoPlay = false;
  // The largest unsigned value stands for "before the first remark": adding 1 wraps to 0, so
  // NextRemark and AutoPlay need no special case for the start.
  m_currentRemark = static_cast<unsigned long>(-1);
  m_description = nullptr;
  ReleaseObjects();
  std::vector<tsr::RefCounterPtr<tsr::TObject>> added;
  for (const tsr::RefCounterPtr<tsr::TObject>& object : description->GetObjects()) {
    // Every object of the story gets an entry, framed or not; despite its name, m_boxed is the
    // full list that ShowObject and MoveObject search. The frame stays null unless the object asks
    // for one, has a graphic and a sample exists.
    BoxedObject entry{object, nullptr};
    const tsr::RefCounterPtr<tsr::Graphic> graphic = object->GetGraphic();
    if (graphic && m_frameSample && object->GetObjectNode().Get<bool>(L"Boxed", false)) {
      entry.frame = static_cast<tsr::TImage*>(m_frameSample->Clone());
      entry.frame->SetEnabled(false);
      entry.frame->GetSprite()
          ->Placement()
          .SetPositionOrigin(tsr::RelPosOrigin())
          .SetPosition(graphic->Placement().GetPosition(true));
      // The frame is listed ahead of its object, and the pair is added to the screen in that
      // order.
      added.emplace_back(entry.frame.Get());
    }
    added.push_back(object);
    m_boxed.push_back(entry);
  }
  m_screen.GetObjects().AddObjects(added, nullptr);
  // Set last, so IsStoryRunning stays false while the objects are being exchanged.
  m_description = description;
}

void Story::StartStory(const std::wstring& name) {
  LoadStory(name);
  // Sinks are told once the description and objects are in place, but before the view opens.
  Signal(&StoryEventSink::OnStoryStarted, *this);
  if (m_ui)
    m_ui->ShowStoryUI(m_description->GetShowCaption());
  SuspendClickPenalty(true);
}

// Without a renderer nothing can play, so each remark counts as over and the story can still
// advance.
bool Story::IsRemarkOver() const {
  return !m_ui || m_ui->IsRemarkOver();
}

bool Story::IsStoryCancelled() const {
  return m_ui && m_ui->IsStoryCancelled();
}

bool Story::IsStoryForwarded() const {
  // Played by itself, the story takes a forward to its next remark.
  return !IsStoryRunning() ||
         (m_ui && (m_ui->IsStoryCancelled() || (!m_autoPlay && m_ui->IsStoryForwarded())));
}

// Guards the script's single steps. AutoPlay does not use it and only requires a running story.
bool Story::IsStepRefused() const {
  return m_autoPlay || !IsStoryRunning() || IsStoryCancelled();
}

bool Story::ShowRemark(unsigned long index, float duration) {
  // A remark cut short by the next one is reported over under its own index before m_currentRemark
  // changes, so that whoever waits for it is released.
  if (!IsRemarkOver())
    Signal(&StoryEventSink::OnStoryRemarkOver, *this, m_currentRemark);
  m_currentRemark = index;
  const auto& remarks = m_description->GetRemarks();
  // Running past the end is how an automatic story stops. With 3 remarks, index 3 is stored,
  // reported over and refused; the next CalcRemarks finds 3 outside the list and finishes the
  // story.
  if (index >= remarks.size()) {
    Signal(&StoryEventSink::OnStoryRemarkOver, *this, index);
    return false;
  }
  if (m_ui) {
    m_ui->NextSection();
    m_ui->PlayRemark(*remarks[index], duration);
  }
  return true;
}

bool Story::NextRemark(tsr::RefCounterPtr<GameWaitedOp>& op, float duration) {
  // The wrapped sum makes the first call test 0 against the size, so a story without remarks
  // refuses at once.
  if (IsStepRefused() || m_currentRemark + 1 >= m_description->GetRemarks().size())
    return false;
  // Made before the remark starts, so that a remark over at once reaches it.
  const tsr::RefCounterPtr<GameWaitedOp> made = new StoryRemarkWaitedOp(*this, m_currentRemark + 1);
  if (!ShowRemark(m_currentRemark + 1, duration))
    return false;
  // The caller's operation is assigned only on success; a refusal leaves it as it was.
  op = made;
  return true;
}

void Story::NextSection() {
  if (!IsStepRefused() && m_ui)
    m_ui->NextSection();
}

// Continues from the remark after the current one: called while remark 2 is current, it starts 3.
// Without a running story it still goes through FinishStory, so sinks get the finished signal, and
// returns false.
bool Story::AutoPlay(bool showAllObjects, tsr::RefCounterPtr<GameWaitedOp>& op) {
  if (!IsStoryRunning()) {
    FinishStory();
    return false;
  }
  if (showAllObjects) {
    // Iterates over a copy, because an instant show signals sinks, and a sink may start another
    // story and rebuild m_boxed.
    const std::vector<BoxedObject> boxed = m_boxed;
    for (const BoxedObject& entry : boxed)
      ShowObjectImpl(entry, true, -1.0f, nullptr);
  }
  op = new StoryAutoPlayWaitedOp(*this);
  ShowRemark(m_currentRemark + 1, 0.0f);
  m_autoPlay = true;
  return true;
}

bool Story::ShowObject(const std::wstring& name, bool show, float duration,
                       tsr::RefCounterPtr<GameWaitedOp>& op) {
  if (IsStepRefused())
    return false;
  const auto entry = std::find_if(m_boxed.begin(), m_boxed.end(), [&](const BoxedObject& boxed) {
    return boxed.object->GetObjectName() == name;
  });
  if (entry == m_boxed.end())
    return false;
  // Copied for the same reason: the signal inside ShowObjectImpl may reach code that changes
  // m_boxed and invalidates the iterator.
  const BoxedObject found = *entry;
  ShowObjectImpl(found, show, duration, &op);
  return true;
}

void Story::ShowObjectImpl(const BoxedObject& entry, bool show, float duration,
                           tsr::RefCounterPtr<GameWaitedOp>* op) {
  // Turns a show or hide into an alpha rate that FadeObjects applies. A duration of 2 gives a rate
  // of 0.5 or -0.5 per second; -1 with a default of 0.5 gives 2 or -2.
  if (duration < 0.0f)
    duration = m_objectFadeDuration;
  // One entry per object: a new request during a fade only changes the rate, so the picture turns
  // around from its present alpha without a jump.
  auto fading = std::find_if(m_fading.begin(), m_fading.end(),
                             [&](const FadingObject& f) { return f.object == entry.object; });
  if (fading == m_fading.end())
    fading = m_fading.insert(m_fading.end(), FadingObject{entry.object, entry.frame, 0.0f});
  const std::wstring name = entry.object->GetObjectName();
  if (op)
    *op = new StoryObjectActionWaitedOp(*this, name);
  float alpha = 0.0f;
  if (GetObjectAlpha(*entry.object, alpha) && duration != 0.0f) {
    fading->rate = (1.0f / duration) * (show ? 1.0f : -1.0f);
    // Only a disabled object starts from alpha 0. One that is already enabled keeps its alpha and
    // fades on from there.
    if (show && !entry.object->IsEnabled()) {
      SetEnabled(entry, true);
      SetAlpha(entry, 0.0f);
    }
    return;
  }
  // Reached for a zero duration or a graphic without alpha: the object is switched at once. The
  // entry is erased before the signal, so a sink can safely request a new fade of the same object.
  SetEnabled(entry, show);
  SetAlpha(entry, show ? 1.0f : 0.0f);
  m_fading.erase(fading);
  Signal(&StoryEventSink::OnStoryObjectOperationOver, *this, name);
}

void Story::FadeObjects(float seconds) {
  // Names are collected and signalled after the loop, since a sink may call ShowObject and change
  // m_fading while it is being walked.
  std::vector<std::wstring> over;
  for (auto it = m_fading.begin(); it != m_fading.end();) {
    float alpha = 0.0f;
    GetObjectAlpha(*it->object, alpha);
    alpha += it->rate * seconds;
    SetAlpha(*it, alpha);
    // The limits are strict, so a fade ends in the frame that passes them. At a rate of 2 with
    // frames of 0.125 s, alpha goes 0.25, 0.5, 0.75, 1 and ends at 1.25. A disabled object ends at
    // once, which covers hiding one that was never shown.
    if ((it->rate < 0.0f && alpha < 0.0f) || (it->rate > 0.0f && alpha > 1.0f) || !it->object->IsEnabled()) {
      over.push_back(it->object->GetObjectName());
      it = m_fading.erase(it);
    } else {
      ++it;
    }
  }
  for (const std::wstring& name : over)
    Signal(&StoryEventSink::OnStoryObjectOperationOver, *this, name);
}

bool Story::MoveObject(const std::wstring& name, const tsr::PointT<float>& target, float duration,
                       tsr::RefCounterPtr<GameWaitedOp>& op) {
  if (IsStepRefused())
    return false;
  // Looks among the moving objects first, so a second move redirects the existing entry and two
  // entries never pull at one object.
  auto moving = std::find_if(m_moving.begin(), m_moving.end(),
                             [&](const MovingObject& m) { return m.object->GetObjectName() == name; });
  if (moving == m_moving.end()) {
    const auto boxed = std::find_if(m_boxed.begin(), m_boxed.end(),
                                    [&](const BoxedObject& b) { return b.object->GetObjectName() == name; });
    if (boxed == m_boxed.end())
      return false;
    moving = m_moving.insert(m_moving.end(), MovingObject{boxed->object, boxed->frame, {}, {}});
  }
  op = new StoryObjectActionWaitedOp(*this, name);
  const tsr::RefCounterPtr<tsr::Graphic> graphic = moving->object->GetGraphic();
  // Without a graphic there is no position to move from.
  if (!(duration > c_ShortestMove) || !graphic) {
    SetObjectPosition(*moving, target);
    m_moving.erase(moving);
    Signal(&StoryEventSink::OnStoryObjectOperationOver, *this, name);
    return true;
  }
  const tsr::PointT<float> position = graphic->Placement().GetPosition(false);
  moving->target = target;
  // Velocity is in units per second: from (100, 50) to (300, 50) in 2 s gives (100, 0).
  moving->velocity =
      tsr::PointT<float>((target.x - position.x) / duration, (target.y - position.y) / duration);
  return true;
}

void Story::MoveObjects(float seconds) {
  std::vector<std::wstring> over;
  for (auto it = m_moving.begin(); it != m_moving.end();) {
    const tsr::RefCounterPtr<tsr::Graphic> graphic = it->object->GetGraphic();
    tsr::PointT<float> point = graphic->Placement().GetPosition(false);
    point.x += it->velocity.x * seconds;
    point.y += it->velocity.y * seconds;
    // Multiplying both sides by the velocity makes one test serve both directions. Moving at -100
    // towards 300, a point at 290 gives -29000 > -30000 and is set back to 300. On an axis with
    // zero velocity the test is 0 > 0, and the point stays.
    if (point.x * it->velocity.x > it->velocity.x * it->target.x)
      point.x = it->target.x;
    if (point.y * it->velocity.y > it->velocity.y * it->target.y)
      point.y = it->target.y;
    const double dx = static_cast<double>(point.x) - it->target.x;
    const double dy = static_cast<double>(point.y) - it->target.y;
    const bool arrived = std::sqrt(dx * dx + dy * dy) < c_ShortestMove;
    if (arrived)
      point = it->target;
    SetObjectPosition(*it, point);
    if (arrived) {
      over.push_back(it->object->GetObjectName());
      it = m_moving.erase(it);
    } else {
      ++it;
    }
  }
  // Signalled after the loop, as in FadeObjects, because a sink may start another move.
  for (const std::wstring& name : over)
    Signal(&StoryEventSink::OnStoryObjectOperationOver, *this, name);
}

void Story::CalcRemarks() {
  if (!IsStoryRunning())
    return;
  if (m_currentRemark < m_description->GetRemarks().size()) {
    if (IsRemarkOver()) {
      // Without auto play this repeats every frame until the script starts another remark, so
      // sinks must accept the same index more than once. A sink that finishes the story clears
      // m_autoPlay, and the next remark is then not started.
      Signal(&StoryEventSink::OnStoryRemarkOver, *this, m_currentRemark);
      if (m_autoPlay)
        ShowRemark(m_currentRemark + 1, 0.0f);
    }
  } else if (m_autoPlay) {
    FinishStory();
    m_autoPlay = false;
  }
}

void Story::FinishStory() {
  SuspendClickPenalty(false);
  if (m_ui)
    m_ui->HideStoryUI();
  // A copy again, since a zero default duration makes ShowObjectImpl signal within the loop.
  const std::vector<BoxedObject> boxed = m_boxed;
  for (const BoxedObject& entry : boxed)
    ShowObjectImpl(entry, false, -1.0f, nullptr);
  // Cleared before the finished signal, so sinks see no running story and may start the next one
  // from there.
  m_description = nullptr;
  m_autoPlay = false;
  Signal(&StoryEventSink::OnStoryFinished, *this);
}

} // namespace DelveCore
