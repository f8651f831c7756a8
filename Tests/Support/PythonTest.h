#pragma once
// Starts the embedded interpreter once per test process, isolated as the engine starts it: no
// environment variables, no user site, no signal handlers, no bytecode files. When the
// interpreter already runs (the engine's scripting system started it) nothing is done. Linked
// into a suite, this support finalises the interpreter after its last test.
namespace GfTest
{
  // True when the interpreter runs afterwards.
  bool EnsurePython();
}
