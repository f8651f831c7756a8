#pragma once
// One constant buffer of a compiled stage as the engine keeps it: its description and those of its
// variables and their types. The record owns its strings, so the reflection it was read from is
// released at once.
#include <string>
#include <vector>

namespace Glimmerfen
{
  struct ShaderVariableReflection
  {
    std::string name;
    unsigned startOffset = 0;
    unsigned size = 0;
    unsigned typeClass = 0;  // scalar 0, vector 1, row-major matrix 2, column-major matrix 3, object 4, struct 5
    unsigned rows = 0;
    unsigned columns = 0;
  };

  struct ConstantBufferReflection
  {
    std::string name;
    unsigned variableCount = 0;
    unsigned size = 0;
    std::vector<ShaderVariableReflection> variables;
  };
}
