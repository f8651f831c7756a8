/*
 * Brings up the embedded interpreter once and shuts it down again, with g_started telling both
 * calls where things stand. Starting runs in a fixed order: the built-in modules go into the init
 * table, then pre-initialisation sets the text encoding, then the configuration starts the
 * interpreter, and only then can the modules be imported. A failure before the interpreter runs
 * leaves g_started false, so StopInterpreter does nothing.
 */
#include "Scripting/PythonInterpreter.h"

#include "Scripting/GlimmerfenModule.h"
#include "Scripting/PyVectorTypes.h"
#include "Scripting/PythonError.h"

namespace Glimmerfen
{
  namespace Python
  {
    namespace
    {
      bool g_started = false;

      bool ImportBuiltIn(const char* name)
      {
        PyRef module(PyImport_ImportModule(name));
        if (module)
          return true;
        ReportPythonError();
        return false;
      }
    }

    bool StartInterpreter(const InterpreterOptions& options)
    {
      if (g_started)
        return true;
      if (Py_IsInitialized())
      {
        // The built-in table is read only at start: modules appended now could not be imported.
        GF_ERROR("Glimmerfen::Python::StartInterpreter",
                 "The interpreter was started before the engine registered its modules.");
        return false;
      }
      PyImport_AppendInittab("Glimmerfen", CreateGlimmerfenModule);
      PyImport_AppendInittab("v3u", CreateVector3Module);
      PyImport_AppendInittab("n3u", CreateNormal3Module);

      // Scripts and the documents they read are UTF-8 whatever the locale: under the C locale
      // of a service or a test run, print("Café") would otherwise raise UnicodeEncodeError.
      PyPreConfig preConfig;
      PyPreConfig_InitIsolatedConfig(&preConfig);
      preConfig.utf8_mode = 1;
      PyStatus preStatus = Py_PreInitialize(&preConfig);
      if (PyStatus_Exception(preStatus))
      {
        GF_ERROR("Glimmerfen::Python::StartInterpreter", "Failed to start the interpreter: %s",
                 preStatus.err_msg ? preStatus.err_msg : "unknown reason");
        return false;
      }
      PyConfig config;
      PyConfig_InitIsolatedConfig(&config);
      config.install_signal_handlers = 0;
      config.write_bytecode = 0;
      config.user_site_directory = 0;
      config.use_environment = 0;
      config.parse_argv = 0;
      if (options.fixedHashSeed)
      {
        // With use_hash_seed set, seed 0 turns hash randomisation off; without the option each
        // process start picks its own seed.
        config.use_hash_seed = 1;
        config.hash_seed = 0;
      }
      PyStatus status = Py_InitializeFromConfig(&config);
      // The configuration's memory is released on both paths, before the status is looked at.
      PyConfig_Clear(&config);
      if (PyStatus_Exception(status))
      {
        GF_ERROR("Glimmerfen::Python::StartInterpreter", "Failed to start the interpreter: %s",
                 status.err_msg ? status.err_msg : "unknown reason");
        return false;
      }
      // Set before the imports: even if one fails and the result is false, the interpreter is
      // running and StopInterpreter has to finalise it.
      g_started = true;

      bool imported = ImportBuiltIn("Glimmerfen");
      // The call stands left of && so that an earlier false does not skip this import.
      imported = ImportBuiltIn("v3u") && imported;
      imported = ImportBuiltIn("n3u") && imported;
      ReadyFunctionType();
      return imported;
    }

    void StopInterpreter()
    {
      if (!g_started)
        return;
      Py_FinalizeEx();
      g_started = false;
    }
  }
}
