#pragma once
// What cameras take from the graphics system: the configuration giving the screen size and the
// depth range, and the object whose dispatcher sends "GraphicsEvent". The graphics super system
// installs itself at start-up.
namespace Glimmerfen
{
  class GraphicsConfig;
  class Object;

  class CameraSettingsSource
  {
  public:
    virtual ~CameraSettingsSource() = default;
    // Null when there is no configuration.
    virtual GraphicsConfig* GetGraphicsConfig() = 0;
    virtual Object* GetGraphicsEventSender() = 0;
  };

  // Null: cameras use GraphicsConfig's defaults (800 x 600, near 0.1, depth 1000) and hear no
  // resolution changes.
  void SetCameraSettingsSource(CameraSettingsSource* source);
  CameraSettingsSource* GetCameraSettingsSource();
}
