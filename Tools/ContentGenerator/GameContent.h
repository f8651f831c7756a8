#pragma once
// The models, skeleton and animations the sample game and the renderers ask for by name, built
// from code so that every binary file can be made again.
#include <string>
#include <vector>

#include "ContentFormats.h"

namespace Content
{
  struct Model
  {
    std::vector<ModelVertex> vertices;
    std::vector<uint32_t> indices;
  };

  // A sphere of the radius about the z axis: `segments` around, `rings` from pole to pole,
  // outward normals, tangents along the segments; v is 0 at the -z pole.
  Model UvSphere(float radius, int segments, int rings);
  // A cube of the half size, four vertices per face.
  Model Cube(float half);
  // A square in the z = 0 plane facing +z, of the half size.
  Model Plane(float half);
  // A square pyramid on the z = 0 plane, apex at (0, 0, height).
  Model Pyramid(float half, float height);
  // A square column along +y from 0 to `bones`, each unit skinned to its own bone.
  Model SkinnedArm(int bones);
  // The arm's skeleton: bones one unit apart along +y, each the parent of the next.
  std::vector<BoneRecord> ArmSkeleton(int bones);
  // The arm swinging its upper bones about z, looping in `duration` seconds.
  AnimationRecord ArmWave(int bones, float duration);
  // The arm at rest, one key per bone.
  AnimationRecord ArmIdle(int bones);

  // Writes every file the game needs into the folder; false when a file cannot be written.
  bool WriteGameContent(const std::string& folder);
  // The particle textures of the sample game (part of WriteGameContent).
  bool WriteParticleTextures(const std::string& folder);
  // Writes the seed inputs of the file readers' fuzz targets, one subfolder per reader.
  bool WriteFuzzSeeds(const std::string& folder);
}
