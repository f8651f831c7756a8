/*
 * Keeps one process-wide pose source; installing another replaces the pointer without deleting the
 * old source.
 */
#include "Core/BonePoseSource.h"

namespace Glimmerfen
{
  namespace
  {
    BonePoseSource* s_bonePoseSource = nullptr;
  }

  BonePoseSource* GetBonePoseSource() { return s_bonePoseSource; }

  void SetBonePoseSource(BonePoseSource* source) { s_bonePoseSource = source; }
}
