/*
 * Loads an effect file and gives access to its emitters. Serialize checks the header, reads
 * meshes, shapes and emitters in that order, and then builds the mesh vertex buffers. Shape and
 * scene textures are a separate step, CreateTextures, which can follow once the emitters are
 * known.
 */
#include "KilnParticles/KilnFile.h"

#include <cstring>

#include "KilnParticles/KilnException.h"
#include "KilnParticles/KilnParticleEmitter.h"
#include "KilnParticles/KilnParticleLibrary.h"
#include "KilnParticles/KilnParticleShape.h"
#include "KilnParticles/KilnReader.h"

namespace KilnParticles {

namespace {
// Smallest records on disk, for the count checks.
const long kMinShapeBytes = 4 + 1 + 4 + 4 + 4 + 1 + 1;
// Thirteen 32-bit values, 52 bytes, end the file; they are read and dropped.
const int kTrailingValues = 13;
} // namespace

CKilnFile::CKilnFile(CKilnParticleLibrary* library) : m_pLibrary(library) {}

CKilnFile::~CKilnFile() = default;

void CKilnFile::Serialize(CKilnReader& reader) {
  if (reader.ReadU32() != kFileId)
    throw CKilnException("Invalid .kiln file ID");
  uint32_t version = reader.ReadU32();
  // Only an exact version match is read; the two tests differ just in the message they give.
  if (version < kVersion)
    throw CKilnException("File was saved using old Kiln editor. Please, update this .kiln file.");
  if (version > kVersion)
    throw CKilnException("File was saved using new Kiln editor. Please, make sure your are using SDK from "
                         "the same distribution.");

  m_Meshes.Serialize(reader);

  reader.ReadArray(m_Shapes, kMinShapeBytes, [&](std::unique_ptr<CKilnParticleShape>& shape) {
    shape = std::make_unique<CKilnParticleShape>(m_pLibrary);
    shape->Serialize(reader);
  });
  // Each emitter receives this file, whose meshes and shapes are already in place by now.
  reader.ReadArray(m_Emitters, CKilnReader::kMinEmitterBytes,
                   [&](std::unique_ptr<CKilnParticleEmitter>& emitter) {
                     emitter = std::make_unique<CKilnParticleEmitter>(m_pLibrary, this, nullptr);
                     emitter->Serialize(reader);
                   });

  m_Meshes.CreateVertexAndIndexBuffers(m_pLibrary ? m_pLibrary->GetGraphicsDevice() : nullptr);

  for (int i = 0; i < kTrailingValues; ++i)
    reader.ReadU32();
}

void CKilnFile::CreateTextures() {
  for (const auto& shape : m_Shapes) {
    // A shape that no emitter uses gets no textures.
    if (!IsShapeUsed(shape.get()))
      continue;
    // The first frame that fails ends the work on this shape only; the next shape is still tried.
    for (int frame = 0; frame < shape->GetNumFrames(); ++frame)
      if (!shape->GetFrame(frame).CreateTexture())
        break;
  }
  m_Meshes.GetScene().CreateTextures(m_pLibrary);
}

void CKilnFile::DestroyTextures() {
  for (const auto& shape : m_Shapes)
    for (int frame = 0; frame < shape->GetNumFrames(); ++frame)
      shape->GetFrame(frame).DestroyTexture();
}

void CKilnFile::InvalidateTextures() {
  for (const auto& shape : m_Shapes)
    for (int frame = 0; frame < shape->GetNumFrames(); ++frame)
      shape->GetFrame(frame).InvalidateTexture();
}

// Returns a new copy that the caller owns, leaving the file's emitter as it was. An unknown or
// null name throws, whereas FindEmitter returns null.
IKilnParticleEmitter* CKilnFile::CreateEmitter(const char* name) {
  auto* emitter = static_cast<CKilnParticleEmitter*>(FindEmitter(name));
  if (!emitter)
    throw CKilnException("Unable to find Kiln emitter '%s'", name ? name : "");
  return new CKilnParticleEmitter(*emitter);
}

// The match is exact and case-sensitive, emitters without a name are passed over, and the first of
// several equal names wins. The file keeps ownership of the result.
IKilnParticleEmitter* CKilnFile::FindEmitter(const char* name) {
  if (!name)
    return nullptr;
  for (const auto& emitter : m_Emitters) {
    const char* own = emitter->GetName();
    if (own && std::strcmp(own, name) == 0)
      return emitter.get();
  }
  return nullptr;
}

IKilnParticleEmitter* CKilnFile::GetFileEmitter(int index) {
  // A bad index gives null here, while GetEmitter does no range check.
  if (index < 0 || index >= GetFileEmitters())
    return nullptr;
  return m_Emitters[static_cast<size_t>(index)].get();
}

CKilnParticleShape* CKilnFile::FindShape(int id) const {
  for (const auto& shape : m_Shapes)
    if (shape->GetId() == id)
      return shape.get();
  return nullptr;
}

bool CKilnFile::IsShapeUsed(CKilnParticleShape* shape) const {
  for (const auto& emitter : m_Emitters)
    if (emitter->IsShapeUsed(shape))
      return true;
  return false;
}

} // namespace KilnParticles
