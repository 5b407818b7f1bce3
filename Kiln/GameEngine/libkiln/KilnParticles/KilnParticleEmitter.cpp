/*
 * Runs one emitter: it is read from a file as a template, copied for a host or a particle, and
 * then drives its layers. Prepare stores the position, makes the look-at matrix and reads the
 * curves at the current frame before it steps the layers, which read those values back and call
 * CreateParticle to place what they emit. Move hands the layers a time step and Render sums the
 * quads they drew. Sub-emitters are the same class, linked to their owner by the parent pointer,
 * and take the volume flag from the outermost emitter. Restart makes a finished copy run again
 * with the layers it has.
 */
#include "KilnParticles/KilnParticleEmitter.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "Engine/Assert.h"
#include "Engine/Random.h"
#include "Engine/Singleton.h"
#include "KilnParticles/KilnParticleLayer.h"
#include "KilnParticles/KilnReader.h"

namespace KilnParticles {

namespace {

// Curve keys are timed in frames, times in seconds: 0.5 s reads the curves at frame 25.
const float kFramesPerSecond = 50.0f;

Engine::CRandom& Random() {
  return Engine::CSingleton<Engine::CRandom>::GetSingleton();
}

void StoreRgba(float (&color)[4], float r, float g, float b, float a) {
  color[0] = r;
  color[1] = g;
  color[2] = b;
  color[3] = a;
}

void LoadRgba(const float (&color)[4], float& r, float& g, float& b, float& a) {
  r = color[0];
  g = color[1];
  b = color[2];
  a = color[3];
}

} // namespace

CKilnParticleEmitter::CKilnParticleEmitter(CKilnParticleLibrary* library, CKilnFile* file,
                                           CKilnParticleLayer* ownerLayer) {
  m_pLibrary = library;
  m_pOwnerLayer = ownerLayer;
  m_pFile = file;
}

// The settings base is copied whole. The name, the collision list and the flags are not, so they
// start from their initial values, and each layer is copied with this emitter as its owner.
CKilnParticleEmitter::CKilnParticleEmitter(const CKilnParticleEmitter& source)
    : IKilnParticleEmitter(source), CKilnParticleEmitterSettings(source),
      m_pSourceEmitter(const_cast<CKilnParticleEmitter*>(&source)) {
  SetClone();
  m_Layers.reserve(source.m_Layers.size());
  for (const auto& layer : source.m_Layers)
    m_Layers.push_back(std::make_unique<CKilnParticleLayer>(*layer, this));
}

CKilnParticleEmitter::~CKilnParticleEmitter() = default;

void CKilnParticleEmitter::Serialize(CKilnReader& reader) {
  reader.EnterEmitter();
  for (int curve = LifeFactor; curve <= AirFactor; ++curve)
    m_Curves[curve].Serialize(reader);
  m_AirVector[0] = reader.ReadF32();
  m_AirVector[1] = reader.ReadF32();
  // The file holds two components of the air vector; z starts at 0 until SetAirVector gives one.
  m_AirVector[2] = 0;
  // Read although nothing here uses its value, because the fields after it are found by their
  // order in the stream.
  m_Curves[Unused].Serialize(reader);
  reader.ReadArray(m_Layers, CKilnReader::kMinLayerBytes, [&](std::unique_ptr<CKilnParticleLayer>& layer) {
    layer = std::make_unique<CKilnParticleLayer>(m_pLibrary, m_pFile, this);
    layer->Serialize(reader);
  });
  Engine::CStringBase<char> name;
  reader.ReadString(name);
  // With an empty name m_Name stays empty and GetName gives null.
  if (!name.IsEmpty())
    m_Name.assign(name.GetString(), static_cast<size_t>(name.GetLength()));
  for (float& component : m_TintColor)
    component = reader.ReadF32();
  m_bEvenSpacing = reader.ReadBool();
  m_nParticlesPerEmission = reader.ReadI32();
  m_bFlipDirection = reader.ReadBool();
  m_bFlipAlternately = reader.ReadBool();
  uint32_t shape = reader.ReadU32();
  // 0 is a point and 1 a line; any other number from the file becomes a circle, so m_nShape holds
  // one of the three values.
  m_nShape = shape == 0 ? ShapePoint : shape == 1 ? ShapeLine : ShapeCircle;
  m_bVolume = (reader.ReadU32() & 1) != 0;
  m_Curves[OrbitFactor].Serialize(reader);
  m_Curves[AttractionFactor].Serialize(reader);
  m_Curves[MeshRotationSpeedFactor].Serialize(reader);
  m_nSubEmitterStart = static_cast<int>(reader.ReadU32());
  m_fContainerRadius = reader.ReadF32();
  reader.LeaveEmitter();
}

void CKilnParticleEmitter::Restart() {
  ENGINE_ASSERT(m_pSourceEmitter != nullptr);
  // Assigns the base part alone, so the layers and the clone mark stay. The parent pointer is
  // overwritten with the source's too, which is why StartSubEmitter sets the parent after this
  // call.
  static_cast<CKilnParticleEmitterSettings&>(*this) = *m_pSourceEmitter;
  m_bEmitting = true;
  m_bEmitByDefault = true;
  m_CollisionObjects.clear();
  // The growth count starts over with the emptied list, as in a new copy.
  m_nCollisionCapacity = 0;
  for (const auto& layer : m_Layers)
    layer->Restart();
}

void CKilnParticleEmitter::Reset() {
  for (const auto& layer : m_Layers)
    layer->Reset();
}

// The limit goes to each layer as it is, not divided: with a limit of 100, two layers may each
// draw 100 of their own particles.
int CKilnParticleEmitter::Render(int maxParticles, int randomSelection) {
  int quads = 0;
  for (const auto& layer : m_Layers)
    quads += layer->Render(maxParticles, randomSelection);
  return quads;
}

void CKilnParticleEmitter::Prepare(float time, float dt) {
  // Keeps the position of the last call or, in a copy, the one taken from its source.
  Prepare(time, dt, m_Position[0], m_Position[1], m_Position[2], m_bEmitByDefault ? 1 : 0);
}

void CKilnParticleEmitter::Prepare(float time, float dt, float x, float y, float z, int emit) {
  m_Position[0] = x;
  m_Position[1] = y;
  m_Position[2] = z;

  // The matrix follows the direction only: the trigonometry runs when it changed.
  if (!m_bLookatMatrixMade ||
      std::memcmp(m_LookatMatrixFor, m_LookatDirection, sizeof(m_LookatDirection)) != 0) {
    // Stored as raw bytes for an exact comparison: a change from 0 to -0 makes the matrix again,
    // while a NaN with the same bits does not.
    std::memcpy(m_LookatMatrixFor, m_LookatDirection, sizeof(m_LookatDirection));
    m_bLookatMatrixMade = true;
    float v[3] = {m_LookatDirection[0], m_LookatDirection[1], m_LookatDirection[2]};
    float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A direction too short to normalise, such as the initial 0, 0, 0, is replaced by the x axis,
    // which avoids a division by zero below.
    if (length < 0.0001f) {
      v[0] = 1;
      v[1] = 0;
      v[2] = 0;
      length = 1;
    }
    float a = -std::atan2(v[0], v[1]);
    float p = std::asin(v[2] / length);
    float sa = std::sin(a), ca = std::cos(a), sp = std::sin(p), cp = std::cos(p);
    // The third row is the unit direction negated and the first lies level, at right angles to it.
    // For the direction 1, 0, 0 the angles are a = -90 degrees and p = 0, and the rows come out as
    // (0, -1, 0), (0, 0, 1) and (-1, 0, 0).
    float lookat[3][3] = {{ca, sa, 0}, {sa * sp, -ca * sp, cp}, {sa * cp, -ca * cp, -sp}};
    std::memcpy(m_LookatMatrix, lookat, sizeof(m_LookatMatrix));
  }

  float frame = kFramesPerSecond * time;
  // Must come before the layers are prepared: they multiply their own curves by these values and
  // do not read the emitter's curves for it.
  for (int curve = 0; curve < CurveCount; ++curve)
    m_Values[curve] = m_Curves[curve].GetValue(frame);

  for (const auto& layer : m_Layers)
    layer->Prepare(time, dt, emit);
}

void CKilnParticleEmitter::Move(float time, float dt) {
  for (const auto& layer : m_Layers)
    layer->Move(time, dt);
}

const CKilnParticleEmitter* CKilnParticleEmitter::GetRootEmitter() const {
  const CKilnParticleEmitter* emitter = this;
  // Each instance's parent is an older emitter, so the chain ends.
  while (emitter->m_pParentEmitter)
    emitter = emitter->m_pParentEmitter;
  return emitter;
}

// A sub-emitter answers with the flag of its outermost emitter; its own flag from the file has no
// say here.
bool CKilnParticleEmitter::IsVolumeEmitter() const {
  return GetRootEmitter()->m_bVolume;
}

void CKilnParticleEmitter::SetCameraMatrix(float m[3][4]) {
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column)
      m_CameraMatrix[row][column] = m[row][column];
  // The fourth column is not kept here, but the layers get the full matrix to pass on to the
  // sub-emitters of their particles.
  for (const auto& layer : m_Layers)
    layer->SetCameraMatrix(m);
}

void CKilnParticleEmitter::SetLocalMatrix(const float m[3][4]) {
  bool identity = true;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 4; ++column) {
      m_LocalMatrix[row][column] = m[row][column];
      if (m[row][column] != (row == column ? 1.0f : 0.0f))
        identity = false;
    }
  }
  // Exact comparison, so a matrix that is only nearly the identity is still applied. When the flag
  // is true, drawing skips the transform.
  m_bLocalIdentity = identity;
}

void CKilnParticleEmitter::SetAirVector(float x, float y, float z) {
  m_AirVector[0] = x;
  m_AirVector[1] = y;
  m_AirVector[2] = z;
}

void CKilnParticleEmitter::GetAirVector(float& x, float& y, float& z) {
  x = m_AirVector[0];
  y = m_AirVector[1];
  z = m_AirVector[2];
}

void CKilnParticleEmitter::SetTintColor(float r, float g, float b, float a) {
  StoreRgba(m_TintColor, r, g, b, a);
}

void CKilnParticleEmitter::GetTintColor(float& r, float& g, float& b, float& a) {
  LoadRgba(m_TintColor, r, g, b, a);
}

void CKilnParticleEmitter::SetColor(float r, float g, float b, float a) {
  StoreRgba(m_Color, r, g, b, a);
}

void CKilnParticleEmitter::GetColor(float& r, float& g, float& b, float& a) {
  LoadRgba(m_Color, r, g, b, a);
}

bool CKilnParticleEmitter::CanEmitFrom(float time) const {
  if (!m_bEmitting)
    return false;
  for (const auto& layer : m_Layers)
    if (layer->CanEmitFrom(time))
      return true;
  return false;
}

bool CKilnParticleEmitter::HasParticles() const {
  for (const auto& layer : m_Layers)
    if (layer->GetParticleCount() > 0)
      return true;
  return false;
}

int CKilnParticleEmitter::GetNumParticles() const {
  int count = 0;
  for (const auto& layer : m_Layers)
    count += layer->GetNumParticles();
  return count;
}

void CKilnParticleEmitter::AddCollisionObject(IKilnCollisionObject* object) {
  if (static_cast<int>(m_CollisionObjects.size()) == m_nCollisionCapacity) {
    // Grows 8, 16, 32 and so on; the 4 is doubled before its first use.
    m_nCollisionCapacity = (m_nCollisionCapacity == 0 ? 4 : m_nCollisionCapacity) * 2;
    m_CollisionObjects.reserve(static_cast<size_t>(m_nCollisionCapacity));
  }
  m_CollisionObjects.push_back(object);
}

void CKilnParticleEmitter::SetOffset(float x, float y, float z) {
  m_Offset[0] = x;
  m_Offset[1] = y;
  m_Offset[2] = z;
}

void CKilnParticleEmitter::GetOffset(float& x, float& y, float& z) const {
  x = m_Offset[0];
  y = m_Offset[1];
  z = m_Offset[2];
}

Engine::Geometry::CVector3 CKilnParticleEmitter::GetOffset() const {
  return Engine::Geometry::CVector3(m_Offset[0], m_Offset[1], m_Offset[2]);
}

void CKilnParticleEmitter::SetParticleCreationCallback(void (*callback)(CKilnCreatedParticle*, void*),
                                                       void* user) {
  m_pCreationCallback = callback;
  m_pCreationUser = user;
}

bool CKilnParticleEmitter::HasInfiniteLife() const {
  for (const auto& layer : m_Layers)
    if (layer->HasInfiniteLife())
      return true;
  return false;
}

void CKilnParticleEmitter::SetLookatDirection(float x, float y, float z) {
  m_LookatDirection[0] = x;
  m_LookatDirection[1] = y;
  m_LookatDirection[2] = z;
}

void CKilnParticleEmitter::GetParticleTransform(float m[3][3]) const {
  std::memcpy(m, m_CameraMatrix, sizeof(m_CameraMatrix));
}

void CKilnParticleEmitter::GetLookatTransform(float m[3][3]) const {
  std::memcpy(m, m_LookatMatrix, sizeof(m_LookatMatrix));
}

bool CKilnParticleEmitter::IsShapeUsed(const CKilnParticleShape* shape) const {
  for (const auto& layer : m_Layers)
    if (layer->IsShapeUsed(shape))
      return true;
  return false;
}

// How many particles one emission makes. Even spacing fills the whole line or circle at once, so
// it needs the full count, and twice that when each place gets a flipped partner: 5 per emission
// become 10. A point, or random spacing, makes one.
int CKilnParticleEmitter::GetNumEmitParticles() const {
  if (m_nShape == ShapePoint || !m_bEvenSpacing)
    return 1;
  long long count = m_nParticlesPerEmission;
  if (m_bFlipDirection && m_bFlipAlternately)
    count *= 2;
  // A count from the file too large for an int is capped, not wrapped.
  return count > INT_MAX ? INT_MAX : static_cast<int>(count);
}

// Places one new particle. The angle theta is built up from the direction curve, a random part of
// the spread and the turn of the shape; the rotation and the direction are then both derived from
// it. The index counts within one emission and matters for even spacing alone.
void CKilnParticleEmitter::CreateParticle(int rotationMode, int angle, int index, float elevationMin,
                                          float elevationMax, float position[3], float direction[3],
                                          float& rotation) {
  Engine::CRandom& random = Random();
  int n = m_nParticlesPerEmission;
  const float* P = m_Position;
  float D = m_Values[Direction], W = m_Values[Spread], Q = m_Values[ShapeAngle], S = m_Values[ShapeSize];

  bool flip = false;
  if (m_bFlipDirection) {
    if (!m_bFlipAlternately) {
      flip = true;
    } else if (m_bEvenSpacing) {
      flip = (index & 1) != 0;
      // Two neighbouring indices share a place and differ in the flip: 6 and 7 both give place 3,
      // and 7 is flipped.
      index /= 2;
    } else {
      flip = (random.GetDWordRand() & 1) != 0;
    }
  }

  // The spread is the full width of the fan, so half of it lies on each side: a random value of 1
  // gives D + W / 2.
  float theta = D + random.GetFloatRand11() * W * 0.5f;

  if (m_nShape == ShapeLine) {
    // Runs from -0.5 to 0.5 along the line, which reaches S to each side of the centre. Five
    // particles get -0.5, -0.25, 0, 0.25 and 0.5; a single one sits at the start, as n - 1 would
    // be 0.
    float u;
    if (m_bEvenSpacing)
      u = n < 2 ? -0.5f : static_cast<float>(index) / static_cast<float>(n - 1) - 0.5f;
    else
      u = random.GetFloatRand01() - 0.5f;
    position[0] = P[0] + std::cos(Q) * S * 2.0f * u;
    position[1] = P[1] + std::sin(Q) * S * 2.0f * u;
    position[2] = P[2];
    // About a quarter turn, so that a direction of 0 points away from the line at a right angle.
    theta += 1.57075f + Q;
  } else if (m_nShape == ShapeCircle) {
    // Dividing by n and not n - 1 keeps the last particle off the first: four sit at 0, 1/4, 1/2
    // and 3/4 of the circle. A count of 0 does not get here, since the layer then makes no
    // particle.
    float w = m_bEvenSpacing ? static_cast<float>(index) / static_cast<float>(n) : random.GetFloatRand01();
    float beta = w * 6.283f + Q;
    position[0] = P[0] + std::cos(beta) * S;
    position[1] = P[1] + std::sin(beta) * S;
    position[2] = P[2];
    // A direction of 0 thus points outwards along the radius.
    theta += beta;
  } else {
    position[0] = P[0];
    position[1] = P[1];
    position[2] = P[2];
  }

  // Degrees to radians: 90 gives about 1.5708.
  float A = static_cast<float>(angle) * 0.0174533f;
  // Mode 0 turns the particle with its direction, mode 2 gives it the fixed angle, and other modes
  // a random one.
  if (rotationMode == 0)
    rotation = theta + A;
  else if (rotationMode == 2)
    rotation = A;
  else
    rotation = random.GetFloatRandAngle();

  if (!IsVolumeEmitter()) {
    direction[0] = std::cos(theta);
    direction[1] = std::sin(theta);
    direction[2] = 0;
  } else {
    // The two elevation curves may cross, so they are put in order first.
    float lo = elevationMin < elevationMax ? elevationMin : elevationMax;
    float hi = elevationMin < elevationMax ? elevationMax : elevationMin;
    float r = random.GetFloatRand01();
    // Measured from the z axis: an elevation of 0 gives a direction of about 0, 0, 1, and one of
    // half pi a direction in the xy plane.
    float phi = 3.1415f - (lo + r * (hi - lo));
    direction[0] = std::cos(theta) * std::sin(phi);
    direction[1] = std::sin(theta) * std::sin(phi);
    direction[2] = -std::cos(phi);
  }

  // Done last, so a flipped particle keeps the rotation it got from the unflipped angle.
  if (flip) {
    direction[0] = -direction[0];
    direction[1] = -direction[1];
    direction[2] = -direction[2];
  }
}

void CKilnParticleEmitter::SetClone() {
  ENGINE_ASSERT(!m_bClone);
  m_bClone = true;
  for (CKilnParticleParam& curve : m_Curves)
    curve.SetClone();
}

} // namespace KilnParticles
