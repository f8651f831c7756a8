#!/usr/bin/python3
"""Configures small projects with cmake/Glimmerfen.cmake and checks which sources each subsystem
target owns, and that a target out of the layer order is refused.

Usage: TargetFoldersTest.py [path to cmake]
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

REPOSITORY = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CMAKE = "cmake"

SOURCES = ["Platform/Os.cpp", "Platform/Window/WindowSdl.cpp", "Platform/Window/WindowHeadless.cpp",
           "Physics/VEK/Body.cpp", "Physics/Binding.cpp", "GraphicsSystem/Gfx.cpp",
           "GraphicsSystem/Renderer/Draw.cpp", "GraphicsSystem/Renderer/Deep/Pass.cpp"]

PRINT_SOURCES = """
foreach(t IN ITEMS {targets})
  get_target_property(s ${{t}} SOURCES)
  list(TRANSFORM s REPLACE "^${{CMAKE_SOURCE_DIR}}/Source/" "")
  list(SORT s)
  message(STATUS "owns ${{t}}=${{s}}")
endforeach()
"""


class TargetFoldersTest(unittest.TestCase):
    def configure(self, declarations, targets=()):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "cmake"))
            for name in ("Layers.txt", "Glimmerfen.cmake"):
                shutil.copy(os.path.join(REPOSITORY, "cmake", name), os.path.join(root, "cmake"))
            for source in SOURCES:
                path = os.path.join(root, "Source", source)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as out:
                    out.write("void f_%s() {}\n" % os.path.basename(source)[:-4])
            with open(os.path.join(root, "CMakeLists.txt"), "w", encoding="utf-8") as out:
                out.write("cmake_minimum_required(VERSION 3.25)\nproject(Probe LANGUAGES CXX)\n"
                          "include(cmake/Glimmerfen.cmake)\n" + declarations +
                          (PRINT_SOURCES.format(targets=" ".join(targets)) if targets else ""))
            result = subprocess.run([CMAKE, "-S", root, "-B", os.path.join(root, "build"), "-G", "Ninja"],
                                    capture_output=True, text=True)
            owned = {}
            for line in result.stdout.splitlines():
                if line.startswith("-- owns "):
                    target, _, files = line[len("-- owns "):].partition("=")
                    owned[target] = files.split(";") if files else []
            return result.returncode, owned, result.stdout + result.stderr

    def test_each_target_owns_exactly_its_folder(self):
        code, owned, output = self.configure(
            "gf_subsystem(GfPlatform Platform)\n"
            "gf_subsystem(GfPlatformWindow Platform/Window DEPS GfPlatform)\n"
            "gf_subsystem(VEK Physics/VEK DEPS GfPlatform)\n"
            "gf_subsystem(GfPhysics Physics DEPS VEK)\n"
            "gf_subsystem(GfGraphicsSystem GraphicsSystem DEPS GfPlatformWindow)\n",
            ["GfPlatform", "GfPlatformWindow", "VEK", "GfPhysics", "GfGraphicsSystem"])
        self.assertEqual(code, 0, output)
        self.assertEqual(owned["GfPlatform"], ["Platform/Os.cpp"])
        self.assertEqual(owned["GfPlatformWindow"], ["Platform/Window/WindowHeadless.cpp", "Platform/Window/WindowSdl.cpp"])
        self.assertEqual(owned["VEK"], ["Physics/VEK/Body.cpp"])
        self.assertEqual(owned["GfPhysics"], ["Physics/Binding.cpp"])
        # A large subsystem keeps its folders by concern inside its one library.
        self.assertEqual(owned["GfGraphicsSystem"], ["GraphicsSystem/Gfx.cpp", "GraphicsSystem/Renderer/Deep/Pass.cpp",
                                                     "GraphicsSystem/Renderer/Draw.cpp"])

    def test_refused_declarations(self):
        cases = [
            ("a dependency above the target", "gf_subsystem(GfPlatform Platform)\ngf_subsystem(VEK Physics/VEK)\n"
             "gf_subsystem(GfPlatformWindow Platform/Window DEPS VEK)\n", "VEK is above GfPlatformWindow"),
            ("a folder with no line in the order", "gf_subsystem(GfGizmos Gizmos)\n", "has no line in cmake/Layers.txt"),
            ("a target that does not own the folder", "gf_subsystem(GfRender GraphicsSystem)\n",
             "has no line in cmake/Layers.txt"),
            ("a platform layer not named after its folder", "gf_subsystem(GfPlatformPad Platform/Window)\n",
             "has no line in cmake/Layers.txt"),
        ]
        for name, declarations, message in cases:
            with self.subTest(name):
                code, _, output = self.configure(declarations)
                self.assertNotEqual(code, 0, output)
                self.assertIn(message, " ".join(output.split()))


if __name__ == "__main__":
    if len(sys.argv) > 1:
        CMAKE = sys.argv.pop(1)
    unittest.main()
