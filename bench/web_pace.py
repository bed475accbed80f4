#!/usr/bin/env python3
"""The browser build's pace against the desktop's: how long a lone
Stegosaurus (Tarvtype=1) takes to cross a 640 x 480 screen, from the moment
its first pixel shows to the moment the screen is black again, in the page
(headless Chromium, sampled in the page every 10 ms) and in the desktop's
tarvo on Xvfb (sampled with xwd). Several runs of each; prints each crossing
and the medians, and how far the page's is from the desktop's.

Usage: bench/web_pace.py [--site build/web-site] [--tarvo build/programs/tarvo/tarvo]
                         [--runs 3] [--display :731]
Not a test: it takes a few minutes and measures this machine."""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import devtools  # noqa: E402
from web_page_test import Site  # noqa: E402

SETTINGS = b"[ScreenSaver.Tarvolin]\r\nTarvtype=1\r\n"

# In the page: the 8-pixel strips at the two edges, every 10 ms (cheap, so
# that the sampling takes little from the page's one thread), and the whole
# canvas every half second once it might be over. The crossing runs from the
# first lit strip to the last, each taken half a sample after the sample that
# saw the change.
SAMPLER = """(() => {
  const c = Module.canvas, g = c.getContext('2d');
  const lit = (x, w) => { const d = g.getImageData(x, 0, w, c.height).data;
    for (let i = 0; i < d.length; i += 4) if (d[i] | d[i + 1] | d[i + 2]) return true; return false; };
  let first = null, last = null, n = 0, before = performance.now();
  const timer = setInterval(() => {
    const now = performance.now();
    if (lit(0, 8) || lit(c.width - 8, 8)) {
      if (first === null) first = (before + now) / 2;
      last = now;
    } else if (last !== null && ++n % 50 === 0 && !lit(0, c.width)) {
      window.paceCrossing = ((last + 5) - first) / 1000;
      clearInterval(timer);
    }
    before = now;
  }, 10);
  return true;
})()"""


def web_crossing(site, browser):
    browser.open(site.base + "index.html?config&size=16x16")
    browser.wait_for("document.readyState === 'complete'")
    text = SETTINGS.decode("latin-1").replace("\\", "\\\\").replace("\r", "\\r").replace("\n", "\\n")
    browser.evaluate(f"localStorage.clear(), localStorage.setItem('/settings/control.ini', '{text}'), true")
    browser.open(site.base + "index.html?size=640x480")
    browser.wait_for("document.body.dataset.state === 'running'")
    browser.evaluate(SAMPLER)
    return browser.wait_for("window.paceCrossing", seconds=120, what="the Stegosaurus to cross")


def xwd_lit(display):
    picture = subprocess.run(["xwd", "-root", "-silent", "-display", display], capture_output=True).stdout
    header = int.from_bytes(picture[0:4], "big")
    ncolors = int.from_bytes(picture[76:80], "big")
    pixels = picture[header + 12 * ncolors:]
    return pixels.strip(b"\0") != b""


def desktop_crossing(tarvo, display):
    work = tempfile.mkdtemp(prefix="tarvo-pace-")
    os.makedirs(os.path.join(work, "home"))
    os.makedirs(os.path.join(work, "run"), mode=0o700)
    with open(os.path.join(work, "home", "control.ini"), "wb") as f:
        f.write(SETTINGS)
    server = subprocess.Popen(["Xvfb", display, "-nolisten", "tcp", "-br", "-screen", "0", "640x480x24"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    saver = None
    try:
        env = dict(os.environ, DISPLAY=display, TARVO_HOME=os.path.join(work, "home"),
                   XDG_RUNTIME_DIR=os.path.join(work, "run"), TARVO_SCALE="1", TARVO_PRIORITY="normal")
        deadline = time.monotonic() + 20
        while subprocess.run(["xwd", "-root", "-silent", "-display", display], capture_output=True).returncode:
            if time.monotonic() > deadline:
                raise RuntimeError("Xvfb did not start on " + display)
            time.sleep(0.1)
        saver = subprocess.Popen([tarvo, "-s"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # Each change is taken half-way between the samples before and after it.
        start = None
        before = time.monotonic()
        deadline = before + 120
        while before < deadline:
            lit = xwd_lit(display)
            now = time.monotonic()
            if lit and start is None:
                start = (before + now) / 2
            elif not lit and start is not None:
                return (before + now) / 2 - start
            before = now
        raise RuntimeError("the Stegosaurus did not cross in two minutes")
    finally:
        if saver:
            saver.terminate()
            saver.wait()
        server.terminate()
        server.wait()
        shutil.rmtree(work, ignore_errors=True)


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", default=os.path.join(root, "build", "web-site"))
    parser.add_argument("--tarvo", default=os.path.join(root, "build", "programs", "tarvo", "tarvo"))
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--display", default=":731")
    args = parser.parse_args()
    desktop = [desktop_crossing(args.tarvo, args.display) for _ in range(args.runs)]
    print("desktop crossings (s):", " ".join(f"{t:.2f}" for t in desktop))
    site = Site(args.site)
    browser = devtools.Browser()
    try:
        web = [web_crossing(site, browser) for _ in range(args.runs)]
    finally:
        browser.close()
        site.close()
    print("page crossings (s):   ", " ".join(f"{t:.2f}" for t in web))
    d, w = statistics.median(desktop), statistics.median(web)
    print(f"medians: desktop {d:.2f} s, page {w:.2f} s, page/desktop {w / d:.4f} ({(w / d - 1) * 100:+.1f} %)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
