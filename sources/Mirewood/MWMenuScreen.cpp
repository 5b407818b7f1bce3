/*
 * Runs the main menu with its opening animation. The constructor looks up the layout's objects,
 * moves them out of place and computes speeds that bring them back; Animate then advances the show
 * frame by frame. The scenery slides in, the logo drops, Play and the welcome texts fade in, and
 * the remaining buttons pop up one by one until Play loses its gray state. No stage variable
 * exists: the stage is read from the heroine's and logo's translations, Play's alpha and the pop
 * queue. While Play is gray, keys and clicks do nothing but speed up the show.
 */
#include <Mirewood/MWMenuScreen.h>

#include <DelveCore/Location/RandomRange.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Game/GameSound.h>
#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/Objects/TPackedImage.h>
#include <Tessera/Game/Objects/TParticleEmitter.h>
#include <Tessera/Game/Objects/TSpriteAni.h>
#include <Tessera/Game/Objects/TText.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Graphics/Text.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Sound/SonoSoundEngine.h>
#include <Tessera/Tools/AdsCenter.h>
#include <Tessera/Tools/InfoMailCenter.h>

#include <algorithm>
#include <utility>

namespace Mirewood {

namespace {

const wchar_t* const c_Xml_MainMenu = L"framework/Screens/MainMenu";
const float c_RateDelay = 2.0f;
const int c_StopEnvironmentsFlags = tsr::e_SonoEventType_Loop | tsr::e_SonoEventExecType_Stop;
// Shorter times read from the settings count as this: a zero time would make
// endless speeds.
const float c_ShortestTime = 0.001f;

float TimeSetting(const tsr::SettingsNode& node, const wchar_t* key, float defaultValue) {
  return std::max(c_ShortestTime, node.Get(key, defaultValue));
}

tsr::PointT<float> TranslationOf(tsr::TObject& object) {
  return object.GetGraphic()->Placement().GetTranslation();
}

// Accepts null so that optional objects, such as the ship, can sit in the same lists as required
// ones.
void Translate(tsr::TObject* object, const tsr::PointT<float>& translation) {
  if (object)
    object->GetGraphic()->Placement().SetTranslation(translation);
}

void TranslateBy(tsr::TObject* object, const tsr::PointT<float>& delta) {
  if (object)
    Translate(object, TranslationOf(*object) + delta);
}

tsr::RectT<float> RectOf(tsr::TObject& object) {
  return object.GetGraphic()->GetPlacementRect(true);
}

void SetEmitting(const std::vector<tsr::RefCounterPtr<tsr::TParticleEmitter>>& emitters, bool emitting) {
  for (const auto& emitter : emitters)
    emitter->GetEmitter().SetEmitting(emitting);
}

// Nothing is clamped here, so the last step of a fade may ask for slightly more than 1.
void GrowAlpha(tsr::TButton* button, float delta) {
  if (button)
    button->SetAlpha(button->GetAlpha() + delta);
}

void GrowAlpha(tsr::TText* text, float delta) {
  if (text)
    text->GetText().SetAlpha(text->GetText().GetAlpha() + delta);
}

} // namespace

MWMenuScreen::MWMenuScreen(tsr::ScreenManager& manager, tsr::ProgressInfo progress)
    : MenuScreen(manager, progress, tsr::XmlPath(c_Xml_MainMenu)) {
  // Has to come first: the steps below work on the members it fills.
  LookUpObjects();

  const tsr::SettingsNode& node = GetObjectNode();
  m_blinkMin = node.Get(L"Properties/EyesMinBlickPeriod", m_blinkMin);
  // The maximum falls back to the minimum just read, so a layout that sets only a minimum of 3
  // blinks at a constant 3. The swap below turns a reversed pair such as 5 and 2 into the range 2
  // to 5.
  m_blinkMax = node.Get(L"Properties/EyesMaxBlickPeriod", m_blinkMin);
  if (m_blinkMin > m_blinkMax)
    std::swap(m_blinkMin, m_blinkMax);

  for (tsr::TText* text : {m_welcome1.Get(), m_welcome2.Get()})
    if (text)
      text->GetText().SetAlpha(0.0f);

  // When the social center is unavailable this clears m_achievements, so the test two lines below
  // sees null.
  PrepareUnderPlayButton(m_achievements, tsr::GameSocialCenter::Instance().IsAvailable());
  PrepareUnderPlayButton(m_rateGame, true);
  // Required as soon as the achievements button exists: StepUnderPlayButtons uses
  // m_smallBackgroundTop without a null check whenever m_achievements is set.
  if (m_achievements)
    GetObjects().GetExistingObject(L"ButtonSmallBackgroundTop", m_smallBackgroundTop);
  // Must follow the PrepareUnderPlayButton calls, which gray the buttons unconditionally; this
  // sets their real state.
  UpdateUnderPlayButtons();
  PlaceInitially();

  m_speedFactor = node.Get(L"Properties/InstantSpeedMultiplier", m_speedFactor);
  GetSound().SonoEngine().PrepareSonoEvent("loop");

  // Only created here; OnScreenShow starts it.
  m_rateTimer = new tsr::RendererTimer(GetClock(), c_RateDelay);
  m_rateTimer->AddSink(*this);
  tsr::GameSocialCenter::Instance().AddSink(*this);
}

// The social center is a shared instance that does not belong to this screen, so it must not keep
// a sink that is going away.
MWMenuScreen::~MWMenuScreen() {
  tsr::GameSocialCenter::Instance().RemoveSink(*this);
  m_rateTimer->RemoveSink(*this);
}

// Objects fetched with GetExistingObject are required and later used without a null check. Those
// fetched with GetObject may be absent, and their members have to be tested before use.
void MWMenuScreen::LookUpObjects() {
  const tsr::TObjectList& objects = GetObjects();
  objects.GetExistingObject(L"Background", m_background);
  objects.GetExistingObject(L"Foreground", m_foreground);
  objects.GetExistingObject(L"Water", m_water);
  objects.GetObject(L"Ship", m_ship);
  objects.GetExistingObject(L"Logo", m_logo);
  objects.GetExistingObject(L"Play", m_play);
  objects.GetExistingObject(L"Heroine", m_heroine);
  tsr::GetObjectDeep(objects, L"NewsLetter", m_newsLetter);
  // The order of the names is the order in which the buttons pop up, with Exit and TellAFriend
  // following if the layout has them.
  for (const wchar_t* name : {L"Settings", L"Instructions", L"Credits"}) {
    tsr::RefCounterPtr<tsr::TButton> button;
    objects.GetExistingObject(name, button);
    m_popQueue.push_back(button);
  }
  for (const wchar_t* name : {L"Exit", L"TellAFriend"}) {
    tsr::RefCounterPtr<tsr::TButton> button;
    if (objects.GetObject(name, button))
      m_popQueue.push_back(button);
  }
  objects.GetExistingObject(L"Eyes", m_eyes);
  objects.GetObject(L"Welcome", m_welcome);
  objects.GetObject(L"Welcome1", m_welcome1);
  objects.GetObject(L"Welcome2", m_welcome2);
  objects.GetObject(L"Version", m_version);
  if (objects.GetObject(L"FBConnect", m_fbConnect))
    m_fbConnect->SetAlpha(0.0f);
  objects.GetObject(L"FBDisconnect", m_fbDisconnect);
  objects.GetObject(L"Achievements", m_achievements);
  objects.GetObject(L"RateGame", m_rateGame);
  for (const wchar_t* name :
       {L"ButtonBigBackgroundTop", L"ButtonBigBackgroundBottom", L"ButtonSmallBackgroundTop",
        L"ButtonSmallBackgroundBottom", L"ButtonSmallBackgroundBottom1"}) {
    tsr::RefCounterPtr<tsr::TPackedImage> image;
    if (objects.GetObject(name, image))
      m_underPlayBackgrounds.push_back(image);
  }
}

// Gray serves as the wish to be hidden: StepUnderPlayButtons fades a gray button out and any other
// in. A button that is not wanted is released from the object list and its member cleared, so the
// later null checks pass over it.
void MWMenuScreen::PrepareUnderPlayButton(tsr::RefCounterPtr<tsr::TButton>& button, bool shown) {
  if (!button)
    return;
  if (shown) {
    button->SetEnabled(true);
    button->SetAlpha(0.0f);
    button->SetGrayed(true);
    return;
  }
  GetObjects().ReleaseObject(button.Get());
  button = nullptr;
}

// The layer must be given in lower case, since the setting is lowered before the comparison.
// Emitters do not travel with their layer, so they are switched off here until Animate sees it
// arrive.
void MWMenuScreen::CollectEmitters(const wchar_t* layer, Emitters& emitters) const {
  for (const tsr::RefCounterPtr<tsr::TObject>& object : GetObjects().GetObjectVector()) {
    auto* emitter = dynamic_cast<tsr::TParticleEmitter*>(object.Get());
    if (!emitter || tsr::CharConv::ToLower(emitter->GetObjectNode().GetString(L"Layer", L"")) != layer)
      continue;
    emitter->GetEmitter().SetEmitting(false);
    emitters.push_back(emitter);
  }
}

// Shifts the objects away from translation 0 and sets each speed to minus the shift divided by the
// slide time, so that they return to 0 on time. Animate depends on the signs: positive x shifts
// for both scenery layers, a negative y shift for the logo.
void MWMenuScreen::PlaceInitially() {
  const tsr::SettingsNode& node = GetObjectNode();
  const float slideTime = TimeSetting(node, L"Properties/BackgroundSlideTime", 2.0f);
  tsr::RectT<float> screen;
  GetScreenRect(screen);

  // Lines up the background's left edge with the screen's. With the screen at 0 and the edge at
  // -200 the shift is 200, and a slide time of 2 gives a speed of -100.
  const float backDx = screen.left - RectOf(*m_background).left;
  for (tsr::TObject* object :
       {static_cast<tsr::TObject*>(m_background.Get()), static_cast<tsr::TObject*>(m_water.Get()),
        static_cast<tsr::TObject*>(m_ship.Get())})
    TranslateBy(object, tsr::PointT<float>(backDx, 0.0f));
  m_backSpeed = -backDx / slideTime;
  CollectEmitters(L"back", m_backEmitters);

  m_sway.Load(m_ship.Get());

  // Puts the heroine just beyond the right edge. With her left side at 600 on a screen ending at
  // 1024, the front layer starts 424 to the right.
  const float frontDx = screen.right - RectOf(*m_heroine).left;
  for (tsr::TObject* object :
       {static_cast<tsr::TObject*>(m_heroine.Get()), static_cast<tsr::TObject*>(m_foreground.Get()),
        static_cast<tsr::TObject*>(m_welcome.Get())})
    TranslateBy(object, tsr::PointT<float>(frontDx, 0.0f));
  m_frontSpeed = -frontDx / slideTime;
  CollectEmitters(L"front", m_frontEmitters);

  // Lifts the logo until its bottom touches the top of the screen: a bottom at 180 gives a shift
  // of -180 and, over 1 second, a speed of 180.
  const float logoDy = screen.top - RectOf(*m_logo).bottom;
  TranslateBy(m_logo.Get(), tsr::PointT<float>(0.0f, logoDy));
  m_logoSpeed = -logoDy / TimeSetting(node, L"Properties/LogoSlideTime", 1.0f);

  for (tsr::TButton* button : {m_play.Get(), m_newsLetter.Get(), m_fbConnect.Get()})
    if (button)
      button->SetAlpha(0.0f);
  m_playFadeRate = 1.0f / TimeSetting(node, L"Properties/PlayFadeTime", 1.0f);

  m_popDelay = node.Get(L"Properties/ButtomPopDelay", m_popDelay);
  m_popCountdown = m_popDelay;
}

// The replacement goes through the whole constructor, PlaceInitially included, so it is built with
// the opening animation at its start.
void MWMenuScreen::Recreate(tsr::ProgressInfo progress) {
  const tsr::RefCounterPtr<MWMenuScreen> replacement = new MWMenuScreen(GetScreenManager(), progress);
  HandleRecreate(replacement.Get());
}

void MWMenuScreen::CalcScene() {
  Animate(GetClock().GetTimeDelta());
  MenuScreen::CalcScene();
}

void MWMenuScreen::Animate(float dt) {
  // The factor speeds up the slides, the logo and the Play fade. Blinking, the ship's sway and the
  // fade of the buttons under Play keep to plain time.
  const float f = m_fast ? m_speedFactor : 1.0f;
  const tsr::PointT<float> heroine = TranslationOf(*m_heroine);
  // The heroine's translation stands for the entire front layer. Clamping at 0 ends the slide
  // exactly in place: from 10 with speed -212 and a step of 0.1 the sum is -11.2, which becomes 0.
  if (heroine.x > 0.0f) {
    const tsr::PointT<float> front(std::max(0.0f, heroine.x + m_frontSpeed * dt * f), heroine.y);
    for (tsr::TObject* object :
         {static_cast<tsr::TObject*>(m_heroine.Get()), static_cast<tsr::TObject*>(m_foreground.Get()),
          static_cast<tsr::TObject*>(m_welcome.Get())})
      Translate(object, front);
    if (front.x <= 0.0f)
      SetEmitting(m_frontEmitters, true);

    // Once the front layer has arrived, the back layer takes over its position and so lands in the
    // same frame. This branch is not entered again afterwards, so a back layer still short of 0
    // would otherwise stay there.
    tsr::PointT<float> back = front;
    if (front.x > 0.0f) {
      const tsr::PointT<float> current = TranslationOf(*m_background);
      back = tsr::PointT<float>(std::max(0.0f, current.x + m_backSpeed * dt * f), current.y);
    }
    for (tsr::TObject* object :
         {static_cast<tsr::TObject*>(m_background.Get()), static_cast<tsr::TObject*>(m_water.Get()),
          static_cast<tsr::TObject*>(m_ship.Get())})
      Translate(object, back);
    if (back.x <= 0.0f)
      SetEmitting(m_backEmitters, true);

    // Reached in the one frame that ends the slide, since the next frame takes the other branch.
    // Ads and the social connection therefore start once.
    if (front.x <= 0.0f) {
      tsr::AdsCenter::Instance().StartAds();
      tsr::GameSocialCenter::Instance().Connect(GetWindow(), GetRenderer().GetMainClock());
    }
  } else {
    Blink(dt);
    const tsr::PointT<float> logo = TranslationOf(*m_logo);
    if (logo.y < 0.0f) {
      Translate(m_logo.Get(), tsr::PointT<float>(logo.x, std::min(0.0f, logo.y + m_logoSpeed * dt * f)));
    } else if (m_play->GetAlpha() < 1.0f) {
      const float delta = m_playFadeRate * dt * f;
      for (tsr::TButton* button : {m_play.Get(), m_newsLetter.Get(), m_fbConnect.Get()})
        GrowAlpha(button, delta);
      for (tsr::TText* text : {m_welcome1.Get(), m_welcome2.Get()})
        GrowAlpha(text, delta);
      StepUnderPlayButtons(dt, false);
    } else {
      StepPopQueue(dt);
      // By now the fade may be incomplete, so the buttons are set straight to hidden or visible.
      // Running this in each later frame also lets a changed connection show at once.
      StepUnderPlayButtons(dt, true);
    }
  }
  if (m_ship)
    m_sway.Step(*m_ship->GetSprite(), dt);
}

void MWMenuScreen::Blink(float dt) {
  // The sprite's own frame step animates it while it is enabled.
  if (!m_eyes->IsEnabled()) {
    // The countdown runs only between blinks. The animation is reset before the eyes are enabled
    // so that the blink starts from its beginning.
    m_blinkCountdown -= dt;
    if (m_blinkCountdown <= 0.0f) {
      m_eyes->GetAnimation().Reset();
      m_eyes->SetEnabled(true);
    }
  } else if (m_eyes->GetAnimation().IsAnimationOver()) {
    m_eyes->SetEnabled(false);
    m_blinkCountdown = DelveCore::RandomBetween(m_blinkMin, m_blinkMax);
  }
}

void MWMenuScreen::StepPopQueue(float dt) {
  // The end of the opening: clearing Play's gray state is what makes OnKeyDown and OnButtonClick
  // pass input on.
  if (m_popQueue.empty()) {
    m_play->SetGrayed(false);
    if (m_version)
      m_version->SetEnabled(true);
    return;
  }
  m_popCountdown -= dt;
  tsr::TButton& button = *m_popQueue.front();
  // A button waits once to appear pressed and once more to be released, then leaves the queue a
  // frame later. With a delay of 0.1, five buttons need about 1 second. In fast mode the waits are
  // skipped and a button takes three frames. One that is already enabled and not pressed is
  // removed without popping.
  const bool due = m_popCountdown <= 0.0f || m_fast;
  if (!button.IsEnabled()) {
    if (due) {
      button.SetEnabled(true);
      button.SetDepressed(true);
      m_popCountdown = m_popDelay;
    }
  } else if (button.IsDepressed()) {
    if (due) {
      button.SetDepressed(false);
      m_popCountdown = m_popDelay;
    }
  } else {
    m_popQueue.erase(m_popQueue.begin());
  }
}

void MWMenuScreen::StepUnderPlayButtons(float dt, bool settle) {
  // Everything is switched off first; the small top background comes back below if the
  // achievements button is visible.
  for (const auto& image : m_underPlayBackgrounds)
    image->SetEnabled(false);
  for (tsr::TButton* button : {m_achievements.Get(), m_rateGame.Get()}) {
    if (!button)
      continue;
    const float target = button->IsGrayed() ? -1.0f : 1.0f;
    if (settle)
      button->SetAlpha(target > 0.0f ? 1.0f : 0.0f);
    else
      button->SetAlpha(button->GetAlpha() + 2.0f * target * dt);
    button->SetEnabled(button->GetAlpha() > 0.0f);
  }
  if (m_achievements && m_achievements->IsEnabled()) {
    m_smallBackgroundTop->SetEnabled(true);
    m_smallBackgroundTop->GetSprite()->SetAlpha(m_achievements->GetAlpha());
  }
}

// Achievements are wanted while the social center is connected, the rating button as long as the
// game has not been rated.
void MWMenuScreen::UpdateUnderPlayButtons() {
  if (m_achievements)
    m_achievements->SetGrayed(!tsr::GameSocialCenter::Instance().IsConnected());
  if (m_rateGame)
    m_rateGame->SetGrayed(tsr::InfoMailCenter::Instance().IsAlreadyRated());
}

bool MWMenuScreen::IsPlayGrayed() const {
  return m_play->IsGrayed();
}

void MWMenuScreen::OnKeyDown(tsr::KeyboardInput& input, tsr::e_Key key) {
  // Set ahead of the gray check, so a key pressed during the opening hurries it along without
  // triggering anything else.
  m_fast = true;
  if (IsPlayGrayed())
    return;
  MenuScreen::OnKeyDown(input, key);
}

void MWMenuScreen::OnMouseButtonDown(tsr::MouseInput& /*input*/,
                                     const tsr::MouseInputButtonEvent& /*event*/) {
  m_fast = true;
}

void MWMenuScreen::OnTouchesBegan(tsr::TouchInput& /*input*/, const tsr::TouchInfoList& /*touches*/) {
  m_fast = true;
}

void MWMenuScreen::OnButtonClick(tsr::TButton& button) {
  if (IsPlayGrayed())
    return;
  // The click goes on to the base class in this case as well.
  if (&button == m_achievements.Get())
    tsr::GameSocialCenter::Instance().ShowAchievements(GetWindow());
  MenuScreen::OnButtonClick(button);
}

// Declines whatever the pending state is, and clears keepAsking for the caller.
bool MWMenuScreen::IsTimeToShowNewPlayer(bool /*pending*/, bool& keepAsking) const {
  keepAsking = false;
  return false;
}

void MWMenuScreen::OnScreenShow() {
  MenuScreen::OnScreenShow();
  GetSound().SonoEngine().SonoEvent(std::string("Stop Environments"), c_StopEnvironmentsFlags);
  // Starts afresh whenever the screen is shown. OnScreenHide stops it, so leaving the menu before
  // c_RateDelay has passed sends no rate event.
  m_rateTimer->Start();
}

void MWMenuScreen::OnScreenHide() {
  MenuScreen::OnScreenHide();
  m_rateTimer->Stop();
}

void MWMenuScreen::OnGameSocialCenterConnectChanged(tsr::GameSocialCenter& /*center*/, bool /*connected*/) {
  UpdateUnderPlayButtons();
}

void MWMenuScreen::OnRendererTimer(tsr::RendererTimer& timer) {
  if (&timer != m_rateTimer.Get())
    return;
  // Stopped at its first tick, which limits the rate event to one per showing of the screen.
  m_rateTimer->Stop();
  tsr::InfoMailCenter::Instance().RateEvent(true);
}

} // namespace Mirewood
