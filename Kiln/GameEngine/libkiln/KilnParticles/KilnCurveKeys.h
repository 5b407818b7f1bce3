#pragma once
#include <cstdint>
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
  int GetNumKeys() const { return m_pKeys ? static_cast<int>(m_pKeys->size()) : 0; }
  const Key& GetKey(int index) const { return (*m_pKeys)[static_cast<size_t>(index)]; }
  const Key& First() const { return m_pKeys->front(); }
  const Key& Last() const { return m_pKeys->back(); }
  bool IsShared() const { return m_pKeys.use_count() > 1; }

  void Set(std::vector<Key> keys) {
    m_bOrdered = true;
    for (size_t i = 1; i < keys.size(); ++i)
      if (!(keys[i - 1].m_fTime <= keys[i].m_fTime))
        m_bOrdered = false;
    m_pKeys = std::make_shared<const std::vector<Key>>(std::move(keys));
    m_nCursor = 1;
  }

  // Reads the key count (at least one), then each key with readKey(reader, key).
  template <typename ReadKey> void Read(CKilnReader& reader, ReadKey readKey) {
    if (GetNumKeys() != 0)
      Engine::AssertFailed("m_nKeys == 0", __FILE__, __LINE__);
    uint32_t count = reader.ReadCount(sizeof(Key));
    if (count == 0)
      reader.Corrupted();
    std::vector<Key> keys(count);
    for (Key& key : keys)
      readKey(reader, key);
    Set(std::move(keys));
  }

  // For x inside the key range of a curve with two keys or more: the index k
  // from 1 to count - 1 of the first key after the first whose time is not
  // below x, the end of the segment that holds x.
  int FindSegment(float x) const {
    const Key* keys = m_pKeys->data();
    int last = static_cast<int>(m_pKeys->size()) - 1;
    int k = m_bOrdered ? m_nCursor : 1;
    while (k < last && keys[k].m_fTime < x)
      ++k;
    while (k > 1 && !(keys[k - 1].m_fTime < x))
      --k;
    m_nCursor = k;
    return k;
  }

private:
  std::shared_ptr<const std::vector<Key>> m_pKeys;
  bool m_bOrdered = true;
  mutable int m_nCursor = 1;
};

} // namespace KilnParticles
