/*
 * Declares a process-wide table, all static, that is filled by Init and then queried by name or by
 * hash.
 */
#pragma once
#include <cstdint>
#include <map>

#include "LoomString.h"

namespace Loom {

struct tControllerInfo {
  int32_t mKind = 0; // variant kind of the property
};

// Registry of the typed property names.
class cControllerList {
public:
  static void Init();
  static void Shutdown();
  static void Insert(const cString& name, const tControllerInfo& info);
  // Finds or creates the entry; the caller sets mKind through the returned reference.
  static tControllerInfo& Insert(const cString& name);
  static bool HasControllerInfo(uint32_t hash);
  static bool HasControllerInfo(const cString& name);
  static const tControllerInfo& ControllerInfo(uint32_t hash);
  static const tControllerInfo& ControllerInfo(const cString& name);

  static std::map<uint32_t, tControllerInfo> gControllerList;
};

} // namespace Loom
