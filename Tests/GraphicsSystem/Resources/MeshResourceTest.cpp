// The "Mesh" factory on files written into a temporary resource tree: each format's counts,
// layout and extents, the reader chosen by the name, the built-in meshes, and corrupt or
// truncated files refused with one report naming them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "GameContent.h"
#include "GraphicsSystem/Resources/ChunkReader.h"
#include "GraphicsSystem/Resources/MeshResource.h"
#include "GraphicsSystem/Resources/MeshResourceFactory.h"
#include "GraphicsSystem/Resources/Vertex.h"
#include "GraphicsTestSupport.h"
#include "Support/GfTest.h"
#include "Utilities/Allocator.h"

namespace GraphicsTest
{
  namespace
  {
    using Content::ModelVertex;

    // Builds a vertex whose uv repeats its x and y and whose normal is +z, so a test can work out
    // the expected values from the position alone.
    ModelVertex At(float x, float y, float z)
    {
      ModelVertex v;
      v.position[0] = x, v.position[1] = y, v.position[2] = z;
      v.normal[2] = 1;
      v.uv[0] = x, v.uv[1] = y;
      return v;
    }

    // A triangle within ±2 whose vertices carry extras and skinning data.
    std::vector<ModelVertex> Triangle()
    {
      // The largest absolute values per axis are 2, 2 and 1. On x and z the signs matter: x
      // reaches 2 only through the -2 of the first vertex, so a reader that took the plain maximum
      // would give 1.5.
      std::vector<ModelVertex> vertices = {At(-2, 0, 1), At(1.5f, -1, 0), At(0, 2, -0.5f)};
      for (size_t i = 0; i < vertices.size(); ++i)
      {
        ModelVertex& v = vertices[i];
        // The second component carries the vertex number, which shows whether vertices keep their
        // order and whether each is read from its own place.
        v.extra1[0] = 1, v.extra1[1] = float(i);
        v.extra2[2] = -1;
        // These sum to exactly 1, so the weight check stays silent unless a test changes them.
        v.weights[0] = 0.5f, v.weights[1] = 0.25f, v.weights[2] = 0.25f, v.weights[3] = 0.0f;
        // The four bones differ so that a swapped slot shows, and 200 does not fit a signed byte:
        // read as signed, it would come back as -56.
        v.bones[0] = 3, v.bones[1] = 1, v.bones[2] = 0, v.bones[3] = 200;
      }
      return vertices;
    }
    const std::vector<uint32_t> kTriangle = {0, 1, 2};

    // Copies one vertex out of the raw byte buffer, which avoids reading it through a pointer of
    // another type. The mesh must have the 56-byte static layout and i must be below
    // m_vertexCount; neither is checked here.
    Vertex VertexOf(const MeshResource& mesh, uint32_t i)
    {
      Vertex v;
      std::memcpy(&v, mesh.VertexBytes(i), sizeof(v));
      return v;
    }

    // The same copy for meshes with the 88-byte skinned stride. On a static mesh it would run on
    // into the next vertex, so tests check the stride first.
    SkinnedVertex SkinnedOf(const MeshResource& mesh, uint32_t i)
    {
      SkinnedVertex v;
      std::memcpy(&v, mesh.VertexBytes(i), sizeof(v));
      return v;
    }

    // Counts the meshes handed to the GPU and the buffer flags they asked for.
    struct RecordingUploader : MeshGpuUploader
    {
      void Upload(MeshResource& mesh) override
      {
        ++uploads;
        // Keeps only the flags of the latest upload, so a test must read them before it uploads
        // another mesh.
        lastVertexFlags = mesh.m_vertexBufferFlags;
      }
      void Release(MeshResource&) override { ++releases; }
      int uploads = 0;
      int releases = 0;
      uint32_t lastVertexFlags = 0;
    };
  }

  // Fixture for tests that write their own files, start the engine and then load. Mesh goes
  // through the resource manager, as the game does; Made calls the factory directly and suits
  // files that should be refused, where the number of reports matters.
  class MeshFiles : public GraphicsFixture
  {
  protected:
    MeshResource* Mesh(const char* name) { return static_cast<MeshResource*>(Get("Mesh", name)); }
    // Straight from the factory, without the resource manager's own report of a null resource;
    // true when a mesh was made (and then destroyed).
    bool Made(const char* name)
    {
      MeshResourceFactory* factory = MeshResourceFactory::GetInstance();
      ResourceBase* mesh = factory->Create(HashString(name));
      // Destroy is also called with the null of a refused file. Afterwards the pointer is only
      // compared with null, not followed.
      factory->Destroy(mesh);
      return mesh != nullptr;
    }
  };

  TEST_F(MeshFiles, AStaticVersionOneMeshKeepsItsExtrasAndItsExtents)
  {
    Write("tri.mesh", Content::MeshFile(1, Content::StaticLayout(), kTriangle, Triangle()).Data());
    Start();
    MeshResource* mesh = Mesh("tri.mesh");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetType(), HashString("Mesh"));
    EXPECT_EQ(mesh->m_stride, 56u);
    EXPECT_EQ(mesh->m_vertexCount, 3u);
    EXPECT_EQ(mesh->m_indexCount, 3u);
    EXPECT_EQ(mesh->m_triangleCount, 1u);
    EXPECT_EQ(mesh->m_topology, 4u);
    EXPECT_EQ(mesh->m_indices, kTriangle);
    // Comes from the vertex at x = -2, so the extent is a distance from the origin and not the
    // largest coordinate.
    EXPECT_FLOAT_EQ(mesh->m_extents.x, 2.0f);
    EXPECT_FLOAT_EQ(mesh->m_extents.y, 2.0f);
    EXPECT_FLOAT_EQ(mesh->m_extents.z, 1.0f);
    const Vertex second = VertexOf(*mesh, 1);
    EXPECT_FLOAT_EQ(second.position[0], 1.5f);
    EXPECT_FLOAT_EQ(second.normal[2], 1.0f);
    EXPECT_FLOAT_EQ(second.uv[1], -1.0f);
    // Vertex 1 was given 1 here, its own number, so a reader that repeated vertex 0 would return
    // 0.
    EXPECT_FLOAT_EQ(second.extra1[1], 1.0f);
    EXPECT_FLOAT_EQ(second.extra2[2], -1.0f);
  }

  TEST_F(MeshFiles, ASkinnedVersionZeroMeshWidensItsBoneBytesAndDropsNothing)
  {
    Write("arm.mesh", Content::MeshFile(0, Content::SkinnedLayout(), kTriangle, Triangle()).Data());
    Start();
    MeshResource* mesh = Mesh("arm.mesh");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->m_stride, 88u);
    const SkinnedVertex v = SkinnedOf(*mesh, 2);
    EXPECT_FLOAT_EQ(v.position[1], 2.0f);
    EXPECT_FLOAT_EQ(v.weights[0], 0.5f);
    EXPECT_FLOAT_EQ(v.weights[2], 0.25f);
    EXPECT_EQ(v.indices[0], 3u);
    EXPECT_EQ(v.indices[1], 1u);
    // The bone byte 200 must widen without a sign; sign extension would turn it into a huge index.
    EXPECT_EQ(v.indices[3], 200u);
    EXPECT_EQ(v.extra[0], 0.0f);
    EXPECT_TRUE(GfTest::TakeReports().empty());
  }

  TEST_F(MeshFiles, WeightsThatDoNotSumToOneAreReportedOnceAndTheMeshIsStillBuilt)
  {
    std::vector<ModelVertex> vertices = Triangle();
    for (ModelVertex& v : vertices)
      v.weights[3] = -0.001f;  // sums to 0.999
    Write("bad.mesh", Content::MeshFile(0, Content::SkinnedLayout(), kTriangle, vertices).Data());
    Start();
    MeshResource* mesh = Mesh("bad.mesh");
    // All three vertices have bad weights, yet one report is expected: the complaint is made per
    // mesh, not per vertex.
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::MeshResourceFactory::CreateFromMesh_version0",
                                      "All blend weights should sum to 1."));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->m_vertexCount, 3u);
  }

  TEST_F(MeshFiles, WithoutBlendIndicesAMeshIsStaticEvenWithWeights)
  {
    Content::MeshLayout layout = Content::SkinnedLayout();
    // Slot 4 holds the offset of the blend indices. Marking it absent while the weights stay in
    // place shows that the indices alone decide between the 56-byte and the 88-byte vertex.
    layout.offset[4] = Content::kAbsent;
    Write("weights.mesh", Content::MeshFile(1, layout, kTriangle, Triangle()).Data());
    Start();
    MeshResource* mesh = Mesh("weights.mesh");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->m_stride, 56u);
    // The weights are not taken as extras: those offsets are absent in this layout.
    EXPECT_EQ(VertexOf(*mesh, 0).extra1[0], 0.0f);
  }

  TEST_F(MeshFiles, AWrongTagIsReportedAndReadingGoesOnWhileAnUnknownVersionGivesNoMesh)
  {
    // The last argument replaces the file's tag. It is 0x6D657368, the id used for mesh chunks
    // further down, with its four bytes in reverse order, as a file written with the wrong byte
    // order would have it.
    Write("tagged.mesh", Content::MeshFile(1, Content::StaticLayout(), kTriangle, Triangle(), 0x6873656D).Data());
    Content::ByteWriter seven = Content::MeshFile(1, Content::StaticLayout(), kTriangle, Triangle());
    std::vector<uint8_t> bytes = seven.Data();
    // Byte 4 is the low byte of the version, which follows the four-byte tag; the remaining bytes
    // are zero for version 1, so the reader sees 7.
    bytes[4] = 7;
    Write("seven.mesh", bytes);
    Start();
    EXPECT_NE(Mesh("tagged.mesh"), nullptr);
    // The report is taken before the next file is read, so each of the two checks counts only its
    // own.
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::MeshResourceFactory::CreateFromMesh",
                                      "This .mesh file isn't a properly formatted mesh file!"));
    EXPECT_FALSE(Made("seven.mesh"));
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::MeshResourceFactory::CreateFromMesh",
                                      "Unrecognized mesh file version. Unrecognized version is 7."));
  }

  TEST_F(MeshFiles, ATextModelGivesItsCountsAndTheDefaultExtents)
  {
    // The four faces share no vertices, so 4 * 3 = 12 vertices and the same number of indices are
    // expected.
    const Content::Model pyramid = Content::Pyramid(1.0f, 1.5f);
    Write("pyramid.txt", Content::TextModel(pyramid.vertices, pyramid.indices));
    // ".txt" is searched for first, whatever follows it.
    Write("model.txt.mesh", Content::TextModel(pyramid.vertices, pyramid.indices));
    Start();
    for (const char* name : {"pyramid.txt", "model.txt.mesh"})
    {
      MeshResource* mesh = Mesh(name);
      ASSERT_NE(mesh, nullptr) << name;
      EXPECT_EQ(mesh->m_stride, 56u) << name;
      EXPECT_EQ(mesh->m_vertexCount, 12u) << name;
      EXPECT_EQ(mesh->m_triangleCount, 4u) << name;
      EXPECT_EQ(mesh->m_indexCount, 12u) << name;
      EXPECT_FLOAT_EQ(mesh->m_extents.x, 50.0f) << name;
      EXPECT_FLOAT_EQ(mesh->m_extents.z, 50.0f) << name;
      // 1.5 is the second argument given to Pyramid, so this follows one number through being
      // written as text and parsed again.
      EXPECT_FLOAT_EQ(VertexOf(*mesh, 2).position[2], 1.5f) << name;
    }
  }

  TEST_F(MeshFiles, AChunkFileFindsItsMeshAfterOtherChunks)
  {
    const Content::Model cube = Content::Cube(0.5f);
    // The mesh is the third chunk. The reader has to pass over the two before it by their stored
    // sizes, so a wrong step would land in the middle of animation data.
    Write("column.bin", Content::ChunkFile({{0x736B656C, Content::SkeletonFile(Content::ArmSkeleton(2)).Data()},
                                            {0x616E696D, Content::AnimationFile({Content::ArmIdle(2)}).Data()},
                                            {0x6D657368, Content::MeshChunkData(true, cube.indices, cube.vertices)}})
                            .Data());
    // Neither chunk is a mesh and the second is empty, so the search must come to an end at the
    // end of the file and give no mesh.
    Write("nomesh.bin", Content::ChunkFile({{0x736B656C, {1, 2, 3, 4}}, {0, {}}}).Data());
    // The last argument replaces the file's own id. That is reported, but the chunks are still
    // read and the mesh is made, unlike in nomesh.bin.
    Write("renamed.bin", Content::ChunkFile({{0x6D657368, Content::MeshChunkData(false, cube.indices, cube.vertices)}},
                                            0x12345678)
                             .Data());
    Start();
    MeshResource* mesh = Mesh("column.bin");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->m_stride, 56u);
    EXPECT_EQ(mesh->m_vertexCount, 24u);
    EXPECT_EQ(mesh->m_indexCount, 36u);
    EXPECT_EQ(mesh->m_triangleCount, 12u);
    EXPECT_FLOAT_EQ(mesh->m_extents.y, 50.0f);
    EXPECT_FLOAT_EQ(VertexOf(*mesh, 0).position[2], 0.5f);
    EXPECT_FLOAT_EQ(VertexOf(*mesh, 0).uv[1], 1.0f);

    // Made is used here because Mesh would add the resource manager's report of a null resource,
    // and exactly one report is expected.
    EXPECT_FALSE(Made("nomesh.bin"));
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::MeshResourceFactory::CreateFromBin", "We shouldn't reach here."));
    EXPECT_NE(Mesh("renamed.bin"), nullptr);
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::MeshResourceFactory::CreateFromBin", "Wrong type of file, nitwit!"));
  }

  TEST_F(MeshFiles, AnUnknownExtensionIsRefused)
  {
    Write("model.obj", std::string("v 0 0 0\n"));
    Start();
    EXPECT_FALSE(Made("model.obj"));
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::MeshResourceFactory::Create",
                                      "Model File type not recognized! Please check file extension"));
  }

  TEST_F(MeshFiles, AMissingTextModelGivesAnEmptyMesh)
  {
    Start();
    MeshResourceFactory factory;
    const std::string path = PathOf("gone.txt");
    // The path goes straight to the reader, and no file was written there.
    MeshResource* mesh = factory.CreateFromTXT(path.c_str());
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::MeshResourceFactory::CreateFromTXT", path + "not found!"));
    // A missing text model gives a mesh with no vertices, not null, so a caller cannot detect the
    // failure by a null check. A missing .mesh file, tried below, does give null. The empty mesh
    // is a real object and still has to be destroyed.
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->m_vertexCount, 0u);
    EXPECT_EQ(mesh->m_triangleCount, 0u);
    factory.Destroy(mesh);
    EXPECT_EQ(factory.CreateFromMesh(PathOf("gone.mesh").c_str()), nullptr);
    EXPECT_TRUE(GfTest::TookOneReport(1, "Glimmerfen::ChunkReader::Open", "Failed to open file!"));
  }

  // Each case is a file that cannot be used: it is refused with one report that names it.
  TEST_F(MeshFiles, CorruptAndTruncatedFilesAreRefusedWithOneReportNamingThem)
  {
    const Content::Model cube = Content::Cube(0.5f);
    const Content::ByteWriter mesh = Content::MeshFile(1, Content::StaticLayout(), cube.indices, cube.vertices);
    const Content::ByteWriter bin =
        Content::ChunkFile({{0x6D657368, Content::MeshChunkData(true, cube.indices, cube.vertices)}});
    const std::string text = Content::TextModel(cube.vertices, cube.indices);
    Content::MeshLayout outside = Content::StaticLayout();
    outside.offset[5] = 50;  // 12 bytes at 50 overrun a 56-byte vertex
    std::vector<uint32_t> pastTheEnd = cube.indices;
    // The cube has 24 vertices, numbered 0 to 23, so 24 is the smallest index that is out of
    // range.
    pastTheEnd[5] = 24;
    std::vector<uint8_t> hugeCount = mesh.Data();
    for (int i = 12; i < 16; ++i)
      hugeCount[i] = 0xFF;  // vertex count 0xFFFFFFFF
    std::vector<uint8_t> hugeChunk = bin.Data();
    for (int i = 12; i < 16; ++i)
      hugeChunk[i] = 0xFF;
    std::vector<uint8_t> hugeIndices = bin.Data();
    for (int i = 20; i < 24; ++i)
      hugeIndices[i] = 0xFF;
    // 2^31 indices (2^33 bytes) and 2^32 - 1 vertices of 2^32 - 1 bytes: the two byte counts
    // add up past 2^64, to a single byte if summed carelessly.
    std::vector<uint8_t> wrapping = mesh.Data();
    // The bytes are little-endian: index count 0x80000000, then vertex count and vertex size, both
    // 0xFFFFFFFF. The indices need 2^31 * 4 = 2^33 bytes and the vertices (2^32 - 1)^2 = 2^64 -
    // 2^33 + 1, so the sum is 2^64 + 1, which a 64-bit total wraps to 1. The length 12 is given
    // because the literal contains zero bytes.
    std::memcpy(wrapping.data() + 8, "\x00\x00\x00\x80\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 12);
    std::vector<uint8_t> zeroSize = mesh.Data();
    std::memset(zeroSize.data() + 16, 0, 4);  // vertex size 0

    struct Case
    {
      const char* name;
      std::vector<uint8_t> bytes;
      // The function expected to make the report, which shows that the file reached the reader its
      // extension calls for.
      const char* function;
    };
    const char* kMesh = "Glimmerfen::MeshResourceFactory::CreateFromMesh";
    const char* kBin = "Glimmerfen::MeshResourceFactory::CreateFromBin";
    const char* kTxt = "Glimmerfen::MeshResourceFactory::CreateFromTXT";
    // The cuts fall in different parts of the file. For the .mesh cases, 5 bytes end inside the
    // version, 40 inside the descriptor, 76 + 4 * 10 after ten of the 36 indices, and one byte
    // less than the whole leaves the last vertex incomplete. The other cases have their full
    // length but contradict themselves.
    const std::vector<Case> cases = {
        {"header.mesh", mesh.Truncated(5), kMesh},
        {"descriptor.mesh", mesh.Truncated(40), kMesh},
        {"indices.mesh", mesh.Truncated(76 + 4 * 10), kMesh},
        {"vertices.mesh", mesh.Truncated(mesh.Data().size() - 1), kMesh},
        {"count.mesh", hugeCount, kMesh},
        {"zero.mesh", zeroSize, kMesh},
        {"wrapping.mesh", wrapping, kMesh},
        {"outside.mesh", Content::MeshFile(1, outside, cube.indices, cube.vertices).Data(), kMesh},
        {"index.mesh", Content::MeshFile(1, Content::StaticLayout(), pastTheEnd, cube.vertices).Data(), kMesh},
        {"header.bin", bin.Truncated(6), kBin},
        {"chunk.bin", bin.Truncated(12), kBin},
        {"vertices.bin", bin.Truncated(bin.Data().size() - 3), kBin},
        {"count.bin", hugeChunk, kBin},
        {"indices.bin", hugeIndices, kBin},
        {"half.txt", std::vector<uint8_t>(text.begin(), text.begin() + static_cast<long>(text.size() / 2)), kTxt},
        {"negative.txt", std::vector<uint8_t>({'V', ' ', '-', '1', ' ', 'T', ' ', '1'}), kTxt},
        {"index.txt", std::vector<uint8_t>(text.begin(), text.end()), kTxt},
    };
    for (const Case& c : cases)
      Write(c.name, c.bytes);
    // The text case with a bad index: the last index names a vertex past the end.
    std::string badIndex = text.substr(0, text.rfind('\n', text.size() - 2) + 1) + "0 1 99\n";
    // Replaces the intact text that the loop above wrote under this name, so it has to come after
    // that loop. The search for the line break skips the last character of the text and so finds
    // the start of the last line; that line becomes 0 1 99, where 99 is beyond the cube's 24
    // vertices.
    Write("index.txt", badIndex);
    Start();
    for (const Case& c : cases)
    {
      EXPECT_FALSE(Made(c.name)) << c.name;
      // Taking the reports in each round empties the list, so one case cannot add to the count of
      // the next.
      const auto reports = GfTest::TakeReports();
      // Fatal on a mismatch, since the lines below read the first report.
      ASSERT_EQ(reports.size(), 1u) << c.name;
      EXPECT_EQ(reports[0].function, c.function) << c.name;
      // The message must contain the full path, not just some mention of a bad file, so that
      // whoever reads the report can find it.
      EXPECT_NE(reports[0].message.find(PathOf(c.name)), std::string::npos) << c.name << ": " << reports[0].message;
    }
  }

  TEST_F(MeshFiles, AMeshOfNoVerticesWithAHugeVertexSizeAllocatesNothingForIt)
  {
    Content::MeshLayout huge = Content::StaticLayout();
    // No vertices of 0xFFFFFFFF bytes still make 0 bytes. The file is therefore consistent and
    // must load, but a reader that reserved room for even one vertex would ask for 4 GB.
    huge.vertexSize = 0xFFFFFFFFu;
    Write("huge.mesh", Content::MeshFile(1, huge, {}, {}).Data());
    Start();
    MeshResource* mesh = Mesh("huge.mesh");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->m_vertexCount, 0u);
    EXPECT_TRUE(mesh->m_vertexData.empty());
  }

  TEST_F(MeshFiles, ABrokenEditKeepsTheLastGoodMeshAndTheNextGoodEditReplacesIt)
  {
    const Content::Model cube = Content::Cube(0.5f), plane = Content::Plane(1.0f);
    const Content::ByteWriter good = Content::MeshFile(1, Content::StaticLayout(), cube.indices, cube.vertices);
    Write("edited.mesh", good.Data());
    Start();
    MeshResource* first = Mesh("edited.mesh");
    ASSERT_NE(first, nullptr);

    // The indices start at byte 76, so 100 bytes leave 24 of them, six of the cube's 36 indices,
    // and no vertices.
    Write("edited.mesh", good.Truncated(100));
    ChangeAndReload("edited.mesh");
    const auto reports = GfTest::TakeReports();
    // The number of reports is left open here, because the reload goes through the resource
    // manager, which may add its own; only the first must name the file.
    ASSERT_FALSE(reports.empty());
    EXPECT_NE(reports[0].message.find("edited.mesh"), std::string::npos);
    // The same pointer comes back, so code that holds the mesh can go on using it after a failed
    // reload.
    EXPECT_EQ(Mesh("edited.mesh"), first);
    EXPECT_EQ(first->m_vertexCount, 24u);

    Write("edited.mesh", Content::MeshFile(1, Content::StaticLayout(), plane.indices, plane.vertices).Data());
    ChangeAndReload("edited.mesh");
    // The mesh is looked up again after the good edit, and the old pointer is not used from here
    // on, because the reload may have replaced the object behind it.
    MeshResource* second = Mesh("edited.mesh");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->m_vertexCount, 4u);
    // The replacement must carry the name of the mesh it stands in for, or later lookups and
    // reloads could not match it.
    EXPECT_EQ(second->GetName(), HashString("edited.mesh"));
    EXPECT_TRUE(GfTest::TakeReports().empty());
  }

  TEST_F(MeshFiles, MeshesAreUploadedOnceAndReleasedWithTheirBuffers)
  {
    RecordingUploader uploader;
    // The uploader is shared by all meshes and this one lives on the stack, so it has to be unset
    // before the test returns.
    SetMeshGpuUploader(&uploader);
    MeshResource* sprite = MeshResourceFactory::CreateSpriteQuad();
    // Creating the quad already uploads it; the explicit Upload below must then change nothing.
    EXPECT_EQ(uploader.uploads, 1);
    EXPECT_EQ(uploader.lastVertexFlags, 0x4200u);
    sprite->Upload();
    EXPECT_EQ(uploader.uploads, 1);
    GF_DELETE(sprite);
    // Deleting the mesh is what releases its buffers, exactly once, however often Upload was
    // called.
    EXPECT_EQ(uploader.releases, 1);
    ChunkReader empty;
    const char text[] = "Vertices 0 Triangles 0 a b c d e f g";
    // The size leaves out the terminating zero, so the reader gets only the characters of the
    // text, as it would from a file.
    MeshResource* nothing = MeshResourceFactory::ReadTXT(text, sizeof(text) - 1, "empty.txt");
    ASSERT_NE(nothing, nullptr);
    EXPECT_EQ(uploader.uploads, 1);  // no buffer of zero bytes
    GF_DELETE(nothing);
    // Comes after both deletions, so that a mesh being destroyed still finds the uploader that
    // took it.
    SetMeshGpuUploader(nullptr);
  }

  TEST(BuiltInMeshes, TheSphereIsAUnitSphereOfNineBands)
  {
    MeshResource* sphere = MeshResourceFactory::CreateSphere();
    // Nine bands of 36 vertices make 324. A band is a strip, and 36 vertices in a strip give 34
    // triangles, so there are 9 * 34 = 306 triangles and 918 indices.
    EXPECT_EQ(sphere->m_vertexCount, 324u);
    EXPECT_EQ(sphere->m_indexCount, 918u);
    EXPECT_EQ(sphere->m_triangleCount, 306u);
    EXPECT_EQ(sphere->m_stride, 56u);
    EXPECT_EQ(sphere->m_topology, 4u);
    for (uint32_t i = 0; i < sphere->m_vertexCount; ++i)
    {
      const Vertex v = VertexOf(*sphere, i);
      EXPECT_NEAR(std::sqrt(v.position[0] * v.position[0] + v.position[1] * v.position[1] + v.position[2] * v.position[2]),
                  1.0f, 1e-5f)
          << i;
      // Compared byte by byte, with no tolerance: on a unit sphere the normal is the position
      // itself, not a value worked out separately.
      EXPECT_EQ(std::memcmp(v.position, v.normal, sizeof(v.position)), 0) << i;
    }
    for (uint32_t index : sphere->m_indices)
      EXPECT_LT(index, 324u);
    // Band 0 starts at the south pole; its second vertex is one band up.
    EXPECT_NEAR(VertexOf(*sphere, 0).position[1], -1.0f, 1e-5f);
    // A band is pi / 9 high, or 20 degrees, so this vertex lies at 20 - 90 = -70 degrees, where
    // the sine is about -0.94.
    EXPECT_NEAR(VertexOf(*sphere, 1).position[1], std::sin(3.14159f / 9 - 1.570795f), 1e-5f);
    // Two triangles of the strip written out as a list. The second starts with 2, 1 instead of 1,
    // 2, because every other triangle of a strip has to be turned round to keep the same winding.
    EXPECT_EQ((std::vector<uint32_t>(sphere->m_indices.begin(), sphere->m_indices.begin() + 6)),
              (std::vector<uint32_t>{0, 1, 2, 2, 1, 3}));
    GF_DELETE(sphere);
  }

  TEST(BuiltInMeshes, TheScreenQuadIsAStripOfFourCornersAndTheSpriteQuadSixZeroVertices)
  {
    MeshResource* quad = MeshResourceFactory::CreateScreenQuad();
    EXPECT_EQ(quad->m_stride, 20u);
    EXPECT_EQ(quad->m_vertexCount, 4u);
    // There are no indices: the four vertices are drawn in the order they are stored, which is why
    // the order of the rows below matters.
    EXPECT_EQ(quad->m_indexCount, 0u);
    EXPECT_EQ(quad->m_topology, 5u);
    // The columns are x, y, z, u and v, five floats for the 20-byte stride. The rows zigzag from
    // top left to bottom left, top right and bottom right, so vertices 0 to 2 and 1 to 3 make the
    // two triangles. v is 0 at the top, where y is 1, and grows downwards.
    const float expected[4][5] = {{-1, 1, 0, 0, 0}, {-1, -1, 0, 0, 1}, {1, 1, 0, 1, 0}, {1, -1, 0, 1, 1}};
    for (uint32_t i = 0; i < 4; ++i)
    {
      ScreenVertex v;
      std::memcpy(&v, quad->VertexBytes(i), sizeof(v));
      EXPECT_EQ(v.position[0], expected[i][0]) << i;
      EXPECT_EQ(v.position[1], expected[i][1]) << i;
      EXPECT_EQ(v.uv[0], expected[i][3]) << i;
      EXPECT_EQ(v.uv[1], expected[i][4]) << i;
    }
    GF_DELETE(quad);
    MeshResource* sprite = MeshResourceFactory::CreateSpriteQuad();
    EXPECT_EQ(sprite->m_vertexCount, 6u);
    EXPECT_EQ(sprite->m_triangleCount, 2u);
    // The two triangles share no corners, so the indices simply count up.
    EXPECT_EQ(sprite->m_indices, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(sprite->m_vertexBufferFlags, 0x4200u);
    for (uint8_t byte : sprite->m_vertexData)
      EXPECT_EQ(byte, 0);
    GF_DELETE(sprite);
  }
}
