#pragma once
#include <cstdint>

#include "KilnParticles/KilnGraphics.h"

namespace KilnParticles {

class CKilnParticleLibrary;
class CKilnReader;

// The imported mesh scene of an effect file: bitmaps, materials and objects.
class CKilnAse {
public:
  class CBitmap {
  public:
    CBitmap() = default;
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;
    ~CBitmap();
    void Serialize(CKilnReader& reader);
    void CreateTexture(CKilnParticleLibrary* library);

    uint32_t m_nId = 0;
    unsigned char* m_pFile = nullptr;
    long m_nFileBytes = 0;
    KilnGraphics::CBitmap* m_pDeviceBitmap = nullptr;
    unsigned char* m_pPixels = nullptr;
  };

  class CTexture {
  public:
    void Serialize(CKilnReader& reader, CKilnAse& scene);
    float m_Values[5] = {};
    CBitmap* m_pBitmap = nullptr;
  };

  class CMaterial {
  public:
    CMaterial() = default;
    CMaterial(const CMaterial&) = delete;
    CMaterial& operator=(const CMaterial&) = delete;
    ~CMaterial();
    void Serialize(CKilnReader& reader, CKilnAse& scene);

    float m_Values[14] = {};
    CTexture* m_pTexture1 = nullptr;
    CTexture* m_pTexture2 = nullptr;
  };

  class CMeshMappingChannel {
  public:
    CMeshMappingChannel() = default;
    CMeshMappingChannel(const CMeshMappingChannel&) = delete;
    CMeshMappingChannel& operator=(const CMeshMappingChannel&) = delete;
    ~CMeshMappingChannel();
    void Serialize(CKilnReader& reader);

    float (*m_pTVerts)[2] = nullptr;
    int m_nTVerts = 0;
    uint32_t (*m_pTFaces)[3] = nullptr;
    int m_nTFaces = 0;
  };

  class CMesh {
  public:
    static const int kMaxMappingChannels = 128;

    CMesh() = default;
    CMesh(const CMesh&) = delete;
    CMesh& operator=(const CMesh&) = delete;
    ~CMesh();
    void Serialize(CKilnReader& reader);
    // Whether every face and channel-0 texture face names existing vertices.
    bool CanBuildBuffers() const;
    void CreateVertexAndIndexBuffers(KilnGraphics::IDevice* device);

    float (*m_pVerts)[3] = nullptr;
    int m_nVerts = 0;
    uint32_t (*m_pFaces)[3] = nullptr;
    int m_nFaces = 0;
    KilnGraphics::IVertexBuffer2* m_pVertexBuffer = nullptr;
    KilnGraphics::IIndexBuffer* m_pIndexBuffer = nullptr;
    CMeshMappingChannel* m_pChannels = nullptr;
    int m_nChannels = 0;
  };

  class CObject {
  public:
    CObject() = default;
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
    virtual ~CObject() {}
    virtual int GetObjectType() const = 0;
    virtual void ApplyInvTM() {}
    virtual void Serialize(CKilnReader& reader, CKilnAse& scene);

    uint32_t m_nId = 0;
    float m_Transform[3][4] = {};
  };

  class CGeomObject : public CObject {
  public:
    int GetObjectType() const override { return 1; }
    void Serialize(CKilnReader& reader, CKilnAse& scene) override;

    CMesh m_Mesh;
    CMaterial* m_pMaterial = nullptr;
  };

  CKilnAse() = default;
  CKilnAse(const CKilnAse&) = delete;
  CKilnAse& operator=(const CKilnAse&) = delete;
  ~CKilnAse();

  void Serialize(CKilnReader& reader);
  void CreateTextures(CKilnParticleLibrary* library);

  CBitmap* FindBitmap(uint32_t id) const;
  // Materials carry no id of their own: they are numbered from 1 in file order.
  CMaterial* FindMaterial(uint32_t id) const;
  CObject* FindObject(uint32_t id) const;

  int GetNumBitmaps() const { return m_nBitmaps; }
  CBitmap& GetBitmap(int index) const { return m_pBitmaps[index]; }
  int GetNumMaterials() const { return m_nMaterials; }
  CMaterial& GetMaterial(int index) const { return m_pMaterials[index]; }
  int GetNumObjects() const { return m_nObjects; }
  CObject* GetObject(int index) const { return m_ppObjects[index]; }

private:
  CBitmap* m_pBitmaps = nullptr;
  int m_nBitmaps = 0;
  CMaterial* m_pMaterials = nullptr;
  int m_nMaterials = 0;
  CObject** m_ppObjects = nullptr;
  int m_nObjects = 0;
};

} // namespace KilnParticles
