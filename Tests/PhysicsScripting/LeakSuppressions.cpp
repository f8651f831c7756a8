// The embedded interpreter keeps some of its start-up and type-readying allocations until the
// process ends (static types of the standard library's modules are never freed by
// Py_FinalizeEx). Those are the interpreter's own; LeakSanitizer is told to leave them out so
// that it still reports every leak of the engine's code.
extern "C" const char* __lsan_default_suppressions()
{
  return "leak:libpython3.11.so\n";
}
