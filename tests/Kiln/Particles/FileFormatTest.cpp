/*
 * Checks that the .kiln loader accepts well-formed files, reads their values back and rejects
 * damaged ones with exact messages. Tests build a kilnmake::File model, serialize it to bytes and
 * load those bytes through ErrorOf or a Rig, or from disk through LoadByPath. The two routes
 * matter because some messages carry the path and others do not. SceneFile is the valid starting
 * point which the rejection tests spoil or cut short. The remaining tests look at the loaded
 * objects: materials, meshes, emitters, layers, textures and nesting depth.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Exception.h"
#include "KilnTestSupport.h"
#include "Support/TestSupport.h"

using namespace kilntest;

namespace {

// The smallest valid input, with a header and nothing in any list. Tests lengthen or shorten it to
// provoke length errors.
std::string EmptyFile() {
  return kilnmake::Serialize(kilnmake::File());
}

// Turns each outcome into a string so that a test can compare it in one line. The "archive: "
// prefix tells an engine exception, raised when a read comes up short, from a CKilnException,
// raised when the content is wrong. The loaded file is released at the end of the try block,
// before the engine.
std::string LoadByPath(const std::string& path) {
  Rig engine;
  try {
    std::unique_ptr<IKilnFile> file(engine.library->LoadKilnFile(path.c_str()));
    return "loaded " + std::to_string(file->GetFileEmitters());
  } catch (const CKilnException& e) {
    return e.GetExceptionMessage();
  } catch (const ::Engine::CException& e) {
    return std::string("archive: ") + e.GetMessage();
  }
}

// A mesh scene with one bitmap, two materials (the second with both
// textures), one triangle object using material 2 and one particle mesh.
kilnmake::File SceneFile() {
  kilnmake::File file;
  // The identifiers tie the scene together: both textures name bitmap 7, the mesh names object 3,
  // and the object names material 2. Materials have no identifier of their own and are numbered
  // from 1 in list order.
  file.bitmaps.push_back({7, "skin", Png(2, 2)});
  kilnmake::Material plain;
  plain.values[0] = 0.5f;
  kilnmake::Material textured;
  textured.values[13] = 14;
  textured.hasTexture1 = true;
  textured.texture1.bitmap = 7;
  textured.hasTexture2 = true;
  textured.texture2.bitmap = 7;
  textured.texture2.values[4] = 5;
  file.materials = {plain, textured};
  kilnmake::Object object;
  object.id = 3;
  object.verts = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  object.faces = {{0, 1, 2}};
  kilnmake::Channel channel;
  channel.tverts = {{0, 0}, {1, 0}, {0, 1}};
  channel.tfaces = {{0, 1, 2}};
  object.channels = {channel};
  object.material = 2;
  file.objects = {object};
  // Mesh 9 shows object 3, scaled by 2, 3 and 4 along x, y and z.
  file.meshes.push_back({9, 3, {2, 3, 4}});
  return file;
}

} // namespace

// Pins the size of the fixed part of the format, so that a field added to or dropped from the
// writer is noticed here first.
TEST(KilnFileFormat, EmptyFileIs84BytesAndLoads) {
  mwtest::TempDir dir;
  std::string bytes = EmptyFile();
  ASSERT_EQ(84u, bytes.size());
  mwtest::WriteFile(dir.File("empty.kiln"), bytes);
  EXPECT_EQ("loaded 0", LoadByPath(dir.File("empty.kiln")));
  EXPECT_EQ("loaded", ErrorOf(bytes));
}

TEST(KilnFileFormat, WrongLengthIdAndVersionFailWithTheirMessages) {
  mwtest::TempDir dir;
  std::string path = dir.File("fx.kiln");
  std::string bytes = EmptyFile();

  // One extra byte is an error too: the loader must end exactly at the end of the input. All the
  // fields were read successfully, so this is a content error and the path is quoted. Loading from
  // memory has no path, and the message stops after the space.
  mwtest::WriteFile(path, bytes + "x");
  EXPECT_EQ("Invalid or corrupted .kiln file '" + path + "'", LoadByPath(path));
  EXPECT_EQ("Invalid or corrupted .kiln file ", ErrorOf(bytes + "x"));

  // With 83 of 84 bytes the last 4-byte read gets 3. This failure comes from the archive, whose
  // message has no path, so both routes give the same text apart from the prefix.
  mwtest::WriteFile(path, bytes.substr(0, 83));
  EXPECT_EQ("archive: Archive serialization error: Cannot read 4 bytes, 3 readed", LoadByPath(path));
  EXPECT_EQ("Archive serialization error: Cannot read 4 bytes, 3 readed", ErrorOf(bytes.substr(0, 83)));

  kilnmake::File file;
  // One more than the ID that the loader accepts.
  file.fileId = 0x4E4C494Cu;
  EXPECT_EQ("Invalid .kiln file ID", ErrorOf(kilnmake::Serialize(file)));
  // Starts again from a valid header, so that the wrong ID cannot hide the version error. The
  // accepted version is 0x24000, and the two values tried are its direct neighbours.
  file = kilnmake::File();
  file.version = 0x23FFF;
  EXPECT_EQ("File was saved using old Kiln editor. Please, update this .kiln file.",
            ErrorOf(kilnmake::Serialize(file)));
  file.version = 0x24001;
  EXPECT_EQ("File was saved using new Kiln editor. Please, make sure your are using SDK from the same "
            "distribution.",
            ErrorOf(kilnmake::Serialize(file)));

  EXPECT_EQ("Unable to open .kiln file '" + dir.File("missing.kiln") + "'",
            LoadByPath(dir.File("missing.kiln")));
}

TEST(KilnFileFormat, InvalidReferencesAndShapesAreRejectedWithTheFileName) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing. Each one damages a
    // single thing in an otherwise valid file, so the rejection can be traced to it.
    void (*spoil)(kilnmake::File&);
  } cases[] = {
      {"texture names no bitmap", [](kilnmake::File& f) { f.materials[1].texture2.bitmap = 8; }},
      {"object names no material", [](kilnmake::File& f) { f.objects[0].material = 3; }},
      {"object of another type", [](kilnmake::File& f) { f.objects[0].type = 2; }},
      {"129 mapping channels",
       [](kilnmake::File& f) { f.objects[0].channels.resize(129, f.objects[0].channels[0]); }},
      {"particle mesh names no object", [](kilnmake::File& f) { f.meshes[0].object = 4; }},
      {"particle mesh without texture faces",
       [](kilnmake::File& f) { f.objects[0].channels[0].tfaces.clear(); }},
      {"face names a missing vertex", [](kilnmake::File& f) { f.objects[0].faces[0][2] = 3; }},
      {"mesh-set entry names no mesh",
       [](kilnmake::File& f) {
         kilnmake::MeshEntry entry;
         // The scene holds mesh 9 only, so 10 names nothing. Unlike a layer's unknown shape, which
         // loads as null, an unknown mesh rejects the file.
         entry.mesh = 10;
         f.emitters[0].layers[0].meshes.push_back(entry);
       }},
      {"curve without keys", [](kilnmake::File& f) { f.emitters[0].layers[0].curves[5].keys.clear(); }},
      {"colour curve without keys", [](kilnmake::File& f) { f.emitters[0].layers[0].color.keys.clear(); }},
      {"used shape without frames",
       [](kilnmake::File& f) {
         f.shapes.push_back(kilnmake::Shape());
         f.shapes[0].id = 4;
         // The layer has to refer to the shape, because the case is about a shape in use.
         f.emitters[0].layers[0].hasShape = true;
         f.emitters[0].layers[0].shape = 4;
       }},
  };
  mwtest::TempDir dir;
  std::string path = dir.File("bad.kiln");
  for (const Case& c : cases) {
    kilnmake::File file = SceneFile();
    // The scene has no emitters of its own, and several cases need a layer to spoil.
    file.emitters = OneLayer().emitters;
    c.spoil(file);
    std::string bytes = kilnmake::Serialize(file);
    mwtest::WriteFile(path, bytes);
    // The expected text has no "archive: " prefix, so the loader must notice the bad content
    // itself and not run out of bytes first.
    EXPECT_EQ("Invalid or corrupted .kiln file '" + path + "'", LoadByPath(path)) << c.what;
    EXPECT_EQ("Invalid or corrupted .kiln file ", ErrorOf(bytes)) << c.what;
  }
  // The unspoilt fixture loads.
  kilnmake::File good = SceneFile();
  // Shows that the failures above come from the spoiling and not from the fixture.
  good.emitters = OneLayer().emitters;
  EXPECT_EQ("loaded", ErrorOf(kilnmake::Serialize(good)));
}

TEST(KilnFileFormat, CountsBeyondTheInputFailAtTheReadThatRunsOut) {
  // Each prefix ends at a count that claims far more than follows: the
  // elements are read until one of them runs out of bytes, and storage never
  // grows past what the input holds (a count of 2^32 elements would not fit).
  const long kPadding = 1000;
  struct Case {
    const char* what;
    // How many lists are written as empty before the one under test. The order in the file is
    // bitmaps, materials, objects, meshes, shapes, emitters, so 4 leads up to the shapes.
    int emptyCounts;
    void (*write)(kilnmake::Writer&);
    // Null stands for a block of bytes, where the message depends on the count and is built in the
    // loop.
    const char* message; // of the read that runs out in the zero padding
  } cases[] = {
      // Bitmaps of 9 bytes (id, empty name, no bytes): the 112th id finds 1 byte.
      {"bitmaps", 0, nullptr, "Cannot read 4 bytes, 1 readed"},
      {"bitmap bytes", 0,
       [](kilnmake::Writer& w) {
         w.U32(1);
         w.U32(1);
         w.String("b");
       },
       nullptr},
      // Materials of 64 bytes: 15 of them, then 40 bytes for 56 of values.
      {"materials", 1, nullptr, "Cannot read 4 bytes, 0 readed"},
      // Each object's type is 0, not a geometry object.
      {"objects", 2, nullptr, "Invalid or corrupted .kiln file "},
      {"vertices", 2,
       [](kilnmake::Writer& w) {
         w.U32(1);
         w.U32(1);
         w.U32(3);
         w.String("o");
         for (int i = 0; i < 12; ++i)
           w.F32(0);
       },
       "Cannot read 4 bytes, 0 readed"},
      // Each particle mesh names object 0, which the scene does not hold.
      {"meshes", 3, nullptr, "Invalid or corrupted .kiln file "},
      // Shapes of 19 bytes: 52 of them, then 12 bytes for 13 before the frame rate.
      {"shapes", 4, nullptr, "Cannot read 4 bytes, 3 readed"},
      {"frames", 4, [](kilnmake::Writer& w) { w.U32(1); }, "Cannot read 4 bytes, 3 readed"},
      {"frame bytes", 4,
       [](kilnmake::Writer& w) {
         w.U32(1);
         w.U32(1);
         w.String("s");
         w.U32(1);
       },
       nullptr},
      // The first emitter's first curve has no keys.
      {"emitters", 5, nullptr, "Invalid or corrupted .kiln file "},
      // Keys of 28 bytes: 35 of them, then 20 bytes for 28.
      {"curve keys", 5, [](kilnmake::Writer& w) { w.U32(1); }, "Cannot read 4 bytes, 0 readed"},
  };
  mwtest::TempDir dir;
  std::string path = dir.File("short.kiln");
  for (const Case& c : cases) {
    kilnmake::Writer w;
    w.U32(0x4E4C494Bu);
    w.U32(0x24000u);
    for (int i = 0; i < c.emptyCounts; ++i)
      w.U32(0);
    if (c.write)
      c.write(w);
    std::string bytes = w.Data();
    // All three are far above the 1000 bytes that follow. The first would be negative as a signed
    // 32-bit number, and the second reaches 2^32 bytes with elements of 16 bytes, so a size
    // computed in 32 bits would wrap to 0.
    for (uint32_t count : {0xFFFFFFF0u, 0x10000000u, 0x00100000u}) {
      kilnmake::Writer tail;
      tail.U32(count);
      std::string file = bytes + tail.Data() + std::string(kPadding, '\0');
      // A block of bytes is one read of the whole count.
      std::string message = c.message ? c.message
                                      : "Cannot read " + std::to_string(count) + " bytes, " +
                                            std::to_string(kPadding) + " readed";
      // A match at position 0 marks a read that ran out. The other messages report bad content
      // found in the zero padding before the bytes were used up.
      bool shortRead = message.rfind("Cannot", 0) == 0;
      if (shortRead)
        message = "Archive serialization error: " + message;
      EXPECT_EQ(message, ErrorOf(file)) << c.what << " " << count;
      mwtest::WriteFile(path, file);
      // A short read gains the prefix that LoadByPath adds, while a content error gains the quoted
      // path.
      EXPECT_EQ(shortRead ? "archive: " + message : message + "'" + path + "'", LoadByPath(path))
          << c.what << " " << count;
    }
  }
}

namespace {

// Remembers where each read of the engine began and how much it asked for.
class ReadLog : public MemoryIO {
public:
  using MemoryIO::MemoryIO;
  long Read(void* buffer, long size) override {
    // The position is taken before the base class reads, since reading moves it.
    reads.push_back({Tell(), size});
    return MemoryIO::Read(buffer, size);
  }
  std::vector<std::pair<long, long>> reads;
};

} // namespace

// Loads the intact file once to record its reads, then uses that log to predict the error for
// every possible cut. No knowledge of the layout is needed, so the test keeps working when fields
// are added to the model.
TEST(KilnFileFormat, AFileThatEndsEarlyFailsAtTheReadThatRunsOut) {
  // Scene, shape with two pictures, an emitter with two layers, one of
  // them with a sub-emitter and a mesh.
  kilnmake::File model = SceneFile();
  kilnmake::Shape shape;
  shape.id = 4;
  shape.name = "dot";
  shape.frames = {{Png(2, 2), 8, 8}, {Png(3, 1), 4, 4}};
  model.shapes.push_back(shape);
  model.emitters = OneLayer([](kilnmake::Emitter& e, kilnmake::Layer& layer) {
                     // Shape 4 and mesh 9 must exist in the model, as the intact file has to load
                     // before it can be cut.
                     layer.hasShape = true;
                     layer.shape = 4;
                     layer.meshes.push_back({9, 1, 1, false});
                     layer.subEmitters.push_back(OneLayer().emitters[0]);
                     e.layers.push_back(kilnmake::Layer());
                   }).emitters;
  std::string bytes = kilnmake::Serialize(model);

  Rig engine;
  ReadLog whole(bytes);
  std::unique_ptr<IKilnFile> loaded(engine.library->LoadKilnFile(&whole));
  ASSERT_EQ(1, loaded->GetFileEmitters());

  // Cut anywhere, the file fails at the first read that reaches past the cut,
  // with the count it asked for and the count it got.
  size_t next = 0;
  for (long cut = 0; cut < static_cast<long>(bytes.size()); ++cut) {
    // Skips the reads that end at or before the cut, since they still succeed. The cut only grows,
    // so next never has to move back, and it stays inside the log because the cut is below the
    // full size.
    while (whole.reads[next].first + whole.reads[next].second <= cut)
      ++next;
    long start = whole.reads[next].first, size = whole.reads[next].second;
    // A 4-byte read starting at 80 in a file cut at 83 gets 83 - 80 = 3 bytes. The lower bound of
    // 0 covers a read that starts beyond the cut.
    std::string expected = "Archive serialization error: Cannot read " + std::to_string(size) + " bytes, " +
                           std::to_string(std::max(0L, cut - start)) + " readed";
    // Stops at the first mismatch, because one wrong prediction would otherwise repeat over many
    // cuts.
    ASSERT_EQ(expected, ErrorOf(bytes.substr(0, static_cast<size_t>(cut)))) << "cut at " << cut;
  }
}

TEST(KilnFileFormat, SceneMaterialsAreNumberedFromOneAndTexturesReadInFull) {
  Rig engine;
  CKilnFile* file = engine.Load(SceneFile());
  const CKilnAse& scene = file->GetMeshes().GetScene();
  ASSERT_EQ(2, scene.GetNumMaterials());
  // Number 0 names no material, and number 1 is the element at index 0.
  EXPECT_EQ(nullptr, scene.FindMaterial(0));
  EXPECT_EQ(&scene.GetMaterial(0), scene.FindMaterial(1));
  auto* object = static_cast<CKilnAse::CGeomObject*>(scene.FindObject(3));
  ASSERT_NE(nullptr, object);
  EXPECT_EQ(&scene.GetMaterial(1), object->m_pMaterial);
  const CKilnAse::CMaterial& textured = scene.GetMaterial(1);
  ASSERT_NE(nullptr, textured.m_pTexture2);
  EXPECT_EQ(5.0f, textured.m_pTexture2->m_Values[4]);
  EXPECT_EQ(7u, textured.m_pTexture2->m_pBitmap->m_nId);
  // Index 13 is the last of the 14 values, so finding 14 there shows that the whole block was
  // read.
  EXPECT_EQ(14.0f, textured.m_Values[13]);
  EXPECT_EQ(nullptr, scene.GetMaterial(0).m_pTexture1);

  // The particle mesh got its buffer while loading: one triangle, stride 24.
  ASSERT_EQ(2u, engine.device.bufferRequests.size());
  // The three vertices of the single triangle. The mesh's buffer is the second one requested from
  // the device, hence index 1.
  EXPECT_EQ(3u, engine.device.bufferRequests[1].count);
  EXPECT_EQ(24u, engine.device.bufferRequests[1].stride);
  EXPECT_EQ(0x10009u, engine.device.bufferRequests[1].format);
  const CKilnParticleMesh* mesh = file->GetMeshes().FindMesh(9);
  ASSERT_NE(nullptr, mesh);
  EXPECT_EQ(object, mesh->m_pObject);
  EXPECT_EQ(4.0f, mesh->m_fScaleZ);
}

// Names are compared with case. A failed search gives null, as does an index below 0 or past the
// end, but CreateEmitter throws and quotes the name it was asked for.
TEST(KilnFileFormat, EmittersAreFoundByExactNameAndIndex) {
  kilnmake::File model = OneLayer();
  kilnmake::Emitter unnamed;
  model.emitters.push_back(unnamed);
  kilnmake::Emitter spark;
  spark.name = "Spark";
  model.emitters.push_back(spark);
  Rig engine;
  CKilnFile* file = engine.Load(model);
  ASSERT_EQ(3, file->GetFileEmitters());
  EXPECT_EQ(file->GetFileEmitter(2), file->FindEmitter("Spark"));
  EXPECT_EQ(nullptr, file->FindEmitter("spark"));
  // The emitter left with its default name is not found through an empty name; it can be reached
  // by index.
  EXPECT_EQ(nullptr, file->FindEmitter(""));
  EXPECT_EQ(nullptr, file->GetFileEmitter(-1));
  EXPECT_EQ(nullptr, file->GetFileEmitter(3));
  try {
    file->CreateEmitter("SPARK");
    ADD_FAILURE() << "no exception";
  } catch (const CKilnException& e) {
    EXPECT_STREQ("Unable to find Kiln emitter 'SPARK'", e.GetExceptionMessage());
  }
  std::unique_ptr<IKilnParticleEmitter> copy(file->CreateEmitter("Spark"));
  EXPECT_EQ(nullptr, copy->GetName());
  EXPECT_STREQ("Spark", file->FindEmitter("Spark")->GetName());
}

// Gives many fields a value of their own and checks them after loading. The file is read in
// sequence, so one field read with the wrong size shifts those behind it and shows up in the later
// checks.
TEST(KilnFileFormat, ValuesReadBackAsWritten) {
  kilnmake::File model = OneLayer([](kilnmake::Emitter& e, kilnmake::Layer& l) {
    e.curves[7] = kilnmake::Curve({{0, 1}, {25, 2}}, true);
    e.airX = 3;
    e.airY = -4;
    e.tint[2] = 0.25f;
    e.evenSpacing = true;
    e.particles = 6;
    e.flipDirection = true;
    // Out of the known range on purpose: the loader accepts it and the emitter reports a circle.
    e.shape = 7;
    e.flags = 0xFF;
    e.subEmitterStart = 1;
    e.containerRadius = 12;
    l.hasShape = true;
    l.shape = 99;
    l.additive = true;
    l.rotationMode = 2;
    l.angle = -45;
    l.flipV = true;
    // 6 is 2 + 4, which turns on infinite life and random rotation direction and leaves single
    // burst off.
    l.flags = 6;
    l.color.keys = {{0, 1, 0, 0, 1}, {1, 0, 0, 1, 0.5f}};
    l.color.repeat = 3;
    // The last curve of the layer; it comes back right only if the curves before it were read in
    // full.
    l.curves[kilnmake::kLayerCurves - 1] = kilnmake::Curve(0.75f);
    l.attachment = 0.5f;
    l.newestFirst = true;
    l.orientationMode = 1;
    l.orientation[1] = 0.3f;
    l.sourceAlpha = true;
    l.burstCount = 4;
    l.pivotX = 0.5f;
    l.pivotY = -0.5f;
    kilnmake::Emitter sub;
    sub.name = "sub";
    sub.layers.push_back(kilnmake::Layer());
    l.subEmitters.push_back(sub);
  });
  Rig engine;
  CKilnFile* file = engine.Load(model);
  auto* e = static_cast<CKilnParticleEmitter*>(file->FindEmitter("e"));
  ASSERT_NE(nullptr, e);
  const CKilnParticleParam& direction = e->GetCurve(CKilnParticleEmitter::Direction);
  ASSERT_EQ(2, direction.GetNumKeys());
  EXPECT_EQ(25.0f, direction.GetKey(1).m_fTime);
  EXPECT_TRUE(direction.IsSmooth());
  float x, y, z, r, g, b, a;
  e->GetAirVector(x, y, z);
  EXPECT_EQ(3.0f, x);
  EXPECT_EQ(-4.0f, y);
  EXPECT_EQ(0.0f, z);
  e->GetTintColor(r, g, b, a);
  EXPECT_EQ(0.25f, b);
  EXPECT_TRUE(e->IsEvenSpacing());
  EXPECT_EQ(6, e->GetParticlesPerEmission());
  EXPECT_TRUE(e->IsFlipDirection());
  // Never set in the model, so this checks that the neighbouring flag is not mistaken for it. The
  // z of the air vector and the horizontal flip are checked for the same reason.
  EXPECT_FALSE(e->IsFlipAlternately());
  EXPECT_EQ(CKilnParticleEmitter::ShapeCircle, e->GetEmitterShape());
  EXPECT_TRUE(e->IsVolumeEmitter());
  EXPECT_EQ(1, e->GetSubEmitterStart());
  EXPECT_EQ(12.0f, e->GetContainerRadius());
  EXPECT_TRUE(e->HasInfiniteLife());

  ASSERT_EQ(1, e->GetNumLayers());
  const CKilnParticleLayer& l = *e->GetLayer(0);
  EXPECT_EQ(nullptr, l.GetShape()); // id 99 names no shape
  EXPECT_TRUE(l.IsAdditive());
  EXPECT_EQ(2, l.GetRotationMode());
  EXPECT_EQ(-45, l.GetAngle());
  EXPECT_FALSE(l.IsFlipU());
  EXPECT_TRUE(l.IsFlipV());
  EXPECT_FALSE(l.IsSingleBurst());
  EXPECT_TRUE(l.HasInfiniteLife());
  EXPECT_TRUE(l.IsRandomRotationDirection());
  ASSERT_EQ(2, l.GetColorCurve().GetNumKeys());
  EXPECT_EQ(0.5f, l.GetColorCurve().GetKey(1).m_fAlpha);
  EXPECT_EQ(3, l.GetColorCurve().GetRepeatCount());
  EXPECT_EQ(0.75f, l.GetCurve(CKilnParticleLayer::MeshRotationSpeedOverLife).GetValue(0));
  EXPECT_EQ(50.0f, l.GetCurve(CKilnParticleLayer::Life).GetValue(0));
  EXPECT_EQ(0.5f, l.GetAttachment());
  EXPECT_TRUE(l.IsNewestFirst());
  EXPECT_EQ(1, l.GetOrientationMode());
  EXPECT_EQ(0.3f, l.GetOrientationAngles()[1]);
  EXPECT_TRUE(l.IsSourceAlpha());
  EXPECT_EQ(4, l.GetBurstCount());
  EXPECT_EQ(0.5f, l.GetPivotX());
  EXPECT_EQ(-0.5f, l.GetPivotY());
  ASSERT_EQ(1, l.GetNumSubEmitters());
  EXPECT_STREQ("sub", l.GetSubEmitter(0)->GetName());
  EXPECT_EQ(1, l.GetSubEmitter(0)->GetNumLayers());
}

// Textures are made only for shapes that a layer uses. Within a shape, frames are handled in order
// and the first one that cannot be decoded ends the work, so a good frame behind it stays without
// a texture.
TEST(KilnFileFormat, TexturesAreMadeForUsedShapesUpToTheFirstBadFrame) {
  kilnmake::File model = OneLayer([](kilnmake::Emitter&, kilnmake::Layer& layer) {
    layer.hasShape = true;
    layer.shape = 2;
  });
  kilnmake::Shape unused;
  unused.id = 1;
  unused.frames.push_back({Png(4, 4), 2, 2});
  kilnmake::Shape used;
  used.id = 2;
  used.frames = {{Png(8, 8), 4, 4}, {"not a picture", 4, 4}, {Png(8, 8), 4, 4}};
  model.shapes = {unused, used};
  model.bitmaps.push_back({5, "scene", Png(2, 2)});

  Rig engine;
  CKilnFile* file = engine.Load(model);
  file->CreateTextures();
  EXPECT_EQ(nullptr, file->FindShape(1)->GetFrame(0).GetTexture());
  CKilnParticleShape* shape = file->FindShape(2);
  ASSERT_NE(nullptr, shape->GetFrame(0).GetTexture());
  // The width comes from the picture, 8 pixels, and not from the frame's own size of 4.
  EXPECT_EQ(8, static_cast<RecordingTexture*>(shape->GetFrame(0).GetTexture())->m_nWidth);
  EXPECT_EQ(nullptr, shape->GetFrame(1).GetTexture());
  EXPECT_EQ(nullptr, shape->GetFrame(2).GetTexture());
  EXPECT_EQ(1, engine.device.texturesCreated);
  // Frame bitmap plus the scene bitmap, which keeps its device bitmap.
  EXPECT_EQ(2, engine.device.bitmapsCreated);
  EXPECT_NE(nullptr, file->GetMeshes().GetScene().FindBitmap(5)->m_pDeviceBitmap);

  file->InvalidateTextures();
  EXPECT_EQ(1, engine.device.invalidations);
  // Creating again after destroying must work, so CreateTextures may not treat the shape as
  // already done.
  file->DestroyTextures();
  EXPECT_EQ(nullptr, shape->GetFrame(0).GetTexture());
  file->CreateTextures();
  EXPECT_NE(nullptr, shape->GetFrame(0).GetTexture());
}

TEST(KilnFileFormat, SubEmittersNestAtMost32Deep) {
  // Wraps an emitter into a layer of a new one depth - 1 times, so the depth counts the outermost
  // emitter as well: nested(1) has no sub-emitter, and nested(32) has a chain of 31 below the top.
  auto nested = [](int depth) {
    kilnmake::Emitter inner;
    for (int i = 1; i < depth; ++i) {
      kilnmake::Emitter outer;
      kilnmake::Layer layer;
      layer.subEmitters.push_back(inner);
      outer.layers.push_back(layer);
      inner = outer;
    }
    kilnmake::File file;
    file.emitters.push_back(inner);
    return kilnmake::Serialize(file);
  };
  // 32 is the last depth accepted. One more is refused as corrupted content, which bounds how deep
  // nested emitters in a file can go.
  EXPECT_EQ("loaded", ErrorOf(nested(32)));
  EXPECT_EQ("Invalid or corrupted .kiln file ", ErrorOf(nested(33)));
}
