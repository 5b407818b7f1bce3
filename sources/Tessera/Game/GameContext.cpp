/*
 * Holds what a running game shares: window controller, renderer, projection, graphic cache, fonts
 * and sound. One constructor makes the window and renderer from settings, the other takes an
 * existing renderer. The context then listens for language and player changes, updating the window
 * title and carrying settings between the players and itself. Reload applies changed settings to
 * the objects that already exist.
 */
#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Data/PlayerNotices.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Data/TextResource.h>
#include <Tessera/Data/TextResourceLoader.h>
#include <Tessera/Game/GameContext.h>
#include <Tessera/Game/GameSound.h>
#include <Tessera/Game/GraphicCache.h>
#include <Tessera/Game/PersistGameSettings.h>
#include <Tessera/Graphics/BitmapFontManager.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/RuntimeEnvironment.h>
#include <Tessera/Sound/SonoSoundEngine.h>
#include <Tessera/Sound/Sound.h>
#include <Tessera/Window/AccelerometerInput.h>
#include <Tessera/Window/DesignVideoModes.h>
#include <Tessera/Window/Desktop.h>

#include <set>

namespace tsr {

namespace {

DesignVideoModes ReadDesignModes(const SettingsNode& settings, unsigned defaultBits) {
  // The caller's colour depth, taken from a monitor, counts only when the settings name none.
  const unsigned bits =
      static_cast<unsigned>(settings.Get(L"Window/ColorBits", static_cast<int>(defaultBits)));
  return ParseResolutionsString(settings.GetString(L"Window/Resolutions/RangeX", L""),
                                settings.GetString(L"Window/Resolutions/RangeY", L""),
                                settings.GetString(L"Window/Resolutions/FixedModes", L""), bits);
}

} // namespace

GameContext::GameContext(const SettingsNode& settings) : m_tutorialMode(*this) {
  try {
    Create(settings);
    m_graphicCache = new GraphicCache(*m_renderer);
    m_fontManager = new BitmapFontManager(*m_renderer);
  } catch (...) {
    // When a constructor throws, the destructor does not run, so the raw pointers must be released
    // here before the exception goes on.
    DeleteOwned();
    throw;
  }
  // Subscribing comes last, so no event reaches a context that is only half built.
  Subscribe();
}

GameContext::GameContext(Renderer& renderer, SonoSoundEngine* engine) : m_tutorialMode(*this) {
  m_worldProjection = new WorldProjection(renderer.GetWindow());
  m_windowModeController = new WindowModeController(renderer.GetWindow());
  m_renderer = &renderer;
  try {
    m_graphicCache = new GraphicCache(renderer);
    RefCounterPtr<SonoSoundEngine> sono = engine;
    // A caller without a sound engine gets one tied to the renderer's window.
    if (!sono)
      sono = new SonoSoundEngine(std::wstring(), renderer.GetWindow());
    m_sound = new GameSound(*sono);
    m_fontManager = new BitmapFontManager(renderer);
  } catch (...) {
    DeleteOwned();
    throw;
  }
  Subscribe();
}

GameContext::~GameContext() {
  // The sinks go first, so that no event arrives while the owned objects are being deleted.
  Locale::Instance().GetEventSource(false).RemoveSink(*this);
  PlayerManager::Instance().RemoveSink(*this);
  DeleteOwned();
}

void GameContext::Subscribe() {
  Locale::Instance().GetEventSource(false).AddSink(*this);
  PlayerManager::Instance().AddSink(*this);
}

// Also serves constructors that failed halfway. It relies on pointers not yet filled being null,
// for which delete does nothing.
void GameContext::DeleteOwned() {
  delete m_graphicCache;
  m_graphicCache = nullptr;
  delete m_sound;
  m_sound = nullptr;
  delete m_fontManager;
  m_fontManager = nullptr;
}

// The order matters: the renderer needs the window, the debug title needs the renderer's name, and
// the projection takes its default size from the renderer's window. The stored player settings are
// applied last, over the values set from the configuration.
void GameContext::Create(const SettingsNode& settings) {
  impl::PersistGameSettings persisted;
  // The audio library comes up on a thread of its own while the window and the
  // renderer are made; the sound engine takes it over. Not before the desktop:
  // starting its video switches the C locale for a moment, and the library
  // reads numbers by the C locale.
  struct EarlySound {
    EarlySound() {
      Desktop::Instance();
      SonoSoundEngine::StartEarly(ResourceLoader::Instance().GetDataDirectory());
    }
    // Runs on each way out of Create, so the early start is also dropped when making the window or
    // renderer throws.
    ~EarlySound() { SonoSoundEngine::DropEarlyStart(); }
  } earlySound;
  CreateNewWindow(settings);
  CreateRenderer(settings);
  UpdateWindowTitle();
  CreateSound(settings);
  CreateWorldProjection(settings, *m_renderer, m_worldProjection);
  m_renderer->SetWorldProjection(m_worldProjection.Get());
  m_limitFrameRate = settings.Get(L"Renderer/LimitFrameRate", false);
  persisted.Apply(*this);
}

void GameContext::CreateNewWindow(const SettingsNode& settings) {
  impl::PersistGameSettings persisted;
  RefCounterPtr<Monitor> monitor;
  persisted.GetMonitor(monitor);
  // The monitor's present colour depth is the default for the design modes, so the monitor must be
  // fetched first.
  const DesignVideoModes designModes =
      ReadDesignModes(settings, monitor->GetCurrentVideoMode().GetBitsPerPixel());
  VideoMode stored;
  persisted.GetVideoMode(stored);
  const bool fullScreen = persisted.IsFullScreen(impl::PersistGameSettings::IsGameFullScreen(settings));
  const bool cooperative = settings.Get(L"Window/CooperativeMode", false);
  m_windowModeController = new WindowModeController(designModes, stored, *monitor, fullScreen, cooperative);
  GetWindow().GetAccelerometerInput().SetUpdateInterval(
      settings.Get(L"Window/AccelerometerUpdateInterval", 0.5f));
}

void GameContext::CreateRenderer(const SettingsNode& settings) {
  std::set<e_RendererTrait> traits;
  if (settings.Get(L"Renderer/UseGL", false))
    traits.insert(e_RendererTrait_UseOpenGL);
  RendererFactory::Instance().CreateRenderer(GetWindow(), traits, m_renderer);
  m_renderer->UseVerticalSync(settings.Get(L"Renderer/VerticalSync", false));
}

void GameContext::CreateSound(const SettingsNode& settings) {
  const RefCounterPtr<SonoSoundEngine> engine =
      new SonoSoundEngine(ResourceLoader::Instance().GetDataDirectory(), GetWindow());
  m_sound = new GameSound(*engine);
  // The setting is worded as a ban, hence the negation: without it, sound is on.
  Sound::Instance().EnableSound(!settings.Get(L"Sound/Disable", false));
}

void GameContext::CreateWorldProjection(const SettingsNode& settings, Renderer& renderer,
                                        RefCounterPtr<const WorldProjection>& projection) {
  const VideoMode mode = renderer.GetWindow().GetVideoMode();
  // Without a configured size the world is as large as the window's video mode: a 1024 by 768
  // window gives the rectangle 0, 0, 1024, 768. Each side falls back separately.
  const float width = settings.Get(L"GameWorld/Width", static_cast<float>(mode.GetWidth()));
  const float height = settings.Get(L"GameWorld/Height", static_cast<float>(mode.GetHeight()));
  const RefCounterPtr<WorldProjection> created = new WorldProjection(RectT<float>(0, 0, width, height));
  Viewport& viewport = created->GetViewport();
  viewport.SetRatioMode(StringToViewportRatio(settings.GetString(L"GameWorld/KeepAspectRatio", L"")));
  RefCounterPtr<SettingsNode> params;
  if (settings.GetChild(L"GameWorld/AspectRatioParams", false, params)) {
    bool limit = false;
    PointT<float> anchor;
    float difX = 0, difY = 0;
    // The present values are read first and serve as defaults, so a setting that is left out keeps
    // the viewport's own value. The anchor is only carried through, as the settings cannot change
    // it here.
    viewport.GetWindowModeParams(&limit, &anchor, &difX, &difY);
    difY = params->Get(L"MaxViewToWindowSizeDifY", difY);
    difX = params->Get(L"MaxViewToWindowSizeDifX", difX);
    limit = params->Get(L"LimitViewToWindowDifference", limit);
    viewport.SetWindowModeParams(limit, anchor, difX, difY);
  }
  projection = created.Get();
}

// Changes only the context's projection and returns the former one so the caller can restore it.
// The renderer has its own, which must be set separately, as Reload does.
RefCounterPtr<const WorldProjection> GameContext::SetWorldProjection(const WorldProjection& projection) {
  RefCounterPtr<const WorldProjection> previous = m_worldProjection;
  m_worldProjection = &projection;
  return previous;
}

// Pauses nest, so two pauses and one resume leave the counter at 1. Each call also goes to all the
// renderer's clocks, so callers must keep pauses and resumes in pairs, even when the work between
// them fails.
void GameContext::PauseGame(bool pause) {
  if (pause) {
    ++m_pauseCounter;
  } else if (m_pauseCounter > 0) {
    --m_pauseCounter;
  } else {
    LogStream(e_LogRecord_Warning) << L"The game was resumed without a pause.";
  }
  for (const auto& clock : m_renderer->GetClocks()) {
    if (pause)
      clock->PauseTime();
    else
      clock->ResumeTime();
  }
  LogStream(e_LogRecord_Info) << (pause ? L"Game paused." : L"Game resumed.");
}

bool GameContext::IsLowPerformanceStatic() {
  return RuntimeEnvironment::IsLowPerformance();
}

void GameContext::FireRerender() {
  Signal(&GameContextEventSink::OnRerender, *this);
}

void GameContext::FireProcessMessages() {
  Signal(&GameContextEventSink::OnProcessMessages, *this);
}

// Brings settings up to date without making a new window, renderer or sound engine. Player
// settings are not applied again here.
void GameContext::Reload(const SettingsNode& settings, bool keepGraphicCache) {
  RefCounterPtr<Monitor> monitor;
  Desktop::Instance().GetWindowParentMonitor(GetWindow(), monitor);
  // When no monitor is found for the window, 32 bits stand in as the default depth.
  const unsigned bits = monitor ? monitor->GetCurrentVideoMode().GetBitsPerPixel() : 32u;
  m_windowModeController->ChangeDesignModes(ReadDesignModes(settings, bits));
  m_renderer->UseVerticalSync(settings.Get(L"Renderer/VerticalSync", false));
  // Keeping the cache makes a reload cheaper, but changed images may then not appear.
  if (!keepGraphicCache)
    m_graphicCache->ClearCache();
  RefCounterPtr<const WorldProjection> projection;
  CreateWorldProjection(settings, *m_renderer, projection);
  // The context and the renderer must be given the same projection, or they would disagree on
  // world coordinates.
  SetWorldProjection(*projection);
  m_renderer->SetWorldProjection(projection.Get());
  m_limitFrameRate = settings.Get(L"Renderer/LimitFrameRate", false);
  Sound::Instance().EnableSound(!settings.Get(L"Sound/Disable", false));
}

// In debug mode a title T with a renderer named R becomes "T (Debug, R)", and without a renderer
// "T (Debug)".
void GameContext::UpdateWindowTitle() {
  std::wstring title = TextResourceLoader::Current().Framework().GetText(L"ApplicationTitle");
  if (RuntimeEnvironment::IsDebugMode()) {
    title += L" (Debug";
    if (m_renderer)
      title += L", " + m_renderer->GetRendererName();
    title += L")";
  }
  GetWindow().SetTitle(title);
}

void GameContext::OnLanguageChange(Locale& /*locale*/, bool temporary) {
  // A temporary language switch leaves the title in the lasting language.
  if (!temporary)
    UpdateWindowTitle();
}

void GameContext::OnActivePlayerChanged(PlayerManager& manager, RefCounterPtr<Player> previous) {
  // The former player's settings are saved before the new player's are applied, because both pass
  // through this context and applying first would overwrite what has to be saved.
  if (previous) {
    PlayerNotices::Instance().Attempt(L"Errors/SettingsSave", [&] {
      impl::PersistGameSettings saved(*previous);
      saved.Save(*this, false);
    });
  }
  const RefCounterPtr<Player> active = manager.GetActivePlayer();
  // For the default player nothing is applied, so the present settings stay in force.
  if (active && !active->IsDefault()) {
    impl::PersistGameSettings applied(*active);
    applied.Apply(*this);
  }
}

// Gives a new player the settings now in use as a starting point; the default player is passed
// over.
void GameContext::OnPlayerCreated(PlayerManager& /*manager*/, RefCounterPtr<Player> created) {
  if (!created || created->IsDefault())
    return;
  PlayerNotices::Instance().Attempt(L"Errors/SettingsSave", [&] {
    impl::PersistGameSettings saved(*created);
    saved.Save(*this, true);
  });
}

} // namespace tsr
