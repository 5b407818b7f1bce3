#pragma once

#include <Tessera/Game/MessageDefinition.h>
#include <Tessera/Game/TObject.h>
#include <Tessera/Game/TObjectFactory.h>

namespace tsr {

// A message declared among a screen's objects; it draws nothing.
class TMessage : public TObject {
public:
  TMessage(Screen& screen, SettingsNode& node);
  ~TMessage() override;

  const MessageDefinition& GetMessageDefinition() const { return m_definition; }

  void UpdateLocalizedResources() override;
  TObject* Clone() const override;
  void CalcScene() final {}
  void Render() override {}
  RefCounterPtr<Graphic> GetGraphic() override { return nullptr; }

private:
  MessageDefinition m_definition;
};

namespace impl {
class TMessageFactory : public TObjectFactory {
public:
  std::wstring GetObjectTypeName() const override;
  void CreateTObject(Screen& screen, SettingsNode& node, ProgressInfo progress,
                     RefCounterPtr<TObject>& object) const override;
};
} // namespace impl

} // namespace tsr
