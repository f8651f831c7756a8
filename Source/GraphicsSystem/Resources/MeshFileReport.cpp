/*
 * Expands a printf-style detail into a local buffer, then sets it in one error line together with
 * the file's name.
 */
#include "GraphicsSystem/Resources/MeshFileReport.h"

#include <cstdarg>
#include <cstdio>

#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  void ReportCorruptMeshFile(const char* function, const char* name, const char* format, ...)
  {
    // One place more than the longest text, for the terminator; vsnprintf cuts a longer detail to
    // fit.
    char detail[kMaxReportText + 1];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(detail, sizeof(detail), format, arguments);
    va_end(arguments);
    GF_ERROR(function, "The model file %s is corrupt: %s. It is not loaded.", name ? name : "", detail);
  }
}
