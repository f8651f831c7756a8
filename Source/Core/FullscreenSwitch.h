#pragma once
// Taking the game in and out of full screen. The swap chain belongs to the graphics system, which
// sits above the window system and the core, so the graphics system installs a switch once its
// swap chain exists and takes it away before the swap chain goes. Until then there is nothing to
// switch, and callers skip it.
namespace Glimmerfen
{
  class FullscreenSwitch
  {
  public:
    virtual ~FullscreenSwitch() = default;
    // The swap chain's SetFullscreenState(fullscreen, no output).
    void SetFullscreenState(bool fullscreen) { vSetFullscreenState(fullscreen); }

    // The installed switch; null while no swap chain exists.
    static FullscreenSwitch* Get();
    static void Install(FullscreenSwitch* fullscreenSwitch);

  protected:
    virtual void vSetFullscreenState(bool fullscreen) = 0;
  };
}
