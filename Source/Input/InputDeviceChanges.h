#pragma once
// What one poll of a device found changed since the poll before.
#include <vector>

#include "Math/Vector3.h"

namespace Glimmerfen
{
  struct InputDeviceChanges
  {
    struct Button
    {
      unsigned button;
      unsigned state;
    };
    struct Stick
    {
      unsigned stick;
      Vector3 direction;
    };

    void Clear()
    {
      connectionChanged = false;
      buttons.clear();
      sticks.clear();
    }

    bool connectionChanged = false;
    bool connected = false;
    std::vector<Button> buttons;
    std::vector<Stick> sticks;
  };
}
