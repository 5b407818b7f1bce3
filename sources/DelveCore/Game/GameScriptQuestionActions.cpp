/*
 * Puts yes/no questions to the player from the constructors of the script actions. Each selector
 * calls Ask, which builds the message, shows it and comes back only with the answer; the selector
 * then stores that answer outside itself. By the time the constructor returns, the action already
 * reports itself finished.
 */
#include <DelveCore/Game/GameScriptQuestionActions.h>

#include <DelveCore/Game/GameExtraSettingsObserver.h>
#include <DelveCore/Game/GameRunner.h>
#include <DelveCore/Game/GameScreen.h>
#include <DelveCore/Game/GameState.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Data/ResourceLocator.h>
#include <Tessera/Game/GraphicCache.h>
#include <Tessera/Game/MessageDefinition.h>
#include <Tessera/Game/Objects/TText.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Graphics/Texture.h>
#include <Tessera/Nucleus/DebugLog.h>

namespace DelveCore {

namespace {

// The picture named by the node's "ImageSource"; null without one or when it does not load.
tsr::RefCounterPtr<tsr::Sprite> LoadPicture(tsr::Screen& screen, const wchar_t* nodePath) {
  const tsr::RefCounterPtr<tsr::SettingsNode> node = tsr::EasySettings(nodePath);
  const std::wstring source = node->GetString(L"ImageSource", L"");
  if (source.empty())
    return nullptr;
  tsr::RefCounterPtr<tsr::Texture> texture;
  screen.GetGraphicFactory().CreateTexture(tsr::MakeTextureTraits(true, false, false),
                                           tsr::ResourceLocator(source), 1, texture);
  if (!texture) {
    tsr::LogStream(tsr::e_LogRecord_Warning)
        << L"Question picture '" << source << L"' does not load." << std::endl;
    return nullptr;
  }
  // Reached only with a loaded texture, since the sprite takes it by reference.
  return new tsr::Sprite(screen.GetRenderer(), *texture);
}

} // namespace

bool CustomActionQuestion::Ask(GameRunner& runner, const wchar_t* header, const wchar_t* text,
                               const wchar_t* pictureNode) {
  // Set for as long as the message is up, so that IsFinished says false to a query made meanwhile.
  m_running = true;
  // The ids get their "project/" prefix here, so "Tutor/Messages/ExpertMode/Header" is looked up
  // as "project/Tutor/Messages/ExpertMode/Header". The picture node gets none and must be passed
  // as a full path.
  tsr::MessageDefinition message(tsr::ResourceText(std::wstring(L"project/") + header),
                                 tsr::ResourceText(std::wstring(L"project/") + text),
                                 {tsr::e_MessageButton_Yes, tsr::e_MessageButton_No});
  if (pictureNode)
    message.image = LoadPicture(runner.GetGameScreen(), pictureNode);
  const tsr::e_ModalResult answer = runner.GetScreenManager().ShowMessage(message, 0.0, tsr::mr_No, true);
  m_running = false;
  return answer == tsr::mr_Yes;
}

// The flag is written for both answers, so a No also clears one set earlier.
CustomActionDifficultySelector::CustomActionDifficultySelector(GameRunner& runner) {
  const bool tutor =
      Ask(runner, L"Tutor/Messages/PlayWithTutorial/Header", L"Tutor/Messages/PlayWithTutorial/Message",
          L"project/Tutor/Messages/PlayWithTutorial");
  runner.GetGameState().SetStateFlag(L"ShowTutor", tutor);
}

// A No leaves the mode as it was instead of switching it off. The null node means a message
// without a picture.
CustomActionExpertModeSelector::CustomActionExpertModeSelector(GameRunner& runner) {
  if (Ask(runner, L"Tutor/Messages/ExpertMode/Header", L"Tutor/Messages/ExpertMode/Message", nullptr))
    GameExtraSettingsObserver::Instance().SetExpertMode(true);
}

} // namespace DelveCore
