#pragma once

#include <Tessera/Config/SettingsNode.h>

namespace DelveCore {

// Calls visit with every child element of node, in document order.
template <class Visit> void ForEachChild(const tsr::SettingsNode& node, Visit&& visit) {
  tsr::RefCounterPtr<tsr::SettingsNodeEnumerator> children;
  node.EnumChildren(children);
  tsr::RefCounterPtr<tsr::SettingsNode> child;
  while (children->Next(child))
    visit(*child);
}

} // namespace DelveCore
