#pragma once

#include <Tessera/Game/TObjectFactory.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>

#include <string>
#include <vector>

namespace tsr {

extern const wchar_t* const c_TObjectTypeTPanel;
extern const wchar_t* const c_TObjectTypeTScrollPanel;
extern const wchar_t* const c_TObjectTypeTImage;
extern const wchar_t* const c_TObjectTypeTPackedImage;
extern const wchar_t* const c_TObjectTypeTTiledImage;
extern const wchar_t* const c_TObjectTypeTSpriteAni;
extern const wchar_t* const c_TObjectTypeTParticleEmitter;
extern const wchar_t* const c_TObjectTypeTText;
extern const wchar_t* const c_TObjectTypeTFlyingText;
extern const wchar_t* const c_TObjectTypeTMessage;
extern const wchar_t* const c_TObjectTypeTCursor;
extern const wchar_t* const c_TObjectTypeTSonoSound;
extern const wchar_t* const c_TObjectTypeTSonoMusic;
extern const wchar_t* const c_TObjectTypeTButton;
extern const wchar_t* const c_TObjectTypeTCheckBox;
extern const wchar_t* const c_TObjectTypeTSlider;
extern const wchar_t* const c_TObjectTypeTEdit;
extern const wchar_t* const c_TObjectTypeTVideo;
extern const wchar_t* const c_TObjectTypeTFlash;

// The factories of the object types by type name. Owns its factories; the
// first one registered under a name wins.
class TObjectRegistry : public FrameworkSingleton {
public:
  static TObjectRegistry& Instance();
  TObjectRegistry();
  ~TObjectRegistry() override;
  TObjectRegistry(const TObjectRegistry&) = delete;
  TObjectRegistry& operator=(const TObjectRegistry&) = delete;

  // Case-sensitive; null when none.
  TObjectFactory* GetFactory(const std::wstring& typeName) const;
  void RegisterFactory(TObjectFactory* factory);
  void UnregisterFactory(const std::wstring& typeName);

  // At least two characters, a 'T' first and a second one that upper-casing
  // leaves alone ("TButton", "TObjects"; not "Title").
  static bool IsTObjectTypeName(const std::wstring& name);

private:
  std::vector<TObjectFactory*> m_factories;
};

} // namespace tsr
