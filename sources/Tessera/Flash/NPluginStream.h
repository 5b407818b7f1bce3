/*
 * Represents an open stream to a plug-in instance, from the announcement in the constructor to a
 * single closing call.
 */
#pragma once

#include "Flash/NPApi.h"

#include <string>

namespace tsr::impl {

class NPluginInstance;

// Bytes of one named resource streamed into a plug-in instance.
class NPluginStream {
public:
  NPluginStream(NPluginInstance& instance, const std::string& name, uint32_t length);
  ~NPluginStream();
  // The NPStream holds pointers to this object and to its name, which a copy would carry over
  // unchanged.
  NPluginStream(const NPluginStream&) = delete;
  NPluginStream& operator=(const NPluginStream&) = delete;

  int32_t WriteReady();
  int32_t Write(int32_t offset, int32_t length, void* bytes);
  void Destroy(NPError reason);

  NPluginInstance& GetPluginInstance() const { return m_instance; }
  NPStream& GetNPS() { return m_stream; }
  const NPPluginFuncs& GetPluginFunctions() const;

private:
  // Held by reference: the instance must outlive the stream, whose destructor still calls it.
  NPluginInstance& m_instance;
  std::string m_name;
  NPStream m_stream{};
  bool m_destroyed = false;
};

} // namespace tsr::impl
