/*
 * Implements a two-state button on top of one button core: the checked and unchecked looks are two
 * themes read from the same settings node, and a change of state swaps the theme the core draws. A
 * left click reported by the core flips the state through SetChecked, which then signals the
 * sinks. One hit mask, sized by the checked theme's standard image, serves both states.
 */
#include <Tessera/Game/Objects/TCheckBox.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Game/Objects/TButtonLoaders.h>
#include <Tessera/Game/Objects/TSonoSound.h>
#include <Tessera/Game/Screen.h>
#include <Tessera/Game/TObjectRegistry.h>

namespace tsr {

namespace {

const wchar_t* const c_SuffixChecked = L"_true";
const wchar_t* const c_SuffixUnchecked = L"_false";

RefCounterPtr<impl::TControlMask> LoadMask(const SettingsNode& node, const impl::TButtonTheme& theme) {
  RefCounterPtr<impl::TControlMask> mask;
  const Texture& standard = theme.GetStandardImage();
  impl::LoadButtonMask(node, standard.GetUserWidth(), standard.GetUserHeight(), mask);
  return mask;
}

} // namespace

TCheckBox::TCheckBox(Screen& screen, SettingsNode& node) : TControl(screen, node) {
  const int priority = node.Get(impl::c_Xml_TObjectTexturePriority, screen.GetTexturePriority());
  LoadThemes(priority, priority);
  // The mask takes its size from the checked theme and the core starts on the unchecked one, so
  // LoadThemes has to run before both.
  const RefCounterPtr<impl::TControlMask> mask = LoadMask(node, *m_checkedTheme);
  m_core = new impl::TButtonCore(screen, static_cast<TObject&>(*this), GetMouseRelay(), GetTouchRelay(),
                                 GetObjectName(), c_TObjectTypeTCheckBox, *m_uncheckedTheme, *mask);
  LoadRectPlacement(node, m_core->Placement());
  m_core->Placement().SetPositionCensor(AsPositionCensor());
  RefCounterPtr<TSonoSound> mouseOverSound;
  RefCounterPtr<TSonoSound> pressedSound;
  impl::LoadButtonSound(screen, node, mouseOverSound, pressedSound);
  m_core->SetSounds(mouseOverSound.Get(), pressedSound.Get());
  m_core->AddSink(*this);
}

TCheckBox::~TCheckBox() {
  // The core holds pointers back to this object as position censor and as sink, so both are
  // withdrawn before the object goes.
  m_core->Placement().SetPositionCensor(nullptr);
  m_core->RemoveSink(*this);
}

// Both themes are loaded into locals first, so if the second load throws, the members still hold
// the old matching pair.
void TCheckBox::LoadThemes(int checkedPriority, int uncheckedPriority) {
  RefCounterPtr<impl::TButtonTheme> checked, unchecked;
  impl::LoadButtonTheme(GetScreen(), GetObjectNode(), c_SuffixChecked, checked, checkedPriority);
  impl::LoadButtonTheme(GetScreen(), GetObjectNode(), c_SuffixUnchecked, unchecked, uncheckedPriority);
  m_checkedTheme = checked;
  m_uncheckedTheme = unchecked;
}

void TCheckBox::SetChecked(bool checked) {
  // Setting the current state again neither touches the theme nor signals.
  if (checked == m_checked)
    return;
  m_checked = checked;
  m_core->SetTheme(checked ? *m_checkedTheme : *m_uncheckedTheme);
  // A sink may drop the last outside reference during the signal; this local one keeps the object
  // alive until the call returns.
  const RefCounterPtr<TObject> self(this);
  Signal(&TCheckBoxEventSink::OnCheckBoxChange, *this);
}

void TCheckBox::OnButtonCoreClickEx(impl::TButtonCore& /*core*/, e_MouseButton button) {
  if (IsEnabled() && !m_core->IsGrayed() && button == e_MouseButton_Left)
    SetChecked(!m_checked);
}

void TCheckBox::UpdateLocalizedResources() {
  if (!impl::IsButtonLocalized(GetObjectNode()))
    return;
  // The priorities are read from the themes about to be replaced, so each new theme keeps the
  // texture priority of its predecessor.
  LoadThemes(m_checkedTheme->GetStandardImage().GetTexturePriority(),
             m_uncheckedTheme->GetStandardImage().GetTexturePriority());
  m_core->SetMask(*LoadMask(GetObjectNode(), *m_checkedTheme));
  m_core->SetTheme(m_checked ? *m_checkedTheme : *m_uncheckedTheme);
}

TObject* TCheckBox::Clone() const {
  return new TCheckBox(GetScreen(), GetObjectNode());
}

} // namespace tsr
