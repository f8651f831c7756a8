#pragma once
// One live particle: where it is and how it moves, its colour, age, size and turn, and its own
// copy of the three texture layers, whose start offsets it scrolls as it lives.
#include "GraphicsSystem/Resources/EmitterProperties.h"
#include "Math/GfColor.h"
#include "Math/Vector3.h"

namespace Glimmerfen
{
  struct Particle
  {
    Vector3 position;
    Vector3 velocity;      // units per second
    Vector3 acceleration;  // units per second squared
    float spare = 0.0f;
    GfColor colour;
    float age = 0.0f;             // seconds lived
    float lifetimeOffset = 0.0f;  // added to the properties' lifetime
    float size = 0.0f;            // half the quad's side
    float sizeOffset = 0.0f;      // added to the start and end sizes
    float rotation = 0.0f;        // about the viewing axis, in radians
    float rotationSpeedOffset = 0.0f;
    // startU and startV hold the layer's current offsets.
    TextureLayer layers[EmitterProperties::kLayerCount];
  };
}
