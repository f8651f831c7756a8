#!/usr/bin/python3
"""Plants includes in a small copy of the tree and checks what scripts/check-layers says."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

REPOSITORY = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CHECKER = os.path.join(REPOSITORY, "scripts", "check-layers")

# (case, files {path: text}, expected failure "path:line" or None for a clean tree)
CASES = [
    ("downward and same-layer includes pass",
     {"Source/Core/A.h": '#pragma once\n#include "Meta/B.h"\n#include "Core/C.h"\n',
      "Source/Core/C.h": "#pragma once\n", "Source/Meta/B.h": '#include "Utilities/D.h"\n',
      "Source/Utilities/D.h": '#include "Platform/Os.h"\n', "Source/Platform/Os.h": "#pragma once\n"},
     None),
    ("an upward include in the engine fails",
     {"Source/Utilities/A.cpp": '#include "Utilities/A.h"\n\n#include "Core/Object.h"\n',
      "Source/Utilities/A.h": "", "Source/Core/Object.h": ""},
     "Source/Utilities/A.cpp:3:"),
    ("a header not written yet still has its layer",
     {"Source/Math/A.cpp": '#include "GraphicsSystem/Renderer/Camera.h"\n'},
     "Source/Math/A.cpp:1:"),
    ("a relative include is found beside the file",
     {"Source/Meta/A.cpp": '#include "../Scripting/B.h"\n', "Source/Scripting/B.h": ""},
     "Source/Meta/A.cpp:1:"),
    ("VEK sits below Core and below the physics binding that holds its folder",
     {"Source/Physics/Body.cpp": '#include "Physics/VEK/RigidBody.h"\n#include "Core/Object.h"\n',
      "Source/Physics/VEK/RigidBody.h": "", "Source/Core/Object.h": "",
      "Source/Physics/VEK/World.cpp": '#include "Physics/Body.h"\n', "Source/Physics/Body.h": ""},
     "Source/Physics/VEK/World.cpp:1:"),
    ("a test may not reach above the library it tests",
     {"Tests/Core/ThingTest.cpp": '#include "Core/Thing.h"\n#include "Scripting/Host.h"\n',
      "Source/Core/Thing.h": "", "Source/Scripting/Host.h": ""},
     "Tests/Core/ThingTest.cpp:2:"),
    ("a test folder inside another takes the inner library's layer",
     {"Tests/Physics/VEK/BodyTest.cpp": '#include "Physics/VEK/Body.h"\n#include "Physics/Binding.h"\n',
      "Source/Physics/VEK/Body.h": "", "Source/Physics/Binding.h": ""},
     "Tests/Physics/VEK/BodyTest.cpp:2:"),
    ("a benchmark may not reach above the library it measures",
     {"Bench/Math/VectorBench.cpp": '#include <benchmark/benchmark.h>\n#include "Core/Space.h"\n'},
     "Bench/Math/VectorBench.cpp:2:"),
    ("every suite, the platform's too, uses the shared test support",
     {"Tests/Platform/OsTest.cpp": '#include "Support/GfTest.h"\n#include "Platform/Os.h"\n',
      "Tests/Support/GfTest.h": '#include "Utilities/ErrorReport.h"\n', "Source/Platform/Os.h": ""},
     None),
    ("the benchmarks' shared main registers types and every benchmark uses it",
     {"Bench/Utilities/BenchMain.cpp": '#include "Support/BenchRun.h"\n',
      "Bench/Support/BenchRun.h": '#include "Meta/MetaRegistration.h"\n'},
     None),
    ("the benchmarks' shared main stays below the core",
     {"Bench/Support/BenchRun.cpp": '#include "Core/Core.h"\n'}, "Bench/Support/BenchRun.cpp:1:"),
    ("a test of a lower layer may not use a higher suite's support",
     {"Tests/Meta/ATest.cpp": '#include "Core/Support.h"\n', "Tests/Core/Support.h": ""},
     "Tests/Meta/ATest.cpp:1:"),
    ("platform layers sit below Utilities and may use the base platform",
     {"Source/Platform/Window/WindowSdl.cpp": '#include <SDL.h>\n#include "Platform/Os.h"\n',
      "Source/Platform/Os.h": "", "Source/Utilities/Box.cpp": '#include "Platform/Window/Window.h"\n',
      "Source/Platform/Window/Window.h": ""},
     None),
    ("the base platform may not include a platform layer above it",
     {"Source/Platform/Os.cpp": '#include <unistd.h>\n#include "Platform/Window/Window.h"\n',
      "Source/Platform/Window/Window.h": ""},
     "Source/Platform/Os.cpp:2:"),
    ("an SDL header outside the platform layers fails",
     {"Source/WindowsSystem/Window.cpp": '#include <vector>\n#include <SDL2/SDL.h>\n'},
     "Source/WindowsSystem/Window.cpp:2:"),
    ("a GL header outside the platform layers fails",
     {"Source/GraphicsSystem/Renderer/Draw.cpp": '#include <GL/gl.h>\n'},
     "Source/GraphicsSystem/Renderer/Draw.cpp:1:"),
    ("an EGL header outside the platform layers fails", {"Tests/Core/ATest.cpp": '#include <EGL/egl.h>\n'},
     "Tests/Core/ATest.cpp:1:"),
    ("a glslang header outside the platform layers fails",
     {"Source/Core/A.cpp": '#include <glslang/Public/ShaderLang.h>\n'}, "Source/Core/A.cpp:1:"),
    ("a SPIRV-Cross header outside the platform layers fails",
     {"Source/Core/A.cpp": '\n#include <spirv_cross/spirv_cross_c.h>\n'}, "Source/Core/A.cpp:2:"),
    ("an OpenAL header outside the platform layers fails",
     {"Source/AudioSuperSystem/Mixer.cpp": '#include <AL/al.h>\n'}, "Source/AudioSuperSystem/Mixer.cpp:1:"),
    ("an inotify header outside the platform layers fails",
     {"Source/Core/Watch.cpp": '#include <sys/inotify.h>\n'}, "Source/Core/Watch.cpp:1:"),
    ("a POSIX header outside the platform layers fails",
     {"Source/Utilities/Clock.cpp": '#include <cstdio>\n#include <ctime>\n#include <unistd.h>\n'},
     "Source/Utilities/Clock.cpp:3:"),
    ("a library header spelled with quotes is still a library header",
     {"Source/Core/Window.cpp": '#include "SDL.h"\n'}, "Source/Core/Window.cpp:1:"),
    ("a CPython header below scripting fails",
     {"Source/Meta/Convert.cpp": '#include <Python.h>\n'}, "Source/Meta/Convert.cpp:1:"),
    ("CPython headers are scripting's",
     {"Source/Scripting/Host.cpp": '#include <Python.h>\n#include <frameobject.h>\n',
      "Tests/Scripting/HostTest.cpp": '#include <Python.h>\n'},
     None),
    ("a folder of Source/ with no place in the order fails",
     {"Source/Gizmos/Gizmo.cpp": '#include "Core/Object.h"\n'}, "Source/Gizmos:0:"),
]


class CheckLayersTest(unittest.TestCase):
    def run_checker(self, files):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "cmake"))
            shutil.copy(os.path.join(REPOSITORY, "cmake", "Layers.txt"), os.path.join(root, "cmake"))
            for path, text in files.items():
                full = os.path.join(root, path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w", encoding="utf-8") as out:
                    out.write(text)
            result = subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True)
            return result.returncode, result.stdout

    def test_cases(self):
        for name, files, expected in CASES:
            with self.subTest(name):
                code, output = self.run_checker(files)
                if expected is None:
                    self.assertEqual(code, 0, output)
                else:
                    self.assertEqual(code, 1, output)
                    lines = output.splitlines()
                    self.assertEqual(len(lines), 1, output)
                    self.assertTrue(lines[0].startswith(expected + " "), output)


if __name__ == "__main__":
    unittest.main()
