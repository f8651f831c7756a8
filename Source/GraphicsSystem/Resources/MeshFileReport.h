#pragma once
// One report for a model file that cannot be used, naming the file and what is wrong with it.
namespace Glimmerfen
{
  void ReportCorruptMeshFile(const char* function, const char* name, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
}
