/*
 * Makes and maintains remark bubbles that are copied from a template screen. CreateInstance turns
 * the template into a bubble with its own text and the appear sound, and the copy keeps a
 * reference to the template. Recreate relies on that reference: a copy rebuilds its template first
 * and is then replaced by a fresh copy of it. The hidden flag only suppresses drawing, so a hidden
 * bubble stays open as a popup.
 */
#include <Mirewood/MWRemarkMessageScreen.h>

#include <Tessera/Nucleus/CharConv.h>

namespace Mirewood {

MWRemarkMessageScreen::MWRemarkMessageScreen(tsr::GameContext& context, tsr::ProgressInfo progress,
                                             const tsr::XmlPath& path,
                                             tsr::SettingsNodePreprocessor* preprocessor)
    : MessageScreen(context, progress, path, preprocessor) {
  ReadAppearSound();
}

MWRemarkMessageScreen::MWRemarkMessageScreen(MWRemarkMessageScreen* bubbleTemplate, tsr::GameContext& context,
                                             tsr::ProgressInfo progress, const tsr::TScreenSettings& settings)
    : MessageScreen(bubbleTemplate, context, progress, settings), m_template(bubbleTemplate) {
  ReadAppearSound();
}

MWRemarkMessageScreen::~MWRemarkMessageScreen() = default;

void MWRemarkMessageScreen::ReadAppearSound() {
  m_appearSound = GetObjectNode().GetString(L"SonoAppearEvent", L"");
}

tsr::RefCounterPtr<MWRemarkMessageScreen> MWRemarkMessageScreen::CreateInstance(const std::wstring& text,
                                                                                bool textClickHandled) const {
  // The const_cast is needed because the copy keeps a non-const pointer to its template, on which
  // its own Recreate later calls Recreate.
  const tsr::RefCounterPtr<MWRemarkMessageScreen> bubble =
      new MWRemarkMessageScreen(const_cast<MWRemarkMessageScreen*>(this), GetContext(),
                                tsr::ProgressInfo::NoProgress(), CloneScreenSettings());
  tsr::MessageDefinition definition;
  definition.text = text;
  definition.sound = tsr::CharConv::WToA(m_appearSound);
  bubble->SetMessage(definition, textClickHandled, true);
  return bubble;
}

void MWRemarkMessageScreen::Recreate(tsr::ProgressInfo progress) {
  tsr::RefCounterPtr<MWRemarkMessageScreen> replacement;
  if (m_template) {
    // The template has to be rebuilt before the copy is taken from it. The text and the click
    // setting come from this bubble, since they were given to the copy and not to the template.
    m_template->Recreate(progress);
    replacement = m_template->CreateInstance(GetMessageDefinition().text, AreInsideClicksEnabled());
  } else {
    // A bubble without a template is itself one; passing nullptr keeps its replacement in this
    // branch at the next Recreate.
    replacement = new MWRemarkMessageScreen(nullptr, GetContext(), tsr::ProgressInfo::NoProgress(),
                                            CloneScreenSettings());
  }
  // A hidden bubble stays hidden in its new form, and where it was placed.
  replacement->SetHidden(m_hidden);
  // Assigning the placement would also bring over the old bubble's censor, so the replacement's
  // own is saved first and put back afterwards.
  const tsr::PositionCensor* censor = replacement->Placement().GetPositionCensor();
  replacement->Placement() = Placement();
  replacement->Placement().SetPositionCensor(censor);
  HandleRecreate(replacement.Get());
}

void MWRemarkMessageScreen::RenderScene() {
  if (!m_hidden)
    MessageScreen::RenderScene();
}

tsr::RectT<float> MWRemarkMessageScreen::GetRemarkTextRect() const {
  tsr::RectT<float> rect;
  // The rectangle is reset on failure, so the caller gets zeros whatever the failed call left in
  // it.
  if (!GetScreenRect(rect))
    rect = tsr::RectT<float>();
  return rect;
}

} // namespace Mirewood
