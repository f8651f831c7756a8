/*
 * Holds the one process-wide settings source that cameras read; the pointer is stored without
 * being owned.
 */
#include "GraphicsSystem/Components/CameraSettings.h"

namespace Glimmerfen
{
  namespace
  {
    CameraSettingsSource* s_source = nullptr;
  }

  void SetCameraSettingsSource(CameraSettingsSource* source) { s_source = source; }
  CameraSettingsSource* GetCameraSettingsSource() { return s_source; }
}
