// GPU buffers: creation on first upload, the dynamic buffer's doubling, and line draws.
#include <cstring>

#include "GraphicsTestSupport.h"

#include "GraphicsSystem/Device/GpuBuffer.h"

namespace
{
  using namespace GraphicsTest;

  class GpuBufferTest : public GraphicsFixture
  {
  };

  Vertex At(float x)
  {
    // Everything but the first coordinate is zero, so x alone tells the vertices apart in the
    // buffer contents.
    Vertex v{};
    v.position[0] = x;
    return v;
  }

  TEST_F(GpuBufferTest, AStaticBufferIsMadeImmutableWithItsDataOnTheFirstUpload)
  {
    StartGraphics(64, 48);
    GpuBuffer buffer;
    buffer.Init(3 * sizeof(Vertex), 0x2200);
    EXPECT_EQ(3u * 56u, buffer.GetByteWidth());
    // Init only settles the size, 3 * 56 = 168 bytes; the slot stays null until Upload brings the
    // data an immutable buffer must be created with.
    EXPECT_EQ(nullptr, *buffer.GetBufferSlot());
    const Vertex vertices[3] = {At(1), At(2), At(3)};
    buffer.Upload(vertices);
    ASSERT_NE(nullptr, *buffer.GetBufferSlot());
    Gpu::D3D11_BUFFER_DESC desc;
    (*buffer.GetBufferSlot())->GetDesc(&desc);
    EXPECT_EQ(Gpu::D3D11_USAGE_IMMUTABLE, desc.Usage);
    EXPECT_EQ(0, std::memcmp(vertices, (*buffer.GetBufferSlot())->Contents().data(), sizeof(vertices)));
    buffer.Reset();
    EXPECT_EQ(0u, buffer.GetByteWidth());
    EXPECT_EQ(nullptr, *buffer.GetBufferSlot());
    EXPECT_EQ(0u, buffer.GetDescription().BindFlags);
  }

  TEST_F(GpuBufferTest, TheDynamicBufferDoublesAndIsRemadeOnlyAfterAGrowth)
  {
    StartGraphics(64, 48);
    DynamicVertexBuffer lines;
    EXPECT_EQ(1u, lines.GetCapacity());
    EXPECT_EQ(56u, lines.GetBuffer().GetByteWidth());
    // Capacity starts at 1 and doubles when an append finds it full: the second vertex makes it 2,
    // the third 4, the fourth still fits, and the fifth makes it 8.
    const unsigned capacities[5] = {1, 2, 4, 4, 8};
    size_t creations = 0;
    for (int i = 0; i < 5; ++i)
    {
      lines.Append(At(static_cast<float>(i)));
      EXPECT_EQ(capacities[i], lines.GetCapacity()) << "after vertex " << i + 1;
      EXPECT_EQ(capacities[i] * 56u, lines.GetBuffer().GetByteWidth());
      // The CPU array must cover the whole capacity, not just the count, because an upload fills
      // the entire GPU buffer.
      EXPECT_GE(lines.GetVertices().size(), lines.GetCapacity());
      // Emptied before each upload so that the count below belongs to this upload alone.
      Gpu::RecordingJournal().clear();
      lines.Upload();
      const size_t made = JournalCount("CreateBuffer");
      creations += made;
      // A new buffer only after a growth; in between the upload rewrites the existing one.
      EXPECT_EQ((i == 0 || capacities[i] != capacities[i - 1]) ? 1u : 0u, made) << "upload " << i + 1;
    }
    EXPECT_EQ(5u, lines.GetCount());
    // Uploads 1, 2, 3 and 5 create a buffer; upload 4 reuses the one of capacity 4.
    EXPECT_EQ(4u, creations);

    Gpu::ID3D11Buffer* gpu = *lines.GetBuffer().GetBufferSlot();
    // Clear drops the count but keeps capacity and GPU buffer, so the two vertices below go into
    // room for eight.
    lines.Clear();
    EXPECT_EQ(0u, lines.GetCount());
    EXPECT_EQ(8u, lines.GetCapacity());
    lines.Append(At(7));
    lines.Append(At(8));
    DeviceContext* context = m_graphics->GetDeviceContext();
    Gpu::ID3D11DeviceContext* immediate = context->GetImmediateContext();
    Gpu::RecordedDraws().clear();
    Gpu::RecordingJournal().clear();
    context->DrawLines(lines);
    EXPECT_EQ(0u, JournalCount("CreateBuffer")) << "the same GPU buffer is rewritten";
    EXPECT_EQ(gpu, *lines.GetBuffer().GetBufferSlot());
    EXPECT_EQ(Gpu::D3D11_PRIMITIVE_TOPOLOGY_LINELIST, immediate->GetState().topology);
    EXPECT_EQ(56u, immediate->GetState().vertexStride);
    float x;
    // Byte 56 is where the second record starts, so this reads the x of At(8).
    std::memcpy(&x, gpu->Contents().data() + 56, sizeof(float));
    EXPECT_EQ(8.0f, x);
    // Six of the eight records lie past the count. Records 2 to 4 held x values 2, 3 and 4 from
    // the loop, so zeros here show that stale vertices were wiped.
    std::vector<uint8_t> tail(gpu->Contents().begin() + 2 * 56, gpu->Contents().end());
    EXPECT_EQ(std::vector<uint8_t>(6 * 56, 0), tail) << "records past the count go up as zeros";

    // No lines: nothing is drawn and no buffer is made.
    DynamicVertexBuffer empty;
    Gpu::RecordingJournal().clear();
    context->DrawLines(empty);
    EXPECT_TRUE(Gpu::RecordingJournal().empty());
  }
}
