/*
 * Slides a panel vertically between hidden and shown over a fixed time. Appear sets only the
 * direction and the time left; repeated CalcScene calls turn that time into an offset, and a call
 * after the slide's end stops the sound and disables a hidden panel.
 */
#include <Mirewood/Board.h>

#include <Tessera/Game/Objects/TPanel.h>
#include <Tessera/Game/Objects/TSonoSound.h>

#include <algorithm>

namespace Mirewood {

Board::Board(tsr::TPanel& panel) : m_panel(&panel) {
  m_panel->SetEnabled(false);
  m_appearTime = m_panel->GetObjectNode().Get(L"AppearTime", 2.0f);
  if (!m_panel->GetObjectList().GetObject(L"SoundBoardOn", m_onSound))
    m_onSound = nullptr;
  if (!m_panel->GetObjectList().GetObject(L"SoundBoardOff", m_offSound))
    m_offSound = nullptr;
}

Board::~Board() = default;

float Board::GetContainerPanelVisibleHeight() const {
  return m_panel->GetHeight();
}

bool Board::IsVisible() const {
  return m_panel->IsEnabled();
}

void Board::Appear(bool show) {
  if (show == m_shown)
    return;
  m_shown = show;
  if (!IsWithContents()) {
    // A tiny positive time makes CalcScene place the board at least once, without a real slide or
    // sound.
    m_remaining = 0.001f;
    return;
  }
  // Mid-slide, the time spent becomes the time left: with 2 s in all and 0.5 s left, the way back
  // takes 1.5 s.
  m_remaining = m_remaining > 0.0f ? m_appearTime - m_remaining : m_appearTime;
  tsr::TSonoSound* sound = show ? m_onSound.Get() : m_offSound.Get();
  if (sound)
    sound->PlaySound(false);
}

void Board::CalcScene(float seconds) {
  if (m_remaining <= 0.0f) {
    if (m_shown) {
      if (m_onSound)
        m_onSound->StopSound();
    } else {
      m_panel->SetEnabled(false);
      if (m_offSound)
        m_offSound->StopSound();
    }
    return;
  }
  m_panel->SetEnabled(true);
  m_remaining = std::max(0.0f, m_remaining - seconds);
  const float t = m_shown ? m_remaining : m_appearTime - m_remaining;
  const float height = m_panel->GetHeight();
  const float visible = GetContainerPanelVisibleHeight();
  const float share = m_appearTime > 0.0f ? t / m_appearTime : 0.0f;
  m_panel->Placement().SetTranslationY(share * visible + (height - visible));
}

} // namespace Mirewood
