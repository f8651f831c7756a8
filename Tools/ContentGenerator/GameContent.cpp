/*
 * Computes simple models, an arm skeleton and its animations, and saves them as content files. The
 * shape functions return a Model, the ContentFormats writers turn it into bytes, and Save or
 * SaveFile puts it under the given folder. WriteGameContent produces the game's set and
 * WriteFuzzSeeds a small sample for each format; both carry on after a failed file and return
 * false if one failed. The arm's mesh, skeleton and animations agree only when made with the same
 * bone count, and all rely on bones one unit long along y.
 */
#include "GameContent.h"

#include <cmath>

#include "GameTextures.h"
#include "ScreenContent.h"

namespace Content
{
  namespace
  {
    constexpr float kPi = 3.14159265f;

    ModelVertex At(float x, float y, float z, float nx, float ny, float nz, float u, float v)
    {
      // The fields not set here stay zero, so callers add tangents or bone weights themselves.
      ModelVertex vertex;
      vertex.position[0] = x, vertex.position[1] = y, vertex.position[2] = z;
      vertex.normal[0] = nx, vertex.normal[1] = ny, vertex.normal[2] = nz;
      vertex.uv[0] = u, vertex.uv[1] = v;
      return vertex;
    }

    // Two triangles over the quad a b c d, counter-clockwise seen from the front.
    void Quad(std::vector<uint32_t>& indices, uint32_t a, uint32_t b, uint32_t c, uint32_t d)
    {
      indices.insert(indices.end(), {a, b, c, a, c, d});
    }

    // A face of four corners with one normal and the tangent along its first edge.
    void Face(Model& model, const float (&corners)[4][3], const float (&normal)[3])
    {
      // Taken before the corners are added, so the indices point at this face's own four vertices.
      const uint32_t base = static_cast<uint32_t>(model.vertices.size());
      const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
      // The first two corners must differ, or the division by the length below has no valid
      // result.
      float tangent[3] = {corners[1][0] - corners[0][0], corners[1][1] - corners[0][1], corners[1][2] - corners[0][2]};
      const float length = std::sqrt(tangent[0] * tangent[0] + tangent[1] * tangent[1] + tangent[2] * tangent[2]);
      for (float& t : tangent)
        t /= length;
      for (int i = 0; i < 4; ++i)
      {
        ModelVertex v = At(corners[i][0], corners[i][1], corners[i][2], normal[0], normal[1], normal[2], uv[i][0], uv[i][1]);
        for (int k = 0; k < 3; ++k)
          v.extra1[k] = tangent[k];
        // cross(normal, tangent): for normal (0, 0, 1) and tangent (1, 0, 0) this is (0, 1, 0),
        // the direction in which v falls on the face.
        v.extra2[0] = normal[1] * tangent[2] - normal[2] * tangent[1];
        v.extra2[1] = normal[2] * tangent[0] - normal[0] * tangent[2];
        v.extra2[2] = normal[0] * tangent[1] - normal[1] * tangent[0];
        model.vertices.push_back(v);
      }
      Quad(model.indices, base, base + 1, base + 2, base + 3);
    }

    bool Save(const std::string& path, const ByteWriter& bytes) { return SaveFile(path, bytes.Data()); }
  }

  Model UvSphere(float radius, int segments, int rings)
  {
    Model model;
    // Both loops include their end value. The last column repeats the first one's positions with u
    // = 1, so the texture closes without running backwards; 32 segments and 16 rings give 33 * 17
    // = 561 vertices. Both counts must be positive, as they are divisors.
    for (int r = 0; r <= rings; ++r)
    {
      const float polar = kPi * r / rings;  // 0 at the -z pole
      for (int s = 0; s <= segments; ++s)
      {
        const float around = 2 * kPi * s / segments;
        const float nx = std::sin(polar) * std::cos(around), ny = std::sin(polar) * std::sin(around), nz = -std::cos(polar);
        ModelVertex v = At(radius * nx, radius * ny, radius * nz, nx, ny, nz, static_cast<float>(s) / segments,
                           static_cast<float>(r) / rings);
        // Depends on the angle around the axis alone, so it keeps unit length at the poles, where
        // a whole row shares one position.
        v.extra1[0] = -std::sin(around), v.extra1[1] = std::cos(around), v.extra1[2] = 0;
        v.extra2[0] = ny * v.extra1[2] - nz * v.extra1[1];
        v.extra2[1] = nz * v.extra1[0] - nx * v.extra1[2];
        v.extra2[2] = nx * v.extra1[1] - ny * v.extra1[0];
        model.vertices.push_back(v);
      }
    }
    const uint32_t row = static_cast<uint32_t>(segments + 1);
    for (uint32_t r = 0; r < static_cast<uint32_t>(rings); ++r)
      for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s)
        Quad(model.indices, r * row + s, r * row + s + 1, (r + 1) * row + s + 1, (r + 1) * row + s);
    return model;
  }

  Model Cube(float h)
  {
    // h is half the edge, so Cube(0.5f) has edges of length 1. Corners are not shared between
    // faces, as each needs its own normal: 24 vertices and 36 indices. Each face lists its corners
    // counter-clockwise seen from outside, and reordering them would also turn the tangent and the
    // texture.
    Model model;
    Face(model, {{-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}}, {0, 0, 1});
    Face(model, {{-h, h, -h}, {h, h, -h}, {h, -h, -h}, {-h, -h, -h}}, {0, 0, -1});
    Face(model, {{h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}}, {1, 0, 0});
    Face(model, {{-h, h, -h}, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}}, {-1, 0, 0});
    Face(model, {{h, h, -h}, {-h, h, -h}, {-h, h, h}, {h, h, h}}, {0, 1, 0});
    Face(model, {{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}}, {0, -1, 0});
    return model;
  }

  Model Plane(float h)
  {
    Model model;
    Face(model, {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}}, {0, 0, 1});
    return model;
  }

  Model Pyramid(float h, float height)
  {
    // Only the four sloping sides are built; the base stays open. Each side has three vertices of
    // its own for a flat normal, 12 in all.
    Model model;
    const float base[4][3] = {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}};
    for (int side = 0; side < 4; ++side)
    {
      const float* a = base[side];
      const float* b = base[(side + 1) % 4];
      // cross(b - a, apex - a): outward for counter-clockwise corners seen from above.
      const float e[3] = {b[0] - a[0], b[1] - a[1], 0}, f[3] = {-a[0], -a[1], height};
      // With h = 1 and height = 1.5 the first side has e = (2, 0, 0) and f = (1, 1, 1.5), giving
      // (0, -3, 2): outward along -y and tilted up.
      float nx = e[1] * f[2] - e[2] * f[1], ny = e[2] * f[0] - e[0] * f[2], nz = e[0] * f[1] - e[1] * f[0];
      const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
      nx /= length, ny /= length, nz /= length;
      const uint32_t first = static_cast<uint32_t>(model.vertices.size());
      model.vertices.push_back(At(a[0], a[1], a[2], nx, ny, nz, 0, 1));
      model.vertices.push_back(At(b[0], b[1], b[2], nx, ny, nz, 1, 1));
      model.vertices.push_back(At(0, 0, height, nx, ny, nz, 0.5f, 0));
      model.indices.insert(model.indices.end(), {first, first + 1, first + 2});
    }
    return model;
  }

  Model SkinnedArm(int bones)
  {
    Model model;
    const float h = 0.2f;
    const float corners[4][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
    // Two steps of 0.5 per bone and a closing ring: 3 bones give 7 rings from y = 0 to y = 3, with
    // 28 vertices. Both ends stay open.
    const int rings = bones * 2 + 1;
    for (int r = 0; r < rings; ++r)
    {
      const float y = 0.5f * r;
      // For 3 bones the rings get 0, 0, 1, 1, 2, 2, 2; without the limit the last ring would name
      // bone 3, which the skeleton does not have.
      const int bone = std::min(r / 2, bones - 1);
      for (const auto& c : corners)
      {
        // Neighbouring sides share these vertices, so the normal points diagonally away from the
        // axis.
        const float length = std::sqrt(c[0] * c[0] + c[1] * c[1]);
        ModelVertex v = At(c[0], y, c[1], c[0] / length, 0, c[1] / length, 0, y / bones);
        // A single full weight ties each vertex to one bone; the other three weights stay zero.
        v.weights[0] = 1.0f;
        v.bones[0] = static_cast<uint8_t>(bone);
        model.vertices.push_back(v);
      }
    }
    for (uint32_t r = 0; r + 1 < static_cast<uint32_t>(rings); ++r)
      for (uint32_t side = 0; side < 4; ++side)
      {
        // The remainder closes the ring: for side 3, b is the ring's first corner again.
        const uint32_t a = 4 * r + side, b = 4 * r + (side + 1) % 4;
        Quad(model.indices, a, b, b + 4, a + 4);
      }
    return model;
  }

  std::vector<BoneRecord> ArmSkeleton(int bones)
  {
    std::vector<BoneRecord> records;
    for (int i = 0; i < bones; ++i)
    {
      BoneRecord bone;
      bone.name = "arm" + std::to_string(i);
      // The first bone gets -1 and has no parent; each other bone follows its parent in the list.
      bone.parent = i - 1;
      bone.bindPosition[1] = static_cast<float>(i);
      // The bind rotation stays the identity, so negating the position is the whole inverse.
      // Positions count from the arm's origin: bone 2 has 2 and -2.
      bone.inverseBindPosition[1] = -static_cast<float>(i);
      records.push_back(bone);
    }
    return records;
  }

  AnimationRecord ArmWave(int bones, float duration)
  {
    AnimationRecord wave{"arm_wave", duration, {}};
    for (int i = 0; i < bones; ++i)
    {
      std::vector<KeyRecord> track;
      // The first bone stays still; the others swing between -0.5 and 0.5 radians.
      const float swing = i == 0 ? 0.0f : 0.5f;
      const float times[3] = {0, duration / 2, duration};
      // The first and last angles are equal, so the motion repeats without a jump.
      const float angles[3] = {-swing, swing, -swing};
      for (int k = 0; k < 3; ++k)
      {
        KeyRecord key;
        key.time = times[k];
        // Unlike the bind positions, these count from the parent: each later bone sits 1 above the
        // one before it.
        key.position[1] = i == 0 ? 0.0f : 1.0f;
        // A quaternion about z takes half the angle: 0.5 radians gives about 0.247 here and 0.969
        // in the last component.
        key.rotation[2] = std::sin(angles[k] / 2);
        key.rotation[3] = std::cos(angles[k] / 2);
        track.push_back(key);
      }
      wave.tracks.push_back(track);
    }
    return wave;
  }

  AnimationRecord ArmIdle(int bones)
  {
    AnimationRecord idle{"arm_idle", 1.0f, {}};
    for (int i = 0; i < bones; ++i)
    {
      // One key at time 0 with the default identity rotation holds the bone straight.
      KeyRecord key;
      key.position[1] = i == 0 ? 0.0f : 1.0f;
      idle.tracks.push_back({key});
    }
    return idle;
  }

  bool WriteGameContent(const std::string& folder)
  {
    // Shared by the arm's mesh, skeleton and animations, so that bone numbers and track counts
    // match.
    constexpr int kArmBones = 3;
    const Model sphere2 = UvSphere(1.0f, 32, 16);
    const Model cube = Cube(0.5f), plane = Plane(1.0f), quad = Plane(0.5f), pyramid = Pyramid(1.0f, 1.5f);
    const Model arm = SkinnedArm(kArmBones);
    const Model column = Cube(0.5f);
    bool ok = Save(folder + "/sphere2.mesh", MeshFile(1, StaticLayout(), sphere2.indices, sphere2.vertices));
    // Both sphere files hold the same model. The save stands left of "&& ok" here and below, so
    // that it runs even after an earlier failure.
    ok = Save(folder + "/sphere.mesh", MeshFile(1, StaticLayout(), sphere2.indices, sphere2.vertices)) && ok;
    ok = Save(folder + "/cube.mesh", MeshFile(1, StaticLayout(), cube.indices, cube.vertices)) && ok;
    ok = Save(folder + "/plane.mesh", MeshFile(1, StaticLayout(), plane.indices, plane.vertices)) && ok;
    ok = Save(folder + "/quad.mesh", MeshFile(1, StaticLayout(), quad.indices, quad.vertices)) && ok;
    ok = Save(folder + "/arm.mesh", MeshFile(1, SkinnedLayout(), arm.indices, arm.vertices)) && ok;
    ok = SaveFile(folder + "/pyramid.txt", TextModel(pyramid.vertices, pyramid.indices)) && ok;
    // The skeleton chunk holds a complete skeleton file with its own header, whereas the mesh
    // chunk uses the layout of MeshChunkData, not that of a ".mesh" file.
    ok = Save(folder + "/column.bin",
              ChunkFile({{0x736B656C, SkeletonFile(ArmSkeleton(kArmBones)).Data()},
                         {0x6D657368, MeshChunkData(false, column.indices, column.vertices)}})) &&
         ok;
    ok = Save(folder + "/arm.skel", SkeletonFile(ArmSkeleton(kArmBones))) && ok;
    ok = Save(folder + "/arm_wave.anim", AnimationFile({ArmWave(kArmBones, 2.0f)})) && ok;
    ok = Save(folder + "/arm_idle.anim", AnimationFile({ArmIdle(kArmBones)})) && ok;
    ok = WriteParticleTextures(folder) && ok;
    ok = WriteScreenContent(folder) && ok;
    ok = WriteGameTextures(folder) && ok;
    return ok;
  }

  bool WriteFuzzSeeds(const std::string& folder)
  {
    const Model cube = Cube(0.5f), arm = SkinnedArm(2), pyramid = Pyramid(1.0f, 1.0f);
    bool ok = Save(folder + "/MeshFile/static_v1.mesh", MeshFile(1, StaticLayout(), cube.indices, cube.vertices));
    // Version 0 loses nothing here, since the skinned layout uses just the five attributes it
    // writes.
    ok = Save(folder + "/MeshFile/skinned_v0.mesh", MeshFile(0, SkinnedLayout(), arm.indices, arm.vertices)) && ok;
    ok = Save(folder + "/MeshFile/skinned_v1.mesh", MeshFile(1, SkinnedLayout(), arm.indices, arm.vertices)) && ok;
    ok = SaveFile(folder + "/MeshText/pyramid.txt", TextModel(pyramid.vertices, pyramid.indices)) && ok;
    // Pairs an animation chunk with a skinned mesh, where the game's column.bin has a skeleton and
    // a static one.
    ok = Save(folder + "/MeshChunkFile/column.bin",
              ChunkFile({{0x616E696D, AnimationFile({ArmIdle(2)}).Data()},
                         {0x6D657368, MeshChunkData(true, arm.indices, arm.vertices)}})) &&
         ok;
    ok = Save(folder + "/SkeletonFile/arm.skel", SkeletonFile(ArmSkeleton(3))) && ok;
    ok = Save(folder + "/AnimationFile/arm_wave.anim", AnimationFile({ArmIdle(2), ArmWave(2, 1.0f)})) && ok;
    FontAtlas atlas;
    std::string problem;
    // The text is saved only when rendering succeeded; a failure of either makes the result false.
    ok = RenderFontAtlas(kFontSource, atlas, problem) && SaveFile(folder + "/FontData/fontdata.txt", atlas.glyphLines) &&
         ok;
    return ok;
  }
}
