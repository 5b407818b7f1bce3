#pragma once

#include <Tessera/Game/MessageDefinition.h>
#include <Tessera/Game/TObject.h>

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

} // namespace tsr
