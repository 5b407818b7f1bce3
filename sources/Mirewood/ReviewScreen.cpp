/*
 * Builds a modal screen from its XML node; on a recreate request it constructs a second instance
 * on the same game context and passes it to HandleRecreate.
 */
#include "ReviewScreen.h"

namespace Mirewood {

namespace {
const wchar_t* const c_Node = L"framework/Screens/RateGame";
} // namespace

ReviewScreen::ReviewScreen(tsr::GameContext& context, tsr::ProgressInfo progress)
    : TModalScreen(context, progress,
                   tsr::TScreenSettings(tsr::XmlPath(c_Node), tsr::e_TScreenType_Screen, nullptr)) {}

void ReviewScreen::Recreate(tsr::ProgressInfo progress) {
  const tsr::RefCounterPtr<ReviewScreen> replacement = new ReviewScreen(GetContext(), progress);
  HandleRecreate(replacement.Get());
}

} // namespace Mirewood
