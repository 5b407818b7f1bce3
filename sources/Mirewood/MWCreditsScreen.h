#pragma once

#include <Mirewood/MWSway.h>

#include <Tessera/Config/XmlPath.h>
#include <Tessera/Game/TModalScreen.h>

#include <string>
#include <vector>

namespace tsr {
class TImage;
class TText;
} // namespace tsr

namespace Mirewood {

// The credits page: a logo chosen by language and platform drops in and
// settles with damped bounces, a ship sways, and the version texts are
// filled with the program's version every frame.
class MWCreditsScreen : public tsr::TModalScreen {
public:
  MWCreditsScreen(tsr::GameContext& context, tsr::ProgressInfo progress, const tsr::XmlPath& path);
  ~MWCreditsScreen() override;

  void Recreate(tsr::ProgressInfo progress) override;
  void CalcScene() override;

  // The first existing of source_L_P, source_P_L, source_P, source_L and
  // source (L the language id, P the platform text); "" when none exists.
  static std::wstring MakeLogo(const std::wstring& source);

  tsr::TImage& GetLogo() const { return *m_logo; }
  float GetLogoSpeed() const { return m_logoSpeed; }
  float GetLogoTarget() const { return m_logoTarget; }
  const MWSway& GetSway() const { return m_sway; }

private:
  void PlaceLogo();
  void MoveLogo(float dt);

  tsr::RefCounterPtr<tsr::TImage> m_logo;
  tsr::RefCounterPtr<tsr::TImage> m_ship;
  std::vector<tsr::RefCounterPtr<tsr::TText>> m_versions;
  std::vector<tsr::RefCounterPtr<tsr::TText>> m_versionTemplates;
  MWSway m_sway;
  float m_bounceRatio = 0.5f;
  float m_logoSpeed = 50.0f;
  float m_logoTarget = 0.0f;
};

} // namespace Mirewood
