#include "Support/PythonTest.h"

#include <Python.h>

#include <cstdio>

#include "Support/GfTestState.h"

namespace GfTest
{
  namespace
  {
    // Whoever started the interpreter (this helper or the engine's scripting system), it is
    // finalised once after the last test of a suite that links Python.
    void FinalizePython()
    {
      if (Py_IsInitialized())
        Py_FinalizeEx();
    }

    const bool g_finalizeAtEnd = (AtTestsEnd(&FinalizePython), true);
  }

  bool EnsurePython()
  {
    if (Py_IsInitialized())
      return true;
    PyConfig config;
    PyConfig_InitIsolatedConfig(&config);
    config.use_environment = 0;
    config.user_site_directory = 0;
    config.install_signal_handlers = 0;
    config.write_bytecode = 0;
    config.parse_argv = 0;
    PyStatus status = Py_InitializeFromConfig(&config);
    PyConfig_Clear(&config);
    if (PyStatus_Exception(status))
    {
      std::fprintf(stderr, "The embedded interpreter did not start: %s\n", status.err_msg ? status.err_msg : "");
      return false;
    }
    return true;
  }
}
