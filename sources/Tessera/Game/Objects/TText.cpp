/*
 * Displays a string from the settings node or the text resources, in a bitmap font and with an
 * optional filled background. The constructor resolves font, size, style and string, then builds
 * the Text that does the drawing. CalcScene lays the text out and fits the background to the
 * result, so it has to run before Render. On a language change the font is fetched again, and the
 * string too unless the text is detached from its node.
 */
#include <Tessera/Game/Objects/TText.h>

#include <Tessera/Data/TextResource.h>
#include <Tessera/Data/TextResourceLoader.h>
#include <Tessera/Game/Screen.h>
#include <Tessera/Game/TObjectRegistry.h>
#include <Tessera/Graphics/BitmapFontManager.h>
#include <Tessera/Graphics/MeasuredText.h>

namespace tsr {

namespace {

const wchar_t* const c_Source = L"Source{os}";
const wchar_t* const c_Text = L"Text";
const wchar_t* const c_TextId = L"TextId";
const wchar_t* const c_FrameworkPrefix = L"framework/";

RefCounterPtr<BitmapFont> GetFont(Screen& screen, const std::wstring& name) {
  RefCounterPtr<BitmapFont> font;
  screen.GetFontManager().GetFont(name, font);
  return font;
}

bool StartsWith(const std::wstring& text, const std::wstring& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

std::wstring ResourceText(const std::wstring& textId, bool* found) {
  // Splits at the first slash: "menu/title/big" means key "title/big" in table "menu". An id
  // without a slash is taken as a table name with an empty key.
  const size_t slash = textId.find(L'/');
  const std::wstring table = textId.substr(0, slash);
  const std::wstring key = slash == std::wstring::npos ? std::wstring() : textId.substr(slash + 1);
  return TextResourceLoader::Current().Resource(table).GetText(key, found);
}

TText::TText(Screen& screen, SettingsNode& node) : TObject(screen, node) {
  bool missing = false;
  const std::wstring source = node.GetString(c_Source, L"", &missing);
  if (missing)
    node.ThrowInvalidChildException(c_Source);
  const RefCounterPtr<BitmapFont> font = GetFont(screen, source);
  const RectT<float> world = screen.GetWorldProjection().GetWorldRect();
  // Without a width the text may use the full width of the screen's world.
  const float width = node.Get(L"Width{os}", world.right - world.left);
  const float height = node.Get(L"Height{os}", -1.0f);
  unsigned style =
      MakeTextStyle(node.GetString(L"HAlignment{os}", L""), node.GetString(L"VAlignment{os}", L""),
                    node.Get(L"WordWrap{os}", true), node.Get(L"Capitalize{os}", false));
  if (node.Get(L"BreakWords{os}", false))
    style |= impl::c_TextStyleBreakWords;
  const PointT<float> offsets(node.Get(L"HOffset{os}", 0.0f), node.Get(L"VOffset{os}", 0.0f));
  m_text = new Text(*font, ReadString(), PointT<float>(width, height), style, offsets);
  // A height of -1 means fit to the text. It can be measured only once the Text exists, because
  // wrapping depends on font, width and style.
  if (height == -1.0f)
    m_text->SetPlacementSize(width, m_text->GetMeasuredHeight());
  LoadRectPlacement(node, m_text->Placement());
  m_text->Placement().SetPositionCensor(AsPositionCensor());
  m_text->SetModulateColor(node.Get(L"Color", Color::White()));
  m_text->SetAlpha(node.Get(L"Alpha", 1.0f));
  const Color background = node.Get(L"BackgroundColor", Color::NoColor());
  if (background != Color::NoColor())
    m_background = new FillRect(screen.GetRenderer(), m_text->GetWidth(), m_text->GetHeight(), background);
}

TText::~TText() {
  m_text->Placement().SetPositionCensor(nullptr);
  // CalcScene assigns the text's placement to the background, and that placement carries this
  // object as censor, so both are detached.
  if (m_background)
    m_background->Placement().SetPositionCensor(nullptr);
}

std::wstring TText::ReadString() const {
  bool missing = false;
  const std::wstring text = GetObjectNode().GetString(c_Text, L"", &missing);
  // Decided by presence, not content: an empty Text entry gives an empty string and does not fall
  // back to TextId.
  return missing ? ResourceText(GetTextId(GetObjectNode())) : text;
}

std::wstring TText::GetTextId(const SettingsNode& node) {
  bool missing = false;
  const std::wstring id = node.GetString(c_TextId, L"", &missing);
  const XmlPath path(node.GetPath());
  // Without a TextId the node's own path serves as the id.
  if (missing)
    return path.String();
  // An id that already names its table (the framework's, or the node's own
  // root) is taken as it stands.
  const std::wstring root = path.RootElement();
  if (StartsWith(id, c_FrameworkPrefix) || (!root.empty() && StartsWith(id, root + L"/")))
    return id;
  // A short id belongs to the table named by the root: under "menu", "title" becomes "menu/title",
  // while "menu/title" has already been returned unchanged.
  return root + L"/" + id;
}

unsigned TText::MakeTextStyle(const std::wstring& horizontal, const std::wstring& vertical, bool wordWrap,
                              bool capitalize) {
  unsigned style = 0;
  if (horizontal == L"center")
    style |= e_TextStyle_CenterH;
  else if (horizontal == L"right")
    style |= e_TextStyle_Right;
  // The defaults differ by axis. An empty or unknown vertical value centres the text, and "top"
  // must be given to avoid that; an empty horizontal value adds no flag.
  if (vertical == L"bottom")
    style |= e_TextStyle_Bottom;
  else if (vertical != L"top")
    style |= e_TextStyle_CenterV;
  if (!wordWrap)
    style |= e_TextStyle_SingleLine;
  if (capitalize)
    style |= e_TextStyle_Capitals;
  return style;
}

void TText::UpdateLocalizedResources() {
  const RefCounterPtr<BitmapFont> font = GetFont(GetScreen(), GetObjectNode().GetString(c_Source, L""));
  // A detached text keeps its current string and changes font only; rereading the node would
  // overwrite it.
  if (m_detachedFromXml)
    m_text->SetFont(*font);
  else
    m_text->SetText(*font, ReadString());
}

TObject* TText::Clone() const {
  TText* clone = new TText(GetScreen(), GetObjectNode());
  if (m_detachedFromXml)
    clone->m_text->SetText(m_text->GetText());
  return clone;
}

void TText::CalcScene() {
  // Must come first, as the background takes its size from the laid-out text.
  m_text->CalcText();
  if (m_background) {
    m_background->SetSize(m_text->GetWidth(), m_text->GetHeight());
    m_background->Placement() = m_text->Placement();
  }
}

void TText::Render() {
  // Drawn before the text so that it lies behind it.
  if (m_background)
    m_background->Render();
  m_text->Render();
}

RefCounterPtr<Graphic> TText::GetGraphic() {
  return m_text.Get();
}

} // namespace tsr
