// The embedded interpreter keeps some of its own start-up and type-readying allocations until the
// process ends (Py_FinalizeEx never frees the static types of the standard library's modules).
// In a sanitizer build LeakSanitizer is told to leave those out, so that a bounded run of the
// game still exits cleanly and every leak of the engine's own code is still reported.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions()
{
  return "leak:libpython3.11.so\n";
}
#endif
