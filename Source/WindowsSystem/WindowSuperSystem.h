#pragma once
// The game's one window: the window class, the window made from the configuration's
// WindowConfig, the once-a-frame message pump, and the window procedure that turns messages
// into engine state and events (size changes, quitting, activation, keys).
#include "Core/ObjectHandle.h"
#include "Core/SuperSystem.h"
#include "Platform/Window/Window.h"

namespace Platform
{
  class ErrorBox;
}

namespace Glimmerfen
{
  class GraphicsConfig;
  class KeyboardState;
  class WindowConfig;

  class WindowSuperSystem : public SuperSystem
  {
  public:
    // Hides the mouse cursor while the game runs.
    WindowSuperSystem();
    // Shows the cursor again.
    ~WindowSuperSystem() override;

    // Mode 0 the framed window at (100, 100) with that client size, modes 1 and 2 the borderless
    // window at (0, 0) of that size; every mode then shows and updates the window. Called by the
    // graphics system after a full-screen toggle or a change of resolution.
    void SetDisplayMode(int mode, int width, int height);

    // The window procedure's body.
    Platform::Win32::LRESULT HandleWindowMessage(Platform::Win32::HWND window, Platform::Win32::UINT message,
                                                 Platform::Win32::WPARAM wParam, Platform::Win32::LPARAM lParam);
    // The registered procedure: the system stored in the window's user slot handles the message;
    // before there is one, DefWindowProcA does.
    static Platform::Win32::LRESULT WindowProc(Platform::Win32::HWND window, Platform::Win32::UINT message,
                                               Platform::Win32::WPARAM wParam, Platform::Win32::LPARAM lParam);
    // Registers "GlimmerfenWindow"; true on failure.
    static bool RegisterWindowClass(unsigned short iconResource, Platform::Win32::HINSTANCE instance);
    // The framed window of the configuration's size and title (defaults without one).
    static Platform::Win32::HWND CreateGameWindow(Platform::Win32::HINSTANCE instance, const WindowConfig* config);

    Platform::Win32::HWND GetWindowHandle() const { return m_hwnd; }
    KeyboardState* GetKeyboardState() const { return m_keyboardState; }
    bool IsReady() const { return m_isReady; }

    static void RegisterMeta(MetaData& meta);

  protected:
    void vStartUp(ObjectHandle configuration) override;
    void vShutDown() override;
    void vStartOfFrame() override {}
    // Keys triggered last frame become held, then every waiting message is handled.
    void vUpdate(UpdateEvent* event) override;
    void vEndOfFrame() override {}

  private:
    void OnSize(Platform::Win32::WPARAM kind, Platform::Win32::LPARAM lParam);
    void OnActivateApp(bool active);
    void OnSystemKey(Platform::Win32::WPARAM virtualKey, Platform::Win32::LPARAM lParam, bool down);
    void Quit();
    // The configuration's components while the configuration object lives; null otherwise.
    WindowConfig* LiveWindowConfig() const;
    GraphicsConfig* LiveGraphicsConfig() const;

    Platform::Win32::HWND m_hwnd = 0;
    bool m_isReady = true;
    KeyboardState* m_keyboardState = nullptr;
    Platform::Win32::HCURSOR m_cursor = 0;
    WindowConfig* m_windowConfig = nullptr;
    GraphicsConfig* m_graphicsConfig = nullptr;
    // The configuration object goes before the systems shut down; its handle tells.
    ObjectHandle m_configuration;
    // The error box in place before the window's own box was installed.
    Platform::ErrorBox* m_previousErrorBox = nullptr;
  };
}
