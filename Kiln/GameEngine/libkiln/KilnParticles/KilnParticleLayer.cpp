/*
 * Simulates and draws the particles of one layer. Prepare makes the births due in a step, then
 * walks the list to age each particle, read its curves and look after its sub-emitters. Move
 * merely records a step, which the next Prepare merges into that walk or Render carries out first.
 * Render writes particles as quads into a staging buffer, and Flush copies them to a ring vertex
 * buffer and draws them. The list runs from the newest at the head to the oldest at the tail; its
 * records come from a free list shared between layers, while finished sub-emitters are kept per
 * layer for reuse.
 */
#include "KilnParticles/KilnParticleLayer.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

#include "Engine/Assert.h"
#include "Engine/Geometry/Noise.h"
#include "Engine/Random.h"
#include "Engine/Singleton.h"
#include "KilnParticles/KilnFile.h"
#include "KilnParticles/KilnParticleEmitter.h"
#include "KilnParticles/KilnParticleLibrary.h"
#include "KilnParticles/KilnParticleMeshes.h"
#include "KilnParticles/KilnParticleShape.h"
#include "KilnParticles/KilnReader.h"

// The quad writer is large but runs once per particle: keep it in the loop.
#if defined(__GNUC__)
#define KILN_ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define KILN_ALWAYS_INLINE inline
#endif

namespace KilnParticles {

static_assert(sizeof(CKilnParticleLayer::CNode) == 128, "a list item takes two cache lines");
// A field added before m_Direction, or one that makes the record larger, breaks these checks.
// Values that few particles need go into CParticleDetail instead.
static_assert(offsetof(CKilnParticleLayer::CNode, m_Particle) +
                      offsetof(CKilnParticleLayer::CParticle, m_Direction) ==
                  64,
              "what drawing reads fills the first line");

// Static, so a record freed by one layer can serve another. Nothing here locks it: two threads
// must not create or kill particles at the same time, even in different layers.
CKilnParticleLayer::CNode* CKilnParticleLayer::m_pNodeFree = nullptr;
Engine::CAllocPlex* CKilnParticleLayer::m_pNodeBlocks = nullptr;

namespace {

const float kFramesPerSecond = 50.0f;
// Most rounds of collision tests in one step of one particle.
const int kMaxCollisionRounds = 16;
// Records made at a time when the free list runs dry.
const int kPoolBlock = 64;
// Bad data (a huge rate, burst or emission size) cannot create more than this
// many particles in one step.
const long kMaxNewParticlesPerStep = 1 << 16;

Engine::CRandom& Random() {
  return Engine::CSingleton<Engine::CRandom>::GetSingleton();
}

unsigned ColorByte(float value) {
  // Rounds to the nearest byte: 0.5 gives 128. The range is checked before the cast, since
  // converting a float that does not fit an unsigned is undefined; the negated test also turns NaN
  // into 0.
  float scaled = value * 255.0f + 0.5f;
  if (!(scaled > 0))
    return 0;
  return scaled >= 255.0f ? 255u : static_cast<unsigned>(scaled);
}

// v turned by angle about the unit axis n.
void RotateAbout(const float v[3], const float n[3], float angle, float out[3]) {
  // Rodrigues' formula: the part along n stays, the rest turns. The x axis turned by 90 degrees
  // about z becomes the y axis. If n is not of unit length the result is distorted.
  float c = std::cos(angle), s = std::sin(angle);
  float dot = n[0] * v[0] + n[1] * v[1] + n[2] * v[2];
  float cross[3] = {n[1] * v[2] - n[2] * v[1], n[2] * v[0] - n[0] * v[2], n[0] * v[1] - n[1] * v[0]};
  for (int i = 0; i < 3; ++i)
    out[i] = v[i] * c + cross[i] * s + n[i] * dot * (1.0f - c);
}

// What a value needs of a curve, kept where the writes to the particles
// cannot change it, so the loop keeps it in registers instead of reading the
// curve again: the ends, and the segment found last (for keys in order, whose
// segment of a value is unique; the particles of a layer lie close together
// in age).
template <class Curve> class CKeptKeys {
public:
  using CKey = typename Curve::CKey;

  // The ends are copied in here; a curve without keys leaves both at their default values.
  explicit CKeptKeys(const Curve& curve) : m_Curve(curve), m_bCaches(curve.IsOrdered()) {
    if (curve.GetNumKeys() > 0) {
      m_First = curve.GetKey(0);
      m_Last = curve.GetKey(curve.GetNumKeys() - 1);
    }
  }
  const Curve& GetCurve() const { return m_Curve; }
  const CKey& First() const { return m_First; }
  const CKey& Last() const { return m_Last; }
  // For x strictly inside the keys' range: the key starting its segment.
  const CKey* Segment(float x) {
    // The start is excluded and the end included, so a value exactly on an inner key belongs to
    // the segment before it.
    if (x > m_fStart && x <= m_fEnd)
      return m_pSegment;
    const CKey* segment = m_Curve.FindSegment(x);
    // With keys out of order more than one segment may hold x, and a kept one could differ from
    // what the curve itself would find.
    if (m_bCaches) {
      m_pSegment = segment;
      m_fStart = segment[0].m_fTime;
      m_fEnd = segment[1].m_fTime;
    }
    return segment;
  }

private:
  // The curve must outlive this object and keep its keys unchanged meanwhile, as m_pSegment points
  // to them.
  const Curve& m_Curve;
  bool m_bCaches;
  CKey m_First = CKey(), m_Last = CKey();
  const CKey* m_pSegment = nullptr;
  // An empty range, start above end, so that the first lookup misses and asks the curve.
  float m_fStart = std::numeric_limits<float>::infinity();
  float m_fEnd = -std::numeric_limits<float>::infinity();
};

// A curve over a particle's life, read once per particle and frame; the value
// of a curve with one key is kept too.
class COverLife {
public:
  // m_fSingle is worked out from m_bSingle, which therefore has to be declared before it.
  explicit COverLife(const CKilnParticleParam& curve)
      : m_Keys(curve), m_bSingle(curve.GetNumKeys() == 1), m_bSmooth(curve.IsSmooth()),
        m_fSingle(m_bSingle ? curve.GetKey(0).m_fValue : 0) {}
  // As the curve's GetValue(f).
  float GetValue(float f) {
    // Outside the keys the nearest end holds its value. The two tests also ensure that Segment
    // gets an x strictly inside the range.
    if (m_bSingle || f <= m_Keys.First().m_fTime)
      return m_bSingle ? m_fSingle : m_Keys.First().m_fValue;
    if (f >= m_Keys.Last().m_fTime)
      return m_Keys.Last().m_fValue;
    const CKilnParticleParam::CKey* segment = m_Keys.Segment(f);
    const CKilnParticleParam::CKey& a = segment[0];
    const CKilnParticleParam::CKey& b = segment[1];
    float s = (f - a.m_fTime) / (b.m_fTime - a.m_fTime);
    // Smooth curves ease in and out of each key: s = 0.25 gives a weight of 0.15625 in place of
    // 0.25.
    float w = m_bSmooth ? s * s * (3.0f - 2.0f * s) : s;
    return a.m_fValue + (b.m_fValue - a.m_fValue) * w;
  }
  // False lets the caller keep the value of the particle's first step and skip the curve in later
  // ones.
  bool Varies() const { return !m_bSingle; }

private:
  CKeptKeys<CKilnParticleParam> m_Keys;
  bool m_bSingle, m_bSmooth;
  float m_fSingle;
};

// The colour curve over a particle's life, kept like COverLife; a repeated
// curve is left to the curve.
class CColorOverLife {
public:
  using CKey = CKilnParticleColorParam::CKey;

  explicit CColorOverLife(const CKilnParticleColorParam& curve)
      : m_Keys(curve), m_bSingle(curve.GetNumKeys() == 1), m_bRepeat(curve.GetRepeatCount() > 1) {}
  // As the curve's GetValue(x, color[0], color[1], color[2], color[3]).
  void GetValue(float x, float color[4]) {
    // The first key is tested before the repeat, in the same order as GetValueInternal, so both
    // give the same colour at the start.
    if (m_bSingle || x <= m_Keys.First().m_fTime) {
      Take(m_Keys.First(), color);
      return;
    }
    // A repeated curve wraps x round: with keys from 0 to 1 and 3 repeats, 0.4 becomes 1.2 and is
    // read at 0.2. The test against the last key must not come first, or a late x would stop
    // wrapping.
    if (m_bRepeat) {
      m_Keys.GetCurve().GetValueInternal(x, color[0], color[1], color[2], color[3]);
      return;
    }
    if (x >= m_Keys.Last().m_fTime) {
      Take(m_Keys.Last(), color);
      return;
    }
    const CKey* segment = m_Keys.Segment(x);
    const CKey& p = segment[0];
    const CKey& q = segment[1];
    float s = (x - p.m_fTime) / (q.m_fTime - p.m_fTime);
    color[0] = p.m_fRed + (q.m_fRed - p.m_fRed) * s;
    color[1] = p.m_fGreen + (q.m_fGreen - p.m_fGreen) * s;
    color[2] = p.m_fBlue + (q.m_fBlue - p.m_fBlue) * s;
    color[3] = p.m_fAlpha + (q.m_fAlpha - p.m_fAlpha) * s;
  }

private:
  static void Take(const CKey& key, float color[4]) {
    color[0] = key.m_fRed;
    color[1] = key.m_fGreen;
    color[2] = key.m_fBlue;
    color[3] = key.m_fAlpha;
  }

  CKeptKeys<CKilnParticleColorParam> m_Keys;
  bool m_bSingle, m_bRepeat;
};

// The items of a list made in one go lie one after another in memory, so a few items further along
// the step from an item to the next is likely an item the walk reaches soon; loading it early
// hides the wait for each link where a walk does little with each item.
inline void PrefetchAhead(const void* item, const void* next) {
#if defined(__GNUC__)
  // Looks four steps past the next item: records 128 bytes apart give next + 512. It is computed
  // on integers because the address may lie outside the block, or mean nothing at the end of the
  // list; a prefetch of such an address does not fault.
  const auto at = reinterpret_cast<std::uintptr_t>(next);
  __builtin_prefetch(reinterpret_cast<const void*>(at + 4 * (at - reinterpret_cast<std::uintptr_t>(item))));
#else
  (void)item;
  (void)next;
#endif
}

// Lays out one vertex in 28 bytes: x, y, z and a fixed 1, the packed colour, then u and v. Copied
// bytewise, so out needs no alignment. The layout has to agree with kVertexBytes and with what the
// device expects.
void WriteVertex(unsigned char* out, float x, float y, float z, uint32_t color, float u, float v) {
  const float one = 1.0f;
  std::memcpy(out, &x, 4);
  std::memcpy(out + 4, &y, 4);
  std::memcpy(out + 8, &z, 4);
  std::memcpy(out + 12, &one, 4);
  std::memcpy(out + 16, &color, 4);
  std::memcpy(out + 20, &u, 4);
  std::memcpy(out + 24, &v, 4);
}

} // namespace

CKilnParticleLayer::CKilnParticleLayer(CKilnParticleLibrary* library, CKilnFile* file,
                                       CKilnParticleEmitter* emitter)
    : m_pEmitter(emitter) {
  m_pLibrary = library;
  m_pFile = file;
}

// Takes over the settings base alone. The particles, the spares and the emission state stay with
// the source.
CKilnParticleLayer::CKilnParticleLayer(const CKilnParticleLayer& source, CKilnParticleEmitter* emitter)
    : CKilnParticleLayerSettings(source), m_pEmitter(emitter) {
  SetClone();
}

// The records belong to the shared pool and have to be handed back, or they would be lost to the
// other layers.
CKilnParticleLayer::~CKilnParticleLayer() {
  UnlinkAll();
}

void CKilnParticleLayer::SetClone() {
  ENGINE_ASSERT(!m_bClone);
  m_bClone = true;
  m_ColorParam.SetClone();
  for (CKilnParticleParam& curve : m_Curves)
    curve.SetClone();
  m_MeshSet.SetClone();
}

// Reads the fields strictly in file order. The curve loops run over ranges of the enum, so
// reordering its values would change what is read into which curve.
void CKilnParticleLayer::Serialize(CKilnReader& reader) {
  if (reader.ReadBool()) {
    uint32_t id = reader.ReadU32();
    // Null when there is no file or it has no such shape; the layer is then drawn without a
    // texture.
    m_pShape = m_pFile ? m_pFile->FindShape(static_cast<int>(id)) : nullptr;
    // A shape a layer draws needs at least one frame.
    if (m_pShape && m_pShape->GetNumFrames() == 0)
      reader.Corrupted();
  }
  // The string is passed over to reach the next field; its text is not kept.
  reader.SkipString();
  m_bAdditive = reader.ReadBool();
  m_nRotationMode = static_cast<int>(reader.ReadU32());
  m_nAngle = reader.ReadI32();
  m_bFlipU = reader.ReadBool();
  m_bFlipV = reader.ReadBool();
  m_nFlags = reader.ReadU32();
  m_ColorParam.Serialize(reader);
  for (int curve = Life; curve <= OpacityOverLife; ++curve)
    m_Curves[curve].Serialize(reader);
  m_fAttachment = reader.ReadF32();
  m_bNewestFirst = reader.ReadBool();
  for (int curve = Unused1; curve <= Unused3; ++curve)
    m_Curves[curve].Serialize(reader);
  // A new vector for this layer, held by a shared pointer so that more than one layer can refer to
  // the same templates.
  m_pSubEmitters = std::make_shared<std::vector<std::unique_ptr<CKilnParticleEmitter>>>();
  reader.ReadArray(*m_pSubEmitters, CKilnReader::kMinEmitterBytes,
                   [&](std::unique_ptr<CKilnParticleEmitter>& emitter) {
                     // Held by pointer, so a template's address stays the same while the vector
                     // grows; ReleaseSubEmitters recognises templates by address.
                     emitter = std::make_unique<CKilnParticleEmitter>(m_pLibrary, m_pFile, this);
                     ++m_nSubEmitters;
                     emitter->Serialize(reader);
                   });
  m_nOrientationMode = static_cast<int>(reader.ReadU32());
  for (float& angle : m_OrientationAngles)
    angle = reader.ReadF32();
  for (int curve = ElevationMin; curve <= RotationSpeedVariation; ++curve)
    m_Curves[curve].Serialize(reader);
  if (m_pFile)
    m_MeshSet.Serialize(reader, m_pFile->GetMeshes());
  else
    reader.Corrupted();
  m_bSourceAlpha = reader.ReadBool();
  m_nBurstCount = reader.ReadI32();
  for (int curve = MeshRotationSpeed; curve <= MeshRotationSpeedOverLife; ++curve)
    m_Curves[curve].Serialize(reader);
  m_fPivotX = reader.ReadF32();
  m_fPivotY = reader.ReadF32();
}

// Particle pool and list.

CKilnParticleLayer::CNode* CKilnParticleLayer::CreateParticle() {
  // The pool grows a block at a time. The caller has to count the new particle in m_nParticles, as
  // this method leaves the counter alone.
  if (!m_pNodeFree) {
    // A block holds the records, the first on its alignment, then their details. Records are
    // handed out in address order, so a list made in one go lies in memory in its order.
    const size_t bytes = alignof(CNode) + kPoolBlock * (sizeof(CNode) + sizeof(CParticleDetail));
    Engine::CAllocPlex* block = Engine::CAllocPlex::Create(m_pNodeBlocks, 1, static_cast<int>(bytes));
    auto first = reinterpret_cast<std::uintptr_t>(block->data());
    // Rounds up to the next multiple of the alignment; the extra alignof(CNode) in the block size
    // pays for it. With an alignment of 64, address 1010 becomes 1024.
    first = (first + alignof(CNode) - 1) & ~static_cast<std::uintptr_t>(alignof(CNode) - 1);
    auto* nodes = reinterpret_cast<CNode*>(first);
    auto* details = reinterpret_cast<CParticleDetail*>(nodes + kPoolBlock);
    // Goes backwards because each record is pushed on the front: the lowest address ends up first
    // in the free list.
    for (int i = kPoolBlock - 1; i >= 0; --i) {
      CNode* node = ::new (static_cast<void*>(&nodes[i])) CNode();
      // Each record is tied to its own detail for good; the pair goes through the pool together.
      node->m_Particle.m_pDetail = ::new (static_cast<void*>(&details[i])) CParticleDetail();
      node->m_pOlder = m_pNodeFree;
      m_pNodeFree = node;
    }
  }
  ENGINE_ASSERT(m_pNodeFree != NULL);
  // Free records are linked through m_pOlder and keep their detail.
  CNode* node = m_pNodeFree;
  m_pNodeFree = node->m_pOlder;
  // Saved before the record is blanked, since that clears the pointer to the detail too.
  CParticleDetail* detail = node->m_Particle.m_pDetail;
  *node = CNode(); // every value 0, no sub-emitters
  *detail = CParticleDetail();
  node->m_Particle.m_pDetail = detail;
  // A new particle always goes to the head, which keeps the list ordered from newest to oldest.
  node->m_pOlder = m_pHead;
  node->m_pNewer = nullptr;
  if (m_pHead)
    m_pHead->m_pNewer = node;
  else
    m_pTail = node;
  m_pHead = node;
  return node;
}

// Unlinks a particle and returns its record to the pool. The caller adjusts m_nParticles, and must
// have read m_pOlder beforehand, because here it becomes the link of the free list.
void CKilnParticleLayer::KillParticle(CNode* node) {
  if (node->m_pNewer)
    node->m_pNewer->m_pOlder = node->m_pOlder;
  else
    m_pHead = node->m_pOlder;
  if (node->m_pOlder)
    node->m_pOlder->m_pNewer = node->m_pNewer;
  else
    m_pTail = node->m_pNewer;
  const CParticleDetail& d = *node->m_Particle.m_pDetail;
  // Takes the particle out of the three counts that let Move skip whole effects. Each comparison
  // counts as 1 or 0, and a particle with both orbit and attraction counts once, as in
  // PrepareParticles.
  m_nOrbiting -= d.m_fOrbit != 0 || d.m_fAttraction != 0;
  m_nTurning -= d.m_fMeshRotationSpeed != 0;
  m_nNoisy -= d.m_fMotionRandomness != 0;
  // Needed before the record is free: CreateParticle assigns a blank detail, which would destroy
  // the instances instead of saving them.
  ReleaseSubEmitters(node->m_Particle);
  node->m_pOlder = m_pNodeFree;
  node->m_pNewer = nullptr;
  m_pNodeFree = node;
}

// Gives a particle a running copy of one sub-emitter template, from the spares if there is one,
// which saves building its layers. start becomes the zero of the instance's own clock.
void CKilnParticleLayer::StartSubEmitter(CParticle& particle, int index, float start) {
  std::unique_ptr<CKilnParticleEmitter> instance;
  auto& spare = m_SpareSubEmitters;
  // The table of spares is sized at the first release, so until then it may be shorter than the
  // index.
  if (static_cast<size_t>(index) < spare.size() && !spare[static_cast<size_t>(index)].empty()) {
    instance = std::move(spare[static_cast<size_t>(index)].back());
    spare[static_cast<size_t>(index)].pop_back();
    instance->Restart();
  } else {
    instance = std::make_unique<CKilnParticleEmitter>(SubEmitter(index));
  }
  // Must follow both branches: a fresh copy and a restarted one each carry the parent of their
  // template.
  instance->SetParentEmitter(m_pEmitter);
  std::unique_ptr<std::vector<CSubEmitter>>& items = particle.m_pDetail->m_SubEmitters.m_pItems;
  if (!items) {
    if (!m_SpareLists.empty()) {
      items = std::move(m_SpareLists.back());
      m_SpareLists.pop_back();
    } else {
      items = std::make_unique<std::vector<CSubEmitter>>();
      // Room for one instance per template is enough, as a particle starts each of them at most
      // once, at birth or at the end of its life.
      items->reserve(static_cast<size_t>(m_nSubEmitters));
    }
  }
  items->push_back(CSubEmitter{start, std::move(instance)});
}

// Moves the instances of an ending particle to the spares, sorted by the template they came from
// so that StartSubEmitter can find a match by index.
void CKilnParticleLayer::ReleaseSubEmitters(CParticle& particle) {
  std::unique_ptr<std::vector<CSubEmitter>>& items = particle.m_pDetail->m_SubEmitters.m_pItems;
  if (!items)
    return;
  if (m_SpareSubEmitters.size() < static_cast<size_t>(m_nSubEmitters))
    m_SpareSubEmitters.resize(static_cast<size_t>(m_nSubEmitters));
  for (CSubEmitter& sub : *items) {
    int index = 0;
    while (index < m_nSubEmitters && &SubEmitter(index) != sub.m_pEmitter->GetSourceEmitter())
      ++index;
    if (index == m_nSubEmitters)
      continue; // not one of this layer's; it ends with the list
    // Empties the instance now, so its particle records return to the pool at once and do not wait
    // for its next use.
    sub.m_pEmitter->Reset();
    m_SpareSubEmitters[static_cast<size_t>(index)].push_back(std::move(sub.m_pEmitter));
  }
  // Clearing keeps the vector's memory, and the next particle to get this list needs no allocation
  // for it.
  items->clear();
  m_SpareLists.push_back(std::move(items));
}

int CKilnParticleLayer::GetNumSpareSubEmitters() const {
  size_t count = 0;
  for (const auto& spare : m_SpareSubEmitters)
    count += spare.size();
  return static_cast<int>(count);
}

// Goes further than Reset: the axes, the orientation and the quad style also return to their first
// state, so a reused layer shows nothing of its former run.
void CKilnParticleLayer::Restart() {
  Reset();
  m_bOrientation = false;
  const float identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  std::memcpy(m_OrientationMatrix, identity, sizeof(identity));
  std::memcpy(m_Axes, identity, sizeof(identity));
  m_Quad = CQuadStyle();
}

void CKilnParticleLayer::UnlinkAll() {
  // A move not yet done ends with the particles (and their sub-emitters, which are reset).
  m_bMovePending = false;
  while (m_pHead)
    KillParticle(m_pHead);
  m_nParticles = 0;
}

// Also starts emission afresh: a burst can go off again, and no part of a particle is left over
// from before.
void CKilnParticleLayer::Reset() {
  UnlinkAll();
  m_fRemainder = 0;
  m_bBurstDone = false;
}

// Queries.

int CKilnParticleLayer::GetNumParticles() const {
  int count = m_nParticles;
  // The walk through the list is needed only if the layer has sub-emitter templates.
  if (m_nSubEmitters > 0)
    count += GetNumSubEmitterParticles();
  return count;
}

int CKilnParticleLayer::GetNumSubEmitterParticles() const {
  int count = 0;
  for (CNode* node = m_pHead; node; node = node->m_pOlder)
    for (const CSubEmitter& sub : node->m_Particle.m_pDetail->m_SubEmitters)
      count += sub.m_pEmitter->GetNumParticles();
  return count;
}

CKilnParticleEmitter* CKilnParticleLayer::GetSubEmitter(int nSubEmitter) const {
  ENGINE_ASSERT(nSubEmitter >= 0 && nSubEmitter < m_nSubEmitters);
  return &SubEmitter(nSubEmitter);
}

// The layer keeps no camera matrix: UpdateParticleAxes reads it from the outermost emitter. What
// is done here is to pass it to the running sub-emitters.
void CKilnParticleLayer::SetCameraMatrix(float m[3][4]) {
  for (CNode* node = m_pHead; node; node = node->m_pOlder)
    for (const CSubEmitter& sub : node->m_Particle.m_pDetail->m_SubEmitters)
      sub.m_pEmitter->SetCameraMatrix(m);
}

bool CKilnParticleLayer::IsShapeUsed(const CKilnParticleShape* shape) const {
  // A null shape matches nothing, even in a layer without one. Below, the templates are searched,
  // so a sub-emitter that is not running counts as well.
  if (m_pShape && m_pShape == shape)
    return true;
  for (int i = 0; i < m_nSubEmitters; ++i)
    if (SubEmitter(i).IsShapeUsed(shape))
      return true;
  return false;
}

// Spreads base at random by variation, with r from -1 to 1. Up to 1 the spread lies evenly about
// base: 10 with 0.5 gives 5 to 15. Above 1 the centre moves up so that the low end stays at 0: 10
// with 3 gives 0 to 60. Both formulas meet at a variation of 1.
float CKilnParticleLayer::ApplyVariationInternal(float base, float variation) {
  // Draws no random number here, so a layer without variation leaves the generator's sequence as
  // it is.
  if (variation == 0)
    return base;
  float r = Random().GetFloatRand11();
  if (variation <= 1.0f)
    return base + base * r * variation;
  return base + base * (variation - 1.0f + r * variation);
}

float CKilnParticleLayer::ApplyVariationPositiveInternal(float base, float variation) {
  return ApplyVariationInternal(base, variation);
}

// Simulation.

namespace {
// Whether the curve is above 0 at frame or at a later key. Looking at the keys is enough, since a
// value between two keys that are not positive is not positive either.
bool PositiveFrom(const CKilnParticleParam& curve, float frame) {
  if (curve.GetValue(frame) > 0)
    return true;
  for (int i = 0; i < curve.GetNumKeys(); ++i)
    if (curve.GetKey(i).m_fTime > frame && curve.GetKey(i).m_fValue > 0)
      return true;
  return false;
}
} // namespace

bool CKilnParticleLayer::CanEmitFrom(float t) const {
  // A burst layer emits once, whatever the time.
  if (IsSingleBurst())
    return !m_bBurstDone && m_nBurstCount > 0;
  const float F = kFramesPerSecond * t;
  // The two curves are tested separately and might be positive at different times, so true means
  // that births are possible, not certain.
  return PositiveFrom(m_Curves[Rate], F) &&
         PositiveFrom(m_pEmitter->GetCurve(CKilnParticleEmitter::RateFactor), F);
}

// One step of the layer: births first, then the walk over the list, which gives the new particles
// their first values in the same call.
void CKilnParticleLayer::Prepare(float t, float dt, int emit) {
  // The particles born now are newer than this one: the pending move is not theirs.
  CNode* const moveFrom = m_bMovePending ? m_pHead : nullptr;
  CKilnParticleEmitter* emitter = m_pEmitter;
  if (emitter->IsVolumeEmitter()) {
    // The order matters: the axes depend on m_bOrientation and the matrix that this call sets.
    UpdateOrientationTransform();
    UpdateParticleAxes();
  }
  // Without births the particles already there still have to age, move and end.
  if (!emitter->IsEmitting() || (IsSingleBurst() && m_bBurstDone)) {
    PrepareParticles(t, dt, moveFrom);
    return;
  }

  float F = kFramesPerSecond * t;
  // The curves are read once per call, so particles born in one step share these base values and
  // differ by the variation drawn for each.
  float life = m_Curves[Life].GetValue(F);
  float size = m_Curves[Size].GetValue(F);
  float rotationSpeed = m_Curves[RotationSpeed].GetValue(F);
  float velocity = m_Curves[Velocity].GetValue(F);
  float rate = m_Curves[Rate].GetValue(F);
  float opacity = m_Curves[Opacity].GetValue(F);
  float motionRandomness = m_Curves[MotionRandomness].GetValue(F);
  float weight = m_Curves[Weight].GetValue(F);
  float air = m_Curves[Air].GetValue(F);
  float orbit = m_Curves[Orbit].GetValue(F);
  float attraction = m_Curves[Attraction].GetValue(F);
  float meshRotationSpeed = m_Curves[MeshRotationSpeed].GetValue(F);
  float lifeVariation = m_Curves[LifeVariation].GetValue(F);
  float sizeVariation = m_Curves[SizeVariation].GetValue(F);
  float rateVariation = m_Curves[RateVariation].GetValue(F);
  float motionVariation = m_Curves[MotionRandomnessVariation].GetValue(F);
  float velocityVariation = m_Curves[VelocityVariation].GetValue(F);
  float weightVariation = m_Curves[WeightVariation].GetValue(F);
  float airVariation = m_Curves[AirVariation].GetValue(F);
  float orbitVariation = m_Curves[OrbitVariation].GetValue(F);
  float attractionVariation = m_Curves[AttractionVariation].GetValue(F);
  float rotationVariation = m_Curves[RotationSpeedVariation].GetValue(F);
  float meshRotationVariation = m_Curves[MeshRotationSpeedVariation].GetValue(F);
  float elevationMin = m_Curves[ElevationMin].GetValue(F);
  float elevationMax = m_Curves[ElevationMax].GetValue(F);

  // Drawn once per call and not per particle: what is born in one step starts out turning the same
  // way.
  if (IsRandomRotationDirection() && rotationSpeed != 0 && (Random().GetDWordRand() & 1) != 0)
    rotationSpeed = -rotationSpeed;

  typedef CKilnParticleEmitter E;
  // The emitter's factors scale the layer's values; the emitter's Prepare has stored them for this
  // same frame.
  life *= emitter->GetValue(E::LifeFactor);
  size *= emitter->GetValue(E::SizeFactor);
  rate *= emitter->GetValue(E::RateFactor);
  rotationSpeed *= emitter->GetValue(E::RotationSpeedFactor);
  velocity *= emitter->GetValue(E::VelocityFactor);
  opacity *= emitter->GetValue(E::OpacityFactor);
  motionRandomness *= emitter->GetValue(E::MotionRandomnessFactor);
  weight *= emitter->GetValue(E::WeightFactor);
  air *= emitter->GetValue(E::AirFactor);
  orbit *= emitter->GetValue(E::OrbitFactor);
  attraction *= emitter->GetValue(E::AttractionFactor);
  meshRotationSpeed *= emitter->GetValue(E::MeshRotationSpeedFactor);
  float tintStrength = emitter->GetValue(E::TintStrength);

  long emissions = 0;
  if (IsSingleBurst()) {
    // Set before emit is looked at, so a burst that falls due while emission is off is used up and
    // does not follow later.
    m_bBurstDone = true;
    emissions = m_nBurstCount;
  } else {
    rate = ApplyVariationInternal(rate, rateVariation);
    // Carries fractions from step to step. At a rate of 30 and steps of 0.02 s the first adds 0.6
    // and makes none; the second reaches 1.2, makes one and leaves 0.2.
    m_fRemainder += rate * dt;
    float whole = std::trunc(m_fRemainder);
    m_fRemainder -= whole;
    // The negated test also catches NaN, which becomes 0, and infinity, which becomes the cap;
    // neither could be cast to long.
    if (!(whole < static_cast<float>(kMaxNewParticlesPerStep)))
      whole = whole > 0 ? static_cast<float>(kMaxNewParticlesPerStep) : 0;
    else if (whole < 0)
      whole = 0;
    emissions = static_cast<long>(whole);
  }

  int perEmission = emitter->GetNumEmitParticles();
  // Particles with a life of 0 and no variation would end in this very step, so none are made. The
  // remainder has already been reduced, so births skipped here are not made up for.
  if (emit != 0 && !(life == 0 && lifeVariation == 0) && emissions > 0 && perEmission > 0) {
    // Counts particles, not emissions: 1000 emissions of 100 stop after 65536.
    long budget = kMaxNewParticlesPerStep;
    const float* emitterPosition = emitter->GetPosition();
    float zoom = emitter->GetValue(E::Zoom);
    float tint[4];
    emitter->GetTintColor(tint[0], tint[1], tint[2], tint[3]);
    auto callback = emitter->GetCreationCallback();
    for (long n = 0; n < emissions; ++n) {
      for (int i = 0; i < perEmission; ++i) {
        if (budget-- <= 0) {
          m_pLibrary->LogProblemOnce(
              CKilnParticleLibrary::ProblemTooManyParticles,
              "a layer asked for too many particles in one step; the rest are dropped");
          // The break leaves the inner loop alone; this ends the outer one.
          n = emissions;
          break;
        }
        CNode* node = CreateParticle();
        ++m_nParticles;
        CParticle& p = node->m_Particle;
        CParticleDetail& d = *p.m_pDetail;
        emitter->CreateParticle(m_nRotationMode, m_nAngle, i, elevationMin, elevationMax, p.m_Position,
                                p.m_Direction, p.m_fRotation);
        // The callback sees a copy of the seven values, and its changes are taken over before
        // anything is derived from them, so the offset below includes a moved position.
        if (callback) {
          CKilnCreatedParticle created = {p.m_Position[0],  p.m_Position[1],  p.m_Position[2],
                                          p.m_Direction[0], p.m_Direction[1], p.m_Direction[2],
                                          p.m_fRotation};
          callback(&created, emitter->GetCreationCallbackUser());
          p.m_Position[0] = created.m_fPosX;
          p.m_Position[1] = created.m_fPosY;
          p.m_Position[2] = created.m_fPosZ;
          p.m_Direction[0] = created.m_fDirX;
          p.m_Direction[1] = created.m_fDirY;
          p.m_Direction[2] = created.m_fDirZ;
          p.m_fRotation = created.m_fAngle;
        }
        p.m_bAlive = true;
        // Also marks the first step: PrepareParticles sets all values of a particle for which this
        // is still false.
        p.m_bColorChosen = false;
        for (int axis = 0; axis < 3; ++axis) {
          // The offset serves the attachment when drawing; the emitter position is the fixed
          // centre for orbit and attraction.
          d.m_Offset[axis] = p.m_Position[axis] - emitterPosition[axis];
          d.m_EmitterPosition[axis] = emitterPosition[axis];
        }
        p.m_fZoom = zoom;
        // A random start between 0 and about 4692 in the noise, so that particles do not waver in
        // step.
        d.m_fNoisePhase = static_cast<float>(Random().GetDWordRand() & 0x7FFFu) * 0.1432f;
        std::memcpy(d.m_Tint, tint, sizeof(tint));
        p.m_fTintStrength = tintStrength;
        p.m_bTinted = tintStrength != 0;
        p.m_fLife = ApplyVariationInternal(life, lifeVariation);
        // Birth and life are both in frames: a life of 100 lasts two seconds.
        p.m_fBirthFrame = F;
        d.m_fBaseRotationSpeed = ApplyVariationInternal(rotationSpeed, rotationVariation);
        d.m_fBaseMeshRotationSpeed = ApplyVariationInternal(meshRotationSpeed, meshRotationVariation);
        p.m_fBaseSize = ApplyVariationInternal(size, sizeVariation);
        p.m_fBaseSpeed = ApplyVariationInternal(velocity, velocityVariation);
        d.m_fBaseMotionRandomness = ApplyVariationInternal(motionRandomness, motionVariation);
        p.m_fBaseWeight = ApplyVariationInternal(weight, weightVariation);
        d.m_fBaseAir = ApplyVariationInternal(air, airVariation);
        d.m_fBaseOrbit = ApplyVariationInternal(orbit, orbitVariation);
        d.m_fBaseAttraction = ApplyVariationInternal(attraction, attractionVariation);
        // Opacity and tint strength have no variation and are alike for the births of a step.
        p.m_fBaseOpacity = opacity;
        d.m_pMesh = m_MeshSet.ChooseMesh(d.m_MeshAxis, d.m_fMeshAngle, d.m_fMeshScale);
        for (int s = 0; s < m_nSubEmitters; ++s) {
          // A sub-emitter with start 0 runs along with the particle from birth; those with start 1
          // wait until its life ends.
          if (SubEmitter(s).GetSubEmitterStart() == 0)
            StartSubEmitter(p, s, t);
        }
      }
    }
  }
  PrepareParticles(t, dt, moveFrom);
}

// Steps the list from newest to oldest: ages each particle, ends it or reads its values for this
// frame, and applies weight to its direction. moveFrom is the newest particle that was there when
// the pending move was recorded, or null if there is none to do.
void CKilnParticleLayer::PrepareParticles(float t, float dt, CNode* moveFrom) {
  // The pending move is done in the same walk, each particle moved just before its step, unless
  // something during the births did it first.
  if (!m_bMovePending)
    moveFrom = nullptr;
  m_bMovePending = false;
  if (!m_pHead)
    return; // an idle layer has nothing to step
  const CMoveStep move = m_Move;
  bool moving = false;
  CKilnParticleEmitter* emitter = m_pEmitter;
  bool volume = emitter->IsVolumeEmitter();
  // With infinite life f stays 0, so the over-life curves hold their starting value and the end is
  // not reached; the colour still follows the true life fraction.
  bool infinite = HasInfiniteLife();
  float frameNow = kFramesPerSecond * t;
  CColorOverLife colorOverLife(m_ColorParam);
  COverLife sizeOverLife(m_Curves[SizeOverLife]);
  COverLife motionOverLife(m_Curves[MotionRandomnessOverLife]);
  COverLife velocityOverLife(m_Curves[VelocityOverLife]);
  COverLife rotationOverLife(m_Curves[RotationSpeedOverLife]);
  COverLife weightOverLife(m_Curves[WeightOverLife]);
  COverLife airOverLife(m_Curves[AirOverLife]);
  COverLife opacityOverLife(m_Curves[OpacityOverLife]);
  COverLife orbitOverLife(m_Curves[OrbitOverLife]);
  COverLife attractionOverLife(m_Curves[AttractionOverLife]);
  COverLife meshRotationOverLife(m_Curves[MeshRotationSpeedOverLife]);
  int frames = m_pShape ? m_pShape->GetNumFrames() : 0;
  // Makes the pull of the weight proportional to the step: 0.02 s, which is one frame, gives 25.
  float weightScale = 25.0f * (kFramesPerSecond * dt);
  const bool subEmitters = m_nSubEmitters > 0;

  // A particle's value whose curve over life has one key stays as its first step set it.
  const bool constantOrbit = !orbitOverLife.Varies() && !attractionOverLife.Varies();
  // What this step adds to the counts of particles with orbit, mesh turning and random motion.
  int orbiting = 0, turning = 0, noisy = 0;
  CNode* next = nullptr;
  int moved = 0;
  for (CNode* node = m_pHead; node; node = next) {
    // Read first, as KillParticle reuses the link for the free list.
    next = node->m_pOlder;
    CParticle& p = node->m_Particle;
    // Turns true at moveFrom and stays so for the older particles after it. The newer ones before
    // it were born in this call and are not moved yet; moved counts from 0 at moveFrom, the same
    // places ApplyMove would have passed on.
    moving = moving || node == moveFrom;
    if (moving)
      MoveParticle(move, p, moved++);
    CParticleDetail& d = *p.m_pDetail;
    float age = frameNow - p.m_fBirthFrame;
    // A life of 0 or less (or not a number) ends at once.
    float lifeFraction = p.m_fLife > 0 ? age / p.m_fLife : 1.0f;
    float f = infinite ? 0.0f : lifeFraction;
    if (f >= 1.0f) {
      // A life ends in two stages. At first the particle is marked dead, which hides it, its
      // companions with start 0 stop emitting and those with start 1 begin. The record is removed
      // in a later step, once none of its sub-emitters needs it.
      if (p.m_bAlive) {
        for (const CSubEmitter& sub : d.m_SubEmitters)
          if (sub.m_pEmitter->GetSubEmitterStart() == 0)
            sub.m_pEmitter->SetEmitting(false);
        for (int s = 0; s < m_nSubEmitters; ++s)
          if (SubEmitter(s).GetSubEmitterStart() == 1)
            StartSubEmitter(p, s, t);
        p.m_bAlive = false;
      } else {
        bool held = false;
        for (size_t i = 0; i < d.m_SubEmitters.size() && !held; ++i) {
          const CSubEmitter& sub = d.m_SubEmitters[i];
          // A sub-emitter may have no particles yet just after its start, so it holds the record
          // for the first 0.1 s whether it has any or not.
          held = t - sub.m_fStart < 0.1f || sub.m_pEmitter->HasParticles();
        }
        if (!held) {
          KillParticle(node);
          --m_nParticles;
          // The record is back in the pool and must not be touched again in this pass.
          continue;
        }
      }
    }

    // Has to be read before the block below sets m_bColorChosen.
    const bool first = !p.m_bColorChosen; // the particle's first step
    // A randomly picked colour is chosen once and kept for life; otherwise the colour is read
    // again in each step.
    if (!(p.m_bColorChosen && m_ColorParam.IsRandomPick())) {
      p.m_bColorChosen = true;
      float x = m_ColorParam.IsRandomPick() ? Random().GetFloatRand01() : lifeFraction;
      colorOverLife.GetValue(x, p.m_Color);
    }

    if (first || velocityOverLife.Varies())
      p.m_fSpeed = velocityOverLife.GetValue(f) * p.m_fBaseSpeed;
    if (first || rotationOverLife.Varies())
      p.m_fRotationSpeed = rotationOverLife.GetValue(f) * d.m_fBaseRotationSpeed;
    if (first || meshRotationOverLife.Varies()) {
      const float speed = meshRotationOverLife.GetValue(f) * d.m_fBaseMeshRotationSpeed;
      // Adjusts the count by the change: +1 when the speed becomes non-zero, -1 when it returns to
      // 0. A new record starts at 0, so a first non-zero value counts as +1.
      turning += int(speed != 0) - int(d.m_fMeshRotationSpeed != 0);
      d.m_fMeshRotationSpeed = speed;
    }
    if (first || sizeOverLife.Varies())
      p.m_fSize = sizeOverLife.GetValue(f) * p.m_fBaseSize * p.m_fZoom;
    if (first || motionOverLife.Varies()) {
      const float randomness = motionOverLife.GetValue(f) * d.m_fBaseMotionRandomness;
      noisy += int(randomness != 0) - int(d.m_fMotionRandomness != 0);
      d.m_fMotionRandomness = randomness;
    }
    if (first || airOverLife.Varies())
      p.m_fAir = airOverLife.GetValue(f) * d.m_fBaseAir;
    if (first || !constantOrbit) {
      // The old state is taken before both values are replaced, because orbit and attraction share
      // one count.
      const bool had = d.m_fOrbit != 0 || d.m_fAttraction != 0;
      d.m_fOrbit = orbitOverLife.GetValue(f) * d.m_fBaseOrbit;
      d.m_fAttraction = attractionOverLife.GetValue(f) * d.m_fBaseAttraction;
      orbiting += int(d.m_fOrbit != 0 || d.m_fAttraction != 0) - int(had);
    }
    if (first || opacityOverLife.Varies())
      p.m_fOpacity = opacityOverLife.GetValue(f) * p.m_fBaseOpacity;

    // The shape wants seconds, the age is in frames: an age of 25 asks for the frame at 0.5 s.
    p.m_nFrame = frames > 1 ? m_pShape->ComputeFrameNumber(age / kFramesPerSecond) : 0;

    float g = weightOverLife.GetValue(f) * p.m_fBaseWeight * weightScale;
    // Weight acts on the direction, along -z in a volume effect and along +y in a flat one. The
    // direction therefore does not keep unit length, and the pull grows with the particle's speed.
    if (volume)
      p.m_Direction[2] -= g;
    else
      p.m_Direction[1] += g;

    if (subEmitters) {
      // The instance sits on its particle and runs on its own clock, which began at m_fStart. The
      // 1 allows births, but one stopped by SetEmitting stays stopped. Dead particles still held
      // get here too, so their sub-emitters can finish.
      for (const CSubEmitter& sub : d.m_SubEmitters)
        sub.m_pEmitter->Prepare(t - sub.m_fStart, dt, p.m_Position[0], p.m_Position[1], p.m_Position[2], 1);
    }
  }
  // Added after the loop. Kills during the walk were subtracted from the members directly, so the
  // sums come out right here.
  m_nOrbiting += orbiting;
  m_nTurning += turning;
  m_nNoisy += noisy;
}

// Records the step without touching the particles, so that the next Prepare can do it in its own
// walk and go through the list once instead of twice. The values it depends on are copied now: a
// later SetAirVector does not change a move already recorded.
void CKilnParticleLayer::Move(float t, float dt) {
  // There is room for one pending step; an earlier one is carried out before it is overwritten.
  ApplyMove();
  if (!m_pHead)
    return;
  CMoveStep& step = m_Move;
  step.m_fTime = t;
  step.m_fDt = dt;
  step.m_bVolume = m_pEmitter->IsVolumeEmitter();
  const float* air = m_pEmitter->GetAirVectorValues();
  std::memcpy(step.m_AirVector, air, sizeof(step.m_AirVector));
  step.m_bSubEmitters = m_nSubEmitters > 0;
  // With a count of 0 the move can skip the effect for the whole list and need not load each
  // particle's detail.
  step.m_bAnyOrbit = m_nOrbiting > 0;
  step.m_bAnyMeshTurn = m_nTurning > 0;
  step.m_bAnyNoise = m_nNoisy > 0;
  step.m_bTurnRotation = m_nOrientationMode != 1;
  // Noise runs on its own clock, 2.5 units per second: t = 2 starts at 5, and a step of 0.02 s
  // covers 0.05.
  step.m_fNoiseStart = kFramesPerSecond * t * 0.05f;
  step.m_fNoiseStep = kFramesPerSecond * dt * 0.05f;
  step.m_pCollider = m_pEmitter->HasCollisionObjects() ? m_pEmitter : nullptr;
  m_bMovePending = true;
}

// Does the recorded step in a walk of its own, for the cases in which no Prepare comes first: a
// second Move, or Render.
void CKilnParticleLayer::ApplyMove() {
  if (!m_bMovePending)
    return;
  m_bMovePending = false;
  // Copied, so that the writes to the particles do not make the loop read it again.
  const CMoveStep step = m_Move;
  int index = 0;
  for (CNode* node = m_pHead; node; node = node->m_pOlder) {
    PrefetchAhead(node, node->m_pOlder);
    MoveParticle(step, node->m_Particle, index++);
  }
}

// Moves one particle by going from hit to hit: each round finds the earliest hit in the time left,
// continues from the state that the object gave back, and spends the time up to it. What remains
// when no more hits are found is moved freely.
void CKilnParticleLayer::MoveWithCollisions(const CMoveStep& step, CParticle& p, int index) {
  const CKilnParticleEmitter& emitter = *step.m_pCollider;
  const CKilnParticleEmitter* source = emitter.GetSourceEmitter();
  // The emitter's own objects and those of the template it was copied from.
  const std::vector<IKilnCollisionObject*>* lists[2] = {
      &emitter.GetCollisionObjects(),
      source && source != &emitter ? &source->GetCollisionObjects() : nullptr};
  float position[3], velocity[3], direction[3];
  for (int i = 0; i < 3; ++i) {
    position[i] = p.m_Position[i];
    direction[i] = p.m_Direction[i];
    // Direction times speed plus the air share, times zoom: the same velocity that the free step
    // in MoveParticle uses.
    velocity[i] = (p.m_Direction[i] * p.m_fSpeed + p.m_fAir * step.m_AirVector[i]) * p.m_fZoom;
  }
  float time = step.m_fTime;
  float remaining = step.m_fDt;
  const IKilnCollisionObject* lastHit = nullptr;
  // Bounded, so objects that keep reporting hits at no time cannot hold the step.
  for (int round = 0; round < kMaxCollisionRounds && remaining > 0; ++round) {
    const IKilnCollisionObject* hit = nullptr;
    float hitTime = remaining;
    float hitPosition[3], hitVelocity[3], hitDirection[3];
    for (const std::vector<IKilnCollisionObject*>* list : lists) {
      if (!list)
        continue;
      for (IKilnCollisionObject* object : *list) {
        // The object just hit is left out for one round, so a particle still touching it is not
        // caught there again at once.
        if (object == lastHit)
          continue;
        // Each object works on copies, which it may change even if it reports no hit; the next
        // object starts from the same state.
        float pos[3], vel[3], dir[3];
        std::memcpy(pos, position, sizeof(pos));
        std::memcpy(vel, velocity, sizeof(vel));
        std::memcpy(dir, direction, sizeof(dir));
        float at = remaining;
        if (!object->TestCollision(time, pos, vel, dir, remaining, p.m_fSize, p.m_fRotation, index, at))
          continue;
        // The earliest hit time; the values of the last object that reports a hit.
        if (!hit || at < hitTime)
          hitTime = at;
        hit = object;
        std::memcpy(hitPosition, pos, sizeof(pos));
        std::memcpy(hitVelocity, vel, sizeof(vel));
        std::memcpy(hitDirection, dir, sizeof(dir));
      }
    }
    if (!hit)
      break;
    // Keeps the time within the step, with NaN taken as 0. With 0.02 s left, a hit at 0.005 leaves
    // 0.015 for the following rounds.
    if (!(hitTime > 0))
      hitTime = 0;
    else if (hitTime > remaining)
      hitTime = remaining;
    // The position is taken as the object returned it and is not advanced by hitTime here, so an
    // object has to supply the place of the hit itself.
    std::memcpy(position, hitPosition, sizeof(position));
    std::memcpy(velocity, hitVelocity, sizeof(velocity));
    std::memcpy(direction, hitDirection, sizeof(direction));
    time += hitTime;
    remaining -= hitTime;
    lastHit = hit;
  }
  for (int i = 0; i < 3; ++i) {
    // The changed velocity lasts for this step only. The next one is formed again from direction
    // and speed, so a lasting bounce has to change the direction.
    p.m_Position[i] = position[i] + velocity[i] * (remaining > 0 ? remaining : 0.0f);
    p.m_Direction[i] = direction[i];
  }
}

// Moves one particle by a recorded step: the path first, then orbit and attraction, the rotations
// and last the sub-emitters. Both walks, ApplyMove and PrepareParticles, use it.
KILN_ALWAYS_INLINE void CKilnParticleLayer::MoveParticle(const CMoveStep& step, CParticle& p, int index) {
  const float dt = step.m_fDt;
  if (step.m_pCollider) {
    // Collisions take the place of the free step, without noise.
    MoveWithCollisions(step, p, index);
  } else {
    float nx = 0, ny = 0, nz = 0;
    // The detail is read only where an effect needs it: most walks pass over it.
    if (step.m_bAnyNoise && p.m_pDetail->m_fMotionRandomness != 0) {
      const CParticleDetail& d = *p.m_pDetail;
      float a = d.m_fMotionRandomness * 0.01f;
      // The phase sets particles apart, and the shifts of 450 and 940 set the axes apart, so the
      // three read different stretches of the noise.
      float s = step.m_fNoiseStart + d.m_fNoisePhase;
      const float noiseStep = step.m_fNoiseStep;
      nx = a * Engine::Geometry::Noise::Noise11Int(s, s + noiseStep);
      ny = a * Engine::Geometry::Noise::Noise11Int(s + 450.0f, s + 450.0f + noiseStep);
      if (step.m_bVolume)
        nz = a * Engine::Geometry::Noise::Noise11Int(s + 940.0f, s + 940.0f + noiseStep);
    }
    const float* airVector = step.m_AirVector;
    float zoom = p.m_fZoom;
    // Noise is added to the time and not to the position, so it scales with the velocity: a
    // particle at rest does not shake.
    p.m_Position[0] += (p.m_Direction[0] * p.m_fSpeed + p.m_fAir * airVector[0]) * zoom * (dt + nx);
    p.m_Position[1] += (p.m_Direction[1] * p.m_fSpeed + p.m_fAir * airVector[1]) * zoom * (dt + ny);
    p.m_Position[2] += (p.m_Direction[2] * p.m_fSpeed + p.m_fAir * airVector[2]) * zoom * (dt + nz);
  }

  if (step.m_bAnyOrbit && (p.m_pDetail->m_fOrbit != 0 || p.m_pDetail->m_fAttraction != 0)) {
    const CParticleDetail& d = *p.m_pDetail;
    // Orbit and attraction work in the xy plane, about the place where the emitter was at the
    // particle's birth, not where it is now.
    float x = p.m_Position[0] - d.m_EmitterPosition[0];
    float y = p.m_Position[1] - d.m_EmitterPosition[1];
    if (d.m_fOrbit != 0) {
      float alpha = d.m_fOrbit * dt;
      float c = std::cos(alpha), s = std::sin(alpha);
      // Both results need the old x and y, hence the temporaries.
      float rx = x * c - y * s;
      float ry = x * s + y * c;
      x = rx;
      y = ry;
      if (step.m_bTurnRotation)
        p.m_fRotation += alpha;
    }
    if (d.m_fAttraction != 0) {
      // Shrinks the distance by a share per step: an attraction of 0.5 over 0.02 s leaves 0.99 of
      // it, and a negative one pushes outwards.
      float k = 1.0f - d.m_fAttraction * dt;
      x *= k;
      y *= k;
    }
    p.m_Position[0] = d.m_EmitterPosition[0] + x;
    p.m_Position[1] = d.m_EmitterPosition[1] + y;
  }

  p.m_fRotation += dt * p.m_fRotationSpeed;
  if (step.m_bAnyMeshTurn) {
    CParticleDetail& d = *p.m_pDetail;
    d.m_fMeshAngle += dt * d.m_fMeshRotationSpeed;
  }

  if (step.m_bSubEmitters) {
    for (const CSubEmitter& sub : p.m_pDetail->m_SubEmitters)
      sub.m_pEmitter->Move(step.m_fTime - sub.m_fStart, dt);
  }
}

// Orientation and axes.

void CKilnParticleLayer::UpdateOrientationTransform() {
  float a = m_OrientationAngles[0], b = m_OrientationAngles[1], g = m_OrientationAngles[2];
  m_bOrientation = !(a == 0 && b == 0 && g == 0);
  // The matrix keeps its old contents in this case; UpdateParticleAxes does not read it while the
  // flag is false.
  if (!m_bOrientation)
    return;
  float sa = std::sin(a), ca = std::cos(a), sb = std::sin(b), cb = std::cos(b), sg = std::sin(g),
        cg = std::cos(g);
  // Turns about x by a, then about y by b, then about z by g, for column vectors.
  float m[3][3] = {{cb * cg, sa * sb * cg - ca * sg, ca * sb * cg + sa * sg},
                   {cb * sg, sa * sb * sg + ca * cg, ca * sb * sg - sa * cg},
                   {-sb, sa * cb, ca * cb}};
  std::memcpy(m_OrientationMatrix, m, sizeof(m));
}

void CKilnParticleLayer::UpdateParticleAxes() {
  // A sub-emitter uses the camera and look-at matrices of the outermost emitter, not its own.
  const CKilnParticleEmitter* root = m_pEmitter->GetRootEmitter();
  float C[3][3], L[3][3];
  root->GetParticleTransform(C);
  root->GetLookatTransform(L);
  // Without angles the quads face along the camera axes, whatever the mode.
  if (!m_bOrientation) {
    std::memcpy(m_Axes, C, sizeof(m_Axes));
    return;
  }
  if (m_nOrientationMode != 1 && m_nOrientationMode != 2) {
    std::memcpy(m_Axes, m_OrientationMatrix, sizeof(m_Axes));
    return;
  }
  // Mode 1 applies the angles relative to the camera and mode 2 relative to the look-at direction;
  // the other modes, handled above, use them in fixed space.
  const float(*right)[3] = m_nOrientationMode == 1 ? C : L;
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column)
      m_Axes[row][column] = m_OrientationMatrix[row][0] * right[0][column] +
                            m_OrientationMatrix[row][1] * right[1][column] +
                            m_OrientationMatrix[row][2] * right[2][column];
}

// Rendering.

void CKilnParticleLayer::UpdateParticleRenderingData() {
  // Collects what is the same for each quad of the layer, so that the loop in Render need not ask
  // the emitter, the shape or the device again.
  CQuadStyle& quad = m_Quad;
  float ua = m_bFlipU ? 1.0f : 0.0f, ub = m_bFlipU ? 0.0f : 1.0f;
  // Volume effects show the texture the other way up, so there the flag from the file undoes the
  // flip.
  bool flipV = m_bFlipV != m_pEmitter->IsVolumeEmitter();
  float va = flipV ? 1.0f : 0.0f, vb = flipV ? 0.0f : 1.0f;
  // In the order of the corners: left and right alternate as -, +, +, - and the two rows follow as
  // -, -, +, +.
  const float u[4] = {ua, ub, ub, ua}, v[4] = {va, va, vb, vb};
  std::memcpy(quad.m_U, u, sizeof(u));
  std::memcpy(quad.m_V, v, sizeof(v));
  if (m_pShape && m_pShape->GetNumFrames() > 0) {
    // Frame 0 sets the size for the whole animation; later frames change the texture only.
    quad.m_fHalfWidth = m_pShape->GetFrame(0).GetHalfWidth();
    quad.m_fHalfHeight = m_pShape->GetFrame(0).GetHalfHeight();
  } else {
    // Without a shape a quad of size 1 measures 128 by 128 before scaling.
    quad.m_fHalfWidth = 64.0f;
    quad.m_fHalfHeight = 64.0f;
  }
  quad.m_fPivotX = m_fPivotX;
  quad.m_fPivotY = m_fPivotY;
  quad.m_bOriented = m_pEmitter->IsVolumeEmitter() && (m_nOrientationMode == 1 || m_bOrientation);
  KilnGraphics::IDevice* device = m_pLibrary ? m_pLibrary->GetGraphicsDevice() : nullptr;
  quad.m_bRGBA = device && device->IsRGBA();
  // Offset and local matrix come from the outermost emitter, while scale and colour come from the
  // layer's own.
  const CKilnParticleEmitter* root = m_pEmitter->GetRootEmitter();
  quad.m_fScale = m_pEmitter->GetScale();
  root->GetOffset(quad.m_Offset[0], quad.m_Offset[1], quad.m_Offset[2]);
  std::memcpy(quad.m_Color, m_pEmitter->GetColorValues(), sizeof(quad.m_Color));
  // Null tells the writers that there is no matrix to apply.
  quad.m_pLocalMatrix = root->IsLocalIdentity() ? nullptr : root->GetLocalMatrix();
}

// Adds what can change without a new call of UpdateParticleRenderingData. The copy points to the
// emitter's position and is meant for immediate use.
CKilnParticleLayer::CQuadStyle CKilnParticleLayer::CurrentQuadStyle() const {
  CQuadStyle quad = m_Quad;
  quad.m_fAttachment = m_fAttachment;
  std::memcpy(quad.m_Axes, m_Axes, sizeof(quad.m_Axes));
  quad.m_pEmitterPosition = m_pEmitter->GetPosition();
  return quad;
}

// Sends the waiting quads to the ring buffer and draws them. After a failure it does nothing more,
// so Render can call it freely and test failed.
void CKilnParticleLayer::Flush(int& written, bool& failed) {
  if (written == 0 || failed)
    return;
  KilnGraphics::IVertexBuffer2* buffer = m_pLibrary->GetVertexBuffer();
  // The ring position counts vertices, four to a quad: at 40 the copy starts at vertex 40 and the
  // draw at quad 10.
  int ring = m_pLibrary->GetRingPosition();
  int copy = buffer->CopyBufferSubData(
      m_pLibrary->GetQuadBuffer(), static_cast<unsigned>(ring * CKilnParticleLibrary::kVertexBytes),
      static_cast<unsigned>(written * CKilnParticleLibrary::kQuadBytes), ring == 0 ? 1 : 0);
  int draw = copy == 0 ? m_pLibrary->GetGraphicsDevice()->RenderQuads2(
                             buffer, static_cast<unsigned>(ring / 4), static_cast<unsigned>(written), 0)
                       : copy;
  m_pLibrary->SetRingPosition(ring + written * 4);
  written = 0;
  if (draw != 0) {
    failed = true;
    m_pLibrary->LogProblemOnce(CKilnParticleLibrary::ProblemDrawFailed,
                               "the device failed to draw particle quads; the layer is not rendered");
  }
}

int CKilnParticleLayer::Render(int maxParticles, int randomSelection) {
  // Without this, a frame with Move as its last call would show the particles where they were
  // before it.
  ApplyMove();
  // Dead particles that are still held count here, so their sub-emitters are drawn.
  if (m_nParticles == 0 || maxParticles == 0)
    return 0;

  int quads = 0;
  if (m_nSubEmitters > 0) {
    long long total = maxParticles < 0 ? 0 : m_nParticles + GetNumSubEmitterParticles();
    for (CNode* node = m_pHead; node; node = node->m_pOlder) {
      CParticle& p = node->m_Particle;
      for (const CSubEmitter& sub : p.m_pDetail->m_SubEmitters) {
        CKilnParticleEmitter* instance = sub.m_pEmitter.get();
        if (maxParticles < 0) {
          quads += instance->Render(-1, randomSelection);
        } else {
          // A limit is shared out by number of particles: with a limit of 100 and 200 in total, an
          // instance with 30 gets 15. The division rounds down, and a share of 0 skips the
          // instance. The wide type keeps the product from overflowing.
          long long share =
              total > 0 ? static_cast<long long>(maxParticles) * instance->GetNumParticles() / total : 0;
          if (share != 0)
            quads += instance->Render(static_cast<int>(share), randomSelection);
        }
      }
    }
  }

  KilnGraphics::IDevice* device = m_pLibrary->GetGraphicsDevice();
  if (!device || !m_pLibrary->GetVertexBuffer() || !m_pLibrary->GetQuadBuffer()) {
    m_pLibrary->LogProblemOnce(CKilnParticleLibrary::ProblemNoVertexBuffer,
                               "the device gave no vertex buffer; particles are not rendered");
    // What the sub-emitters drew still counts.
    return quads;
  }

  UpdateParticleRenderingData();
  device->SetRenderState(KilnGraphics::RS_BLEND, 1);
  device->SetBlendFunc(m_bSourceAlpha ? KilnGraphics::BLEND_SRCALPHA : KilnGraphics::BLEND_ONE,
                       m_bAdditive ? KilnGraphics::BLEND_ONE : KilnGraphics::BLEND_INVSRCALPHA);

  // With additive blending the order does not change the sum, so the setting matters for the other
  // blend mode alone.
  bool newestFirst = m_bNewestFirst && !m_bAdditive;
  CNode* node = newestFirst ? m_pHead : m_pTail;
  // With a limit, drawing oldest first still has to show the newest particles. For a limit of 10
  // this goes nine links down from the head, and the loop then comes back towards it.
  if (!newestFirst && maxParticles > 0 && randomSelection == 0) {
    node = m_pHead;
    for (int i = 1; i < maxParticles && node->m_pOlder; ++i)
      node = node->m_pOlder;
  }
  int count = m_nParticles;
  // A random choice makes sense only if there are more particles than the limit allows.
  bool random = randomSelection != 0 && maxParticles >= 0 && maxParticles < count;
  Engine::CRandom& generator = Random();

  const CQuadStyle style = CurrentQuadStyle();
  // The common quad, facing the screen, unattached and in the root's own space, is written inline.
  const bool flat = !style.m_bOriented && style.m_fAttachment == 0 && !style.m_pLocalMatrix;
  // Of those, the quad with no pivot, scale 1 and a white emitter, whose
  // products by 1 and pivot terms of 0 change no result, is written without them.
  const bool plain = flat && style.m_fPivotX == 0 && style.m_fPivotY == 0 && style.m_fScale == 1 &&
                     style.m_Color[0] == 1 && style.m_Color[1] == 1 && style.m_Color[2] == 1 &&
                     style.m_Color[3] == 1;
  const int maxQuads = m_pLibrary->GetVertexBufferMaxQuads();
  // Quads gather in this buffer until the frame changes, the ring is full or the list ends.
  unsigned char* quadBuffer = m_pLibrary->GetQuadBuffer();
  int written = 0;
  // The quad the ring continues at; read again after every flush.
  int ringQuad = m_pLibrary->GetRingPosition() / 4;
  // Matches no frame, so the first quad sets its texture.
  int currentFrame = -1;
  bool failed = false;
  int drawn = 0;
  int passed = 0;
  for (; node && !failed; node = newestFirst ? node->m_pOlder : node->m_pNewer) {
    const CParticle& p = node->m_Particle;
    bool pass;
    if (maxParticles < 0)
      pass = true;
    else if (randomSelection == 0)
      pass = passed < maxParticles;
    else if (random)
      pass = generator.GetDWordRand() % static_cast<uint32_t>(count) < static_cast<uint32_t>(maxParticles);
    else
      pass = true;
    // No later particle could pass either, since passed does not go down.
    if (maxParticles >= 0 && randomSelection == 0 && !pass)
      break;
    // Counts particles looked at, including hidden ones, so the number drawn can be lower than the
    // limit.
    ++passed;
    // Dead, nearly transparent or NaN opacity: nothing to show, and no quad is spent on it.
    if (!pass || !p.m_bAlive || !(p.m_fOpacity > 0.01f))
      continue;
    if (p.m_nFrame != currentFrame) {
      // The waiting quads belong to the old texture and must be drawn before it is replaced.
      Flush(written, failed);
      if (failed)
        break;
      ringQuad = m_pLibrary->GetRingPosition() / 4;
      KilnGraphics::ITexture* texture = nullptr;
      if (m_pShape) {
        texture = m_pShape->GetFrame(p.m_nFrame).GetTexture();
      }
      device->SetTexture(0, texture);
      currentFrame = p.m_nFrame;
    }
    // written starts again at 0 with each flush, while drawn keeps the total for the return value.
    unsigned char* vertices = quadBuffer + written * CKilnParticleLibrary::kQuadBytes;
    if (plain)
      WriteFlatQuad<true>(style, p, vertices);
    else if (flat)
      WriteFlatQuad<false>(style, p, vertices);
    else
      WriteQuad(style, p, vertices);
    ++written;
    ++drawn;
    // The ring is full: with room for 1000 quads and the ring at 990, ten waiting quads are drawn
    // and writing goes on at 0.
    if (ringQuad + written >= maxQuads) {
      Flush(written, failed);
      m_pLibrary->SetRingPosition(0);
      ringQuad = 0;
    }
  }
  if (!failed)
    Flush(written, failed);
  if (failed)
    return quads;
  return quads + drawn;
}

template <bool Plain>
KILN_ALWAYS_INLINE uint32_t CKilnParticleLayer::QuadColor(const CQuadStyle& style, const CParticle& p) {
  // Mixes the particle's colour with its tint: strength 0.25 gives three quarters colour and one
  // quarter tint. The ends 0 and 1 are taken directly, which saves the mixing and, for 0, loading
  // the detail.
  float color[4];
  if (!p.m_bTinted) {
    std::memcpy(color, p.m_Color, sizeof(color));
  } else if (p.m_fTintStrength == 1) {
    std::memcpy(color, p.m_pDetail->m_Tint, sizeof(color));
  } else {
    const float k = p.m_fTintStrength;
    for (int i = 0; i < 4; ++i)
      color[i] = (1.0f - k) * p.m_Color[i] + k * p.m_pDetail->m_Tint[i];
  }
  if (!Plain) {
    for (int i = 0; i < 4; ++i)
      color[i] *= style.m_Color[i];
  }
  unsigned r = ColorByte(color[0]);
  unsigned g = ColorByte(color[1]);
  unsigned b = ColorByte(color[2]);
  // The opacity scales alpha alone; the colour channels stay as they are.
  unsigned a = ColorByte(color[3] * p.m_fOpacity);
  // Red goes into the lowest byte for an RGBA device and blue otherwise; green and alpha keep
  // their places.
  return style.m_bRGBA ? (r | g << 8 | b << 16 | a << 24) : (b | g << 8 | r << 16 | a << 24);
}

template <bool Plain>
KILN_ALWAYS_INLINE void CKilnParticleLayer::FlatCorners(const CQuadStyle& style, const CParticle& p,
                                                        const float centre[3], float corners[4][3]) {
  const float signX[4] = {-1, 1, 1, -1};
  const float signY[4] = {-1, -1, 1, 1};
  // Half the side lengths: size 0.5 with a half width of 64 reaches 32 to each side of the centre.
  float sx = p.m_fSize * style.m_fHalfWidth;
  float sy = p.m_fSize * style.m_fHalfHeight;
  float scale = style.m_fScale;
  const float* offset = style.m_Offset;
  float c = std::cos(p.m_fRotation), s = std::sin(p.m_fRotation);
  if (Plain) {
    // A pivot term of 0 can only change the sign of a zero, which adding
    // the offset (kept for that) undoes; for finite sizes the corners are the same.
    for (int i = 0; i < 4; ++i) {
      float x = signX[i] * sx, y = signY[i] * sy;
      corners[i][0] = (centre[0] + x * c - y * s) + offset[0];
      corners[i][1] = (centre[1] + x * s + y * c) + offset[1];
      corners[i][2] = centre[2] + offset[2];
    }
    return;
  }
  // The pivot is given in half sides and turns with the quad: at 1 in x the particle's position
  // lies on the middle of the right edge.
  float px = sx * style.m_fPivotX, py = sy * style.m_fPivotY;
  float cx = centre[0] - (px * c - py * s);
  float cy = centre[1] - (px * s + py * c);
  for (int i = 0; i < 4; ++i) {
    float x = signX[i] * sx, y = signY[i] * sy;
    // The scale covers the position too, so the whole effect grows from the origin; the offset is
    // added afterwards and is not scaled.
    corners[i][0] = (cx + x * c - y * s) * scale + offset[0];
    corners[i][1] = (cy + x * s + y * c) * scale + offset[1];
    corners[i][2] = centre[2] * scale + offset[2];
  }
}

KILN_ALWAYS_INLINE void CKilnParticleLayer::WriteCorners(const CQuadStyle& style, const float corners[4][3],
                                                         uint32_t color, unsigned char* vertices) {
  for (int i = 0; i < 4; ++i)
    WriteVertex(vertices + i * CKilnParticleLibrary::kVertexBytes, corners[i][0], corners[i][1],
                corners[i][2], color, style.m_U[i], style.m_V[i]);
}

template <bool Plain>
KILN_ALWAYS_INLINE void CKilnParticleLayer::WriteFlatQuad(const CQuadStyle& style, const CParticle& p,
                                                          unsigned char* vertices) {
  float corners[4][3];
  FlatCorners<Plain>(style, p, p.m_Position, corners);
  WriteCorners(style, corners, QuadColor<Plain>(style, p), vertices);
}

// Writes a quad in the general case: attached to the emitter, under a local matrix, or oriented in
// space. The inline writers leave these cases to it.
void CKilnParticleLayer::WriteQuad(const CQuadStyle& style, const CParticle& p, unsigned char* vertices) {
  uint32_t packed = QuadColor<false>(style, p);
  float sx = p.m_fSize * style.m_fHalfWidth;
  float sy = p.m_fSize * style.m_fHalfHeight;

  float centre[3] = {p.m_Position[0], p.m_Position[1], p.m_Position[2]};
  // Pulls the quad towards the place it would have if it had stayed at its birth offset from the
  // moving emitter: 1 puts it right there, 0.5 halfway. Only the drawn centre changes, not the
  // stored position.
  if (style.m_fAttachment != 0) {
    const float* position = style.m_pEmitterPosition;
    for (int i = 0; i < 3; ++i)
      centre[i] += style.m_fAttachment * (position[i] + p.m_pDetail->m_Offset[i] - centre[i]);
  }

  float scale = style.m_fScale;
  const float* offset = style.m_Offset;
  float corners[4][3];
  const float signX[4] = {-1, 1, 1, -1};
  const float signY[4] = {-1, -1, 1, 1};

  if (!style.m_bOriented) {
    FlatCorners<false>(style, p, centre, corners);
    if (style.m_pLocalMatrix) {
      const float(*M)[4] = style.m_pLocalMatrix;
      for (auto& corner : corners) {
        // A copy, because the rows below overwrite the corner while they still need its old
        // coordinates.
        float q[3] = {corner[0], corner[1], corner[2]};
        for (int row = 0; row < 3; ++row)
          corner[row] = M[row][0] * q[0] + M[row][1] * q[1] + M[row][2] * q[2] + M[row][3];
      }
    }
  } else {
    float X[3], Y[3];
    // The quad's two sides turn about its normal, the third axis, by the particle's rotation.
    RotateAbout(style.m_Axes[0], style.m_Axes[2], -p.m_fRotation, X);
    RotateAbout(style.m_Axes[1], style.m_Axes[2], -p.m_fRotation, Y);
    for (int i = 0; i < 3; ++i) {
      // From here on X and Y reach from the centre to the middle of an edge, so a corner is the
      // centre plus or minus each of them.
      X[i] *= sx;
      Y[i] *= sy;
    }
    // The pivot moves an oriented quad once, along its own axes.
    float c[3];
    for (int i = 0; i < 3; ++i)
      c[i] = centre[i] - (style.m_fPivotX * X[i] + style.m_fPivotY * Y[i]);
    for (int corner = 0; corner < 4; ++corner)
      for (int i = 0; i < 3; ++i)
        corners[corner][i] = (c[i] + signX[corner] * X[i] + signY[corner] * Y[i]) * scale + offset[i];
    const CParticleDetail& d = *p.m_pDetail;
    if (d.m_pMesh) {
      const float* n = d.m_MeshAxis;
      float angle = d.m_fMeshAngle;
      float cs = std::cos(angle), sn = std::sin(angle), t = 1.0f - cs;
      // The matrix of a turn by angle about the axis n, which has to be of unit length: for the z
      // axis it is the plain rotation in x and y.
      float R[3][3] = {{t * n[0] * n[0] + cs, t * n[0] * n[1] - sn * n[2], t * n[0] * n[2] + sn * n[1]},
                       {t * n[0] * n[1] + sn * n[2], t * n[1] * n[1] + cs, t * n[1] * n[2] - sn * n[0]},
                       {t * n[0] * n[2] - sn * n[1], t * n[1] * n[2] + sn * n[0], t * n[2] * n[2] + cs}};
      float meshScale[3] = {d.m_fMeshScale * d.m_pMesh->m_fScaleX, d.m_fMeshScale * d.m_pMesh->m_fScaleY,
                            d.m_fMeshScale * d.m_pMesh->m_fScaleZ};
      float world[3][4];
      for (int row = 0; row < 3; ++row) {
        // Scaling by column stretches the mesh along its own axes before it is turned.
        for (int column = 0; column < 3; ++column)
          world[row][column] = R[row][column] * meshScale[column];
        world[row][3] = c[row];
      }
      KilnGraphics::IDevice* device = m_pLibrary->GetGraphicsDevice();
      device->SetWorldMatrix(world);
      RenderMesh(d.m_pMesh);
      float identity[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
      // Restored at once, since quads still waiting are drawn later and must not get the mesh's
      // matrix.
      device->SetWorldMatrix(identity);
    }
  }
  WriteCorners(style, corners, packed, vertices);
}

// Writes one particle's quad to the given memory with the style last stored in m_Quad. It does not
// send the quad to the device or advance the ring.
void CKilnParticleLayer::RenderParticle(const CParticle& particle, unsigned char* vertices) {
  WriteQuad(CurrentQuadStyle(), particle, vertices);
}

} // namespace KilnParticles
