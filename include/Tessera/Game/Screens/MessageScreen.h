#pragma once

#include <Tessera/Game/MessageDefinition.h>
#include <Tessera/Game/ScreenRefCounterPtr.h>
#include <Tessera/Game/TModalScreen.h>
#include <Tessera/Graphics/Sprite.h>

#include <string>
#include <vector>

namespace tsr {

class TButton;
class TText;

extern const wchar_t* const c_Xml_MessageScreenSourceTop;
extern const wchar_t* const c_Xml_MessageScreenSourceBottom;
extern const wchar_t* const c_Xml_MessageScreenOffsetImage;
extern const wchar_t* const c_Xml_MessageScreenOffsetButton;
extern const wchar_t* const c_Xml_MessageScreenOffsetBottom;
extern const wchar_t* const c_Xml_MessageScreenDistanceButton;

// The message box: a modal popup laid out from top to bottom around its
// text (top picture clipped where the content ends, text, picture, button
// row, bottom picture); below a top picture shorter than the content its
// lower half repeats down to the bottom picture. The buttons "OK", "Yes",
// "No" and "Cancel" end it with 1, 2, 3 and 0; Escape means Cancel, else No;
// Return means OK, else Yes.
class MessageScreen : public TModalScreen {
public:
  MessageScreen(GameContext& context, ProgressInfo progress, const XmlPath& path,
                SettingsNodePreprocessor* preprocessor = nullptr);
  MessageScreen(MessageScreen* prototype, GameContext& context, ProgressInfo progress,
                const TScreenSettings& settings);
  ~MessageScreen() override;

  void SetMessage(const MessageDefinition& definition, bool insideClicks, bool outsideClicks);
  // A fresh box from a clone of this screen's settings, showing the message.
  RefCounterPtr<MessageScreen> CreateInstance(const MessageDefinition& definition, bool insideClicks,
                                              bool outsideClicks) const;
  static std::wstring GetButtonName(e_MessageButton button);
  // In window coordinates.
  bool HitTest(const PointT<int>& windowPoint) const;

  const MessageDefinition& GetMessageDefinition() const { return m_definition; }
  bool AreInsideClicksEnabled() const { return m_insideClicks; }
  bool DoOutsideClicksClose() const { return m_outsideClicks; }
  const std::vector<RefCounterPtr<TButton>>& GetButtons() const { return m_buttons; }
  Sprite& GetTopPicture() const { return *m_topPicture; }
  Sprite& GetBottomPicture() const { return *m_bottomPicture; }
  TText& GetMessageText() const { return *m_message; }

  void Recreate(ProgressInfo progress) override;
  void CalcScene() override;
  void RenderScene() override;

protected:
  void OnKeyDown(KeyboardInput& input, e_Key key) override;
  void OnMouseButtonUp(MouseInput& input, const MouseInputButtonEvent& event) override;
  void OnTouchesEnded(TouchInput& input, const TouchInfoList& touches) override;
  void OnTouchHitTest(TouchInput& input, MouseHitTestInfo* info) override;
  void OnButtonClick(TButton& button) override;
  void OnMouseHitTest(MouseInput& input, MouseHitTestInfo* info) override;
  void HandleOutsideMouseClick(const MouseInputButtonEvent& event) override;
  virtual void HandleInsideMouseClick(const MouseInputButtonEvent& event);

private:
  void Construct();
  RefCounterPtr<Sprite> LoadPicture(const wchar_t* key) const;
  void ReleasePicture();
  // Exists, is enabled and is not grayed.
  bool IsButtonUsable(e_MessageButton button) const;
  RefCounterPtr<TButton> FindButton(e_MessageButton button) const;
  void Layout();
  void LayoutButtons(float rowY);
  // Tiles of the top picture's lower half from its bottom edge down to y.
  void LayoutFill(float y);
  bool IsMessageTextHit(const MouseHitTestInfo& info) const;

  ScreenRefCounterPtr<MessageScreen> m_prototype;
  MessageDefinition m_definition;
  bool m_insideClicks = false;
  bool m_outsideClicks = true;
  RefCounterPtr<Sprite> m_topPicture;
  RefCounterPtr<Sprite> m_bottomPicture;
  // The top picture's texture, drawn as m_fill's pieces.
  RefCounterPtr<Sprite> m_fillPicture;
  std::vector<Sprite::Piece> m_fill;
  RefCounterPtr<Sprite> m_picture;
  RefCounterPtr<TText> m_header;
  RefCounterPtr<TText> m_message;
  std::vector<RefCounterPtr<TButton>> m_buttons;
  std::string m_pendingSound;
  float m_pictureOffset = 10.0f;
  float m_buttonOffset = 10.0f;
  float m_bottomOffset = 10.0f;
  float m_buttonsHeight = 0.0f;
  float m_buttonDistance = 10.0f;
};

} // namespace tsr
