#pragma once

#include <Tessera/Game/TObjectFactory.h>

namespace tsr::impl {

// Makes objects of type T from their screen and node, under the type name
// it is given.
template <class T> class TObjectTypeFactoryT : public TObjectFactory {
public:
  explicit TObjectTypeFactoryT(const wchar_t* typeName) : m_typeName(typeName) {}
  std::wstring GetObjectTypeName() const override { return m_typeName; }
  void CreateTObject(Screen& screen, SettingsNode& node, ProgressInfo /*progress*/,
                     RefCounterPtr<TObject>& object) const override {
    object = new T(screen, node);
  }

private:
  const wchar_t* m_typeName;
};

} // namespace tsr::impl
