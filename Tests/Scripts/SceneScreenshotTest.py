#!/usr/bin/python3
"""Headless Torvane on the showcase level writes a screenshot of the lit scene.

Runs the game for a few frames with --screenshot, reads the PNG back through ImageMagick and
checks it by property: the sky fills the top of the frame above the horizon, the floor below it
has sunlit parts, and it has clearly more dark pixels than the same level drawn with shadows off
(a copy of the resources whose configuration says shadowQuality="0"). Both runs start the game on
the showcase level ("Showcase.xml") in a copy of the resources.

usage: SceneScreenshotTest.py TORVANE PNG (run from Game/Run)
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile


def luminance(rgb):
    r, g, b = rgb
    return (0.299 * r + 0.587 * g + 0.114 * b) / 255.0


def screenshot(torvane, png, folder):
    """The frame's width, height and RGB bytes, or None when the run failed."""
    run = subprocess.run([torvane, "--headless", "--frames", "30", "--screenshot", png],
                         capture_output=True, text=True, timeout=300, cwd=folder)
    sys.stdout.write(run.stdout)
    sys.stderr.write(run.stderr)
    if run.returncode != 0:
        print("Torvane exited with %d" % run.returncode)
        return None
    size = subprocess.run(["convert", png, "-format", "%w %h", "info:"], capture_output=True, text=True, check=True)
    width, height = (int(v) for v in size.stdout.split())
    raw = subprocess.run(["convert", png, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
    if len(raw) != width * height * 3:
        print("unexpected pixel data: %d bytes for %dx%d" % (len(raw), width, height))
        return None
    return width, height, raw


def dark_floor_samples(shot, lit):
    width, height, raw = shot
    count = 0
    for y in range(height // 2, height, 3):
        for x in range(0, width, 3):
            i = (y * width + x) * 3
            count += luminance((raw[i], raw[i + 1], raw[i + 2])) < lit * 0.45
    return count


def main():
    torvane, png = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    def run_in_copy(shadow_quality, target):
        with tempfile.TemporaryDirectory() as folder:
            shutil.copytree("Resources", os.path.join(folder, "Resources"))
            config = os.path.join(folder, "Resources", "GameCoreConfig.xml")
            with open(config) as f:
                text = f.read()
            text = re.sub(r'startLevel="[^"]*"', 'startLevel="Showcase.xml"', text)
            text = re.sub(r'shadowQuality="[^"]*"', 'shadowQuality="%d"' % shadow_quality, text)
            with open(config, "w") as f:
                f.write(text)
            return screenshot(torvane, target, folder)

    shot = run_in_copy(1, png)
    plain = run_in_copy(0, png + ".plain.png")
    if shot is None or plain is None:
        return 1
    width, height, raw = shot

    def pixel(x, y):
        i = (y * width + x) * 3
        return raw[i], raw[i + 1], raw[i + 2]

    failures = []
    # The sky: the top tenth of the frame, bright and without the floor's checker pattern.
    sky = [luminance(pixel(x, y)) for y in range(0, height // 10, 4) for x in range(0, width, 8)]
    sky_mean = sum(sky) / len(sky)
    if sky_mean < 0.35:
        failures.append("the sky band is dark (mean %.2f)" % sky_mean)
    if max(sky) - min(sky) > 0.35:
        failures.append("the sky band is not smooth (%.2f to %.2f)" % (min(sky), max(sky)))
    # The floor: the bottom half. Sunlit pixels are bright; shadows are far darker than them.
    floor = sorted(luminance(pixel(x, y)) for y in range(height // 2, height, 3) for x in range(0, width, 3))
    lit = floor[len(floor) * 9 // 10]
    if lit < 0.5:
        failures.append("no sunlit floor (90th percentile %.2f)" % lit)
    # Dark objects are dark either way; the shadows add a good many dark floor samples.
    dark, dark_without = dark_floor_samples(shot, lit), dark_floor_samples(plain, lit)
    # The props fall and settle by the wall clock, so a slower build (the sanitizers') shows them
    # elsewhere at the last frame: the margin is a share of the shadowless count.
    if dark < max(dark_without * 1.2, dark_without + 100):
        failures.append("no shadows: %d dark floor samples, %d with shadows off" % (dark, dark_without))
    print("screenshot %dx%d: sky mean %.2f, lit floor %.2f, %d dark floor samples of %d (%d with shadows off)"
          % (width, height, sky_mean, lit, dark, len(floor), dark_without))
    for failure in failures:
        print("FAIL: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
