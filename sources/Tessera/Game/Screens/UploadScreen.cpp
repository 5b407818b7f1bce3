/*
 * Shows an upload as three pages, wait, fail and success, where the enabled object group is itself
 * the record of the current page. The base class handles the pages, the buttons and the moving
 * progress bar, and leaves the transfer to virtual methods that FileUploadScreen implements with
 * an UploadDataSender. CalcScene continues the transfer frame by frame; completion leads to the
 * success page and an exception to the fail page. m_uploadEnded marks a sender that is finished
 * but not yet discarded, which ShowWait does before a new attempt.
 */
#include <Tessera/Game/Screens/UploadScreen.h>

#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Graphics/SpriteAnimator.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Tools/FileOpen.h>
#include <Tessera/Tools/Mail.h>

namespace tsr {
namespace impl {

namespace {

RectT<float> ScaledRect(const TImage& image) {
  return image.GetSprite()->GetScaledRect(true);
}

void MoveX(TImage& image, float dx) {
  Sprite& sprite = *image.GetSprite();
  AnimatePosition(sprite, dx, 0.0f, 1.0f);
}

std::wstring BaseName(const std::wstring& path) {
  const std::size_t slash = path.rfind(L'/');
  // "logs/a.txt" gives "a.txt"; a path without a slash is returned unchanged.
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

} // namespace

UploadScreen::UploadScreen(ScreenManager& manager, ProgressInfo progress, const XmlPath& path)
    : TModalScreen(manager.GetContext(), progress, TScreenSettings(path, e_TScreenType_Screen, nullptr)),
      m_manager(&manager) {
  const TObjectList& objects = GetObjects();
  // Objects fetched with GetExistingObject are used later without a test, while m_upload and
  // m_files are optional and tested before each use.
  objects.GetExistingObject(L"Wait", m_wait);
  objects.GetExistingObject(L"Fail", m_fail);
  objects.GetExistingObject(L"Success", m_success);
  const TObjectList& wait = m_wait->GetObjectList();
  wait.GetObject(L"Upload", m_upload);
  wait.GetExistingObject(L"ProgressEmpty", m_progressEmpty);
  wait.GetExistingObject(L"ProgressDone", m_progressDone);
  wait.GetObject(L"Files", m_files);
  const TObjectList& fail = m_fail->GetObjectList();
  fail.GetExistingObject(L"Reason", m_reason);
  fail.GetExistingObject(L"UseWeb", m_useWeb);
  fail.GetExistingObject(L"SendMail", m_sendMail);
}

UploadScreen::~UploadScreen() = default;

UploadScreen::e_Page UploadScreen::GetPage() const {
  if (m_wait->IsEnabled())
    return e_Page_Wait;
  if (m_fail->IsEnabled())
    return e_Page_Fail;
  if (m_success->IsEnabled())
    return e_Page_Success;
  return e_Page_None;
}

void UploadScreen::OnActivate() {
  TScreen::OnActivate();
  // Activating the screen again must not replace a result page that is already showing.
  if (GetPage() == e_Page_None)
    ShowWait();
}

void UploadScreen::OnInitScreenLoop(bool continued) {
  TModalScreen::OnInitScreenLoop(continued);
  if (!continued)
    ShowWait();
}

void UploadScreen::ShowWait() {
  // A failed or finished sender is not polled again; a new start makes
  // another. One that still runs goes on.
  if (m_uploadEnded) {
    StopAutomaticUpload();
    m_uploadEnded = false;
  }
  const bool running = IsAutomaticUploadInProgress();
  m_wait->SetEnabled(true);
  m_fail->SetEnabled(false);
  m_success->SetEnabled(false);
  m_progressEmpty->SetEnabled(running);
  m_progressDone->SetEnabled(running);
  // An idle bar goes back to the left edge for the next start; a running one keeps its place.
  if (!running)
    DockProgress(true);
  if (m_files) {
    m_files->SetDetachedFromXml(true);
    m_files->GetText().SetText(DescribeUpload());
  }
  if (m_upload)
    m_upload->SetGrayed(running);
}

void UploadScreen::ShowFail(const std::wstring& reason) {
  m_wait->SetEnabled(false);
  m_fail->SetEnabled(true);
  m_success->SetEnabled(false);
  m_reason->SetDetachedFromXml(true);
  m_reason->GetText().SetText(reason);
  m_useWeb->SetGrayed(!IsManualUploadEnabled());
  m_sendMail->SetGrayed(!IsManualMailEnabled());
}

void UploadScreen::ShowSuccess() {
  m_wait->SetEnabled(false);
  m_fail->SetEnabled(false);
  m_success->SetEnabled(true);
}

void UploadScreen::OnStartUpload() {
  if (IsAutomaticUploadInProgress())
    return;
  if (m_upload)
    m_upload->SetGrayed(true);
  m_progressEmpty->SetEnabled(true);
  m_progressDone->SetEnabled(true);
  m_uploadEnded = false;
  try {
    StartAutomaticUpload();
  } catch (const Exception& e) {
    // The start may have left a sender behind when it threw; the mark makes the next ShowWait
    // discard it.
    m_uploadEnded = true;
    ShowFail(e.GetText());
  }
}

void UploadScreen::OnUseWeb() {
  try {
    DoManualUpload();
  } catch (const Exception& e) {
    m_manager->ShowErrorMessage(e.GetText());
  }
}

void UploadScreen::OnSendMail() {
  try {
    DoManualMail();
  } catch (const Exception& e) {
    m_manager->ShowErrorMessage(e.GetText());
  }
}

void UploadScreen::OnClose() {
  // Stopped before quitting, so that no transfer goes on behind a closed screen.
  StopAutomaticUpload();
  QuitScreenLoop(ModalResult(mr_Cancel));
}

void UploadScreen::DockProgress(bool left) {
  // MoveX takes a distance, so the target edge minus the present edge is passed. With a track from
  // 100 to 300, a margin of 2 and a bar starting at 150, docking left moves it by 100 + 2 - 150 =
  // -48. The velocity is set to lead away from that edge.
  const RectT<float> empty = ScaledRect(*m_progressEmpty);
  const RectT<float> done = ScaledRect(*m_progressDone);
  if (left) {
    MoveX(*m_progressDone, empty.left + c_ProgressMargin - done.left);
    m_progressVelocity = c_ProgressSpeed;
  } else {
    MoveX(*m_progressDone, empty.right - c_ProgressMargin - done.right);
    m_progressVelocity = -c_ProgressSpeed;
  }
}

void UploadScreen::AnimateProgress(float seconds) {
  // The bar shows activity, not the share sent. It moves by velocity times elapsed time, and when
  // it passes an edge DockProgress puts it back there and reverses it, so a long frame cannot
  // carry it out of the track.
  MoveX(*m_progressDone, m_progressVelocity * seconds);
  const RectT<float> empty = ScaledRect(*m_progressEmpty);
  if (m_progressVelocity > 0.0f && ScaledRect(*m_progressDone).right > empty.right - c_ProgressMargin)
    DockProgress(false);
  if (m_progressVelocity < 0.0f && ScaledRect(*m_progressDone).left < empty.left + c_ProgressMargin)
    DockProgress(true);
}

void UploadScreen::CalcScene() {
  // Polling stops as soon as another page is shown, so an ended transfer is not continued.
  if (m_wait->IsEnabled() && IsAutomaticUploadInProgress()) {
    AnimateProgress(GetClock().GetTimeDelta());
    try {
      if (ContinueAutomaticUpload()) {
        m_uploadEnded = true;
        ShowSuccess();
      }
    } catch (const Exception& e) {
      m_uploadEnded = true;
      ShowFail(e.GetText());
    }
  }
  TScreen::CalcScene();
}

void UploadScreen::OnKeyDown(KeyboardInput& /*input*/, e_Key key) {
  if (key == e_Key_Escape) {
    OnClose();
    return;
  }
  if (key != e_Key_VirtualReturn)
    return;
  // Return does what suits the page: from fail it goes back to wait without starting, on wait it
  // starts, on success it closes.
  switch (GetPage()) {
  case e_Page_Fail:
    ShowWait();
    break;
  case e_Page_Wait:
    // Never while an upload runs or "Upload" is grayed.
    if (!IsAutomaticUploadInProgress() && (!m_upload || (m_upload->IsEnabled() && !m_upload->IsGrayed())))
      OnStartUpload();
    break;
  case e_Page_Success:
    OnClose();
    break;
  default:
    break;
  }
}

void UploadScreen::OnButtonClick(TButton& button) {
  const std::wstring& name = button.GetObjectName();
  if (name == L"OK" || name == L"Cancel")
    OnClose();
  else if (name == L"TryAgain")
    OnTryAgain();
  else if (name == L"UseWeb")
    OnUseWeb();
  else if (name == L"SendMail")
    OnSendMail();
  else if (name == L"Upload")
    OnStartUpload();
  else if (name == L"Fail")
    ShowFail(L"Just a test");
  else if (name == L"Success")
    ShowSuccess();
}

void UploadScreen::HandleOutsideMouseClick(const MouseInputButtonEvent& /*event*/) {
  // Closing this way also stops a running upload.
  OnClose();
}

FileUploadScreen::FileUploadScreen(ScreenManager& manager, ProgressInfo progress, const XmlPath& path,
                                   const Kind& kind)
    : UploadScreen(manager, progress, path), m_kind(kind) {
  const RefCounterPtr<SettingsNode> settings = FrameworkSettings();
  const std::wstring group = kind.settingsGroup;
  m_manualUrl = settings->GetString(XmlPath(group + L"/ManualURL"), std::wstring());
  m_mailAddress = settings->GetString(XmlPath(group + L"/SendTo"), std::wstring());
}

FileUploadScreen::~FileUploadScreen() {
  // Covers a screen destroyed without OnClose. The call has to be in this class, because the
  // override can no longer be reached from the base destructor.
  StopAutomaticUpload();
}

void FileUploadScreen::StartAutomaticUpload() {
  const std::wstring url = FrameworkSettings()->GetString(
      XmlPath(std::wstring(m_kind.settingsGroup) + L"/AutoURL"), std::wstring());
  // The old sender is released first, so if building the new one throws, none is left.
  m_sender = nullptr;
  m_sender = new UploadDataSender(url, GetUploadFiles(), L"dataFile", m_kind.numberedFields, m_kind.readyLog);
  LogStream(e_LogRecord_Info) << m_kind.subject << L" start uploading. URL: " << m_sender->GetUrl();
}

bool FileUploadScreen::ContinueAutomaticUpload() {
  if (!m_sender)
    return false;
  // False keeps CalcScene polling; an exception from Send passes through to it and opens the fail
  // page.
  if (!m_sender->Send())
    return false;
  LogStream(e_LogRecord_Info) << m_kind.subject << L" uploaded successfully.";
  return true;
}

void FileUploadScreen::StopAutomaticUpload() {
  if (!m_sender)
    return;
  // Only a transfer still under way is logged as aborted. With no sender the method returns early,
  // so repeated calls do no harm.
  if (m_sender->InProgrees())
    LogStream(e_LogRecord_Info) << m_kind.subject << L" transition aborted.";
  m_sender = nullptr;
}

void FileUploadScreen::DoManualUpload() {
  FileOpen::Instance().BrowseURL(m_manualUrl, &GetWindow());
  LogStream(e_LogRecord_Info) << m_kind.subject << L" uploaded manually. URL: " << m_manualUrl;
}

void FileUploadScreen::DoManualMail() {
  Mail& mail = Mail::Instance();
  // The mail object is shared, so anything left from an earlier mail is cleared before this one is
  // filled.
  mail.ClearAll();
  mail.SetTo(m_mailAddress);
  mail.SetSubject(m_kind.mailSubject);
  for (const std::wstring& file : GetUploadFiles())
    mail.AddAttachment(file);
  mail.SendMail(GetWindow());
  LogStream(e_LogRecord_Info) << m_kind.subject << L" sent by mail. Address: " << m_mailAddress;
}

std::wstring FileUploadScreen::DescribeUpload() const {
  std::wstring names;
  for (const std::wstring& file : GetUploadFiles())
    names += (names.empty() ? L"" : L", ") + BaseName(file);
  return names;
}

} // namespace impl
} // namespace tsr
