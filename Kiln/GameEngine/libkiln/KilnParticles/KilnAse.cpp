/*
 * Reads a mesh scene from a reader and prepares its pictures and geometry for the graphics device.
 * Bitmaps come first, then materials, then objects, because textures look up bitmaps by id and
 * geometry objects look up materials, and an id that is not found is reported as corruption. The
 * links found are raw pointers into the scene's vectors, so those must not grow or move
 * afterwards. Device work is separate from reading: CreateTextures decodes the bitmaps, and a mesh
 * builds its vertex buffer only after its indices have been checked.
 */
#include "KilnParticles/KilnAse.h"

#include <cstring>

#include "BitmapIO.h"
#include "Engine/MemoryFile.h"
#include "KilnParticles/KilnFileIO.h"
#include "KilnParticles/KilnParticleLibrary.h"
#include "KilnParticles/KilnReader.h"

namespace KilnParticles {

namespace {
// Smallest records on disk, for the count checks.
const long kMinBitmapBytes = 4 + 1 + 4;
// The 14 floats and two texture flags, with both textures absent: 64 bytes.
const long kMinMaterialBytes = 14 * 4 + 4 + 4;
// Type, id, an empty name, twelve transform floats, the three counts of an empty mesh and the
// material id: 73 bytes.
const long kMinObjectBytes = 4 + 4 + 1 + 48 + 12 + 4;
const long kMinChannelBytes = 8;
const uint32_t kMeshVertexColor = 0xFFFFFFFFu;
const unsigned kMeshStride = 24;

void ReadValue(CKilnReader& reader, float& value) {
  value = reader.ReadF32();
}
void ReadValue(CKilnReader& reader, uint32_t& value) {
  value = reader.ReadU32();
}

// A count, then that many rows of coordinates or vertex indices.
template <typename Row> void ReadRows(CKilnReader& reader, std::vector<Row>& rows) {
  // Every value takes four bytes, so the size of a row in memory is also its size on disk, for
  // example 12 bytes for a face.
  reader.ReadArray(rows, sizeof(Row), [&reader](Row& row) {
    for (auto& value : row)
      ReadValue(reader, value);
  });
}
} // namespace

void CKilnAse::CBitmap::Serialize(CKilnReader& reader) {
  m_nId = reader.ReadU32();
  // The name is not kept, but it has to be consumed so that the next read starts at the picture
  // data.
  reader.SkipString();
  reader.ReadBlock(m_File);
}

void CKilnAse::CBitmap::CreateTexture(CKilnParticleLibrary* library) {
  KilnGraphics::IDevice* device = library ? library->GetGraphicsDevice() : nullptr;
  // A bitmap that already exists is kept, so repeated calls are harmless; one that failed to
  // decode is tried again.
  if (!device || m_pDeviceBitmap || m_File.empty())
    return;
  Engine::CMemoryFile memory(m_File.data(), static_cast<long>(m_File.size()));
  CBitmapFile file(&memory);
  CBitmapIO image;
  // Nothing draws scene bitmaps; a picture that does not decode is skipped.
  if (!image.Load(file, 255, false, 0))
    return;
  // The pixels change owner here; clearing the image's pointer leaves this bitmap as the single
  // owner.
  m_pPixels.reset(image.m_pImage);
  image.m_pImage = nullptr;
  KilnGraphics::CBitmap* bitmap = nullptr;
  device->CreateBitmap(&bitmap, m_pPixels.get(), static_cast<unsigned>(image.m_Width),
                       static_cast<unsigned>(image.m_Height), 0);
  m_pDeviceBitmap.reset(bitmap);
}

void CKilnAse::CTexture::Serialize(CKilnReader& reader, CKilnAse& scene) {
  for (float& value : m_Values)
    value = reader.ReadF32();
  // Unlike a geometry object's material, a texture has no id that means "none": the bitmap must
  // exist and must have been read already.
  m_pBitmap = scene.FindBitmap(reader.ReadU32());
  if (!m_pBitmap)
    reader.Corrupted();
}

void CKilnAse::CMaterial::Serialize(CKilnReader& reader, CKilnAse& scene) {
  for (float& value : m_Values)
    value = reader.ReadF32();
  if (reader.ReadBool()) {
    m_pTexture1 = std::make_unique<CTexture>();
    m_pTexture1->Serialize(reader, scene);
  }
  if (reader.ReadBool()) {
    m_pTexture2 = std::make_unique<CTexture>();
    m_pTexture2->Serialize(reader, scene);
  }
}

void CKilnAse::CMeshMappingChannel::Serialize(CKilnReader& reader) {
  ReadRows(reader, m_TVerts);
  ReadRows(reader, m_TFaces);
}

void CKilnAse::CMesh::Serialize(CKilnReader& reader) {
  ReadRows(reader, m_Verts);
  ReadRows(reader, m_Faces);
  uint32_t channels = reader.ReadU32();
  // 128 channels pass, 129 are corrupt; the check comes before the vector is sized.
  if (channels > static_cast<uint32_t>(kMaxMappingChannels))
    reader.Corrupted();
  reader.ReadElements(m_Channels, channels, kMinChannelBytes,
                      [&reader](CMeshMappingChannel& channel) { channel.Serialize(reader); });
}

// Face i takes its uv from texture face i, so there must be at least as many texture faces as
// faces; extra ones are ignored. With four vertices, index 3 passes and index 4 fails. A mesh
// without faces passes because there is nothing to build.
bool CKilnAse::CMesh::CanBuildBuffers() const {
  if (m_Faces.empty())
    return true;
  if (m_Channels.empty() || m_Channels[0].m_TFaces.size() < m_Faces.size())
    return false;
  const CMeshMappingChannel& channel = m_Channels[0];
  for (size_t face = 0; face < m_Faces.size(); ++face) {
    for (int corner = 0; corner < 3; ++corner) {
      if (m_Faces[face][corner] >= m_Verts.size())
        return false;
      if (channel.m_TFaces[face][corner] >= channel.m_TVerts.size())
        return false;
    }
  }
  return true;
}

// Writes three separate vertices per face instead of sharing them, since one position may carry
// different uvs in different faces: two faces give 6 vertices, or 144 bytes. Call it only when
// CanBuildBuffers returns true, because the channel and all indices are used here unchecked.
void CKilnAse::CMesh::CreateVertexAndIndexBuffers(KilnGraphics::IDevice* device) {
  if (!device || m_pVertexBuffer || m_Faces.empty())
    return;
  unsigned vertexCount = 3u * static_cast<unsigned>(m_Faces.size());
  KilnGraphics::IVertexBuffer2* buffer = nullptr;
  device->CreateVertexBuffer2(&buffer, vertexCount, kMeshStride, KilnGraphics::VF_MESH, 0);
  m_pVertexBuffer.reset(buffer);
  if (!m_pVertexBuffer)
    return;
  std::vector<unsigned char> data(static_cast<size_t>(vertexCount) * kMeshStride);
  unsigned char* out = data.data();
  const CMeshMappingChannel& channel = m_Channels[0];
  for (size_t face = 0; face < m_Faces.size(); ++face) {
    for (int corner = 0; corner < 3; ++corner) {
      const float* position = m_Verts[m_Faces[face][corner]].data();
      const float* uv = channel.m_TVerts[channel.m_TFaces[face][corner]].data();
      // The layout must match VF_MESH: position at byte 0, colour at 12, uv at 16, next vertex at
      // 24.
      std::memcpy(out, position, 12);
      std::memcpy(out + 12, &kMeshVertexColor, 4);
      std::memcpy(out + 16, uv, 8);
      out += kMeshStride;
    }
  }
  m_pVertexBuffer->CopyBufferSubData(data.data(), 0, vertexCount * kMeshStride, 1);
}

void CKilnAse::CObject::Serialize(CKilnReader& reader, CKilnAse&) {
  m_nId = reader.ReadU32();
  reader.SkipString();
  for (auto& row : m_Transform)
    for (float& value : row)
      value = reader.ReadF32();
}

void CKilnAse::CGeomObject::Serialize(CKilnReader& reader, CKilnAse& scene) {
  CObject::Serialize(reader, scene);
  m_Mesh.Serialize(reader);
  uint32_t material = reader.ReadU32();
  // Zero means no material and leaves the pointer null, which is why material ids start at 1.
  if (material != 0) {
    m_pMaterial = scene.FindMaterial(material);
    if (!m_pMaterial)
      reader.Corrupted();
  }
}

void CKilnAse::Serialize(CKilnReader& reader) {
  reader.ReadArray(m_Bitmaps, kMinBitmapBytes, [&reader](CBitmap& bitmap) { bitmap.Serialize(reader); });
  reader.ReadArray(m_Materials, kMinMaterialBytes,
                   [&](CMaterial& material) { material.Serialize(reader, *this); });
  // The type is read here, before the object exists, because it selects the class; 1 is the value
  // CGeomObject returns as its type.
  reader.ReadArray(m_Objects, kMinObjectBytes, [&](std::unique_ptr<CObject>& object) {
    if (reader.ReadU32() != 1)
      reader.Corrupted();
    object = std::make_unique<CGeomObject>();
    object->Serialize(reader, *this);
  });
}

void CKilnAse::CreateTextures(CKilnParticleLibrary* library) {
  for (CBitmap& bitmap : m_Bitmaps)
    bitmap.CreateTexture(library);
}

// If ids repeat, the first bitmap in file order wins.
const CKilnAse::CBitmap* CKilnAse::FindBitmap(uint32_t id) const {
  for (const CBitmap& bitmap : m_Bitmaps)
    if (bitmap.m_nId == id)
      return &bitmap;
  return nullptr;
}

const CKilnAse::CMaterial* CKilnAse::FindMaterial(uint32_t id) const {
  // Zero is refused before the subtraction, which would wrap around. With three materials, id 3
  // gives index 2 and id 4 gives null.
  if (id == 0 || id > m_Materials.size())
    return nullptr;
  return &m_Materials[id - 1];
}

CKilnAse::CObject* CKilnAse::FindObject(uint32_t id) const {
  for (const std::unique_ptr<CObject>& object : m_Objects)
    if (object && object->m_nId == id)
      return object.get();
  return nullptr;
}

} // namespace KilnParticles
