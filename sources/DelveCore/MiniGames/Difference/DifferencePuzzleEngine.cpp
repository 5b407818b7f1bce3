/*
 * Loads the levels of a find-the-difference game and keeps track of which pieces are found. A
 * level is checked while loading, so that the chosen one has pieces that can be reached and marker
 * samples to show on them. Selecting a level deals its pieces into a left and a right map in the
 * shared state, where false means not found yet. Click searches the hit areas, sets the flag and
 * hands back a marker, and the counts and score are derived from those maps. A configuration must
 * be loaded before a game can be selected.
 */
#include <DelveCore/MiniGames/Difference/DifferencePuzzleEngine.h>

#include <DelveCore/MiniGames/MinigameData.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/TObjectList.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/GameRandom.h>
#include <Tessera/Nucleus/StringUtility.h>

#include <algorithm>
#include <cmath>
#include <cwctype>

namespace DelveCore {

namespace {

using Image = tsr::RefCounterPtr<tsr::TImage>;
using PointF = tsr::PointT<float>;

const wchar_t* const c_Kind = L"Difference";
const wchar_t* const c_Xml_Levels = L"Levels";
const wchar_t* const c_Xml_LeftPane = L"LeftPane";
const wchar_t* const c_Xml_RightPane = L"RightPane";
const wchar_t* const c_Xml_PieceSamples = L"PieceSamples";
const wchar_t* const c_Xml_Source = L"Source";
const wchar_t* const c_Xml_Mask = L"Mask";
const wchar_t* const c_Xml_Position = L"Position";
const wchar_t* const c_Xml_PreferredPane = L"PreferredPane";
const wchar_t* const c_Xml_MarkSamples = L"MarkSamples/TImage";

// Positions and panes beyond this are not data of a real level.
const float c_MaxCoordinate = 1.0e6f;

// NaN and infinities fail here, so later comparisons and sums work on finite numbers.
bool IsCoordinate(float v) {
  return std::isfinite(v) && std::fabs(v) <= c_MaxCoordinate;
}

// floor(v + 0.5) as a mask coordinate; far values stay far outside any mask.
int MaskCoord(double v) {
  const double rounded = std::floor(v + 0.5);
  // The negated comparison also sends NaN to -1. For ordinary values 2.5 gives 3, -0.5 gives 0 and
  // -0.6 gives -1.
  if (!(rounded > -1.0))
    return -1;
  // Capped before the cast, since converting a double too large for int is undefined.
  return rounded > 1.0e9 ? 1000000000 : static_cast<int>(rounded);
}

// Subtracts the top-left of the piece from a point in pane coordinates. A click at x 120.4 on a
// piece at x 100 tests mask column 20.
tsr::PointT<int> MaskPoint(const PointF& panePoint, const PointF& position) {
  return tsr::PointT<int>(MaskCoord(static_cast<double>(panePoint.x) - position.x),
                          MaskCoord(static_cast<double>(panePoint.y) - position.y));
}

tsr::RectT<float> ReadPane(const tsr::SettingsNode& level, const wchar_t* key) {
  const tsr::RectT<float> pane = level.GetExisting<tsr::RectT<float>>(key);
  // An empty pane is refused as well as an inverted one, because right must be greater than left
  // and bottom greater than top.
  if (!IsCoordinate(pane.left) || !IsCoordinate(pane.right) || !IsCoordinate(pane.top) ||
      !IsCoordinate(pane.bottom) || !(pane.right > pane.left) || !(pane.bottom > pane.top))
    level.ThrowInvalidChildException(key);
  return pane;
}

// Measures the scaled sprite, so two samples of the same picture with different scales sort apart.
// The image must have a sprite.
float Diagonal(const tsr::TImage& image) {
  const tsr::RectT<float> r = image.GetSprite()->GetScaledRect(false);
  const float w = r.right - r.left;
  const float h = r.bottom - r.top;
  return std::sqrt(w * w + h * h);
}

// Whether some point of a pane of that size finds piece i: on its hit
// area and on no hit area of a piece tested before it.
bool CanBeFound(const std::vector<DifferencePuzzleEngine::PieceSample>& pieces, std::size_t i,
                const PointF& paneSize) {
  const DifferencePuzzleEngine::PieceSample& piece = pieces[i];
  const tsr::PointT<int> size = piece.mask->GetMaskSize();
  // Follows the same rule as Click, which tests the last piece first. The scan stops at the first
  // usable pixel; a piece that cannot be reached costs a full scan of its mask.
  for (int y = 0; y < size.y; ++y) {
    for (int x = 0; x < size.x; ++x) {
      if (!piece.mask->HitTest(tsr::PointT<int>(x, y)))
        continue;
      const PointF q(static_cast<float>(x) + piece.position.x, static_cast<float>(y) + piece.position.y);
      // A mask pixel may hang over the pane edge. With the piece at x -3, column 2 falls at -1 and
      // cannot be clicked, while column 3 falls at 0 and can.
      if (!(q.x >= 0 && q.y >= 0 && q.x < paneSize.x && q.y < paneSize.y))
        continue;
      bool covered = false;
      // Later pieces win the hit in Click, so one of them over this pixel hides piece i there.
      for (std::size_t j = i + 1; j < pieces.size() && !covered; ++j)
        covered = pieces[j].mask->HitTest(MaskPoint(q, pieces[j].position));
      if (!covered)
        return true;
    }
  }
  return false;
}

void SetAll(PaneStatus& status, bool found) {
  for (auto& entry : status)
    entry.second = found;
}

} // namespace

bool LessImageSize(const Image& a, const Image& b) {
  // Two empty images compare as equal, which keeps this a valid ordering for the sort.
  if (!a || !b)
    return !a && b;
  return Diagonal(*b) > Diagonal(*a);
}

DifferencePuzzleEngine::DifferencePuzzleEngine(tsr::Screen& screen)
    : MinigameEngineT(c_Kind), m_screen(screen) {}

void DifferencePuzzleEngine::LoadConfiguration(const tsr::SettingsNode& node) {
  tsr::RefCounterPtr<tsr::SettingsNode> levelsNode;
  node.GetExistingChild(c_Xml_Levels, false, levelsNode);
  // Levels are gathered in a local list, so an exception in one of them leaves the current levels
  // and game as they were.
  std::vector<Configuration> configurations;
  tsr::RefCounterPtr<tsr::SettingsNodeEnumerator> levels;
  levelsNode->EnumChildren(levels);
  tsr::RefCounterPtr<tsr::SettingsNode> level;
  while (levels->Next(level)) {
    configurations.emplace_back();
    LoadLevel(m_screen, *level, configurations.back());
  }
  if (configurations.empty())
    ThrowNoLevels(c_Kind);
  m_configurations = std::move(configurations);
  // The old level index and piece maps belong to the replaced list, so a game on the new one must
  // be chosen right away.
  StartNewGame();
}

void DifferencePuzzleEngine::LoadLevel(tsr::Screen& screen, tsr::SettingsNode& node,
                                       Configuration& config) const {
  config.leftPaneRect = ReadPane(node, c_Xml_LeftPane);
  config.rightPaneRect = ReadPane(node, c_Xml_RightPane);
  config.pieces.clear();
  tsr::RefCounterPtr<tsr::SettingsNode> piecesNode;
  node.GetExistingChild(c_Xml_PieceSamples, false, piecesNode);
  tsr::RefCounterPtr<tsr::SettingsNodeEnumerator> children;
  piecesNode->EnumChildren(children);
  tsr::RefCounterPtr<tsr::SettingsNode> child;
  while (children->Next(child)) {
    PieceSample piece;
    const std::wstring source = child->GetString(c_Xml_Source, L"");
    const std::wstring mask = child->GetString(c_Xml_Mask, L"");
    // Needs a picture or a mask; a piece with only a mask is clickable but draws nothing of its
    // own.
    if (source.empty() && mask.empty())
      child->ThrowInvalidChildException(c_Xml_Source);
    piece.mask = new PieceMask(source, mask);
    // A piece without a hit area could never be found.
    if (!piece.mask->HasSetPixel())
      child->ThrowInvalidChildException(mask.empty() ? c_Xml_Source : c_Xml_Mask);
    piece.position = child->GetExisting<PointF>(c_Xml_Position);
    if (!IsCoordinate(piece.position.x) || !IsCoordinate(piece.position.y))
      child->ThrowInvalidChildException(c_Xml_Position);
    if (!source.empty())
      piece.image = new tsr::TImage(screen, *child, std::wstring());
    std::wstring pane = child->GetString(c_Xml_PreferredPane, L"");
    std::transform(pane.begin(), pane.end(), pane.begin(), [](wchar_t c) { return std::towlower(c); });
    // The text was lowered first, so "Left" and "LEFT" both give 1. Other text, or none, leaves
    // the pane to chance.
    piece.preferredPane = pane == L"left" ? 1 : pane == L"right" ? 2 : 0;
    config.pieces.push_back(piece);
  }
  // A level without pieces would never end.
  if (config.pieces.empty())
    node.ThrowInvalidChildException(c_Xml_PieceSamples);
  const PointF leftSize(config.leftPaneRect.GetWidth(), config.leftPaneRect.GetHeight());
  const PointF rightSize(config.rightPaneRect.GetWidth(), config.rightPaneRect.GetHeight());
  for (std::size_t i = 0; i < config.pieces.size(); ++i) {
    // Click gets a point relative to whichever pane was clicked, so reach in one pane is enough.
    // If the panes are 300 and 400 wide, a piece starting at x 350 can still pass through the
    // wider one.
    if (!CanBeFound(config.pieces, i, leftSize) && !CanBeFound(config.pieces, i, rightSize)) {
      tsr::ExceptionStream() << L"Difference puzzle: piece " << i << L" of " << node.GetPath()
                             << L" cannot be found: its hit area lies outside the panes or under the "
                                L"pieces after it."
                             << tsr::ExceptionEnd;
    }
  }

  tsr::RefCounterPtr<tsr::SettingsNode> marksNode;
  node.GetExistingChild(c_Xml_MarkSamples, false, marksNode);
  const tsr::RefCounterPtr<tsr::TObjectList> marks =
      tsr::TObjectList::CreateOneType(screen, *marksNode, tsr::ProgressInfo::NoProgress());
  config.marks.clear();
  for (const tsr::RefCounterPtr<tsr::TObject>& object : marks->GetObjectVector()) {
    // Objects of other types are skipped, which is why the list can end up empty and is checked
    // below.
    if (tsr::TImage* image = dynamic_cast<tsr::TImage*>(object.Get()))
      config.marks.push_back(image);
  }
  // Found pieces need a marker to show.
  if (config.marks.empty())
    node.ThrowInvalidChildException(c_Xml_MarkSamples);
  // FindMarkerForImage takes the first sample that fits, so this order makes it prefer small ones.
  std::stable_sort(config.marks.begin(), config.marks.end(), LessImageSize);
}

const DifferencePuzzleEngine::Configuration* DifferencePuzzleEngine::Current() const {
  const int index = m_state->selectedConfiguration;
  // The cast turns -1 into a huge number, so one comparison refuses both negative and too large
  // indexes.
  return static_cast<unsigned>(index) < m_configurations.size()
             ? &m_configurations[static_cast<std::size_t>(index)]
             : nullptr;
}

DifferencePuzzleEngine::Configuration& DifferencePuzzleEngine::SelectedConfiguration() {
  // Reuses the const overload with its check; casting const away is valid because this object is
  // not const here.
  return const_cast<Configuration&>(
      static_cast<const DifferencePuzzleEngine&>(*this).SelectedConfiguration());
}

const DifferencePuzzleEngine::Configuration& DifferencePuzzleEngine::SelectedConfiguration() const {
  // Unlike the getters below, which fall back to empty results, this throws when no level is
  // selected.
  const Configuration* config = Current();
  if (!config)
    tsr::Exception::ThrowInvalidCallException(L"SelectedConfiguration");
  return *config;
}

bool DifferencePuzzleEngine::HoldsNoGame(const DifferenceState& state) const {
  // All three must be unset; an index of -1 with pieces listed is not an empty state, and
  // CheckState refuses it.
  return state.selectedConfiguration == -1 && state.leftPaneStatus.empty() && state.rightPaneStatus.empty();
}

void DifferencePuzzleEngine::CopyGameTo(DifferenceState& state) const {
  state.selectedConfiguration = m_state->selectedConfiguration;
  state.leftPaneStatus = m_state->leftPaneStatus;
  state.rightPaneStatus = m_state->rightPaneStatus;
}

// Every piece of the stored level in exactly one pane, and nothing else.
std::wstring DifferencePuzzleEngine::CheckState(const DifferenceState& state) const {
  // Must come first, since the index is used to look up the piece count.
  if (static_cast<unsigned>(state.selectedConfiguration) >= m_configurations.size())
    return L"level index out of range";
  const std::size_t count =
      m_configurations[static_cast<std::size_t>(state.selectedConfiguration)].pieces.size();
  for (const PaneStatus* pane : {&state.leftPaneStatus, &state.rightPaneStatus}) {
    for (const auto& entry : *pane) {
      if (entry.first >= count)
        return L"unknown piece " + std::to_wstring(entry.first);
    }
  }
  for (const auto& entry : state.leftPaneStatus) {
    if (state.rightPaneStatus.count(entry.first))
      return L"piece " + std::to_wstring(entry.first) + L" in both panes";
  }
  // With known indexes and no piece in both maps, a matching total proves that none is missing.
  // For 5 pieces, 3 on the left and 2 on the right pass, while 3 and 1 do not.
  if (state.leftPaneStatus.size() + state.rightPaneStatus.size() != count)
    return L"pieces missing from the panes";
  return std::wstring();
}

void DifferencePuzzleEngine::StartNewGame() {
  SelectConfiguration(RandomIndex(GetConfigurationsCount()));
}

void DifferencePuzzleEngine::SelectConfiguration(int index) {
  // An index out of range leaves the running game unchanged.
  if (static_cast<unsigned>(index) >= m_configurations.size())
    return;
  const Configuration& config = m_configurations[static_cast<std::size_t>(index)];
  m_state->selectedConfiguration = index;
  PaneStatus& left = m_state->leftPaneStatus;
  PaneStatus& right = m_state->rightPaneStatus;
  left.clear();
  right.clear();
  const std::size_t n = config.pieces.size();
  for (std::size_t i = 0; i < n; ++i) {
    // A fixed pane is obeyed whatever the balance, but the piece still counts towards it for those
    // dealt later.
    const int preferred = config.pieces[i].preferredPane;
    bool toLeft = preferred == 1;
    if (preferred == 0) {
      const std::size_t d =
          left.size() > right.size() ? left.size() - right.size() : right.size() - left.size();
      // Chance decides until one pane leads by more than a third of the pieces, then the emptier
      // pane gets the next one. With 10 pieces the limit is 3, so at 4 to 0 the next free piece
      // goes right. With 2 free pieces the limit is 0 and each pane gets one.
      toLeft = d <= n / 3 ? tsr::GameRandom::Uniform() < 0.5 : left.size() < right.size();
    }
    (toLeft ? left : right)[static_cast<unsigned long>(i)] = false;
  }
}

void DifferencePuzzleEngine::RestartGame() {
  // Only the found flags are reset; the level and the pane of each piece stay the same.
  SetAll(m_state->leftPaneStatus, false);
  SetAll(m_state->rightPaneStatus, false);
}

bool DifferencePuzzleEngine::IsSolved() const {
  return m_state->IsSolved();
}

void DifferencePuzzleEngine::SetSolved() {
  // The flags are set along with the solved state so that the score and the markers show a
  // complete game.
  SetAll(m_state->leftPaneStatus, true);
  SetAll(m_state->rightPaneStatus, true);
  m_state->SetSolved(true);
}

std::wstring DifferencePuzzleEngine::GetScore() const {
  return tsr::FormatString(GetFoundPieceCount(), L" / ", GetPieceCount());
}

int DifferencePuzzleEngine::GetPieceCount() const {
  const Configuration* config = Current();
  return config ? static_cast<int>(config->pieces.size()) : 0;
}

int DifferencePuzzleEngine::GetFoundPieceCount() const {
  int found = 0;
  // Without a level the piece count is 0, so the loop does not run and the score reads "0 / 0".
  for (int i = 0; i < GetPieceCount(); ++i)
    found += IsPieceFound(static_cast<unsigned long>(i)) ? 1 : 0;
  return found;
}

bool DifferencePuzzleEngine::IsPieceFound(unsigned long index) const {
  // A piece is in one map only, so a hit on the left settles the answer. An unknown index counts
  // as not found.
  auto it = m_state->leftPaneStatus.find(index);
  if (it != m_state->leftPaneStatus.end())
    return it->second;
  it = m_state->rightPaneStatus.find(index);
  return it != m_state->rightPaneStatus.end() && it->second;
}

void DifferencePuzzleEngine::GetPaneRects(tsr::RectT<float>& left, tsr::RectT<float>& right) const {
  const Configuration* config = Current();
  left = config ? config->leftPaneRect : tsr::RectT<float>();
  right = config ? config->rightPaneRect : tsr::RectT<float>();
}

void DifferencePuzzleEngine::GetSamples(std::vector<Image>& left, std::vector<Image>& right) const {
  left.clear();
  right.clear();
  const Configuration* config = Current();
  if (!config)
    return;
  for (auto pane :
       {std::make_pair(&m_state->leftPaneStatus, &left), std::make_pair(&m_state->rightPaneStatus, &right)}) {
    for (const auto& entry : *pane.first) {
      // Pieces without a picture are left out, so positions in the result are not piece indexes.
      // Clones let the caller move the images without changing the samples.
      if (entry.first < config->pieces.size() && config->pieces[entry.first].image)
        pane.second->push_back(static_cast<tsr::TImage*>(config->pieces[entry.first].image->Clone()));
    }
  }
}

bool DifferencePuzzleEngine::Click(const PointF& point, Image& marker, bool& inLeft) {
  const Configuration* config = Current();
  if (!config)
    return false;
  // Runs from the last piece down to 0, so a later piece takes the click where hit areas overlap.
  // The decrement sits in the condition because an unsigned index cannot go below zero.
  for (std::size_t i = config->pieces.size(); i-- > 0;) {
    const PieceSample& piece = config->pieces[i];
    if (!piece.mask->HitTest(MaskPoint(point, piece.position)))
      continue;
    const unsigned long index = static_cast<unsigned long>(i);
    auto it = m_state->leftPaneStatus.find(index);
    // Set as soon as a hit piece is looked up, so it can change even when the click finds nothing
    // new.
    inLeft = it != m_state->leftPaneStatus.end();
    if (!inLeft) {
      it = m_state->rightPaneStatus.find(index);
      if (it == m_state->rightPaneStatus.end())
        continue;
    }
    // A found piece still blocks those beneath it: the search ends here and the click counts as a
    // miss.
    if (it->second)
      return false;
    it->second = true;
    GetPieceMarker(index, marker);
    return true;
  }
  return false;
}

Image DifferencePuzzleEngine::FindMarkerForImage(const tsr::PointT<int>& size) const {
  const Configuration* config = Current();
  if (!config || config->marks.empty())
    return Image();
  // Both sides must fit. For a 40 by 20 piece, a 32 by 32 sample is passed over and a 64 by 64 one
  // is taken. The result is the shared sample itself, so callers clone it before moving it.
  for (const Image& sample : config->marks) {
    const tsr::RectT<float> r = sample->GetSprite()->GetScaledRect(false);
    if (r.right - r.left >= static_cast<float>(size.x) && r.bottom - r.top >= static_cast<float>(size.y))
      return sample;
  }
  // Nothing is large enough, so the sample with the longest diagonal has to do.
  return config->marks.back();
}

bool DifferencePuzzleEngine::GetPieceMarker(unsigned long index, Image& marker) const {
  const Configuration* config = Current();
  if (!config || index >= config->pieces.size())
    return false;
  const PieceSample& piece = config->pieces[index];
  const tsr::PointT<int> size = piece.mask->GetMaskSize();
  const Image sample = FindMarkerForImage(size);
  marker = sample ? static_cast<tsr::TImage*>(sample->Clone()) : nullptr;
  // The centre is the position plus half the mask size: for a piece 40 wide at x 100, (40 + 200) *
  // 0.5 = 120. The result is relative to the pane, and the screen adds the pane's corner.
  if (marker)
    marker->GetSprite()->Placement().SetTranslation(
        (static_cast<float>(size.x) + 2 * piece.position.x) * 0.5f,
        (static_cast<float>(size.y) + 2 * piece.position.y) * 0.5f);
  return true;
}

} // namespace DelveCore
