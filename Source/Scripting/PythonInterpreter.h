#pragma once
// The one embedded interpreter of the process: started isolated (no environment variables, no
// user site, no signal handlers, no bytecode files) with the engine's three built-in modules.

namespace Glimmerfen
{
  namespace Python
  {
    struct InterpreterOptions
    {
      // Tests fix the string hash seed so that set and dict orders repeat between runs.
      bool fixedHashSeed = false;
    };

    // Registers "Glimmerfen", "v3u" and "n3u", starts the interpreter and imports the three
    // modules. A second call does nothing and returns true. Failures are reported; false when
    // the interpreter could not be started with the engine's modules.
    bool StartInterpreter(const InterpreterOptions& options = {});
    // Finalises the interpreter; the program entry calls it before reflection and strings go.
    void StopInterpreter();
  }
}
