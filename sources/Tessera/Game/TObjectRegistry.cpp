/*
 * Maps object type names to the factories registered for them. The constructor fills the list with
 * the built-in factories, and entries can be added or removed later. Lookup is a linear scan that
 * asks each factory for its name, so the order of registration decides between entries with equal
 * names. The registry owns the factories it is given and deletes them on removal or in its
 * destructor. A separate test tells whether a string has the shape of a type name, without
 * consulting the list.
 */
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
#include <Tessera/Game/TObjectTypeFactory.h>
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
  // The template takes its type name as an argument, whereas the panel and image factories are
  // classes of their own and are given none.
  RegisterFactory(new impl::TObjectTypeFactoryT<TScrollPanel>(c_TObjectTypeTScrollPanel));
  RegisterFactory(new impl::TImageFactory);
  RegisterFactory(new impl::TObjectTypeFactoryT<TPackedImage>(c_TObjectTypeTPackedImage));
  RegisterFactory(new impl::TObjectTypeFactoryT<TTiledImage>(c_TObjectTypeTTiledImage));
  RegisterFactory(new impl::TObjectTypeFactoryT<TSpriteAni>(c_TObjectTypeTSpriteAni));
  RegisterFactory(new impl::TObjectTypeFactoryT<TParticleEmitter>(c_TObjectTypeTParticleEmitter));
  RegisterFactory(new impl::TObjectTypeFactoryT<TText>(c_TObjectTypeTText));
  RegisterFactory(new impl::TObjectTypeFactoryT<TFlyingText>(c_TObjectTypeTFlyingText));
  RegisterFactory(new impl::TObjectTypeFactoryT<TMessage>(c_TObjectTypeTMessage));
  RegisterFactory(new impl::TObjectTypeFactoryT<TCursor>(c_TObjectTypeTCursor));
  RegisterFactory(new impl::TObjectTypeFactoryT<TSonoSound>(c_TObjectTypeTSonoSound));
  RegisterFactory(new impl::TObjectTypeFactoryT<TSonoMusic>(c_TObjectTypeTSonoMusic));
  RegisterFactory(new impl::TObjectTypeFactoryT<TButton>(c_TObjectTypeTButton));
  RegisterFactory(new impl::TObjectTypeFactoryT<TCheckBox>(c_TObjectTypeTCheckBox));
  RegisterFactory(new impl::TObjectTypeFactoryT<TSlider>(c_TObjectTypeTSlider));
  RegisterFactory(new impl::TObjectTypeFactoryT<TEdit>(c_TObjectTypeTEdit));
  RegisterFactory(new impl::TObjectTypeFactoryT<TVideo>(c_TObjectTypeTVideo));
  RegisterFactory(new impl::TObjectTypeFactoryT<TFlash>(c_TObjectTypeTFlash));
}

// The list holds raw pointers that the registry owns, so a factory must come from new, be
// registered once, and not be deleted elsewhere.
TObjectRegistry::~TObjectRegistry() {
  for (TObjectFactory* factory : m_factories)
    delete factory;
}

// The comparison is exact, case included, and the first match wins: of two factories with the same
// name, the one registered earlier is returned. An unknown name gives null. The result stays owned
// by the registry and dangles once that factory is unregistered.
TObjectFactory* TObjectRegistry::GetFactory(const std::wstring& typeName) const {
  for (TObjectFactory* factory : m_factories) {
    if (factory->GetObjectTypeName() == typeName)
      return factory;
  }
  return nullptr;
}

// Takes ownership. Null is dropped here, which lets the loops over m_factories dereference entries
// without a check. Duplicate names are accepted.
void TObjectRegistry::RegisterFactory(TObjectFactory* factory) {
  if (factory)
    m_factories.push_back(factory);
}

// Removes just the first match, so a later factory with the same name becomes the one GetFactory
// returns. An unknown name changes nothing.
void TObjectRegistry::UnregisterFactory(const std::wstring& typeName) {
  const auto found = std::find_if(m_factories.begin(), m_factories.end(), [&](TObjectFactory* factory) {
    return factory->GetObjectTypeName() == typeName;
  });
  if (found == m_factories.end())
    return;
  // The delete has to come before the erase, which moves the following pointers down over this
  // slot.
  delete *found;
  m_factories.erase(found);
}

// A capital T must be followed by a character that uppercasing leaves alone. "TPanel" passes
// because P stays P, while "Table" fails because a becomes A. The length test comes first, so an
// empty string is never indexed and a lone "T" is rejected.
bool TObjectRegistry::IsTObjectTypeName(const std::wstring& name) {
  if (name.size() < 2 || name[0] != L'T')
    return false;
  const std::wstring second = name.substr(1, 1);
  return CharConv::ToUpper(second) == second;
}

} // namespace tsr
