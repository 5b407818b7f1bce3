#pragma once
// Short names of a message's buttons, and a list of them.
#include <Tessera/Game/MessageDefinition.h>

#include <vector>

namespace objtest {

using ButtonList = std::vector<tsr::e_MessageButton>;

inline const tsr::e_MessageButton OK = tsr::e_MessageButton_OK;
inline const tsr::e_MessageButton Yes = tsr::e_MessageButton_Yes;
inline const tsr::e_MessageButton No = tsr::e_MessageButton_No;
inline const tsr::e_MessageButton Cancel = tsr::e_MessageButton_Cancel;

} // namespace objtest
