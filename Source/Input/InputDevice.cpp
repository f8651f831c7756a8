/*
 * Stores a device's type and reports the unspecified default, so subclasses need to pass their
 * own.
 */
#include "Input/InputDevice.h"

#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  InputDevice::InputDevice(unsigned deviceType) : m_deviceType(deviceType)
  {
    if (deviceType == kTypeUnspecified)
      GF_ERROR("Glimmerfen::InputDevice::InputDevice", "Input Device created without specifying a type! ");
  }
}
