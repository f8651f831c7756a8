// The scripting suite's interpreter, whoever started it, is finalised once after its last test,
// before the test main releases the strings and the allocator.
#include <Python.h>

#include "Support/GfTestState.h"

namespace
{
  void FinalizeInterpreter()
  {
    if (Py_IsInitialized())
      Py_FinalizeEx();
  }

  const bool g_finalizeAtEnd = (GfTest::AtTestsEnd(&FinalizeInterpreter), true);
}
