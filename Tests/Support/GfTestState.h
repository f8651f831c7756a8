#pragma once
// The recorder every test executable installs as its error box.
#include "Platform/ErrorBoxRecorder.h"

namespace GfTest
{
  Platform::RecordingErrorBox& Recorder();
}
