#pragma once

#include "Flash/NPApi.h"
#include "Flash/NPluginInstanceEventHandler.h"
#include "Flash/NPluginPackage.h"

#include <string>

namespace tsr::impl {

class NPluginScriptableObject;

// One embedded plug-in instance for a MIME type.
class NPluginInstance {
public:
  NPluginInstance(const RefCounterPtr<NPluginPackage>& package, const std::string& mimeType);
  ~NPluginInstance();
  NPluginInstance(const NPluginInstance&) = delete;
  NPluginInstance& operator=(const NPluginInstance&) = delete;

  // Made on first request and kept until the instance goes; none while it goes.
  bool GetScriptableObject(NPluginScriptableObject*& object);
  NPP GetNPP() { return &m_npp; }
  const RefCounterPtr<NPluginPackage>& GetPackage() const { return m_package; }
  const NPPluginFuncs& GetPluginFunctions() const { return m_package->GetPluginFunctions(); }
  const std::string& GetMymeTye() const { return m_mimeType; }
  void SetDrawingModel(int model) { m_drawingModel = model; }
  int GetDrawingModel() const { return m_drawingModel; }
  // Null restores the built-in handler, which ignores everything.
  void SetEventHandler(NPluginInstanceEventHandler* handler) {
    m_handler = handler ? handler : &m_builtInHandler;
  }
  NPluginInstanceEventHandler& GetEventHandler() const { return *m_handler; }

private:
  struct IgnoringHandler : NPluginInstanceEventHandler {
    void OnInvalidateRect(const NPRect&) override {}
  };

  RefCounterPtr<NPluginPackage> m_package;
  std::string m_mimeType;
  NPP_t m_npp{};
  int m_drawingModel = 0;
  NPluginScriptableObject* m_scriptableObject = nullptr;
  bool m_closing = false;
  IgnoringHandler m_builtInHandler;
  NPluginInstanceEventHandler* m_handler = &m_builtInHandler;
};

} // namespace tsr::impl
