/*
 * Starts a plug-in instance in the constructor and ends it in the destructor, lending out its
 * scriptable object in between. The plug-in may call back during either, so the state those
 * callbacks need is set first. The package reference is held as a member, which keeps the function
 * tables usable until the destructor's body is done.
 */
#include "Flash/NPluginInstance.h"

#include "Flash/NPluginScriptableObject.h"

#include <Tessera/Nucleus/Exception.h>

namespace tsr::impl {

NPluginInstance::NPluginInstance(const RefCounterPtr<NPluginPackage>& package, const std::string& mimeType)
    : m_package(package), m_mimeType(mimeType) {
  // Set before newp, because callbacks made during it find this instance through ndata.
  m_npp.ndata = this;
  // Eight bytes just fit "bgcolor", 7 letters and the closing zero.
  char names[4][8] = {"type", "loop", "play", "bgcolor"};
  std::string values[4] = {mimeType, "false", "false", "FFFFFF"};
  char* argn[4] = {names[0], names[1], names[2], names[3]};
  char* argv[4] = {&values[0][0], &values[1][0], &values[2][0], &values[3][0]};
  const NPPluginFuncs& functions = GetPluginFunctions();
  if (!functions.newp ||
      functions.newp(m_mimeType.c_str(), &m_npp, NP_EMBED, 4, argn, argv, nullptr) != NPERR_NO_ERROR)
    ExceptionStream() << L"Error calling NPP_New()." << ExceptionEnd;
}

NPluginInstance::~NPluginInstance() {
  // From here on GetScriptableObject makes nothing new, even if the plug-in calls back during
  // destroy.
  m_closing = true;
  delete m_scriptableObject;
  m_scriptableObject = nullptr;
  NPSavedData* saved = nullptr;
  if (GetPluginFunctions().destroy)
    GetPluginFunctions().destroy(&m_npp, &saved);
  if (saved) {
    m_package->GetBrowserFunctions().memfree(saved->buf);
    m_package->GetBrowserFunctions().memfree(saved);
  }
}

bool NPluginInstance::GetScriptableObject(NPluginScriptableObject*& object) {
  if (!m_scriptableObject && !m_closing) {
    NPObject* scripting = nullptr;
    const NPPluginFuncs& functions = GetPluginFunctions();
    if (functions.getvalue &&
        functions.getvalue(&m_npp, NPPVpluginScriptableNPObject, &scripting) == NPERR_NO_ERROR && scripting) {
      try {
        m_scriptableObject = new NPluginScriptableObject(scripting, m_package->GetBrowserFunctions());
      } catch (const Exception&) {
        m_package->GetBrowserFunctions().releaseobject(scripting);
        throw;
      }
      // Gives back the reference that getvalue handed over, as the failure path above does.
      m_package->GetBrowserFunctions().releaseobject(scripting);
    }
  }
  object = m_scriptableObject;
  return m_scriptableObject != nullptr;
}

} // namespace tsr::impl
