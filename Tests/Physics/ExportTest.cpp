/*
 * Exports small worlds to a temporary file and compares the text with fixed expectations.
 * ExportText makes the round trip and returns the raw text, which the empty and one-sphere tests
 * compare whole, while Lines cuts it up so that the box and static tests can check entries by
 * index. Those indices count from 0 and include the label lines, so a line added to the format
 * shifts every index after it. The last test leaves the helpers aside and hands Export paths that
 * cannot be opened.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Support/GfTest.h"
#include "PhysicsScene.h"

using namespace PhysicsTest;

namespace
{
  // Reads in binary mode, so no newline translation hides a difference. A file that could not be
  // opened comes back as an empty string, which fails the comparisons, since even an empty world
  // writes its count.
  std::string ExportText(const VEK::PhysicsWorld& world, const std::string& name)
  {
    const std::string path = ::testing::TempDir() + name;
    world.Export(path);
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::remove(path.c_str());
    return text.str();
  }

  // The newline that ends the text starts no extra entry, so the size is the number of finished
  // lines.
  std::vector<std::string> Lines(const std::string& text)
  {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);)
      lines.push_back(line);
    return lines;
  }

  // The inverse inertia of 2.5 is 1 / (2/5 * m * r * r) for mass 1 and radius 1.
  const char* const kOneSphere = R"(1
# Object Number 0 -------------------------------
# Physics Object Start -------------------------------
# RigidBody -----
# Mass
1
# Mass Vector
(1, 1, 1)
# Position
(0, 0, 5)
# Rotation
(1, 0, 0, 0)
# Velocity
(0, 0, 0)
# Angular Velocity
(0, 0, 0)
# Acceleration
(0, 0, 0)
# Angular Acceleration
(0, 0, 0)
# Transform
[(1, 0, 0, 0) (0, 1, 0, 0) (0, 0, 1, 5) (0, 0, 0, 1)]
# Inverse Inertia Tensor
[(2.5, 0, 0, 0) (0, 2.5, 0, 0) (0, 0, 2.5, 0) (0, 0, 0, 1)]
# Inverse World Inertia Tensor
[(1, 0, 0, 0) (0, 1, 0, 0) (0, 0, 1, 0) (0, 0, 0, 1)]
# Force
(0, 0, 0)
# Torque
(0, 0, 0)
# Last Frame Acceleration
(0, 0, 0)
# Last Frame Angular Acceleration
(0, 0, 0)
# Linear Damping
0.9
# Angular Damping
0.9
# Motion
1
# Is Awake
1
# Can Sleep
1
# Is Static
0
(0, 0, 0)
1
# Collider -----
# Collider Type
1
# Cubic Bounding Volume
(1, 1, 1)
# Offset
[(1, 0, 0, 0) (0, 1, 0, 0) (0, 0, 1, 0) (0, 0, 0, 1)]
# Collider Properties
(1, 0, 0)
# Logic -----
# Group
3
# Friction
0.7
# Restitution
0
# Physics Object End ---------------------------------
)";
}

TEST(Export, EmptyWorldWritesItsCountOnly)
{
  Scene scene;
  EXPECT_EQ(ExportText(*scene.world, "vek_empty"), "0\n");
}

TEST(Export, OneSphereWorldMatchesTheFormatByteForByte)
{
  Scene scene;
  scene.world->AddObject(scene.Make<VEK::Sphere>(1.0f), V(0, 0, 5), 1.0f);
  EXPECT_EQ(ExportText(*scene.world, "vek_sphere"), kOneSphere);
}

TEST(Export, OneBoxWorldWritesAllFortySevenPropertyLines)
{
  Scene scene;
  VEK::PhysicsObject* box = scene.world->AddObject(scene.Make<VEK::Box>(1.0f, 1.0f, 1.0f), V(0, 0, 0), 1.0f);
  box->m_body.SetStatic(true);
  box->m_logics[0]->m_group = 12;
  const std::vector<std::string> lines = Lines(ExportText(*scene.world, "vek_box"));
  ASSERT_EQ(lines.size(), 111u);
  // Half extents of 1 and mass 1 give an inertia of (1 + 1) / 3 about each axis, hence 1.5
  // inverted.
  EXPECT_EQ(lines[23], "[(1.5, 0, 0, 0) (0, 1.5, 0, 0) (0, 0, 1.5, 0) (0, 0, 0, 1)]");
  EXPECT_EQ(lines[44], "# Is Static");
  EXPECT_EQ(lines[45], "2");
  EXPECT_EQ(lines[46], "(1, 1, 1)");
  EXPECT_EQ(lines[52], "(1.41421, 1.41421, 1.41421)");
  EXPECT_EQ(lines[55], "# Collider Properties");
  const std::vector<std::string> expectedProperties = {"1", "1", "1", "(-1, -1, -1)", "(-1, -1, 1)", "(-1, 1, -1)",
                                                       "(-1, 1, 1)", "(1, -1, -1)", "(1, -1, 1)", "(1, 1, -1)", "(1, 1, 1)",
                                                       "(1, 0, 0)", "(0, 1, 0)", "(0, 0, 1)", "(-1, 0, 0)", "(0, -1, 0)",
                                                       "(0, 0, -1)", "(-0.707107, -0.707107, 0)"};
  for (std::size_t i = 0; i < expectedProperties.size(); ++i)
    EXPECT_EQ(lines[56 + i], expectedProperties[i]) << "property line " << i;
  // Past the first 18 property lines only samples are checked: 28 is the last diagonal, 29 and 46
  // are the ends of the closing run of corners.
  EXPECT_EQ(lines[56 + 28], "(0, 0.707107, -0.707107)");
  EXPECT_EQ(lines[56 + 29], "(1, -1, -1)");
  EXPECT_EQ(lines[56 + 46], "(-1, 1, -1)");
  EXPECT_EQ(lines[103], "# Logic -----");
  EXPECT_EQ(lines[105], "12");
  EXPECT_EQ(lines[110], "# Physics Object End ---------------------------------");
}

TEST(Export, StaticBackupOfAHalfInverseMass)
{
  Scene scene;
  VEK::PhysicsObject* o = scene.world->AddObject(scene.Make<VEK::Sphere>(1.0f), V(0, 0, 0), 2.0f);
  o->m_body.SetStatic(true);
  const std::vector<std::string> lines = Lines(ExportText(*scene.world, "vek_static"));
  ASSERT_GT(lines.size(), 46u);
  EXPECT_EQ(lines[44], "# Is Static");
  // Mass 2 has the inverse 0.5, and the static entry reads one more than that; the box of mass 1
  // shows 2 in the same way.
  EXPECT_EQ(lines[45], "1.5");
  EXPECT_EQ(lines[46], "(0.5, 0.5, 0.5)");
}

TEST(Export, UnopenableFileWritesNothingAndReportsNothing)
{
  Scene scene;
  scene.world->AddObject(scene.Make<VEK::Sphere>(1.0f), V(0, 0, 0), 1.0f);
  scene.world->Export(::testing::TempDir());  // a directory
  scene.world->Export(::testing::TempDir() + "no_such_dir/deeper/file");
  EXPECT_TRUE(GfTest::TakeReports().empty());
  // The failed export must not have created the file either.
  std::ifstream missing(::testing::TempDir() + "no_such_dir/deeper/file");
  EXPECT_FALSE(missing.is_open());
}
