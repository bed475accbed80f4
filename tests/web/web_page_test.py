#!/usr/bin/env python3
"""The browser build's page in a real headless Chromium, against the desktop
build's behaviour for the same input:

- the saver shows animals on the canvas, and a key ends an unprotected one;
- the configuration page's pixels equal the desktop's dialog, in 256 and 16
  colours;
- a keyboard-only flow through the configuration stores the same control.ini
  bytes in localStorage as the desktop writes to its file;
- a protected saver asks for the password and ends only when it is typed.

Exit code 77 (skipped) when Chromium or the built page is missing."""

import argparse
import base64
import functools
import http.server
import os
import shutil
import subprocess
import sys
import threading
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import devtools  # noqa: E402

SCREEN = "640x480"
SETTINGS_KEY = "/settings/control.ini"

# Keys as the desktop's scripts name them: (virtual-key code, DOM key, text).
KEYS = {
    "tab": (9, "Tab", None),
    "enter": (13, "Enter", None),
    "escape": (27, "Escape", None),
    "down": (40, "ArrowDown", None),
    "shift": (16, "Shift", None),
    "alt": (18, "Alt", None),
}
MODIFIER_BITS = {"alt": 1, "shift": 8}

# The keyboard-only flow through the configuration: protection on, a password
# set in its dialog, another scene kind chosen with the arrows, OK. Each step
# is a desktop script command; "picture" marks where both sides must show the
# same screen before the flow goes on.
FLOW = [
    "key alt+p",
    "key alt+s",
    "picture",
    "type secret",
    "key tab",
    "type secret",
    "key enter",
    "key shift+tab",
    "key shift+tab",
    "key shift+tab",
    "key shift+tab",
    "key down",
    "key down",
    "picture",
    "key enter",
]


def fail(text):
    print("FAILED: " + text, file=sys.stderr)
    sys.exit(1)


def read_png(path):
    """An 8-bit RGB or RGBA PNG as (width, height, RGB bytes)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail(path + " is not a PNG")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        n = int.from_bytes(data[pos:pos + 4], "big")
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if kind == b"IHDR":
            width, height = int.from_bytes(body[0:4], "big"), int.from_bytes(body[4:8], "big")
            depth, color = body[8], body[9]
            if depth != 8 or color not in (2, 6):
                fail(f"{path}: only 8-bit RGB and RGBA pictures are read here")
            bpp = 3 if color == 2 else 4
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    stride = width * bpp
    out = bytearray()
    prev = bytearray(stride)
    pos = 0
    for _ in range(height):
        ftype, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if ftype == 1:
                line[i] = (line[i] + a) & 0xFF
            elif ftype == 2:
                line[i] = (line[i] + b) & 0xFF
            elif ftype == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif ftype == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        prev = line
        if bpp == 3:
            out += line
        else:
            for i in range(0, stride, 4):
                out += line[i:i + 3]
    return width, height, bytes(out)


def rgb_of_rgba(rgba):
    out = bytearray(len(rgba) // 4 * 3)
    out[0::3], out[1::3], out[2::3] = rgba[0::4], rgba[1::4], rgba[2::4]
    return bytes(out)


def write_ppm(path, width, height, rgb):
    with open(path, "wb") as f:
        f.write(b"P6 %d %d 255\n" % (width, height) + rgb)


class Site:
    """The page's folder served on a free local port."""

    def __init__(self, folder):
        handler = functools.partial(Quiet, directory=folder)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.base = f"http://127.0.0.1:{self.server.server_address[1]}/"

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class Quiet(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".js": "text/javascript"}

    def log_message(self, *args):
        pass


class Checks:
    def __init__(self, args):
        self.args = args
        os.makedirs(args.work, exist_ok=True)
        self.site = Site(args.site)
        self.browser = devtools.Browser(width=800, height=600)

    def close(self):
        self.browser.close()
        self.site.close()

    # The desktop's run of the same input, in a settings folder of its own.
    def desktop(self, name, command, colors, lines):
        folder = os.path.join(self.args.work, name)
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(os.path.join(folder, "home"))
        script = os.path.join(folder, "script.txt")
        with open(script, "w") as f:
            f.write("\n".join(lines) + "\n")
        env = dict(os.environ, TARVO_HOME=os.path.join(folder, "home"))
        run = subprocess.run([self.args.reference, command, SCREEN, colors, script], cwd=folder, env=env,
                             capture_output=True, text=True, timeout=120)
        if run.returncode != 0:
            fail(f"the desktop's run {name} failed: {run.stderr}")
        return folder

    def open(self, query):
        b = self.browser
        b.open(self.site.base + "index.html?" + query)
        b.wait_for("document.readyState === 'complete' && document.body.dataset.state !== 'loading'",
                   what="the page to load " + query)
        state = b.evaluate("document.body.dataset.state")
        if state != "running":
            fail(f"the page {query} is {state}: " + b.evaluate("document.getElementById('status').textContent"))

    def clear_storage(self):
        self.browser.open(self.site.base + "index.html?config&size=16x16")
        self.browser.wait_for("document.readyState === 'complete'")
        self.browser.evaluate("localStorage.clear(), true")

    def canvas_rgb(self):
        w, h, rgba = self.browser.canvas_pixels()
        return w, h, rgb_of_rgba(rgba)

    def wait_for_picture(self, png, what, seconds=60):
        """Polls the canvas until it equals the desktop's screenshot."""
        rw, rh, ref = read_png(png)
        import time
        deadline = time.monotonic() + seconds
        while True:
            w, h, rgb = self.canvas_rgb()
            if (w, h) == (rw, rh) and rgb == ref:
                return
            if time.monotonic() > deadline:
                out = os.path.join(self.args.work, what.replace(" ", "-") + "-canvas.ppm")
                write_ppm(out, w, h, rgb)
                differ = sum(1 for i in range(0, min(len(rgb), len(ref)), 3) if rgb[i:i + 3] != ref[i:i + 3])
                fail(f"{what}: the canvas ({w} x {h}) still differs from {png} ({rw} x {rh}) in {differ} pixels "
                     f"after {seconds} s; the canvas is in {out}")
            time.sleep(0.1)

    def lit_pixels(self):
        _, _, rgb = self.canvas_rgb()
        return sum(1 for i in range(0, len(rgb), 3) if rgb[i] | rgb[i + 1] | rgb[i + 2])

    def send(self, command):
        """A desktop script's key command, sent as the keyboard would."""
        b = self.browser
        verb, _, what = command.partition(" ")
        if verb == "type":
            for ch in what:
                b.key(ord(ch.upper()), ch, text=ch)
            return
        parts = what.split("+")
        modifiers = 0
        for name in parts[:-1]:
            vk, key, _ = KEYS[name]
            modifiers |= MODIFIER_BITS[name]
            b.call("Input.dispatchKeyEvent", type="rawKeyDown", windowsVirtualKeyCode=vk, key=key,
                   modifiers=modifiers)
        last = parts[-1]
        if last in KEYS:
            vk, key, _ = KEYS[last]
        else:
            vk, key = ord(last.upper()), last
        b.key(vk, key, modifiers=modifiers)
        for name in reversed(parts[:-1]):
            vk, key, _ = KEYS[name]
            modifiers &= ~MODIFIER_BITS[name]
            b.call("Input.dispatchKeyEvent", type="keyUp", windowsVirtualKeyCode=vk, key=key, modifiers=modifiers)

    def wait_ended(self, what):
        self.browser.wait_for("document.body.dataset.state === 'ended'", seconds=60, what=what)
        code = self.browser.evaluate("document.body.dataset.exitCode")
        text = self.browser.evaluate("document.getElementById('status').textContent")
        return code, text

    # The checks.
    def saver_wakes_on_a_key(self):
        self.clear_storage()
        self.open("size=" + SCREEN)
        self.browser.wait_for("document.body.dataset.state === 'running'")
        import time
        deadline = time.monotonic() + 60
        while self.lit_pixels() < 200:
            if time.monotonic() > deadline:
                fail("no animal appeared on the canvas in 60 s: " + " | ".join(self.browser.console[-5:]))
            time.sleep(0.2)
        self.send("key a")
        code, text = self.wait_ended("a key to end the unprotected saver")
        if code != "0" or not text.startswith("The saver ended."):
            fail(f"the saver ended with code {code} and the text {text!r}")
        print("ok: animals on the canvas; a key ended the unprotected saver")

    def saver_runs_again_and_wakes_on_the_pointer(self):
        # The ended page starts the saver again in the same page.
        b = self.browser
        b.evaluate("[...document.querySelectorAll('#status button')].find((e) => e.textContent ==="
                   " 'Start the saver again').click(), true")
        b.wait_for("document.body.dataset.state === 'running'", what="the saver to run again")
        import time
        deadline = time.monotonic() + 60
        while self.lit_pixels() < 200:
            if time.monotonic() > deadline:
                fail("no animal appeared on the canvas of the second run in 60 s")
            time.sleep(0.2)
        # The first move only says where the pointer is; 3 pixels (across plus
        # down) from there wake nothing, 4 do.
        box = b.evaluate("(() => { const r = Module.canvas.getBoundingClientRect(); return [r.left, r.top]; })()")
        b.mouse_move(box[0] + 100, box[1] + 100)
        b.mouse_move(box[0] + 102, box[1] + 101)
        # Nothing is to happen: given a second to show that it does not.
        time.sleep(1)
        if b.evaluate("document.body.dataset.state") != "running":
            fail("a move of 3 pixels woke the saver")
        b.mouse_move(box[0] + 102, box[1] + 102)
        code, _ = self.wait_ended("a move of 4 pixels to end the saver")
        if code != "0":
            fail(f"the saver ended with code {code}")
        print("ok: the saver ran again in the page; 3 pixels of the pointer woke nothing, 4 ended it")

    def configuration_pictures(self):
        for colors in ("256", "16"):
            folder = self.desktop("dialog-" + colors, "/c", colors, ["at 500 screenshot dialog.png", "+100 key escape"])
            self.clear_storage()
            self.open(f"config&size={SCREEN}&colors={colors}")
            self.wait_for_picture(os.path.join(folder, "dialog.png"), f"the configuration in {colors} colours")
            self.send("key escape")
            self.wait_ended("Escape to close the configuration")
            print(f"ok: the configuration page in {colors} colours equals the desktop's dialog")

    def keyboard_flow(self):
        lines, at, pictures = [], 500, 0
        for step in FLOW:
            if step == "picture":
                pictures += 1
                lines.append(f"at {at} screenshot picture{pictures}.png")
            else:
                lines.append(f"at {at} {step}")
            at += 300
        folder = self.desktop("flow", "/c", "256", lines)
        with open(os.path.join(folder, "home", "control.ini"), "rb") as f:
            desktop_bytes = f.read()
        self.clear_storage()
        self.open("config&size=" + SCREEN)
        self.wait_for_picture(os.path.join(self.args.work, "dialog-256", "dialog.png"), "the configuration")
        pictures = 0
        for step in FLOW:
            if step == "picture":
                pictures += 1
                self.wait_for_picture(os.path.join(folder, f"picture{pictures}.png"), f"step {pictures} of the flow")
            else:
                self.send(step)
        self.wait_ended("the flow's OK to close the configuration")
        stored = self.browser.evaluate(f"localStorage.getItem({SETTINGS_KEY!r})")
        if stored is None:
            keys = self.browser.evaluate("Object.keys(localStorage)")
            fail(f"localStorage holds no {SETTINGS_KEY} after the flow (it holds {keys})")
        stored_bytes = bytes(ord(c) & 0xFF for c in stored)
        if stored_bytes != desktop_bytes:
            fail(f"localStorage holds {stored_bytes!r}, the desktop wrote {desktop_bytes!r}")
        print(f"ok: the keyboard flow stored the desktop's {len(desktop_bytes)} bytes of control.ini")

    def protected_saver(self):
        # The settings of the flow: protected, password "secret".
        self.open("size=" + SCREEN)
        import time
        deadline = time.monotonic() + 60
        while self.lit_pixels() < 200:
            if time.monotonic() > deadline:
                fail("no animal appeared on the protected saver's canvas in 60 s")
            time.sleep(0.2)
        self.send("key a")
        # The prompt: a white dialog over the animation, which has no white.
        white = ("(() => { const c = Module.canvas; const d = c.getContext('2d').getImageData(0, 0, c.width, c.height)"
                 ".data; let n = 0; for (let i = 0; i < d.length; i += 4) if (d[i] === 255 && d[i + 1] === 255 &&"
                 " d[i + 2] === 255) ++n; return n > 10000; })()")
        self.browser.wait_for(white, seconds=60, what="the password prompt")
        if self.browser.evaluate("document.body.dataset.state") != "running":
            fail("a key ended a protected saver without the password")
        self.send("type secret")
        self.send("key enter")
        code, _ = self.wait_ended("the password to end the protected saver")
        if code != "0":
            fail(f"the protected saver ended with code {code}")
        print("ok: the protected saver asked for the password and ended once it was typed")

    def crisp_at_device_pixel_ratios(self):
        # The whole window's screen, each pixel a square of whole device pixels:
        # one at 1.5 device pixels per CSS pixel (scale 1), two at 2 (scale 2).
        for ratio in (1.5, 2):
            browser = devtools.Browser(width=800, height=600, scale=ratio)
            try:
                browser.open(self.site.base + "index.html?config")
                browser.wait_for("document.body.dataset.state === 'running'", what="the configuration page")
                browser.evaluate("document.getElementById('bar').style.display = 'none', true")
                # The dialog's caption, drawn when its title bar's blue is there.
                browser.wait_for("(() => { const d = Module.canvas.getContext('2d').getImageData(0, 0, 400, 60).data;"
                                 " for (let i = 0; i < d.length; i += 4) if (d[i] === 0 && d[i + 1] === 0 &&"
                                 " d[i + 2] === 128) return true; return false; })()", what="the dialog's caption")
                width, height, rgba = browser.canvas_pixels()
                box = browser.evaluate("(() => { const r = Module.canvas.getBoundingClientRect();"
                                       " return [r.left, r.top, r.width]; })()")
                scale = round(box[2] * ratio / width)
                clip = {"x": box[0] + 100 * scale / ratio, "y": box[1] + 10 * scale / ratio,
                        "width": 200 * scale / ratio, "height": 60 * scale / ratio, "scale": 1}
                shot = browser.call("Page.captureScreenshot", format="png", clip=clip)["data"]
            finally:
                browser.close()
            path = os.path.join(self.args.work, f"crisp-{ratio}.png")
            with open(path, "wb") as f:
                f.write(base64.b64decode(shot))
            sw, sh, got = read_png(path)
            if (sw, sh) != (200 * scale, 60 * scale):
                fail(f"at {ratio} device pixels per CSS pixel the picture of 200 x 60 screen pixels is {sw} x {sh}")
            rgb = rgb_of_rgba(rgba)
            for y in range(sh):
                for x in range(sw):
                    i = (y * sw + x) * 3
                    j = ((10 + y // scale) * width + 100 + x // scale) * 3
                    if got[i:i + 3] != rgb[j:j + 3]:
                        fail(f"at {ratio} device pixels per CSS pixel, device pixel ({x}, {y}) of {path} is "
                             f"{tuple(got[i:i + 3])}, not its screen pixel's {tuple(rgb[j:j + 3])}")
            print(f"ok: at {ratio} device pixels per CSS pixel each screen pixel is {scale} x {scale} device pixels")

    def failure_is_told(self):
        broken = os.path.join(self.args.work, "broken-site")
        shutil.rmtree(broken, ignore_errors=True)
        os.makedirs(broken)
        for name in ("index.html", "tarvolin.js"):
            shutil.copy(os.path.join(self.args.site, name), broken)
        site = Site(broken)
        try:
            self.browser.open(site.base + "index.html")
            self.browser.wait_for("document.body.dataset.state === 'failed'", seconds=20,
                                  what="the page without its .wasm to fail")
            text = self.browser.evaluate("document.getElementById('status').textContent")
            if "could not run" not in text or "wasm" not in text:
                fail("the page without its .wasm says " + repr(text))
        finally:
            site.close()
        print("ok: a page without its module says why: " + text)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True)
    parser.add_argument("--reference", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    args.site, args.reference, args.work = (os.path.abspath(p) for p in (args.site, args.reference, args.work))
    if not devtools.find_chromium():
        print("skipped: chromium is not installed (apt-get install chromium, or scripts/install-deps --web)")
        return 77
    if not os.path.exists(os.path.join(args.site, "tarvolin.wasm")):
        print(f"skipped: the page is not built in {args.site} (scripts/build-web needs emscripten)")
        return 77
    checks = Checks(args)
    try:
        checks.saver_wakes_on_a_key()
        checks.saver_runs_again_and_wakes_on_the_pointer()
        checks.configuration_pictures()
        checks.keyboard_flow()
        checks.protected_saver()
        checks.crisp_at_device_pixel_ratios()
        checks.failure_is_told()
    finally:
        checks.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
