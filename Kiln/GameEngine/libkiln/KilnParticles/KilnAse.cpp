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
const long kMinMaterialBytes = 14 * 4 + 4 + 4;
const long kMinObjectBytes = 4 + 4 + 1 + 48 + 12 + 4;
const long kMinChannelBytes = 8;
const uint32_t kMeshVertexColor = 0xFFFFFFFFu;
const unsigned kMeshStride = 24;
} // namespace

CKilnAse::CBitmap::~CBitmap() {
  delete m_pDeviceBitmap;
  delete[] m_pPixels;
  delete[] m_pFile;
}

void CKilnAse::CBitmap::Serialize(CKilnReader& reader) {
  m_nId = reader.ReadU32();
  reader.SkipString();
  uint32_t bytes = reader.ReadCount(1);
  if (bytes > 0) {
    m_pFile = new unsigned char[bytes];
    m_nFileBytes = static_cast<long>(bytes);
    reader.ReadBytes(m_pFile, m_nFileBytes);
  }
}

void CKilnAse::CBitmap::CreateTexture(CKilnParticleLibrary* library) {
  KilnGraphics::IDevice* device = library ? library->GetGraphicsDevice() : nullptr;
  if (!device || m_pDeviceBitmap || !m_pFile)
    return;
  Engine::CMemoryFile memory(m_pFile, m_nFileBytes);
  CBitmapFile file(&memory);
  CBitmapIO image;
  // Nothing draws scene bitmaps; a picture that does not decode is skipped.
  if (!image.Load(file, 255, false, 0))
    return;
  m_pPixels = image.m_pImage;
  image.m_pImage = nullptr;
  device->CreateBitmap(&m_pDeviceBitmap, m_pPixels, static_cast<unsigned>(image.m_Width),
                       static_cast<unsigned>(image.m_Height), 0);
}

void CKilnAse::CTexture::Serialize(CKilnReader& reader, CKilnAse& scene) {
  for (float& value : m_Values)
    value = reader.ReadF32();
  m_pBitmap = scene.FindBitmap(reader.ReadU32());
  if (!m_pBitmap)
    reader.Corrupted();
}

CKilnAse::CMaterial::~CMaterial() {
  delete m_pTexture1;
  delete m_pTexture2;
}

void CKilnAse::CMaterial::Serialize(CKilnReader& reader, CKilnAse& scene) {
  for (float& value : m_Values)
    value = reader.ReadF32();
  if (reader.ReadBool()) {
    m_pTexture1 = new CTexture;
    m_pTexture1->Serialize(reader, scene);
  }
  if (reader.ReadBool()) {
    m_pTexture2 = new CTexture;
    m_pTexture2->Serialize(reader, scene);
  }
}

CKilnAse::CMeshMappingChannel::~CMeshMappingChannel() {
  delete[] m_pTVerts;
  delete[] m_pTFaces;
}

void CKilnAse::CMeshMappingChannel::Serialize(CKilnReader& reader) {
  uint32_t tverts = reader.ReadCount(8);
  if (tverts > 0)
    m_pTVerts = new float[tverts][2];
  m_nTVerts = static_cast<int>(tverts);
  for (int i = 0; i < m_nTVerts; ++i) {
    m_pTVerts[i][0] = reader.ReadF32();
    m_pTVerts[i][1] = reader.ReadF32();
  }
  uint32_t tfaces = reader.ReadCount(12);
  if (tfaces > 0)
    m_pTFaces = new uint32_t[tfaces][3];
  m_nTFaces = static_cast<int>(tfaces);
  for (int i = 0; i < m_nTFaces; ++i)
    for (uint32_t& index : m_pTFaces[i])
      index = reader.ReadU32();
}

CKilnAse::CMesh::~CMesh() {
  delete m_pVertexBuffer;
  delete m_pIndexBuffer;
  delete[] m_pChannels;
  delete[] m_pVerts;
  delete[] m_pFaces;
}

void CKilnAse::CMesh::Serialize(CKilnReader& reader) {
  uint32_t verts = reader.ReadCount(12);
  if (verts > 0)
    m_pVerts = new float[verts][3];
  m_nVerts = static_cast<int>(verts);
  for (int i = 0; i < m_nVerts; ++i)
    for (float& coordinate : m_pVerts[i])
      coordinate = reader.ReadF32();
  uint32_t faces = reader.ReadCount(12);
  if (faces > 0)
    m_pFaces = new uint32_t[faces][3];
  m_nFaces = static_cast<int>(faces);
  for (int i = 0; i < m_nFaces; ++i)
    for (uint32_t& index : m_pFaces[i])
      index = reader.ReadU32();
  uint32_t channels = reader.ReadCount(kMinChannelBytes);
  if (channels > static_cast<uint32_t>(kMaxMappingChannels))
    reader.Corrupted();
  if (channels > 0)
    m_pChannels = new CMeshMappingChannel[channels];
  m_nChannels = static_cast<int>(channels);
  for (int i = 0; i < m_nChannels; ++i)
    m_pChannels[i].Serialize(reader);
}

bool CKilnAse::CMesh::CanBuildBuffers() const {
  if (m_nFaces == 0)
    return true;
  if (m_nChannels < 1 || m_pChannels[0].m_nTFaces < m_nFaces)
    return false;
  const CMeshMappingChannel& channel = m_pChannels[0];
  for (int face = 0; face < m_nFaces; ++face) {
    for (int corner = 0; corner < 3; ++corner) {
      if (m_pFaces[face][corner] >= static_cast<uint32_t>(m_nVerts))
        return false;
      if (channel.m_pTFaces[face][corner] >= static_cast<uint32_t>(channel.m_nTVerts))
        return false;
    }
  }
  return true;
}

void CKilnAse::CMesh::CreateVertexAndIndexBuffers(KilnGraphics::IDevice* device) {
  if (!device || m_pVertexBuffer || m_nFaces == 0)
    return;
  unsigned vertexCount = 3u * static_cast<unsigned>(m_nFaces);
  device->CreateVertexBuffer2(&m_pVertexBuffer, vertexCount, kMeshStride, KilnGraphics::VF_MESH, 0);
  if (!m_pVertexBuffer)
    return;
  unsigned char* data = new unsigned char[vertexCount * kMeshStride];
  unsigned char* out = data;
  const CMeshMappingChannel& channel = m_pChannels[0];
  for (int face = 0; face < m_nFaces; ++face) {
    for (int corner = 0; corner < 3; ++corner) {
      const float* position = m_pVerts[m_pFaces[face][corner]];
      const float* uv = channel.m_pTVerts[channel.m_pTFaces[face][corner]];
      std::memcpy(out, position, 12);
      std::memcpy(out + 12, &kMeshVertexColor, 4);
      std::memcpy(out + 16, uv, 8);
      out += kMeshStride;
    }
  }
  m_pVertexBuffer->CopyBufferSubData(data, 0, vertexCount * kMeshStride, 1);
  delete[] data;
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
  if (material != 0) {
    m_pMaterial = scene.FindMaterial(material);
    if (!m_pMaterial)
      reader.Corrupted();
  }
}

CKilnAse::~CKilnAse() {
  for (int i = 0; i < m_nObjects; ++i)
    delete m_ppObjects[i];
  delete[] m_ppObjects;
  delete[] m_pMaterials;
  delete[] m_pBitmaps;
}

void CKilnAse::Serialize(CKilnReader& reader) {
  uint32_t bitmaps = reader.ReadCount(kMinBitmapBytes);
  if (bitmaps > 0)
    m_pBitmaps = new CBitmap[bitmaps];
  for (uint32_t i = 0; i < bitmaps; ++i) {
    m_pBitmaps[i].Serialize(reader);
    m_nBitmaps = static_cast<int>(i + 1);
  }
  uint32_t materials = reader.ReadCount(kMinMaterialBytes);
  if (materials > 0)
    m_pMaterials = new CMaterial[materials];
  m_nMaterials = static_cast<int>(materials);
  for (int i = 0; i < m_nMaterials; ++i)
    m_pMaterials[i].Serialize(reader, *this);
  uint32_t objects = reader.ReadCount(kMinObjectBytes);
  if (objects > 0)
    m_ppObjects = new CObject*[objects]();
  m_nObjects = static_cast<int>(objects);
  for (int i = 0; i < m_nObjects; ++i) {
    if (reader.ReadU32() != 1)
      reader.Corrupted();
    m_ppObjects[i] = new CGeomObject;
    m_ppObjects[i]->Serialize(reader, *this);
  }
}

void CKilnAse::CreateTextures(CKilnParticleLibrary* library) {
  for (int i = 0; i < m_nBitmaps; ++i)
    m_pBitmaps[i].CreateTexture(library);
}

CKilnAse::CBitmap* CKilnAse::FindBitmap(uint32_t id) const {
  for (int i = 0; i < m_nBitmaps; ++i)
    if (m_pBitmaps[i].m_nId == id)
      return &m_pBitmaps[i];
  return nullptr;
}

CKilnAse::CMaterial* CKilnAse::FindMaterial(uint32_t id) const {
  if (id == 0 || id > static_cast<uint32_t>(m_nMaterials))
    return nullptr;
  return &m_pMaterials[id - 1];
}

CKilnAse::CObject* CKilnAse::FindObject(uint32_t id) const {
  for (int i = 0; i < m_nObjects; ++i)
    if (m_ppObjects[i] && m_ppObjects[i]->m_nId == id)
      return m_ppObjects[i];
  return nullptr;
}

} // namespace KilnParticles
