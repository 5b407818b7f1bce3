/*
 * Loads an effect file through the engine's own library and prints what was loaded as description
 * text. DumpFile owns the library and the loaded file and hands the file to a Dumper, which writes
 * the scene, then the shapes, then the file's emitters, so an id stands in the text before the
 * entries that refer to it. Emitters and layers nest, so DumpEmitter and DumpLayer call each
 * other, passing on a depth that sets the indent. Picture data and the names of bitmaps, objects
 * and shapes are not printed; a "-" holds their place.
 */
#include "KilnDump.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "BitmapIO.h"
#include "Engine/Exception.h"
#include "KilnModel.h"
#include "KilnParticles/KilnException.h"
#include "KilnParticles/KilnFile.h"
#include "KilnParticles/KilnParticleEmitter.h"
#include "KilnParticles/KilnParticleLayer.h"
#include "KilnParticles/KilnParticleLibrary.h"
#include "KilnParticles/KilnParticleShape.h"

using namespace KilnParticles;

namespace kilnmake {

namespace {

// Shortest text that reads back as the same float.
std::string Num(float value) {
  // Six significant digits are tried first, and nine are enough for any finite 32-bit float, so
  // the loop ends on a text that reads back equal. 0.1f passes at once as "0.1", while a third
  // needs eight digits, 0.33333334. A NaN never compares equal and keeps the last try.
  char text[64];
  for (int precision = 6; precision <= 9; ++precision) {
    std::snprintf(text, sizeof(text), "%.*g", precision, static_cast<double>(value));
    if (std::strtof(text, nullptr) == value)
      break;
  }
  return text;
}

// A null name becomes an empty pair of quotes, so the line still has a word in that place. The
// quotes keep a name with blanks together as one word.
std::string Quote(const char* text) {
  return std::string("\"") + (text ? text : "") + "\"";
}

// Starts with '#', so whatever follows on the line is a comment; the note must therefore come
// last. The pixel size is found by decoding the picture, and bytes that do not decode are reported
// without ending the dump. With no bytes the note is just "# 0 bytes".
std::string PictureNote(const unsigned char* bytes, long count) {
  std::string note = "# " + std::to_string(count) + " bytes";
  if (bytes && count > 0) {
    CBitmapIO image;
    if (image.Load(bytes, count))
      note += ", " + std::to_string(image.m_Width) + "x" + std::to_string(image.m_Height);
    else
      note += ", not a picture";
  }
  return note;
}

// Keeps only references to the stream and the file, so both must outlive it.
class Dumper {
public:
  Dumper(std::ostream& out, const CKilnFile& file) : m_out(out), m_file(file) {}

  void Run() {
    DumpScene();
    for (int i = 0; i < m_file.GetNumShapes(); ++i)
      DumpShape(*m_file.GetShape(i));
    // Only the file's own emitters start here, at depth 0; sub-emitters are reached through the
    // layers that hold them.
    for (int i = 0; i < const_cast<CKilnFile&>(m_file).GetFileEmitters(); ++i)
      DumpEmitter(*m_file.GetEmitter(i), 0);
  }

private:
  std::string Indent(int depth) const { return std::string(static_cast<size_t>(depth) * 2, ' '); }

  // Writes keys as time:value even when there is just one, so a constant 50 comes out as "life
  // 0:50", which the description syntax takes as well as "life 50". The word smooth has to follow
  // the keys.
  void DumpCurve(int depth, const char* name, const CKilnParticleParam& curve) {
    m_out << Indent(depth) << name;
    for (int i = 0; i < curve.GetNumKeys(); ++i)
      m_out << ' ' << Num(curve.GetKey(i).m_fTime) << ':' << Num(curve.GetKey(i).m_fValue);
    if (curve.IsSmooth())
      m_out << " smooth";
    m_out << '\n';
  }

  void DumpScene() {
    const CKilnAse& scene = m_file.GetMeshes().GetScene();
    for (int i = 0; i < scene.GetNumBitmaps(); ++i) {
      const CKilnAse::CBitmap& bitmap = scene.GetBitmap(i);
      m_out << "bitmap " << bitmap.m_nId << " - - "
            << PictureNote(bitmap.m_File.data(), static_cast<long>(bitmap.m_File.size())) << '\n';
    }
    for (int i = 0; i < scene.GetNumMaterials(); ++i) {
      const CKilnAse::CMaterial& material = scene.GetMaterial(i);
      // The number is the material's place counted from 1, so materials must be printed in file
      // order for the objects' material lines to keep their meaning.
      m_out << "material  # id " << i + 1 << "\n  values";
      for (float value : material.m_Values)
        m_out << ' ' << Num(value);
      m_out << '\n';
      // A pointer is null where the material lacks that texture. Numbering by slot and not by what
      // was found keeps a lone second texture as texture2.
      const CKilnAse::CTexture* textures[2] = {material.m_pTexture1.get(), material.m_pTexture2.get()};
      for (int t = 0; t < 2; ++t) {
        if (!textures[t])
          continue;
        m_out << "  texture" << t + 1 << ' ' << textures[t]->m_pBitmap->m_nId;
        for (float value : textures[t]->m_Values)
          m_out << ' ' << Num(value);
        m_out << '\n';
      }
      m_out << "end\n";
    }
    for (int i = 0; i < scene.GetNumObjects(); ++i) {
      const auto* object = static_cast<const CKilnAse::CGeomObject*>(scene.GetObject(i));
      m_out << "object " << object->m_nId << " -\n  transform";
      for (const auto& row : object->m_Transform)
        for (float value : row)
          m_out << ' ' << Num(value);
      m_out << '\n';
      const CKilnAse::CMesh& mesh = object->m_Mesh;
      for (const auto& vertex : mesh.m_Verts)
        m_out << "  vertex " << Num(vertex[0]) << ' ' << Num(vertex[1]) << ' ' << Num(vertex[2]) << '\n';
      for (const auto& face : mesh.m_Faces)
        m_out << "  face " << face[0] << ' ' << face[1] << ' ' << face[2] << '\n';
      for (const CKilnAse::CMeshMappingChannel& channel : mesh.m_Channels) {
        m_out << "  channel\n";
        for (const auto& vertex : channel.m_TVerts)
          m_out << "    tvert " << Num(vertex[0]) << ' ' << Num(vertex[1]) << '\n';
        for (const auto& face : channel.m_TFaces)
          m_out << "    tface " << face[0] << ' ' << face[1] << ' ' << face[2] << '\n';
        m_out << "  end\n";
      }
      // The object holds a pointer, so its material number is the distance from the first material
      // plus one: the third material gives 2 + 1 = 3. This relies on the materials lying side by
      // side in one array. An object without a material gets no line.
      if (object->m_pMaterial)
        m_out << "  material " << (object->m_pMaterial - &scene.GetMaterial(0)) + 1 << '\n';
      m_out << "end\n";
    }
    const CKilnParticleMeshes& meshes = m_file.GetMeshes();
    for (int i = 0; i < meshes.GetNumMeshes(); ++i) {
      const CKilnParticleMesh& mesh = meshes.GetMesh(i);
      m_out << "mesh " << mesh.m_nId << ' ' << mesh.m_pObject->m_nId << ' ' << Num(mesh.m_fScaleX) << ' '
            << Num(mesh.m_fScaleY) << ' ' << Num(mesh.m_fScaleZ) << '\n';
    }
  }

  void DumpShape(const CKilnParticleShape& shape) {
    m_out << "shape " << shape.GetId() << " -\n";
    for (int i = 0; i < shape.GetNumFrames(); ++i) {
      const CKilnParticleShapeFrame& frame = shape.GetFrame(i);
      // The half sizes go before the picture note, because they would be part of the comment after
      // it.
      m_out << "  frame - " << Num(frame.GetHalfWidth()) << ' ' << Num(frame.GetHalfHeight()) << "  "
            << PictureNote(frame.GetFileBytes(), frame.GetFileByteCount()) << '\n';
    }
    // The two flags are streamed as plain numbers, which gives the 0 or 1 that the description
    // takes.
    m_out << "  play_count " << shape.GetPlayCount() << "\n  fps " << Num(shape.GetFrameRate())
          << "\n  reverse " << shape.IsReverse() << "\n  ping_pong " << shape.IsPingPong() << "\nend\n";
  }

  // The loop index serves both the engine's GetCurve and the name table, so the two orders must
  // agree; a table row moved alone would print a curve under another one's name.
  void DumpEmitter(const CKilnParticleEmitter& emitter, int depth) {
    std::string in = Indent(depth + 1);
    m_out << Indent(depth) << "emitter " << Quote(emitter.GetName()) << '\n';
    for (int i = 0; i < kEmitterCurves; ++i)
      DumpCurve(depth + 1, kEmitterCurveInfo[i].name, emitter.GetCurve(i));
    const float* air = emitter.GetAirVectorValues();
    m_out << in << "air " << Num(air[0]) << ' ' << Num(air[1]) << '\n';
    float tint[4];
    // GetTintColor hands back the four parts through its arguments, and the const_cast is there
    // because the emitter arrives const.
    const_cast<CKilnParticleEmitter&>(emitter).GetTintColor(tint[0], tint[1], tint[2], tint[3]);
    m_out << in << "tint " << Num(tint[0]) << ' ' << Num(tint[1]) << ' ' << Num(tint[2]) << ' '
          << Num(tint[3]) << '\n';
    m_out << in << "even_spacing " << emitter.IsEvenSpacing() << '\n';
    m_out << in << "particles " << emitter.GetParticlesPerEmission() << '\n';
    m_out << in << "flip_direction " << emitter.IsFlipDirection() << '\n';
    m_out << in << "flip_alternately " << emitter.IsFlipAlternately() << '\n';
    static const char* const kShapes[] = {"point", "line", "circle"};
    m_out << in << "shape " << kShapes[emitter.GetEmitterShape()] << '\n';
    m_out << in << "volume " << emitter.GetVolumeFlag() << '\n';
    m_out << in << "sub_emitter_start " << emitter.GetSubEmitterStart() << '\n';
    m_out << in << "container_radius " << Num(emitter.GetContainerRadius()) << '\n';
    // Layers go one level deeper and their sub-emitters one more: an emitter at depth 0 has layers
    // at 1, sub-emitters at 2 and their layers at 3, indented by six spaces.
    for (int i = 0; i < emitter.GetNumLayers(); ++i)
      DumpLayer(*emitter.GetLayer(i), depth + 1);
    m_out << Indent(depth) << "end\n";
  }

  void DumpLayer(const CKilnParticleLayer& layer, int depth) {
    std::string in = Indent(depth + 1);
    m_out << Indent(depth) << "layer\n";
    // A layer may have no shape. Leaving the line out says so, since a layer in the model starts
    // without one.
    if (layer.GetShape())
      m_out << in << "shape " << layer.GetShape()->GetId() << '\n';
    m_out << in << "additive " << layer.IsAdditive() << '\n';
    m_out << in << "rotation_mode " << layer.GetRotationMode() << '\n';
    m_out << in << "angle " << layer.GetAngle() << '\n';
    m_out << in << "flip_u " << layer.IsFlipU() << '\n';
    m_out << in << "flip_v " << layer.IsFlipV() << '\n';
    // The whole flag word goes out as one number, so the separate flag words are not printed as
    // well: 5 is 1 + 4, a single burst with random rotation direction.
    m_out << in << "flags " << layer.GetFlags() << '\n';
    const CKilnParticleColorParam& color = layer.GetColorCurve();
    m_out << in << "color";
    for (int i = 0; i < color.GetNumKeys(); ++i) {
      const CKilnParticleColorParam::CKey& key = color.GetKey(i);
      m_out << ' ' << Num(key.m_fTime) << ':' << Num(key.m_fRed) << ',' << Num(key.m_fGreen) << ','
            << Num(key.m_fBlue) << ',' << Num(key.m_fAlpha);
    }
    m_out << '\n' << in << "color_repeat " << color.GetRepeatCount() << '\n';
    m_out << in << "color_random " << color.IsRandomPick() << '\n';
    for (int i = 0; i < kLayerCurves; ++i)
      DumpCurve(depth + 1, kLayerCurveInfo[i].name, layer.GetCurve(i));
    m_out << in << "attachment " << Num(layer.GetAttachment()) << '\n';
    m_out << in << "newest_first " << layer.IsNewestFirst() << '\n';
    m_out << in << "orientation_mode " << layer.GetOrientationMode() << '\n';
    const float* angles = layer.GetOrientationAngles();
    m_out << in << "orientation " << Num(angles[0]) << ' ' << Num(angles[1]) << ' ' << Num(angles[2]) << '\n';
    const CKilnParticleLayerMeshSet& meshes = layer.GetMeshSet();
    for (int i = 0; i < meshes.GetNumEntries(); ++i) {
      const CKilnParticleLayerMeshSet::CEntry& entry = meshes.GetEntry(i);
      // The mesh is given by the id that DumpScene has already printed on a mesh line.
      m_out << in << "mesh " << entry.m_pMesh->m_nId << ' ' << entry.m_nWeight << ' ' << Num(entry.m_fScale)
            << ' ' << entry.m_bRandomOrientation << '\n';
    }
    m_out << in << "source_alpha " << layer.IsSourceAlpha() << '\n';
    m_out << in << "burst_count " << layer.GetBurstCount() << '\n';
    m_out << in << "pivot " << Num(layer.GetPivotX()) << ' ' << Num(layer.GetPivotY()) << '\n';
    for (int i = 0; i < layer.GetNumSubEmitters(); ++i)
      DumpEmitter(*layer.GetSubEmitter(i), depth + 1);
    m_out << Indent(depth) << "end\n";
  }

  std::ostream& m_out;
  const CKilnFile& m_file;
};

} // namespace

// The Dumper runs only once the load has succeeded, so a file the engine refuses leaves nothing on
// out, just one message on err and the status 1. Exceptions of other types pass through to the
// caller.
int DumpFile(const char* path, std::ostream& out, std::ostream& err) {
  try {
    // The library is declared before the file, so the file is deleted first when the block is
    // left, also when an exception unwinds it. The library is given back through
    // DestroyParticleLibrary and not by a plain delete.
    std::unique_ptr<CKilnParticleLibrary, void (*)(CKilnParticleLibrary*)> library(
        CreateParticleLibrary(KILN_SDK_VERSION), [](CKilnParticleLibrary* l) { DestroyParticleLibrary(l); });
    std::unique_ptr<IKilnFile> file(library->LoadKilnFile(path));
    Dumper(out, *static_cast<CKilnFile*>(file.get())).Run();
    return 0;
  } catch (const CKilnException& e) {
    // The engine's message can be null, and streaming a null char pointer is undefined, hence the
    // fallback word.
    err << "kilnmake: " << (e.GetExceptionMessage() ? e.GetExceptionMessage() : "error") << '\n';
  } catch (const Engine::CException& e) {
    err << "kilnmake: " << e.GetMessage() << '\n';
  }
  return 1;
}

} // namespace kilnmake
