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

const float kFramesPerSecond = 50.0f;

Engine::CRandom& Random() {
  return Engine::CSingleton<Engine::CRandom>::GetSingleton();
}

} // namespace

CKilnParticleEmitter::CKilnParticleEmitter(CKilnParticleLibrary* library, CKilnFile* file,
                                           CKilnParticleLayer* ownerLayer)
    : m_pLibrary(library), m_pOwnerLayer(ownerLayer), m_pFile(file) {}

CKilnParticleEmitter::CKilnParticleEmitter(const CKilnParticleEmitter& source)
    : IKilnParticleEmitter(source),
      m_Curves{source.m_Curves[0],  source.m_Curves[1],  source.m_Curves[2],  source.m_Curves[3],
               source.m_Curves[4],  source.m_Curves[5],  source.m_Curves[6],  source.m_Curves[7],
               source.m_Curves[8],  source.m_Curves[9],  source.m_Curves[10], source.m_Curves[11],
               source.m_Curves[12], source.m_Curves[13], source.m_Curves[14], source.m_Curves[15],
               source.m_Curves[16], source.m_Curves[17], source.m_Curves[18]},
      m_fScale(source.m_fScale),
      m_bEmitByDefault(true),
      m_pLibrary(source.m_pLibrary),
      m_pOwnerLayer(source.m_pOwnerLayer),
      m_pFile(source.m_pFile),
      m_pName(nullptr),
      m_bEvenSpacing(source.m_bEvenSpacing),
      m_bFlipDirection(source.m_bFlipDirection),
      m_bFlipAlternately(source.m_bFlipAlternately),
      m_nParticlesPerEmission(source.m_nParticlesPerEmission),
      m_nShape(source.m_nShape),
      m_bClone(false),
      m_bEmitting(true),
      m_bVolume(source.m_bVolume),
      m_nSubEmitterStart(source.m_nSubEmitterStart),
      m_pParentEmitter(source.m_pParentEmitter),
      m_pSourceEmitter(const_cast<CKilnParticleEmitter*>(&source)),
      m_pCreationCallback(source.m_pCreationCallback),
      m_pCreationUser(source.m_pCreationUser),
      m_pUserData(source.m_pUserData),
      m_fContainerRadius(source.m_fContainerRadius),
      m_bLocalIdentity(source.m_bLocalIdentity) {
  static_assert(CurveCount == 19, "the copy lists every emitter curve");
  std::memcpy(m_TintColor, source.m_TintColor, sizeof(m_TintColor));
  std::memcpy(m_Color, source.m_Color, sizeof(m_Color));
  std::memcpy(m_Values, source.m_Values, sizeof(m_Values));
  std::memcpy(m_Offset, source.m_Offset, sizeof(m_Offset));
  std::memcpy(m_LookatDirection, source.m_LookatDirection, sizeof(m_LookatDirection));
  std::memcpy(m_LookatMatrix, source.m_LookatMatrix, sizeof(m_LookatMatrix));
  std::memcpy(m_Position, source.m_Position, sizeof(m_Position));
  std::memcpy(m_AirVector, source.m_AirVector, sizeof(m_AirVector));
  std::memcpy(m_CameraMatrix, source.m_CameraMatrix, sizeof(m_CameraMatrix));
  std::memcpy(m_LocalMatrix, source.m_LocalMatrix, sizeof(m_LocalMatrix));
  SetClone();
  if (source.m_nLayers > 0) {
    m_ppLayers = new CKilnParticleLayer*[source.m_nLayers]();
    for (int i = 0; i < source.m_nLayers; ++i) {
      m_ppLayers[i] = new CKilnParticleLayer(*source.m_ppLayers[i], this);
      m_nLayers = i + 1;
    }
  }
}

CKilnParticleEmitter::~CKilnParticleEmitter() {
  for (int i = 0; i < m_nLayers; ++i)
    delete m_ppLayers[i];
  delete[] m_ppLayers;
  delete[] m_ppCollisionObjects;
  delete[] m_pName;
}

void CKilnParticleEmitter::Serialize(CKilnReader& reader) {
  reader.EnterEmitter();
  for (int curve = LifeFactor; curve <= AirFactor; ++curve)
    m_Curves[curve].Serialize(reader);
  m_AirVector[0] = reader.ReadF32();
  m_AirVector[1] = reader.ReadF32();
  m_AirVector[2] = 0;
  m_Curves[Unused].Serialize(reader);
  uint32_t layers = reader.ReadCount(CKilnReader::kMinLayerBytes);
  if (layers > 0)
    m_ppLayers = new CKilnParticleLayer*[layers]();
  for (uint32_t i = 0; i < layers; ++i) {
    m_ppLayers[i] = new CKilnParticleLayer(m_pLibrary, m_pFile, this);
    m_nLayers = static_cast<int>(i + 1);
    m_ppLayers[i]->Serialize(reader);
  }
  Engine::CStringBase<char> name;
  reader.ReadString(name);
  if (!name.IsEmpty()) {
    m_pName = new char[name.GetLength() + 1];
    std::memcpy(m_pName, name.GetString(), static_cast<size_t>(name.GetLength()));
    m_pName[name.GetLength()] = 0;
  }
  for (float& component : m_TintColor)
    component = reader.ReadF32();
  m_bEvenSpacing = reader.ReadBool();
  m_nParticlesPerEmission = reader.ReadI32();
  m_bFlipDirection = reader.ReadBool();
  m_bFlipAlternately = reader.ReadBool();
  uint32_t shape = reader.ReadU32();
  m_nShape = shape == 0 ? ShapePoint : shape == 1 ? ShapeLine : ShapeCircle;
  m_bVolume = (reader.ReadU32() & 1) != 0;
  m_Curves[OrbitFactor].Serialize(reader);
  m_Curves[AttractionFactor].Serialize(reader);
  m_Curves[MeshRotationSpeedFactor].Serialize(reader);
  m_nSubEmitterStart = static_cast<int>(reader.ReadU32());
  m_fContainerRadius = reader.ReadF32();
  reader.LeaveEmitter();
}

void CKilnParticleEmitter::Reset() {
  for (int i = 0; i < m_nLayers; ++i)
    m_ppLayers[i]->Reset();
}

int CKilnParticleEmitter::Render(int maxParticles, int randomSelection) {
  int quads = 0;
  for (int i = 0; i < m_nLayers; ++i)
    quads += m_ppLayers[i]->Render(maxParticles, randomSelection);
  return quads;
}

void CKilnParticleEmitter::Prepare(float time, float dt) {
  Prepare(time, dt, m_Position[0], m_Position[1], m_Position[2], m_bEmitByDefault ? 1 : 0);
}

void CKilnParticleEmitter::Prepare(float time, float dt, float x, float y, float z, int emit) {
  m_Position[0] = x;
  m_Position[1] = y;
  m_Position[2] = z;

  float v[3] = {m_LookatDirection[0], m_LookatDirection[1], m_LookatDirection[2]};
  float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (length < 0.0001f) {
    v[0] = 1;
    v[1] = 0;
    v[2] = 0;
    length = 1;
  }
  float a = -std::atan2(v[0], v[1]);
  float p = std::asin(v[2] / length);
  float sa = std::sin(a), ca = std::cos(a), sp = std::sin(p), cp = std::cos(p);
  float lookat[3][3] = {{ca, sa, 0}, {sa * sp, -ca * sp, cp}, {sa * cp, -ca * cp, -sp}};
  std::memcpy(m_LookatMatrix, lookat, sizeof(m_LookatMatrix));

  float frame = kFramesPerSecond * time;
  for (int curve = 0; curve < CurveCount; ++curve)
    m_Values[curve] = m_Curves[curve].GetValue(frame);

  for (int i = 0; i < m_nLayers; ++i)
    m_ppLayers[i]->Prepare(time, dt, emit);
}

void CKilnParticleEmitter::Move(float time, float dt) {
  for (int i = 0; i < m_nLayers; ++i)
    m_ppLayers[i]->Move(time, dt);
}

const CKilnParticleEmitter* CKilnParticleEmitter::GetRootEmitter() const {
  const CKilnParticleEmitter* emitter = this;
  // Each instance's parent is an older emitter, so the chain ends.
  while (emitter->m_pParentEmitter)
    emitter = emitter->m_pParentEmitter;
  return emitter;
}

bool CKilnParticleEmitter::IsVolumeEmitter() const {
  return GetRootEmitter()->m_bVolume;
}

void CKilnParticleEmitter::SetCameraMatrix(float m[3][4]) {
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column)
      m_CameraMatrix[row][column] = m[row][column];
  for (int i = 0; i < m_nLayers; ++i)
    m_ppLayers[i]->SetCameraMatrix(m);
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
  m_TintColor[0] = r;
  m_TintColor[1] = g;
  m_TintColor[2] = b;
  m_TintColor[3] = a;
}

void CKilnParticleEmitter::GetTintColor(float& r, float& g, float& b, float& a) {
  r = m_TintColor[0];
  g = m_TintColor[1];
  b = m_TintColor[2];
  a = m_TintColor[3];
}

void CKilnParticleEmitter::SetColor(float r, float g, float b, float a) {
  m_Color[0] = r;
  m_Color[1] = g;
  m_Color[2] = b;
  m_Color[3] = a;
}

void CKilnParticleEmitter::GetColor(float& r, float& g, float& b, float& a) {
  r = m_Color[0];
  g = m_Color[1];
  b = m_Color[2];
  a = m_Color[3];
}

bool CKilnParticleEmitter::HasParticles() const {
  for (int i = 0; i < m_nLayers; ++i)
    if (m_ppLayers[i]->GetParticleCount() > 0)
      return true;
  return false;
}

int CKilnParticleEmitter::GetNumParticles() const {
  int count = 0;
  for (int i = 0; i < m_nLayers; ++i)
    count += m_ppLayers[i]->GetNumParticles();
  return count;
}

void CKilnParticleEmitter::AddCollisionObject(IKilnCollisionObject* object) {
  if (m_nCollisionObjects == m_nCollisionCapacity) {
    int capacity = m_nCollisionCapacity == 0 ? 4 : m_nCollisionCapacity;
    capacity *= 2;
    auto** grown = new IKilnCollisionObject*[capacity];
    for (int i = 0; i < m_nCollisionObjects; ++i)
      grown[i] = m_ppCollisionObjects[i];
    delete[] m_ppCollisionObjects;
    m_ppCollisionObjects = grown;
    m_nCollisionCapacity = capacity;
  }
  m_ppCollisionObjects[m_nCollisionObjects++] = object;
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
  for (int i = 0; i < m_nLayers; ++i)
    if (m_ppLayers[i]->HasInfiniteLife())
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
  for (int i = 0; i < m_nLayers; ++i)
    if (m_ppLayers[i]->IsShapeUsed(shape))
      return true;
  return false;
}

int CKilnParticleEmitter::GetNumEmitParticles() const {
  if (m_nShape == ShapePoint || !m_bEvenSpacing)
    return 1;
  long long count = m_nParticlesPerEmission;
  if (m_bFlipDirection && m_bFlipAlternately)
    count *= 2;
  // A count from the file too large for an int is capped, not wrapped.
  return count > INT_MAX ? INT_MAX : static_cast<int>(count);
}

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
      index /= 2;
    } else {
      flip = (random.GetDWordRand() & 1) != 0;
    }
  }

  float theta = D + random.GetFloatRand11() * W * 0.5f;

  if (m_nShape == ShapeLine) {
    float u;
    if (m_bEvenSpacing)
      u = n < 2 ? -0.5f : static_cast<float>(index) / static_cast<float>(n - 1) - 0.5f;
    else
      u = random.GetFloatRand01() - 0.5f;
    position[0] = P[0] + std::cos(Q) * S * 2.0f * u;
    position[1] = P[1] + std::sin(Q) * S * 2.0f * u;
    position[2] = P[2];
    theta += 1.57075f + Q;
  } else if (m_nShape == ShapeCircle) {
    float w = m_bEvenSpacing ? static_cast<float>(index) / static_cast<float>(n) : random.GetFloatRand01();
    float beta = w * 6.283f + Q;
    position[0] = P[0] + std::cos(beta) * S;
    position[1] = P[1] + std::sin(beta) * S;
    position[2] = P[2];
    theta += beta;
  } else {
    position[0] = P[0];
    position[1] = P[1];
    position[2] = P[2];
  }

  float A = static_cast<float>(angle) * 0.0174533f;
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
    float lo = elevationMin < elevationMax ? elevationMin : elevationMax;
    float hi = elevationMin < elevationMax ? elevationMax : elevationMin;
    float r = random.GetFloatRand01();
    float phi = 3.1415f - (lo + r * (hi - lo));
    direction[0] = std::cos(theta) * std::sin(phi);
    direction[1] = std::sin(theta) * std::sin(phi);
    direction[2] = -std::cos(phi);
  }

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
