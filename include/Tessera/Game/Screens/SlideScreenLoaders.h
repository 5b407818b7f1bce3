#pragma once

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Game/Screen.h>
#include <Tessera/Game/Screens/SlideShowScreen.h>
#include <Tessera/Game/TObjectPredicate.h>

#include <string>
#include <vector>

namespace tsr {

class TTiledImage;

namespace impl {

// A playing video or Flash movie.
class TObjectPredicatePlaying : public TObjectPredicate {
public:
  bool IsPositiveObject(TObject* object) const override;
};

// One screen slide built from its settings node; it is not left by time-out
// while a video or Flash movie of it plays.
class StandardSlideScreenLoader : public SlideScreenLoader {
public:
  explicit StandardSlideScreenLoader(const SettingsNode& node) : m_node(&node) {}
  int GetSlideCount() const override { return 1; }
  bool CreateSlide(GameContext& context, int index, ScreenRefCounterPtr<Screen>& slide) const override;
  bool CanQuitSlide(const Screen& slide) const override;

private:
  RefCounterPtr<const SettingsNode> m_node;
};

// A series of pictures: the bare "SlideSource", then its "0", 1, 2, ... forms
// up to the first number that does not resolve; each in the language and
// platform form that resolves first.
class PureSlideScreenLoader : public SlideScreenLoader {
public:
  // Throws when "SlideSource" is missing or empty.
  explicit PureSlideScreenLoader(SettingsNode& node);
  int GetSlideCount() const override { return static_cast<int>(m_paths.size()); }
  bool CreateSlide(GameContext& context, int index, ScreenRefCounterPtr<Screen>& slide) const override;
  bool CanQuitSlide(const Screen& /*slide*/) const override { return true; }
  const std::vector<std::wstring>& GetPaths() const { return m_paths; }

  // A picture slide definition has a "SlideSource".
  static bool IsScreenNode(const SettingsNode& node);
  // The first of name_L_P, name_P_L, name_P, name_L and name that the data
  // loader opens; empty when none does.
  static std::wstring MakeSlide(const std::wstring& name);

private:
  RefCounterPtr<SettingsNode> m_node;
  std::vector<std::wstring> m_paths;
};

// One picture, as a tiled image.
class PureSlideScreen : public Screen {
public:
  using Screen::Screen;
  ~PureSlideScreen() override;

  void SetSlide(SettingsNode& node, const std::wstring& path);
  TTiledImage* GetImage() const { return m_image.Get(); }
  const std::wstring& GetPath() const { return m_path; }

  void Recreate(ProgressInfo /*progress*/) override {}
  void CalcScene() override {}
  void RenderScene() override;

private:
  RefCounterPtr<TTiledImage> m_image;
  std::wstring m_path;
};

} // namespace impl
} // namespace tsr
