// The GL back-end in a real window: an Xvfb of the test's own, an SDL window made for OpenGL 4.5
// core as the window layer makes it, and the swap chain presenting into it. What the X server
// shows is read back with ImageMagick and must equal the presented frame, top row at the top.
#include <SDL2/SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "GpuTestSupport.h"
#include "Platform/Gpu/TextureFile.h"

namespace
{
  using namespace GpuTest;

  // Xvfb picks a free display itself and writes its number to a pipe once it accepts clients,
  // so nothing waits on the clock.
  class OwnXServer
  {
  public:
    // Starts the server in a child process and blocks until it has reported its display number. If
    // the pipe, the fork or the server fails, m_display stays empty, and that is the one sign of
    // failure a caller gets.
    OwnXServer()
    {
      int fds[2];
      if (pipe(fds) != 0)
        return;
      m_pid = fork();
      if (m_pid == 0)
      {
        // The child keeps just the write end, whose number goes to Xvfb on the command line; a
        // descriptor made by pipe stays open across exec.
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "320x240x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        // Reached when exec fails. _exit skips the exit handlers and stream buffers copied from
        // the test process, and the closing pipe lets the parent's read end.
        _exit(127);
      }
      // While the parent held its own write end open, read would not report end of file after the
      // child's death, and the loop below would hang.
      close(fds[1]);
      char number[32] = {};
      size_t got = 0;
      // A pipe may deliver the number in pieces, so reading goes on until a newline, the end of
      // the pipe or a full buffer.
      while (got < sizeof(number) - 1)
      {
        const ssize_t n = read(fds[0], number + got, sizeof(number) - 1 - got);
        if (n <= 0)
          break;
        got += static_cast<size_t>(n);
        if (number[got - 1] == '\n')
          break;
      }
      close(fds[0]);
      // Drops the newline if there is one: "7\n" becomes ":7".
      if (got > 0)
        m_display = ":" + std::string(number, number + got - (number[got - 1] == '\n' ? 1 : 0));
    }
    ~OwnXServer()
    {
      // The check matters beyond tidiness: after a failed fork m_pid is -1, and kill with -1
      // signals every process the user may signal.
      if (m_pid > 0)
      {
        kill(m_pid, SIGTERM);
        // Collects the child, so that it leaves no zombie and has ended before the test goes on.
        waitpid(m_pid, nullptr, 0);
      }
    }
    const std::string& Display() const { return m_display; }

  private:
    pid_t m_pid = -1;
    std::string m_display;
  };

  // The same covering triangle as in the texture tests, but here uv counts: its y runs from 0 at
  // the top of the target to 1 at the bottom, so the upper half is red and the lower half green.
  // Two different halves make an upside-down picture visible.
  const char* kBandsShader = R"(
struct PixelIn { float4 position : SV_POSITION; float2 uv : TEXCOORD0; };
PixelIn FullVS(uint id : SV_VertexID)
{
  PixelIn output;
  float2 corner = float2((id << 1) & 2, id & 2);
  output.uv = corner;
  output.position = float4(corner * float2(2, -2) + float2(-1, 1), 0, 1);
  return output;
}
float4 BandsPS(PixelIn input) : SV_TARGET { return input.uv.y < 0.5 ? float4(1, 0, 0, 1) : float4(0, 1, 0, 1); }
)";

  // Draws and presents one frame, takes a screenshot from the X server and compares it byte by
  // byte with the frame the swap chain kept.
  TEST(GpuWindowTest, TheWindowShowsThePresentedFrameTheRightWayUp)
  {
    OwnXServer server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    // SDL reads both variables when its video part starts, so they have to be set before SDL_Init.
    setenv("DISPLAY", server.Display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    ASSERT_EQ(0, SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
    // These attributes shape the window and context made afterwards, so they must come before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    constexpr int kWidth = 64, kHeight = 48;
    SDL_Window* window = SDL_CreateWindow("Glimmerfen", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    ASSERT_NE(nullptr, window) << SDL_GetError();
    // The SDL window id stands in for a window handle, both for the device and for the swap
    // chain's OutputWindow.
    const Uint32 id = SDL_GetWindowID(window);

    // The error list is shared, so messages left by earlier tests would otherwise fail the check
    // at the end.
    GlDebugErrors().clear();
    SetBackEnd(BackEnd::OpenGl);
    ID3D11Device* device = nullptr;
    ID3D11DeviceContext* context = nullptr;
    ASSERT_EQ(S_OK, D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION,
                                      &device, nullptr, &context, id))
        << LastError();
    IDXGIFactory* factory = nullptr;
    CreateDXGIFactory(&factory);
    DXGI_SWAP_CHAIN_DESC desc{};
    desc.BufferDesc = {kWidth, kHeight, {0, 1}, DXGI_FORMAT_R8G8B8A8_UNORM, 0, 0};
    desc.SampleDesc = {1, 0};
    desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    desc.BufferCount = 1;
    desc.OutputWindow = id;
    desc.Windowed = 1;
    desc.Flags = DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH;
    IDXGISwapChain* swapChain = nullptr;
    ASSERT_EQ(S_OK, factory->CreateSwapChain(device, &desc, &swapChain));
    factory->Release();
    // Has to be on before Present, because the comparison below reads the frame back through
    // LastPresentedFrame.
    swapChain->KeepPresentedFrames(true);

    ID3D11Texture2D* backBuffer = nullptr;
    ASSERT_EQ(S_OK, swapChain->GetBuffer(0, &backBuffer));
    ID3D11RenderTargetView* view = nullptr;
    ASSERT_EQ(S_OK, device->CreateRenderTargetView(backBuffer, nullptr, &view));
    backBuffer->Release();
    ID3D10Blob* code = nullptr;
    ID3D10Blob* errors = nullptr;
    ID3D11VertexShader* vs = nullptr;
    ID3D11PixelShader* ps = nullptr;
    ASSERT_EQ(S_OK, CompileHlsl(kBandsShader, "bands.hlsl", "FullVS", "vs_4_0", &code, &errors));
    device->CreateVertexShader(code->GetBufferPointer(), code->GetBufferSize(), nullptr, &vs);
    // The same pointer receives the pixel shader's code next, so the vertex shader's blob has to
    // go first.
    code->Release();
    ASSERT_EQ(S_OK, CompileHlsl(kBandsShader, "bands.hlsl", "BandsPS", "ps_4_0", &code, &errors));
    device->CreatePixelShader(code->GetBufferPointer(), code->GetBufferSize(), nullptr, &ps);
    code->Release();

    const D3D11_VIEWPORT viewport{0, 0, kWidth, kHeight, 0, 1};
    context->RSSetViewports(1, &viewport);
    context->OMSetRenderTargets(1, &view, nullptr);
    context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    context->VSSetShader(vs, nullptr, 0);
    context->PSSetShader(ps, nullptr, 0);
    context->Draw(3, 0);
    ASSERT_EQ(S_OK, swapChain->Present(0, 0));
    EXPECT_EQ(1u, swapChain->PresentCount());

    const std::string path = "/tmp/gf_window_" + std::to_string(getpid()) + ".png";
    // No window manager runs on this server, so the window sits undecorated at (0,0) and the
    // root's top left 64x48 pixels are its contents. The repage option drops the crop's offset
    // from the saved picture.
    const std::string command = "import -display " + server.Display() + " -window root -crop " +
                                std::to_string(kWidth) + "x" + std::to_string(kHeight) + "+0+0 +repage " + path;
    ASSERT_EQ(0, std::system(command.c_str())) << command;
    TextureImage shown;
    std::string reason;
    ASSERT_TRUE(LoadTextureFile(path, shown, reason)) << reason;
    std::remove(path.c_str());
    ASSERT_EQ(static_cast<UINT>(kWidth), shown.width);
    ASSERT_EQ(static_cast<UINT>(kHeight), shown.height);
    const std::vector<uint8_t>& presented = swapChain->LastPresentedFrame();
    // Equal sizes are required before the loop, which indexes both buffers with one counter.
    ASSERT_EQ(presented.size(), shown.mips[0].size());
    size_t differing = 0;
    // Each comparison adds 0 or 1, so this counts differing bytes, not pixels.
    for (size_t i = 0; i < presented.size(); ++i)
      differing += presented[i] != shown.mips[0][i];
    EXPECT_EQ(0u, differing) << "the window shows the presented frame";
    // Pins the direction on its own, since two pictures flipped alike would still be equal. Pixel
    // (10, 2) has its red at byte (2 * 64 + 10) * 4 = 552, and pixel (10, 45) its green at (45 *
    // 64 + 10) * 4 + 1 = 11561.
    EXPECT_EQ(255, shown.mips[0][(2 * kWidth + 10) * 4 + 0]) << "red band at the top";
    EXPECT_EQ(255, shown.mips[0][((kHeight - 3) * kWidth + 10) * 4 + 1]) << "green band at the bottom";

    // Full screen and back keep the swap chain's state as asked.
    BOOL fullscreen = 0;
    swapChain->SetFullscreenState(1, nullptr);
    swapChain->GetFullscreenState(&fullscreen, nullptr);
    EXPECT_EQ(1, fullscreen);
    swapChain->SetFullscreenState(0, nullptr);
    swapChain->GetFullscreenState(&fullscreen, nullptr);
    EXPECT_EQ(0, fullscreen);

    ps->Release();
    vs->Release();
    view->Release();
    swapChain->Release();
    context->Release();
    device->Release();
    // Looked at after the releases, so that errors raised while the objects are destroyed count
    // too.
    EXPECT_TRUE(GlDebugErrors().empty()) << GlDebugErrors().front();
    SDL_DestroyWindow(window);
    // SDL lets go of the display while the server still runs; the server object ends later, with
    // the scope.
    SDL_Quit();
    // Later tests in this process must not look for a display whose server is gone.
    unsetenv("DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
  }
}
