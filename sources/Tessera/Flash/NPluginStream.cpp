/*
 * Drives one NPAPI stream into a plug-in instance: the constructor announces it, WriteReady() and
 * Write() forward data, and the stream is closed once, by Destroy() or by the destructor.
 * Functions the plug-in left out of its table are checked for before use.
 */
#include "Flash/NPluginStream.h"

#include "Flash/NPluginInstance.h"

#include <Tessera/Nucleus/Exception.h>

namespace tsr::impl {

NPluginStream::NPluginStream(NPluginInstance& instance, const std::string& name, uint32_t length)
    : m_instance(instance), m_name(name) {
  m_stream.pdata = &instance;
  m_stream.ndata = this;
  // Points into m_name, which therefore must not change while the stream is open.
  m_stream.url = m_name.c_str();
  m_stream.end = length;
  uint16_t type = 0;
  // When this throws, the destructor does not run, so a stream the plug-in refused is not
  // destroyed either.
  if (!GetPluginFunctions().newstream ||
      GetPluginFunctions().newstream(instance.GetNPP(), instance.GetMymeTye().c_str(), &m_stream, 1, &type) !=
          NPERR_NO_ERROR)
    ExceptionStream() << L"Error calling NPP_NewStream()." << ExceptionEnd;
}

// Closes a stream nobody destroyed explicitly, reporting it as done.
NPluginStream::~NPluginStream() {
  if (!m_destroyed && GetPluginFunctions().destroystream)
    GetPluginFunctions().destroystream(m_instance.GetNPP(), &m_stream, NPRES_DONE);
}

const NPPluginFuncs& NPluginStream::GetPluginFunctions() const {
  return m_instance.GetPluginFunctions();
}

int32_t NPluginStream::WriteReady() {
  return GetPluginFunctions().writeready ? GetPluginFunctions().writeready(m_instance.GetNPP(), &m_stream)
                                         : 0;
}

int32_t NPluginStream::Write(int32_t offset, int32_t length, void* bytes) {
  return GetPluginFunctions().write
             ? GetPluginFunctions().write(m_instance.GetNPP(), &m_stream, offset, length, bytes)
             : 0;
}

void NPluginStream::Destroy(NPError reason) {
  // Set before the call, so that the destructor does not close the stream again even when this
  // throws.
  m_destroyed = true;
  if (!GetPluginFunctions().destroystream ||
      GetPluginFunctions().destroystream(m_instance.GetNPP(), &m_stream, reason) != NPERR_NO_ERROR)
    ExceptionStream() << L"Error calling NPP_DestroyStream()." << ExceptionEnd;
}

} // namespace tsr::impl
