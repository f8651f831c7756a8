#pragma once
// The recorder every test executable installs as its error box, and what the test main runs
// once the tests are done.
#include "Platform/ErrorBoxRecorder.h"

namespace GfTest
{
  Platform::RecordingErrorBox& Recorder();

  // Runs after the last test and before the strings and the allocator are released, in the order
  // added: support that brings up a layer of its own (the interpreter) takes it down here.
  void AtTestsEnd(void (*step)());
}
