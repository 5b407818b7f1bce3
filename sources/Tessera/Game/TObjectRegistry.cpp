#include <Tessera/Game/TObjectRegistry.h>

#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/Objects/TCheckBox.h>
#include <Tessera/Game/Objects/TCursor.h>
#include <Tessera/Game/Objects/TEdit.h>
#include <Tessera/Game/Objects/TFlash.h>
#include <Tessera/Game/Objects/TFlyingText.h>
#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/Objects/TMessage.h>
#include <Tessera/Game/Objects/TPackedImage.h>
#include <Tessera/Game/Objects/TPanel.h>
#include <Tessera/Game/Objects/TParticleEmitter.h>
#include <Tessera/Game/Objects/TScrollPanel.h>
#include <Tessera/Game/Objects/TSlider.h>
#include <Tessera/Game/Objects/TSonoMusic.h>
#include <Tessera/Game/Objects/TSonoSound.h>
#include <Tessera/Game/Objects/TSpriteAni.h>
#include <Tessera/Game/Objects/TText.h>
#include <Tessera/Game/Objects/TTiledImage.h>
#include <Tessera/Game/Objects/TVideo.h>
#include <Tessera/Nucleus/CharConv.h>

#include <algorithm>

namespace tsr {

const wchar_t* const c_TObjectTypeTPanel = L"TPanel";
const wchar_t* const c_TObjectTypeTScrollPanel = L"TScrollPanel";
const wchar_t* const c_TObjectTypeTImage = L"TImage";
const wchar_t* const c_TObjectTypeTPackedImage = L"TPackedImage";
const wchar_t* const c_TObjectTypeTTiledImage = L"TTiledImage";
const wchar_t* const c_TObjectTypeTSpriteAni = L"TSpriteAni";
const wchar_t* const c_TObjectTypeTParticleEmitter = L"TParticleEmitter";
const wchar_t* const c_TObjectTypeTText = L"TText";
const wchar_t* const c_TObjectTypeTFlyingText = L"TFlyingText";
const wchar_t* const c_TObjectTypeTMessage = L"TMessage";
const wchar_t* const c_TObjectTypeTCursor = L"TCursor";
const wchar_t* const c_TObjectTypeTSonoSound = L"TSonoSound";
const wchar_t* const c_TObjectTypeTSonoMusic = L"TSonoMusic";
const wchar_t* const c_TObjectTypeTButton = L"TButton";
const wchar_t* const c_TObjectTypeTCheckBox = L"TCheckBox";
const wchar_t* const c_TObjectTypeTSlider = L"TSlider";
const wchar_t* const c_TObjectTypeTEdit = L"TEdit";
const wchar_t* const c_TObjectTypeTVideo = L"TVideo";
const wchar_t* const c_TObjectTypeTFlash = L"TFlash";

TSR_DEFINE_SINGLETON_INSTANCE(TObjectRegistry)

TObjectRegistry::TObjectRegistry() {
  // The built-in types, in the order of their lookup.
  RegisterFactory(new impl::TPanelFactory);
  RegisterFactory(new impl::TScrollPanelFactory);
  RegisterFactory(new impl::TImageFactory);
  RegisterFactory(new impl::TPackedImageFactory);
  RegisterFactory(new impl::TTiledImageFactory);
  RegisterFactory(new impl::TSpriteAniFactory);
  RegisterFactory(new impl::TParticleEmitterFactory);
  RegisterFactory(new impl::TTextFactory);
  RegisterFactory(new impl::TFlyingTextFactory);
  RegisterFactory(new impl::TMessageFactory);
  RegisterFactory(new impl::TCursorFactory);
  RegisterFactory(new impl::TSonoSoundFactory);
  RegisterFactory(new impl::TSonoMusicFactory);
  RegisterFactory(new impl::TButtonFactory);
  RegisterFactory(new impl::TCheckBoxFactory);
  RegisterFactory(new impl::TSliderFactory);
  RegisterFactory(new impl::TEditFactory);
  RegisterFactory(new impl::TVideoFactory);
  RegisterFactory(new impl::TFlashFactory);
}

TObjectRegistry::~TObjectRegistry() {
  for (TObjectFactory* factory : m_factories)
    delete factory;
}

TObjectFactory* TObjectRegistry::GetFactory(const std::wstring& typeName) const {
  for (TObjectFactory* factory : m_factories) {
    if (factory->GetObjectTypeName() == typeName)
      return factory;
  }
  return nullptr;
}

void TObjectRegistry::RegisterFactory(TObjectFactory* factory) {
  if (factory)
    m_factories.push_back(factory);
}

void TObjectRegistry::UnregisterFactory(const std::wstring& typeName) {
  const auto found = std::find_if(m_factories.begin(), m_factories.end(), [&](TObjectFactory* factory) {
    return factory->GetObjectTypeName() == typeName;
  });
  if (found == m_factories.end())
    return;
  delete *found;
  m_factories.erase(found);
}

bool TObjectRegistry::IsTObjectTypeName(const std::wstring& name) {
  if (name.size() < 2 || name[0] != L'T')
    return false;
  const std::wstring second = name.substr(1, 1);
  return CharConv::ToUpper(second) == second;
}

} // namespace tsr
