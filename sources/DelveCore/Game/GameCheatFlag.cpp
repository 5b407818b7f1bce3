/*
 * Marks objects of the shown location in up to three colours and writes the result as a text
 * report with a screenshot. RunCheat blocks play and starts listening for mouse and touch input;
 * each press ends in Click, which moves the hit object to its next mark and keeps its first look
 * in m_flags. SaveFlaggedObjects writes the files while the marks are still visible and then calls
 * Stop. Stop is the common way out: it unblocks play, puts the colours back, ends the input
 * subscriptions and, where asked, signals that the cheat is over.
 */
#include <DelveCore/Game/GameCheatFlag.h>

#include <DelveCore/Game/GameState.h>
#include <DelveCore/Level/LevelScript.h>
#include <DelveCore/Location/LocGraphic.h>
#include <DelveCore/Location/LocObject.h>
#include <DelveCore/Location/LocVocabulary.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/LocationScreen/LocationScreen.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Graphics/SnapShoter.h>
#include <Tessera/Imaging/ImageSaver.h>
#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FileSystem.h>
#include <Tessera/Nucleus/Stream.h>

#include <cwctype>

namespace DelveCore {

namespace {

// Letters, digits, "-" and "_" only, so that a name cannot leave the folder.
std::wstring FileNamePart(const std::wstring& text) {
  std::wstring part;
  for (const wchar_t c : text) {
    // The limit of 128 keeps out letters such as "é", which iswalnum may accept in some locales:
    // "Café 2" becomes "Caf2".
    if ((c < 128 && std::iswalnum(static_cast<wint_t>(c))) || c == L'-' || c == L'_')
      part += c;
  }
  return part;
}

// Pads one digit with a zero, so 7 gives "07" and 12 stays "12"; this keeps the time stamp at a
// fixed width.
std::wstring TwoDigits(int value) {
  return (value < 10 ? L"0" : L"") + std::to_wstring(value);
}

} // namespace

// A missing level or player leaves its part empty but keeps the underscores around it. The tm
// fields need their usual offsets: years count from 1900 and months from 0, so tm_mon 0 is written
// as "01".
std::wstring GetFileName(const Location& location, const GameState& state, const CalendarClock& clock) {
  const tsr::RefCounterPtr<LevelScript> level = state.GetCurrentLevel();
  const tsr::RefCounterPtr<tsr::Player> player = tsr::PlayerManager::Instance().GetActivePlayer();
  std::tm local{};
  clock.ToLocal(clock.Now(), local);
  return tsr::ApplicationDataStorage::Instance().GetDataDirectory(L"Flags") + L"/flag_" +
         FileNamePart(location.GetName()) + L"_" +
         FileNamePart(level ? level->GetLevelName() : std::wstring()) + L"_" +
         FileNamePart(player ? player->GetName() : std::wstring()) + L"_" +
         std::to_wstring(local.tm_year + 1900) + TwoDigits(local.tm_mon + 1) + TwoDigits(local.tm_mday) +
         L"_" + TwoDigits(local.tm_hour) + TwoDigits(local.tm_min) + TwoDigits(local.tm_sec);
}

GameCheatFlag::GameCheatFlag(tsr::ScreenManager& manager, LocationScreen& screen, GameState& state,
                             const CalendarClock& clock)
    : m_manager(&manager), m_screen(&screen), m_location(&screen.GetLocation()), m_state(&state),
      m_clock(clock) {
  const tsr::RefCounterPtr<tsr::SettingsNode> settings = tsr::EasySettings(L"project/Cheats");
  m_badGraphics = settings->Get(L"FlagBadGraphicsColor", tsr::Color::Yellow());
  m_deleteObject = settings->Get(L"FlagDeleteObjectColor", tsr::Color::Red());
  m_designIssue = settings->Get(L"FlagDesignIssueColor", tsr::Color::Magenta());
  // The location is observed for the whole life of this object, the mouse and touch inputs only
  // between RunCheat and Stop.
  m_location->AddSink(*this);
}

GameCheatFlag::~GameCheatFlag() {
  // Ends a run still going, so that play does not stay blocked and no object keeps a mark; nothing
  // is signalled from the destructor.
  Stop(false);
  m_location->RemoveSink(*this);
}

void GameCheatFlag::RunCheat() {
  if (m_running || !m_screen)
    return;
  m_running = true;
  m_state->SetGamePlayBlocked(true);
  m_screen->GetMouseInput().AddSink(*this);
  m_screen->GetTouchInput().AddSink(*this);
  m_subscribed = true;
}

void GameCheatFlag::OnMouseButtonDown(tsr::MouseInput& /*input*/, const tsr::MouseInputButtonEvent& event) {
  Click(event.GetHitTestInfo().GetMousePosition());
}

void GameCheatFlag::OnTouchesBegan(tsr::TouchInput& /*input*/, const tsr::TouchInfoList& touches) {
  if (const tsr::TouchInfo* began = tsr::FirstTouchInPhase(touches, tsr::e_TouchPhase_Began))
    Click(began->GetHitTestInfo().GetMousePosition());
}

// Takes the first object of the hit list and moves it one mark on. Presses that hit nothing, or an
// object without a picture, change nothing.
void GameCheatFlag::Click(const tsr::PointT<int>& point) {
  if (!m_running)
    return;
  Location::HitList hits;
  if (!m_location->HitTest(point, point, hits, e_HitTestReason_InventoryApplied) || hits.empty())
    return;
  const tsr::RefCounterPtr<LocObject> object = hits.front();
  LocGraphic* image = object->GetImage();
  if (!image)
    return;
  // The look is stored on the first press only, before any mark colour is set. The entry stays
  // when the object returns to state 0, so later rounds still restore the real colour.
  auto found = m_flags.find(object);
  if (found == m_flags.end())
    found = m_flags.emplace(object, FlagInfo{image->GetColor(), image->GetColorMode(), 0}).first;
  FlagInfo& info = found->second;
  // Four presses make a full round: 0 to 1, 2, 3, and then (3 + 1) % 4 = 0, which is unmarked.
  info.state = (info.state + 1) % 4;
  switch (info.state) {
  case 0:
    image->SetColor(info.color, info.colorMode);
    break;
  case 1:
    image->SetColor(m_badGraphics, tsr::e_EnvColorMode_Add);
    break;
  case 2:
    image->SetColor(m_deleteObject, tsr::e_EnvColorMode_Add);
    break;
  default:
    image->SetColor(m_designIssue, tsr::e_EnvColorMode_Add);
    break;
  }
}

// Sorts the entries of m_flags into three lists by state: 3 is purple, 1 yellow, 2 red. Objects
// back at state 0 are left out. The headings are fixed text and do not follow the colours read
// from the settings.
std::string GameCheatFlag::CreateReport() const {
  std::wstring purple, yellow, red;
  for (const auto& entry : m_flags) {
    const LocObject& object = *entry.first;
    std::wstring line = object.Settings().GetScriptName();
    // Only objects with a text get the bracketed part; without a vocabulary the brackets stay
    // empty.
    if (object.QueryObjectText()) {
      const LocVocabulary* vocabulary = m_location->GetVocabulary();
      line +=
          L" (" + (vocabulary ? vocabulary->GetText(GetObjectTextId(object), L"EN") : std::wstring()) + L")";
    }
    line += L"\r\n";
    if (entry.second.state == 3)
      purple += line;
    else if (entry.second.state == 1)
      yellow += line;
    else if (entry.second.state == 2)
      red += line;
  }
  return tsr::CharConv::WToA(L"==PURPLE==\r\n" + purple + L"\r\n==YELLOW==\r\n" + yellow +
                             L"\r\n==RED==\r\n" + red);
}

void GameCheatFlag::SaveFlaggedObjects() {
  if (!m_running || !m_screen)
    return;
  try {
    WriteFiles(GetFileName(*m_location, *m_state, m_clock));
  } catch (const tsr::Exception& error) {
    m_manager->ShowErrorMessage(error.GetText());
    return;
  }
  // Reached only when both files were written without an exception. It must come after WriteFiles,
  // because Stop restores the colours the screenshot has to show.
  Stop(true);
}

void GameCheatFlag::WriteFiles(const std::wstring& name) const {
  tsr::FileSystem& files = tsr::FileSystem::Instance();
  files.CreateDirectory(tsr::ApplicationDataStorage::Instance().GetDataDirectory(L"Flags"));
  // Never replace earlier files: a counter is added to a name taken.
  std::wstring base = name;
  // Both extensions are tested, so the pair always shares one base name: if only "x.jpg" exists,
  // the files become "x_1.txt" and "x_1.jpg".
  for (int counter = 1; files.IsExist(base + L".txt") || files.IsExist(base + L".jpg"); ++counter)
    base = name + L"_" + std::to_wstring(counter);
  const std::string report = CreateReport();
  tsr::RefCounterPtr<tsr::OutputRandomAccessStream> text;
  files.CreateNewOutputFileStream(base + L".txt", text);
  text->Write(report.data(), static_cast<uint32_t>(report.size()));
  text = nullptr;
  const tsr::RefCounterPtr<tsr::Image> shot = tsr::SnapShoter(m_screen->GetRenderer()).CreateImage(*m_screen);
  tsr::RefCounterPtr<tsr::OutputRandomAccessStream> picture;
  files.CreateNewOutputFileStream(base + L".jpg", picture);
  tsr::ImageSaver::Instance().SaveImageToStream(*picture, *shot, tsr::e_ImageEncoderId_Jpeg, -1);
}

void GameCheatFlag::OnEndLocationLoop(Location& /*location*/) {
  Stop(true);
}

void GameCheatFlag::OnMailSent(tsr::Mail& /*mail*/, bool /*sent*/) {
  Stop(true);
}

// Does nothing unless running, so a run that is ended twice, say by saving and then by the end of
// the location loop, signals once at most. Clearing m_running first makes a nested call return at
// once.
void GameCheatFlag::Stop(bool signal) {
  if (!m_running)
    return;
  m_running = false;
  m_state->SetGamePlayBlocked(false);
  // Entries at state 0 are restored as well, which is harmless since they already have their
  // stored look.
  for (const auto& entry : m_flags) {
    if (LocGraphic* image = entry.first->GetImage())
      image->SetColor(entry.second.color, entry.second.colorMode);
  }
  if (m_subscribed && m_screen) {
    m_screen->GetMouseInput().RemoveSink(*this);
    m_screen->GetTouchInput().RemoveSink(*this);
  }
  m_subscribed = false;
  // The signal comes last, when play is unblocked and the looks and subscriptions are already
  // undone.
  if (signal)
    Signal(&GameCheatEventSink::OnCheatOver, *static_cast<GameCheat*>(this));
}

} // namespace DelveCore
