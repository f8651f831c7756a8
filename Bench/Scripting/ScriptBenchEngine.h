#pragma once
// The engine the script benchmarks measure: reflection for the object model, the interpreter
// with the engine's modules, and one game object with a component scripts read.
#include "Core/Component.h"
#include "Core/GameObjectComposition.h"

namespace ScriptBench
{
  using namespace Glimmerfen;

  class BenchTarget : public Component
  {
  public:
    BenchTarget();
    uint32_t GetTypeCode() override { return FourCC("bnch"); }
    float GetSpeed() const { return m_speed; }
    void SetSpeed(float speed) { m_speed = speed; }
    static void RegisterMeta(MetaData& meta);

    float m_speed = 2.0f;
  };

  void StartEngine();
  void StopEngine();
  // The game object "Bench" with its BenchTarget; made by StartEngine.
  GameObjectComposition* GetObject();
}
