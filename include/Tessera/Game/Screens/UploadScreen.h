#pragma once

#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/Objects/TPanel.h>
#include <Tessera/Game/Objects/TText.h>
#include <Tessera/Game/Screens/UploadDataSender.h>
#include <Tessera/Game/TModalScreen.h>

#include <string>
#include <vector>

namespace tsr {

class ScreenManager;

namespace impl {

// A screen that sends files to a web endpoint on the player's word, with
// three pages (Wait, Fail, Success), a sliding progress block and two
// manual fallbacks (a web page and a mail). Nothing is sent before the
// player presses "Upload" or Return.
class UploadScreen : public TModalScreen {
public:
  enum e_Page { e_Page_None, e_Page_Wait, e_Page_Fail, e_Page_Success };

  static constexpr float c_ProgressMargin = 5.0f;
  static constexpr float c_ProgressSpeed = 65.0f;

  UploadScreen(ScreenManager& manager, ProgressInfo progress, const XmlPath& path);
  ~UploadScreen() override;

  // The concrete screens are not rebuilt by a reload of resources.
  void Recreate(ProgressInfo progress) override = 0;
  void CalcScene() override;
  e_Page GetPage() const;
  std::wstring GetReason() const { return m_reason->GetText().GetText(); }
  TImage& GetProgressDone() const { return *m_progressDone; }
  TImage& GetProgressEmpty() const { return *m_progressEmpty; }

  void ShowWait();
  void ShowFail(const std::wstring& reason);
  void ShowSuccess();
  void OnStartUpload();
  void OnTryAgain() { ShowWait(); }
  void OnUseWeb();
  void OnSendMail();
  void OnClose();
  void DockProgress(bool left);
  void AnimateProgress(float seconds);

protected:
  // A new showing starts on the Wait page; a reactivation (after a message
  // box) keeps the page shown.
  void OnActivate() override;
  void OnInitScreenLoop(bool continued) override;
  void OnKeyDown(KeyboardInput& input, e_Key key) override;
  void OnButtonClick(TButton& button) override;
  void HandleOutsideMouseClick(const MouseInputButtonEvent& event) override;

  virtual void StartAutomaticUpload() = 0;
  // True when the upload has finished successfully.
  virtual bool ContinueAutomaticUpload() = 0;
  virtual void StopAutomaticUpload() = 0;
  virtual bool IsAutomaticUploadInProgress() = 0;
  virtual bool IsManualUploadEnabled() const = 0;
  virtual void DoManualUpload() = 0;
  virtual bool IsManualMailEnabled() const = 0;
  virtual void DoManualMail() = 0;
  // The base names of what an upload sends, for the Wait page.
  virtual std::wstring DescribeUpload() const = 0;

  ScreenManager& GetManager() const { return *m_manager; }

private:
  RefCounterPtr<ScreenManager> m_manager;
  RefCounterPtr<TPanel> m_wait;
  RefCounterPtr<TPanel> m_fail;
  RefCounterPtr<TPanel> m_success;
  RefCounterPtr<TButton> m_upload;
  RefCounterPtr<TImage> m_progressEmpty;
  RefCounterPtr<TImage> m_progressDone;
  RefCounterPtr<TText> m_reason;
  RefCounterPtr<TText> m_files;
  RefCounterPtr<TButton> m_useWeb;
  RefCounterPtr<TButton> m_sendMail;
  float m_progressVelocity = c_ProgressSpeed;
  // The sender has succeeded or failed.
  bool m_uploadEnded = false;
};

// An upload screen over one data sender, with the settings keys, log texts
// and mail subject of its kind.
class FileUploadScreen : public UploadScreen {
public:
  struct Kind {
    const wchar_t* settingsGroup; // "CrashHandling": AutoURL, ManualURL, SendTo below it
    bool numberedFields;
    const wchar_t* mailSubject;
    const wchar_t* subject; // "Crash log", "Balancing data"
    const wchar_t* readyLog;
  };

  FileUploadScreen(ScreenManager& manager, ProgressInfo progress, const XmlPath& path, const Kind& kind);
  ~FileUploadScreen() override;

  void Recreate(ProgressInfo progress) override = 0;

protected:
  void StartAutomaticUpload() override;
  bool ContinueAutomaticUpload() override;
  void StopAutomaticUpload() override;
  bool IsAutomaticUploadInProgress() override { return !m_sender.IsNull(); }
  bool IsManualUploadEnabled() const override { return !m_manualUrl.empty(); }
  void DoManualUpload() override;
  bool IsManualMailEnabled() const override { return !m_mailAddress.empty(); }
  void DoManualMail() override;
  std::wstring DescribeUpload() const override;

  // The files an upload reads; the recorder is flushed first.
  virtual std::vector<std::wstring> GetUploadFiles() const = 0;

private:
  Kind m_kind;
  std::wstring m_manualUrl;
  std::wstring m_mailAddress;
  RefCounterPtr<UploadDataSender> m_sender;
};

} // namespace impl
} // namespace tsr
