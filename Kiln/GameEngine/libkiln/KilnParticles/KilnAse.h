#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "KilnParticles/KilnGraphics.h"

namespace KilnParticles {

class CKilnParticleLibrary;
class CKilnReader;

// The imported mesh scene of an effect file: bitmaps, materials and objects.
class CKilnAse {
public:
  class CBitmap {
  public:
    void Serialize(CKilnReader& reader);
    void CreateTexture(CKilnParticleLibrary* library);

    uint32_t m_nId = 0;
    std::vector<unsigned char> m_File;
    // The decoded pixels, lent to the device bitmap, which goes first.
    std::unique_ptr<unsigned char[]> m_pPixels;
    std::unique_ptr<KilnGraphics::CBitmap> m_pDeviceBitmap;
  };

  class CTexture {
  public:
    void Serialize(CKilnReader& reader, CKilnAse& scene);
    float m_Values[5] = {};
    const CBitmap* m_pBitmap = nullptr;
  };

  class CMaterial {
  public:
    void Serialize(CKilnReader& reader, CKilnAse& scene);

    float m_Values[14] = {};
    std::unique_ptr<CTexture> m_pTexture1;
    std::unique_ptr<CTexture> m_pTexture2;
  };

  class CMeshMappingChannel {
  public:
    void Serialize(CKilnReader& reader);

    std::vector<std::array<float, 2>> m_TVerts;
    std::vector<std::array<uint32_t, 3>> m_TFaces;
  };

  class CMesh {
  public:
    static const int kMaxMappingChannels = 128;

    void Serialize(CKilnReader& reader);
    // Whether every face and channel-0 texture face names existing vertices.
    bool CanBuildBuffers() const;
    void CreateVertexAndIndexBuffers(KilnGraphics::IDevice* device);

    std::vector<std::array<float, 3>> m_Verts;
    std::vector<std::array<uint32_t, 3>> m_Faces;
    std::unique_ptr<KilnGraphics::IVertexBuffer2> m_pVertexBuffer;
    std::unique_ptr<KilnGraphics::IIndexBuffer> m_pIndexBuffer;
    std::vector<CMeshMappingChannel> m_Channels;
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
    const CMaterial* m_pMaterial = nullptr;
  };

  CKilnAse() = default;
  CKilnAse(const CKilnAse&) = delete;
  CKilnAse& operator=(const CKilnAse&) = delete;

  void Serialize(CKilnReader& reader);
  void CreateTextures(CKilnParticleLibrary* library);

  const CBitmap* FindBitmap(uint32_t id) const;
  // Materials carry no id of their own: they are numbered from 1 in file order.
  const CMaterial* FindMaterial(uint32_t id) const;
  CObject* FindObject(uint32_t id) const;

  int GetNumBitmaps() const { return static_cast<int>(m_Bitmaps.size()); }
  const CBitmap& GetBitmap(int index) const { return m_Bitmaps[static_cast<size_t>(index)]; }
  int GetNumMaterials() const { return static_cast<int>(m_Materials.size()); }
  const CMaterial& GetMaterial(int index) const { return m_Materials[static_cast<size_t>(index)]; }
  int GetNumObjects() const { return static_cast<int>(m_Objects.size()); }
  CObject* GetObject(int index) const { return m_Objects[static_cast<size_t>(index)].get(); }

private:
  // Textures and objects point into the bitmaps and materials: both are
  // sized once, before they are read.
  std::vector<CBitmap> m_Bitmaps;
  std::vector<CMaterial> m_Materials;
  std::vector<std::unique_ptr<CObject>> m_Objects;
};

} // namespace KilnParticles
