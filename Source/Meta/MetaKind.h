#pragma once
// How values of a reflected type cross to Python; the script layer dispatches on it.

namespace Glimmerfen
{
  enum MetaKind
  {
    KindIntegral = 0,
    KindFloating = 1,
    KindBool = 2,
    KindString = 3,
    KindVector3 = 4,
    KindNormal3 = 5,
    KindRay3 = 7,
    KindAABB = 9,
    KindHandle = 10,
    KindUnsupported = 11,
    KindPyObject = 13,
    KindScriptEvent = 14,
    KindScriptComponent = 15,
  };
}
