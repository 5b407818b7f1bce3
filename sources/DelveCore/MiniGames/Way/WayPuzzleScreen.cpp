/*
 * Turns the pipe puzzle held by the engine into pictures, sounds and input handling. The
 * constructor reads the field geometry, loads the engine, collects sample images and clones them
 * into dry and wet pictures laid over each other, the wet one starting transparent. A click or
 * touch becomes a cell in HitTest, ClickTile turns that cell in the engine, and UpdateStatus puts
 * the wet pictures on one of two fade lists, which CalcScene advances. When the whole state
 * changes, Rebuild discards the clones and makes them again from the engine.
 */
#include <DelveCore/MiniGames/Way/WayPuzzleScreen.h>

#include <DelveCore/MiniGames/MinigameData.h>

#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/Objects/TParticleEmitter.h>
#include <Tessera/Game/Objects/TSonoSound.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Particles/ParticleEmitter.h>

#include <algorithm>
#include <cmath>

namespace DelveCore {

namespace {

using Point = tsr::PointT<int>;
using PointF = tsr::PointT<float>;

const double c_Pi = 3.1415926535;
// HitTest's answer for a point off the grid; ClickTile passes it on and relies on the engine to
// refuse it.
const Point c_NoCell(-1, -1);

bool Contains(const std::vector<Point>& cells, const Point& cell) {
  return std::find(cells.begin(), cells.end(), cell) != cells.end();
}

// Erases the first match only, which is enough for the fade lists because UpdateImages never adds
// a picture twice.
template <class T> bool Remove(std::vector<T>& list, const T& item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it == list.end())
    return false;
  list.erase(it);
  return true;
}

// Accepts a null emitter, since pipes carry none and each emitter sample is optional.
void SetEmitting(const WayPuzzleScreen::Emitter& emitter, bool emitting) {
  if (emitter)
    emitter->GetEmitter().SetEmitting(emitting);
}

// The corner of a placement within the screen rectangle, in world coordinates.
PointF PlacementCorner(const tsr::SettingsNode& properties, const wchar_t* key,
                       const tsr::RectT<float>& screen) {
  tsr::RefCounterPtr<tsr::SettingsNode> node;
  properties.GetExistingChild(key, true, node);
  tsr::RectPlacement placement;
  tsr::LoadRectPlacement(*node, placement);
  // The stored position counts from an origin on the screen rectangle, so that origin's coordinate
  // is added on each axis: 30 from an origin at 100 gives 130.
  const tsr::RelPosOrigin origin = placement.GetPositionOrigin();
  const PointF position = placement.GetPosition(false);
  return PointF(position.x + tsr::impl::GetRelPosOrigin(origin.horizontal, screen),
                position.y + tsr::impl::GetRelPosOrigin(origin.vertical, screen));
}

} // namespace

WayPuzzleScreen::WayPuzzleScreen(tsr::ScreenManager& manager, const std::wstring& path,
                                 tsr::ProgressInfo progress)
    : MinigameScreen(manager, progress, tsr::TScreenSettings(path, tsr::e_TScreenType_Popup, nullptr)),
      m_path(path) {
  const tsr::TObjectList& objects = GetObjects();
  objects.GetExistingObject(L"WayTurn", m_turnSound);
  objects.GetExistingObject(L"PlantOn", m_plantOnSound);
  objects.GetExistingObject(L"PlantOff", m_plantOffSound);
  const tsr::RefCounterPtr<tsr::SettingsNode> properties = GetPropertiesNode();
  m_fillRate = RateOfTime(*properties, L"WaterFillTime", 1.0f);
  // The order from here on matters: placing images needs the field angle and steps, and
  // InitGameField needs both the engine's tiles and the samples. UpdateStatus comes last because
  // it sets the alpha of pictures that must already exist.
  ReadGeometry();
  m_engine.LoadConfiguration(*tsr::EasySettings(L"minigames/WayPuzzle"));
  CreateTileSamples(progress);
  InitGameField();
  UpdateStatus(true);
}

WayPuzzleScreen::~WayPuzzleScreen() {
  ReleaseField();
}

void WayPuzzleScreen::ReadGeometry() {
  const tsr::RefCounterPtr<tsr::SettingsNode> properties = GetPropertiesNode();
  tsr::RectT<float> screen;
  GetScreenRect(screen);
  m_tileSize = properties->GetExisting<PointF>(L"TileSize");
  // The negated comparisons also reject NaN. HitTest divides by both sizes, so zero must not get
  // through.
  if (!(m_tileSize.x > 0) || !(m_tileSize.y > 0) || !std::isfinite(m_tileSize.x) ||
      !std::isfinite(m_tileSize.y))
    properties->ThrowInvalidChildException(L"TileSize");
  m_fieldOrigin = PlacementCorner(*properties, L"TopLeftPlacement", screen);
  // Two forms of the same corner: the origin is in world coordinates for HitTest, the offset
  // counts from the screen rectangle for PlaceImage.
  m_fieldOffset = PointF(m_fieldOrigin.x - screen.left, m_fieldOrigin.y - screen.top);
  const PointF topRight = PlacementCorner(*properties, L"TopRightPlacement", screen);
  // The angle of the field's top edge, negated because y grows downwards while positive sprite
  // angles turn counterclockwise. A right corner 100 across and 100 down gives -45.
  const double degrees = -std::atan2(static_cast<double>(topRight.y - m_fieldOrigin.y),
                                     static_cast<double>(topRight.x - m_fieldOrigin.x)) *
                         180 / c_Pi;
  m_fieldAngle = static_cast<float>(degrees);
  const double a = m_fieldAngle * c_Pi / 180;
  const float c = static_cast<float>(std::cos(a));
  const float s = static_cast<float>(std::sin(a));
  // One column along the tilted top edge. At -45 degrees s is about -0.71, so a step goes right
  // and down by 0.71 of the tile width, and a row step goes left and down.
  m_columnStep = PointF(c * m_tileSize.x, -s * m_tileSize.x);
  // Rows at the tile height, which the hit test divides by.
  m_rowStep = PointF(s * m_tileSize.y, c * m_tileSize.y);
}

// Fills the sample maps by object name. Every sample is optional here: a missing one leaves a null
// pointer or a missing map entry, which the code that clones samples checks for.
void WayPuzzleScreen::CreateTileSamples(tsr::ProgressInfo progress) {
  const tsr::SettingsNode& node = GetObjectNode();
  tsr::RefCounterPtr<tsr::SettingsNode> child;
  if (node.GetChild(L"SampleImages/Spring", true, child))
    m_springSample = new tsr::TImage(*this, *child, std::wstring());
  const std::pair<const wchar_t*, Emitter*> emitters[] = {{L"PlantGrow", &m_plantGrowSample},
                                                          {L"LeavesGrow", &m_leavesGrowSample},
                                                          {L"PlantWither", &m_plantWitherSample},
                                                          {L"LeavesWither", &m_leavesWitherSample}};
  for (const auto& emitter : emitters) {
    if (node.GetChild(std::wstring(L"EmitterSamples/") + emitter.first, true, child))
      *emitter.second = new tsr::TParticleEmitter(*this, *child);
  }
  const std::pair<const wchar_t*, std::map<std::wstring, Image>*> lists[] = {{L"PlantsOff", &m_plantsDry},
                                                                             {L"PlantsOn", &m_plantsWet},
                                                                             {L"PipesOff", &m_pipesDry},
                                                                             {L"PipesOn", &m_pipesWet}};
  for (int i = 0; i < 4; ++i) {
    const std::wstring path = std::wstring(L"SampleImages/") + lists[i].first + L"/TImage";
    if (!node.GetChild(path, true, child))
      continue;
    // Each of the four lists gets a quarter of the progress range, so the second one covers 0.25
    // to 0.5.
    tsr::RefCounterPtr<tsr::TObjectList> list = tsr::TObjectList::CreateOneType(
        *this, *child, progress.GetSubProgress(i / 4.0f, (i + 1) / 4.0f, "Way"));
    for (const tsr::RefCounterPtr<tsr::TObject>& object : list->GetObjectVector()) {
      if (tsr::TImage* image = dynamic_cast<tsr::TImage*>(object.Get()))
        (*lists[i].second)[image->GetObjectName()] = image;
    }
    m_sampleLists.push_back(list);
  }
}

// Adds the field's tilt to the image's own angle and centres the image in its cell. It must run
// once per clone, because a second call would add the tilt again.
void WayPuzzleScreen::PlaceImage(tsr::TImage& image, const Point& cell) const {
  tsr::Sprite& sprite = *image.GetSprite();
  sprite.SetRotationAngle(sprite.GetRotationAngle() + m_fieldAngle);
  const tsr::RectT<float> rect = sprite.GetScaledRect(false);
  const float w = rect.GetWidth();
  const float h = rect.GetHeight();
  // The centre lies half a diagonal from the cell's corner, at 45 degrees to the field's axes. For
  // a 50 by 50 image r is about 35.4: untilted, the centre is 25 right and 25 down; at a field
  // angle of -45, b is 0 and it lies straight below the corner.
  const double r = std::sqrt((w / 2.0) * (w / 2.0) + (h / 2.0) * (h / 2.0));
  const double b = (m_fieldAngle + 45.0) * c_Pi / 180;
  const PointF corner =
      m_fieldOffset + m_columnStep * static_cast<float>(cell.x) + m_rowStep * static_cast<float>(cell.y);
  tsr::RectT<float> screen;
  GetScreenRect(screen);
  // Positions count from the screen rectangle, whatever the sample's own;
  // a tilted field needs the fractions.
  sprite.Placement()
      .SetMaintainIntegerPosition(false)
      .SetPositionOrigin(tsr::RelPosOrigin())
      .SetPosition(PointF(screen.left, screen.top))
      .SetTranslation(static_cast<float>(corner.x + std::sin(b) * r - w / 2),
                      static_cast<float>(corner.y + std::cos(b) * r - h / 2));
}

// Picks the picture for a set of connections by turning one of a few samples, so a map needs only
// North, NorthSouth, NorthWest and NorthSouthWest. Returns null when the set has no table entry or
// the sample is missing.
WayPuzzleScreen::Image
WayPuzzleScreen::CreateImageByConnections(const std::vector<e_WayConnection>& connections,
                                          const std::map<std::wstring, Image>& samples) const {
  struct Choice {
    const wchar_t* sample;
    // True leaves the clone's own angle alone; false replaces it with the angle below, in degrees,
    // where -90 is a quarter turn clockwise. NorthWest turned by -90 thus opens east and north,
    // which is mask 3.
    bool keep;
    float angle;
  };
  // Order and repeats in the list don't matter once it is a mask: north and west give 1 + 8 = 9.
  int mask = 0;
  for (e_WayConnection c : connections)
    mask |= 1 << c;
  // Bits: 1 north, 2 east, 4 south, 8 west.
  static const std::map<int, Choice> table = {
      {1, {L"North", true, 0}},
      {2, {L"North", false, -90}},
      {4, {L"North", false, 180}},
      {8, {L"North", false, 90}},
      {3, {L"NorthWest", false, -90}},
      {5, {L"NorthSouth", true, 0}},
      {9, {L"NorthWest", true, 0}},
      {6, {L"NorthWest", false, 180}},
      {10, {L"NorthSouth", false, 90}},
      {12, {L"NorthWest", false, 90}},
      {7, {L"NorthSouthWest", false, 180}},
      {11, {L"NorthSouthWest", false, -90}},
      {13, {L"NorthSouthWest", true, 0}},
      {14, {L"NorthSouthWest", false, 90}},
  };
  // No connections (0) and all four (15) have no entry, so such a tile gets no picture.
  auto choice = table.find(mask);
  if (choice == table.end())
    return Image();
  auto sample = samples.find(choice->second.sample);
  if (sample == samples.end() || !sample->second)
    return Image();
  // A clone is turned, never the sample, which other cells share.
  Image image = static_cast<tsr::TImage*>(sample->second->Clone());
  if (!choice->second.keep)
    image->GetSprite()->SetRotationAngle(choice->second.angle);
  return image;
}

// Makes the dry and wet pair for each tile, records it in m_pipeImages and returns the new images
// for the caller to add to the screen. It also serves spring connectors and plants, so a plant's
// cell has a pipe entry besides its plant entry.
std::vector<WayPuzzleScreen::Image> WayPuzzleScreen::CreatePipes(const std::vector<WayTile>& tiles) {
  std::vector<Image> added;
  for (const WayTile& tile : tiles) {
    GameImage game;
    game.cell = tile.position;
    game.dry = CreateImageByConnections(tile.connections, m_pipesDry);
    game.wet = CreateImageByConnections(tile.connections, m_pipesWet);
    // Both pictures or neither: later code uses dry and wet of a pipe entry without a null check.
    if (!game.dry || !game.wet)
      continue;
    PlaceImage(*game.dry, tile.position);
    PlaceImage(*game.wet, tile.position);
    // Read after PlaceImage so that it includes the field's tilt, but before the player's turns,
    // which are always counted from this angle.
    game.baseAngle = game.dry->GetSprite()->GetRotationAngle();
    const float angle = game.baseAngle - 90.0f * static_cast<float>(m_engine.GetRotationSteps(tile.position));
    game.dry->GetSprite()->SetRotationAngle(angle);
    game.wet->GetSprite()->SetRotationAngle(angle);
    // Starts transparent; UpdateStatus shows it if water reaches the cell.
    game.wet->GetSprite()->SetAlpha(0);
    added.push_back(game.dry);
    added.push_back(game.wet);
    m_pipeImages.push_back(game);
  }
  return added;
}

// Takes the clones off the screen's object list. The samples stay, so the field can be built again
// from them.
void WayPuzzleScreen::ReleaseField() {
  for (const tsr::RefCounterPtr<tsr::TObject>& object : m_fieldObjects)
    GetObjects().ReleaseObject(object.Get());
  m_fieldObjects.clear();
}

// Builds the pictures from the engine's current tiles and turns. The old clones go first,
// otherwise a rebuild would leave them on the screen beneath the new ones.
void WayPuzzleScreen::InitGameField() {
  ReleaseField();
  m_pipeImages.clear();
  m_plantImages.clear();
  // Adds images to the screen and records them, so that ReleaseField can find them later.
  auto addFront = [this](const std::vector<Image>& images) {
    GetObjects().AddObjects(images, nullptr);
    m_fieldObjects.insert(m_fieldObjects.begin(), images.begin(), images.end());
  };
  addFront(CreatePipes(m_engine.GetPipes()));
  addFront(CreatePipes(m_engine.GetSpringConnectors()));
  if (m_springSample) {
    Image spring = static_cast<tsr::TImage*>(m_springSample->Clone());
    PlaceImage(*spring, m_engine.GetSpringTopLeft());
    GetObjects().AddObjects(std::vector<Image>{spring}, nullptr);
    m_fieldObjects.push_back(spring.Get());
  }
  std::vector<tsr::RefCounterPtr<tsr::TObject>> queued;
  // Clones an emitter to the centre of a plant picture, switched off until a change of water
  // starts it. It needs the picture already placed, and returns null without a sample.
  auto emitterAt = [](const Emitter& sample, const tsr::TImage& image) {
    Emitter emitter;
    if (!sample)
      return emitter;
    emitter = static_cast<tsr::TParticleEmitter*>(sample->Clone());
    const tsr::RectT<float> r = image.GetSprite()->GetPlacementRect(true);
    emitter->GetEmitter()
        .Placement()
        .SetPositionOrigin(tsr::RelPosOrigin())
        .SetPosition(PointF((r.left + r.right) * 0.5f, (r.top + r.bottom) * 0.5f));
    emitter->GetEmitter().SetEmitting(false);
    return emitter;
  };
  for (const std::wstring& type : m_engine.GetPlantsTypes()) {
    const std::vector<WayTile> plants = m_engine.GetPlants(type);
    addFront(CreatePipes(plants));
    auto dry = m_plantsDry.find(type);
    auto wet = m_plantsWet.find(type);
    for (const WayTile& plant : plants) {
      GameImage game;
      game.cell = plant.position;
      game.baseAngle = m_fieldAngle;
      // A plant type needs both a dry and a wet sample; with only one, it gets no plant picture at
      // all.
      if (dry != m_plantsDry.end() && wet != m_plantsWet.end()) {
        game.dry = static_cast<tsr::TImage*>(dry->second->Clone());
        PlaceImage(*game.dry, plant.position);
        game.plantWither = emitterAt(m_plantWitherSample, *game.dry);
        game.leavesWither = emitterAt(m_leavesWitherSample, *game.dry);
        game.wet = static_cast<tsr::TImage*>(wet->second->Clone());
        PlaceImage(*game.wet, plant.position);
        game.wet->GetSprite()->SetAlpha(0);
        game.plantGrow = emitterAt(m_plantGrowSample, *game.wet);
        game.leavesGrow = emitterAt(m_leavesGrowSample, *game.wet);
        for (tsr::TObject* object : std::initializer_list<tsr::TObject*>{
                 game.dry.Get(), game.plantWither.Get(), game.leavesWither.Get(), game.wet.Get(),
                 game.plantGrow.Get(), game.leavesGrow.Get()}) {
          // Emitters without a sample are null and must not reach the object list.
          if (object)
            queued.push_back(object);
        }
      }
      // The entry is kept even without pictures; UpdateImages skips it by its null wet image.
      m_plantImages.push_back(game);
    }
  }
  GetObjects().AddObjects(queued, nullptr);
  m_fieldObjects.insert(m_fieldObjects.end(), queued.begin(), queued.end());
}

// Brings each wet picture towards visible if its cell is listed and towards transparent if not,
// either at once or by queueing a fade. Emitters switch only for a queued change, so a rebuilt
// field appears without bursts.
void WayPuzzleScreen::UpdateImages(std::vector<GameImage>& images, const std::vector<Point>& cells,
                                   bool immediately) {
  for (GameImage& image : images) {
    if (!image.wet)
      continue;
    tsr::Sprite& wet = *image.wet->GetSprite();
    if (Contains(cells, image.cell)) {
      // Guards only the emitters. A picture already at full alpha is still queued, and CalcScene
      // drops it on its next pass.
      bool changed = wet.GetAlpha() != 1;
      if (immediately) {
        wet.SetAlpha(1);
        Remove(m_fadingIn, image.wet);
      } else if (std::find(m_fadingIn.begin(), m_fadingIn.end(), image.wet) != m_fadingIn.end()) {
        // Already filling: the emitters were switched when this fade began, so another click
        // meanwhile doesn't switch them again.
        changed = false;
      } else {
        m_fadingIn.push_back(image.wet);
      }
      // A picture may be on one list only, or the two fades would cancel each other out. One
      // caught at alpha 0.4 simply turns round from there.
      Remove(m_fadingOut, image.wet);
      if (!immediately && changed) {
        SetEmitting(image.plantWither, false);
        SetEmitting(image.leavesWither, false);
        SetEmitting(image.leavesGrow, true);
        SetEmitting(image.plantGrow, true);
      }
    } else {
      bool changed = wet.GetAlpha() != 0;
      if (immediately) {
        wet.SetAlpha(0);
        Remove(m_fadingOut, image.wet);
      } else if (std::find(m_fadingOut.begin(), m_fadingOut.end(), image.wet) != m_fadingOut.end()) {
        // Already draining, so the emitters keep the setting they got when this fade began.
        changed = false;
      } else {
        m_fadingOut.push_back(image.wet);
      }
      Remove(m_fadingIn, image.wet);
      if (!immediately && changed) {
        SetEmitting(image.leavesWither, true);
        SetEmitting(image.plantWither, true);
        SetEmitting(image.leavesGrow, false);
        SetEmitting(image.plantGrow, false);
      }
    }
  }
}

// Asks the engine where the water goes and passes it to the pictures and sounds. Plant pictures
// follow the watered plants, pipe pictures the wet cells.
void WayPuzzleScreen::UpdateStatus(bool immediately) {
  std::vector<Point> watered, wet;
  m_engine.GetStatus(watered, wet);
  UpdateImages(m_plantImages, watered, immediately);
  UpdateImages(m_pipeImages, wet, immediately);
  // Cells are compared rather than counts, because one turn can dry one plant and water another;
  // then both sounds play.
  const bool lost = std::any_of(m_wateredPlants.begin(), m_wateredPlants.end(),
                                [&](const Point& cell) { return !Contains(watered, cell); });
  const bool gained = std::any_of(watered.begin(), watered.end(),
                                  [&](const Point& cell) { return !Contains(m_wateredPlants, cell); });
  if (lost)
    m_plantOffSound->PlaySound(true);
  if (gained)
    m_plantOnSound->PlaySound(true);
  // Replaced only after both comparisons, which need the previous set.
  m_wateredPlants = watered;
}

void WayPuzzleScreen::ClickTile(const Point& cell) {
  // Click must stay last in this test, since it turns the pipe: a solved puzzle stops before it.
  // It returns false for a cell without a pipe, and then nothing is redrawn.
  if (m_solved || m_engine.IsSolved() || !m_engine.Click(cell))
    return;
  m_turnSound->PlaySound(true);
  auto image = std::find(m_pipeImages.begin(), m_pipeImages.end(), cell);
  if (image != m_pipeImages.end()) {
    // Counted from the base angle rather than the present one, so turns don't accumulate: with a
    // base of -10, one step gives -100 and four steps, back at 0, give -10.
    const float angle = image->baseAngle - 90.0f * static_cast<float>(m_engine.GetRotationSteps(cell));
    image->dry->GetSprite()->SetRotationAngle(angle);
    image->wet->GetSprite()->SetRotationAngle(angle);
  }
  UpdateStatus(false);
  // Set at once, which blocks further clicks, while IsSolved still waits for the fades queued just
  // above.
  m_solved = m_engine.IsSolved();
}

Point WayPuzzleScreen::HitTest(const Point& windowPoint) const {
  const PointF world = GetCoordConv().WindowToWorld(windowPoint);
  const PointF d(world.x - m_fieldOrigin.x, world.y - m_fieldOrigin.y);
  // Adding the field angle turns the vector back onto the field's own axes, undoing the tilt.
  // Without tilt and with 50 by 50 tiles, a point 120 right and 60 down of the origin gives column
  // 2, row 1.
  const double angle = std::atan2(d.y, d.x) + m_fieldAngle * c_Pi / 180;
  const double radius = std::sqrt(static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y);
  const double row = std::floor(std::sin(angle) * radius / m_tileSize.y);
  const double column = std::floor(std::cos(angle) * radius / m_tileSize.x);
  const Point size = m_engine.GetGameFieldSize();
  // Checked as doubles before the conversion to int, and written so that NaN fails too. The last
  // valid column is size.x - 1.
  if (!(row >= 0) || !(column >= 0) || column >= size.x || row >= size.y)
    return c_NoCell;
  return Point(static_cast<int>(column), static_cast<int>(row));
}

// The reverse of HitTest: without tilt and with 50 by 50 tiles, the middle of cell (2, 1) is the
// origin plus (125, 75).
PointF WayPuzzleScreen::GetCellWorldPoint(const Point& cell, float fx, float fy) const {
  return m_fieldOrigin + m_columnStep * (static_cast<float>(cell.x) + fx) +
         m_rowStep * (static_cast<float>(cell.y) + fy);
}

void WayPuzzleScreen::OnMouseButtonDown(tsr::MouseInput& /*input*/, const tsr::MouseInputButtonEvent& event) {
  ClickTile(HitTest(event.GetHitTestInfo().GetMousePosition()));
}

void WayPuzzleScreen::OnTouchesBegan(tsr::TouchInput& /*input*/, const tsr::TouchInfoList& touches) {
  // Only the first touch that has just begun counts; a second finger landing in the same event
  // turns nothing.
  const auto touch = std::find_if(touches.begin(), touches.end(), tsr::TouchInPhase(tsr::e_TouchPhase_Began));
  if (touch != touches.end())
    ClickTile(HitTest(touch->GetHitTestInfo().GetMousePosition()));
}

// Moves each fade by the frame's share: at a rate of 2 and a frame time of 0.25, a picture goes
// from 0 to 1 in two frames.
void WayPuzzleScreen::CalcScene() {
  MinigameScreen::CalcScene();
  const float dt = FrameTime();
  for (auto it = m_fadingIn.begin(); it != m_fadingIn.end();) {
    tsr::Sprite& sprite = *(*it)->GetSprite();
    sprite.SetAlpha(sprite.GetAlpha() + m_fillRate * dt);
    // Erasing returns the next element, so the iterator must not be advanced as well.
    it = sprite.GetAlpha() >= 1 ? m_fadingIn.erase(it) : it + 1;
  }
  for (auto it = m_fadingOut.begin(); it != m_fadingOut.end();) {
    tsr::Sprite& sprite = *(*it)->GetSprite();
    sprite.SetAlpha(sprite.GetAlpha() - m_fillRate * dt);
    it = sprite.GetAlpha() <= 0 ? m_fadingOut.erase(it) : it + 1;
  }
}

bool WayPuzzleScreen::IsSolved() const {
  return m_solved && !IsFading();
}

// Call it after the engine's state has changed, since pictures, water and the solved flag are all
// taken from there.
void WayPuzzleScreen::Rebuild() {
  InitGameField();
  UpdateStatus(true);
  // A skip of a level whose designed layout leaves a plant dry still ends.
  m_solved = m_engine.IsSolved() || m_engine.GetGameState().IsSolved();
}

void WayPuzzleScreen::SetSolved() {
  m_engine.SetSolved();
  Rebuild();
}

void WayPuzzleScreen::SetGameState(MinigameState& state) {
  m_engine.SetGameState(state);
  Rebuild();
}

void WayPuzzleScreen::Recreate(tsr::ProgressInfo progress) {
  RecreateWith<WayPuzzleScreen>(GetScreenManager(), m_path, progress);
}

} // namespace DelveCore
