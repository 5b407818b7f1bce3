#pragma once

#include <DelveCore/HOTaskUI/HOPanel.h>

#include <Tessera/Game/Objects/TImage.h>

#include <set>
#include <vector>

namespace DelveCore {

class SearchPoolHOCollector;

// A picture-list task as a strip of thumbnails: a done sub-task's thumbnail
// fades out, the ones to its right slide into the gap, and waiting ones fade
// in at the right end once they fit. Cleared when the task is solved and no
// fade runs.
class PictureListHOPanel : public HOPanel {
public:
  // Over "project/Screens/GameUI/HOModi/TPanel/PictureList"; throws without
  // its "SampleImage" template.
  explicit PictureListHOPanel(tsr::Screen& screen);
  explicit PictureListHOPanel(tsr::TPanel& panel);
  ~PictureListHOPanel() override;

  void CalcScene(float seconds) override;
  e_HOTaskType GetTaskType() const override { return e_HOTaskType_PictureList; }
  bool IsScoreVisible() const override { return true; }
  // "<found> / <total>"; empty without objects or task.
  std::wstring GetScore() const override;
  void OnLanguageChange(tsr::Locale& /*locale*/, bool /*temporary*/) override {}
  void OnSubTaskDone(HOCollector& collector, int subTask) override;

  // Left to right.
  const std::vector<int>& GetVisibleSubTasks() const { return m_visibleSubTasks; }
  const std::set<int>& GetPendingSubTasks() const { return m_pendingSubTasks; }
  tsr::TImage& GetThumbnail(int subTask) const { return *m_thumbnails[static_cast<size_t>(subTask)]; }
  // The scaled width and the horizontal offset from the template's place.
  float GetThumbnailWidth(int subTask) const;
  float GetThumbnailOffset(int subTask) const;

protected:
  void OnSetHOTask(HOCollector* collector) override;

private:
  tsr::Sprite& SpriteOf(int subTask) const;
  void SetOffset(int subTask, float x);
  void CreateTaskImages();
  void ShowTaskImages();
  // Whether the thumbnail fits at x; the first one of the strip is shrunk until it does.
  bool Fits(int subTask, float x);
  void Activate(int subTask);
  void AnimateSlide(float seconds);
  void AnimateFade(float seconds);
  void StartAppear();

  SearchPoolHOCollector* m_collector = nullptr;
  tsr::RefCounterPtr<tsr::SettingsNode> m_template;
  std::vector<int> m_visibleSubTasks;
  std::set<int> m_pendingSubTasks;
  std::vector<tsr::RefCounterPtr<tsr::TImage>> m_thumbnails;
  std::vector<float> m_scales;
  std::vector<int> m_fadingIn;
  std::vector<int> m_fadingOut;
  float m_margin = 20.0f;
  tsr::RefCounterPtr<tsr::TSonoSound> m_thumbInSound;
  tsr::RefCounterPtr<tsr::TSonoSound> m_thumbOutSound;
  float m_fadeTime;
  float m_slideSpeed;
  float m_indent;
  float m_thumbnailSize;
};

} // namespace DelveCore
