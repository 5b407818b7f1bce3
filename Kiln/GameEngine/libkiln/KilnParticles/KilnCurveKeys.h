#pragma once
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "Engine/Assert.h"
#include "KilnParticles/KilnReader.h"

namespace KilnParticles {

// The keys of a curve, ordered by their time member m_fTime. Copies share the
// keys; the last segment found is kept, since successive lookups of a curve
// (the particles of a layer, one frame after another) lie close together.
template <typename Key> class CKilnCurveKeys {
public:
  int GetNumKeys() const { return m_nCount; }
  const Key& GetKey(int index) const { return m_pData[index]; }
  const Key& First() const { return m_pData[0]; }
  const Key& Last() const { return *m_pLast; }
  bool IsShared() const { return m_pKeys.use_count() > 1; }
  bool IsOrdered() const { return m_bOrdered; }

  void Set(std::vector<Key> keys) {
    m_bOrdered = true;
    for (size_t i = 1; i < keys.size(); ++i)
      if (!(keys[i - 1].m_fTime <= keys[i].m_fTime))
        m_bOrdered = false;
    m_pKeys = std::make_shared<const std::vector<Key>>(std::move(keys));
    m_pData = m_pKeys->data();
    m_nCount = static_cast<int>(m_pKeys->size());
    m_pLast = m_pData + m_nCount - 1;
    m_pSegment = m_pData;
    m_nCursor = 1;
    m_fSegmentStart = std::numeric_limits<float>::infinity();
    m_fSegmentEnd = -std::numeric_limits<float>::infinity();
  }

  // Reads the key count (at least one), then each key with readKey(reader, key).
  template <typename ReadKey> void Read(CKilnReader& reader, ReadKey readKey) {
    if (GetNumKeys() != 0)
      Engine::AssertFailed("m_nKeys == 0", __FILE__, __LINE__);
    uint32_t count = reader.ReadU32();
    if (count == 0)
      reader.Corrupted();
    std::vector<Key> keys;
    reader.ReadElements(keys, count, sizeof(Key), [&reader, &readKey](Key& key) { readKey(reader, key); });
    Set(std::move(keys));
  }

  // For x inside the key range of a curve with two keys or more: the pair of
  // keys (the result and the one after it) whose segment holds x, that is the
  // first key after the first whose time is not below x, and the key before
  // it. Lookups inside the segment found last take no search; keys out of
  // order are searched from the start every time.
  const Key* FindSegment(float x) const {
    if (x > m_fSegmentStart && x <= m_fSegmentEnd)
      return m_pSegment;
    return Search(x);
  }

private:
  std::shared_ptr<const std::vector<Key>> m_pKeys;
  // A view of the shared keys, so that a lookup follows one pointer.
  const Key* m_pData = nullptr;
  const Key* m_pLast = nullptr;
  int m_nCount = 0;
  bool m_bOrdered = true;
  mutable int m_nCursor = 1;
  mutable const Key* m_pSegment = nullptr; // the key before m_nCursor
  // The times of the segment that ends at m_nCursor; empty until a search.
  mutable float m_fSegmentStart = std::numeric_limits<float>::infinity();
  mutable float m_fSegmentEnd = -std::numeric_limits<float>::infinity();

  const Key* Search(float x) const {
    const Key* keys = m_pData;
    int last = m_nCount - 1;
    int k = m_nCursor;
    while (k < last && keys[k].m_fTime < x)
      ++k;
    while (k > 1 && !(keys[k - 1].m_fTime < x))
      --k;
    if (m_bOrdered) {
      m_nCursor = k;
      m_pSegment = keys + k - 1;
      m_fSegmentStart = keys[k - 1].m_fTime;
      m_fSegmentEnd = keys[k].m_fTime;
    }
    return keys + k - 1;
  }
};

} // namespace KilnParticles
