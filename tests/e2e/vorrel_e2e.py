"""Drives the real game for end-to-end tests: a scratch run folder, the process, its window
(found and fed with real X input through xdotool), screenshots, the title and the log."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

BIN = os.environ.get("VORREL_BIN", "")
RUN_DIR = os.environ.get("VORREL_RUN_DIR", "")
OUTPUT = os.environ.get("VORREL_TEST_OUTPUT", tempfile.gettempdir())
TITLE_PREFIX = "Vorrel Alpha 1.7.1 Infinity Development Part I | "
# How long a step may take to show its effect. Generous: on a loaded machine the software
# renderer draws a frame a second or slower, and nothing here should fail for that alone.
DEADLINE = float(os.environ.get("VORREL_E2E_DEADLINE", "90"))


def xdotool(*args, check=True, env=None):
    """`env`: another display's (a game of a test that runs two, each on a display of its own)."""
    result = subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True, timeout=30, env=env)
    if check and result.returncode != 0:
        raise RuntimeError("xdotool %s failed: %s" % (" ".join(map(str, args)), result.stderr))
    return result.stdout.strip()


def wait_for(what, check, timeout=None, interval=0.05):
    """Polls check() until it gives a true value, and returns that value."""
    deadline = time.time() + (DEADLINE if timeout is None else timeout)
    while True:
        result = check()
        if result:
            return result
        if time.time() > deadline:
            raise AssertionError("waited in vain for %s" % what)
        time.sleep(interval)


class Game:
    """One run of the game in its own copy of the run folder."""

    def __init__(self, run_dir=None, sound_file=None, no_audio_device=False, launcher=(), env=None, program=None,
                 args=()):
        # A launcher runs before the game and must exec it in its own process (same pid); so must
        # a program other than the built game (the installed game's own launcher).
        self.launcher = list(launcher)
        self.program = program or BIN
        self.dir = run_dir or tempfile.mkdtemp(prefix="vorrel-e2e-")
        if run_dir is None:
            shutil.rmtree(self.dir)
            shutil.copytree(RUN_DIR, self.dir)
            shutil.rmtree(os.path.join(self.dir, "vorrel", "logs"), ignore_errors=True)
            os.makedirs(os.path.join(self.dir, "vorrel", "logs"))
        self.env = dict(os.environ)
        self.env["LIBGL_ALWAYS_SOFTWARE"] = "1"
        # Settings are read from and written to a folder of this run's own: a test never sees the
        # settings of whoever runs it, nor changes them. A test may put a settings.conf there first.
        self.config_home = os.path.join(self.dir, "config-home")
        os.makedirs(self.config_home, exist_ok=True)
        self.env["XDG_CONFIG_HOME"] = self.config_home
        if sound_file:
            conf = os.path.join(self.dir, "alsoft.conf")
            with open(conf, "w") as f:
                f.write("[general]\ndrivers = wave\nsample-type = int16\nchannels = stereo\nfrequency = 44100\n"
                        "[wave]\nfile = %s\n" % sound_file)
            self.env["ALSOFT_CONF"] = conf
            self.env["ALSOFT_DRIVERS"] = "wave"
        elif no_audio_device:
            # A back end that does not exist: OpenAL finds no device at all.
            self.env["ALSOFT_DRIVERS"] = "no-such-device"
        elif "ALSOFT_DRIVERS" not in self.env:
            self.env["ALSOFT_DRIVERS"] = "null"
        self.env.update(env or {})  # a test's own variables (VORREL_TEST_...), or another DISPLAY
        self.args = list(args)
        self.process = None
        self.window = None

    def xdotool(self, *args, check=True):
        """xdotool on this game's display."""
        return xdotool(*args, check=check, env=self.env)

    def start(self, timeout=None, display_retries=2):
        self.output = open(os.path.join(self.dir, "game-output.txt"), "wb")
        self.process = subprocess.Popen([*self.launcher, self.program, *self.args], cwd=self.dir, env=self.env,
                                        stdout=self.output, stderr=subprocess.STDOUT)
        deadline = time.time() + (DEADLINE if timeout is None else timeout)
        while time.time() < deadline:
            if self.process.poll() is not None:
                self.output.close()
                with open(os.path.join(self.dir, "game-output.txt"), errors="replace") as f:
                    printed = f.read()
                # A busy X server now and then refuses a connection for a moment; that is the
                # test machine's doing, not the game's, so the game is started again once the
                # display answers.
                if "Failed to open display" in printed and display_retries > 0:
                    wait_for("the display to answer", lambda: self.xdotool("getdisplaygeometry", check=False) != "", 60)
                    return self.start(timeout, display_retries - 1)
                raise RuntimeError("game exited early with %s; it printed: %s" % (self.process.returncode, printed))
            ids = self.xdotool("search", "--onlyvisible", "--pid", self.process.pid, check=False).split()
            if ids:
                self.window = ids[-1]
                break
            time.sleep(0.1)
        if self.window is None:
            raise RuntimeError("no game window appeared")
        return self

    def focus(self):
        self.xdotool("windowfocus", "--sync", self.window, check=False)

    def title(self):
        result = subprocess.run(["xdotool", "getwindowname", self.window], capture_output=True, text=True, timeout=30,
                                env=self.env)
        return result.stdout.rstrip("\n")

    def geometry(self):
        out = self.xdotool("getwindowgeometry", "--shell", self.window)
        values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
        return int(values["WIDTH"]), int(values["HEIGHT"])

    def wait_passes(self):
        """Returns once a whole pass of the frame loop has read every event sent so far: two
        refreshes of the title, a second or a slow frame apart. (The game reads raw motion, so
        the locked pointer is never put back and gives no sign of a frame.)"""
        self.next_title()
        self.next_title()
        return True

    def press_in_game(self, button):
        """A press that a frame has seen down; the next step's wait sees it up."""
        self.focus()
        self.xdotool("mousedown", button)
        self.wait_passes()
        self.xdotool("mouseup", button)

    def click_settled(self, x, y, button=1):
        """A click at (x, y) with the pointer free, down and up each seen by a pass of its own."""
        self.focus()
        self.xdotool("mousemove", "--window", self.window, x, y)
        self.xdotool("mousedown", button)
        self.wait_passes()
        self.xdotool("mouseup", button)
        self.wait_passes()

    def shot_if(self, name, check):
        """A screenshot's path if check(path) holds for it, else None."""
        path = self.screenshot(name)
        return path if check(path) else None

    def shot_until(self, name, what, check, timeout=None):
        """Screenshots until check(path) holds; returns the path of the one that did."""
        return wait_for(what, lambda: self.shot_if(name, check), timeout)

    def wait_title(self, pattern, timeout=None):
        deadline = time.time() + (DEADLINE if timeout is None else timeout)
        title = ""
        while time.time() < deadline:
            title = self.title()
            match = re.search(pattern, title)
            if match:
                return match
            time.sleep(0.05)
        raise AssertionError("title never matched %r; last: %r" % (pattern, title))

    def next_title(self, timeout=None):
        """Waits for the once-a-second title refresh and returns the new title."""
        current = self.title()
        deadline = time.time() + (DEADLINE if timeout is None else timeout)
        while time.time() < deadline:
            title = self.title()
            if title != current:
                return title
            # Each look is a new xdotool process: looking much more often takes CPU from the game.
            time.sleep(0.05)
        raise AssertionError("title did not refresh: %r" % current)

    @staticmethod
    def eye_of(title):
        m = re.search(r"X: (-?[\d.]+) Y: (-?[\d.]+) Z: (-?[\d.]+)$", title)
        return tuple(float(v) for v in m.groups()) if m else None

    def wait_eye_y(self, blocks, delta=0.3, timeout=None):
        """Waits until the title's eye height settles near `blocks` (in blocks)."""
        deadline = time.time() + (DEADLINE if timeout is None else timeout)
        eye = None
        while time.time() < deadline:
            eye = self.eye()
            if eye and abs(eye[1] - blocks) < delta:
                return eye
            time.sleep(0.2)
        raise AssertionError("eye never reached y %s; last %s" % (blocks, eye))

    def eye(self):
        m = re.search(r"X: (-?[\d.]+) Y: (-?[\d.]+) Z: (-?[\d.]+)$", self.title())
        return tuple(float(v) for v in m.groups()) if m else None

    def screenshot(self, name):
        os.makedirs(OUTPUT, exist_ok=True)
        path = os.path.join(OUTPUT, name + ".png")
        subprocess.run(["import", "-silent", "-window", self.window, path], check=True, timeout=60, env=self.env)
        return path

    # Presses are held for a few frames even on a slow software renderer, so no frame misses them.
    def key(self, *keys, hold=0.25):
        self.focus()
        for k in keys:
            self.xdotool("keydown", k)
        time.sleep(hold)
        for k in reversed(keys):
            self.xdotool("keyup", k)

    def keydown(self, key):
        self.focus()
        self.xdotool("keydown", key)

    def keyup(self, key):
        self.xdotool("keyup", key)

    def click(self, x, y, button=1, hold=0.25):
        """Clicks at (x, y) in the window's own pixels."""
        self.focus()
        self.xdotool("mousemove", "--window", self.window, x, y)
        time.sleep(0.15)
        self.xdotool("mousedown", button)
        time.sleep(hold)
        self.xdotool("mouseup", button)
        time.sleep(0.1)

    def look(self, dx, dy):
        """Turns the view through relative pointer motion (the game reads raw motion, which the
        screen's edge does not clip), and waits until a frame has applied all of it: a press
        that came in the same frame would still aim along the old view."""
        self.focus()
        steps = max(1, -(-max(abs(dx), abs(dy)) // 200))
        for i in range(steps):
            sx = int(dx * (i + 1) / steps) - int(dx * i / steps)
            sy = int(dy * (i + 1) / steps) - int(dy * i / steps)
            if sx or sy:
                self.xdotool("mousemove_relative", "--", sx, sy)
        self.wait_passes()

    def press(self, button, hold=0.25):
        """Presses a mouse button wherever the pointer is, for a fixed time."""
        self.focus()
        self.xdotool("mousedown", button)
        time.sleep(hold)
        self.xdotool("mouseup", button)
        time.sleep(0.15)

    # Presses held until their effect shows, so no frame rate is too slow for them. The game acts
    # on the press edge only, so holding on costs nothing.
    def key_until(self, key, what, check, timeout=None):
        self.focus()
        self.xdotool("keydown", key)
        try:
            return wait_for(what, check, timeout)
        finally:
            self.xdotool("keyup", key)

    def press_until(self, button, what, check, timeout=None):
        """A mouse button wherever the pointer is."""
        self.focus()
        self.xdotool("mousedown", button)
        try:
            return wait_for(what, check, timeout)
        finally:
            self.xdotool("mouseup", button)

    def click_until(self, x, y, what, check, button=1, timeout=None):
        """A mouse button at (x, y) in the window's own pixels."""
        self.focus()
        self.xdotool("mousemove", "--window", self.window, x, y)
        return self.press_until(button, what, check, timeout)

    def mousemove(self, x, y):
        self.xdotool("mousemove", "--window", self.window, x, y)

    def quit_with_alt_f4(self, timeout=None):
        """Holds Alt+F4 until the game has ended, and returns its exit status."""
        self.focus()
        self.xdotool("keydown", "alt")
        self.xdotool("keydown", "F4")
        try:
            wait_for("the game to end after Alt+F4", lambda: self.process.poll() is not None, timeout)
        finally:
            self.xdotool("keyup", "F4")
            self.xdotool("keyup", "alt")
        return self.wait()

    def wait(self, timeout=None):
        try:
            return self.process.wait(timeout=DEADLINE if timeout is None else timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise

    def log(self, name="latest.txt"):
        with open(os.path.join(self.dir, "vorrel", "logs", name)) as f:
            return f.read()

    def kill(self):
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def cleanup(self):
        self.kill()
        if getattr(self, "output", None):
            self.output.close()
        # VORREL_E2E_KEEP keeps the run folder (its logs and saves) for a look after a failure.
        if not os.environ.get("VORREL_E2E_KEEP"):
            shutil.rmtree(self.dir, ignore_errors=True)


def pixel(path, x, y):
    out = subprocess.run(["convert", path, "-crop", "1x1+%d+%d" % (x, y), "+repage", "-depth", "8", "rgb:-"],
                         capture_output=True, check=True, timeout=60).stdout
    return tuple(out[:3])


def region(path, x, y, w, h):
    """The RGB pixels of a rectangle, row by row."""
    out = subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", "-depth", "8", "rgb:-"],
                         capture_output=True, check=True, timeout=60).stdout
    return [tuple(out[i:i + 3]) for i in range(0, len(out) - 2, 3)]


def alike(a, b, tolerance=12, share=0.1):
    """Whether two runs of RGB pixels show the same picture, one perhaps dimmed or brightened as a
    whole (the day clock scales the world's light from minute to minute): after the best common
    scale, at most `share` of the pixels is off by more than `tolerance` in a channel."""
    values = [(x, y) for p, q in zip(a, b) for x, y in zip(p, q)]
    scale = sum(x * y for x, y in values) / max(1, sum(y * y for _, y in values))
    off = sum(1 for p, q in zip(a, b) if max(abs(x - scale * y) for x, y in zip(p, q)) > tolerance)
    return off <= share * len(a)


def around(path, x, y, radius=4):
    """The pixels of the little square centred on (x, y)."""
    return region(path, x - radius, y - radius, 2 * radius + 1, 2 * radius + 1)


def read_wav(path):
    """(rate, channels, samples) of a 16-bit PCM WAV, plain or WAVE_FORMAT_EXTENSIBLE."""
    import array
    import struct
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise AssertionError("%s is not a WAV file" % path)
    pos, rate, channels, bits, samples = 12, 0, 0, 0, None
    while pos + 8 <= len(data):
        tag, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if tag == b"fmt ":
            _, channels, rate, _, _, bits = struct.unpack("<HHIIHH", body[:16])
        elif tag == b"data":
            samples = array.array("h", body[:len(body) - len(body) % 2])
        pos += 8 + size + (size & 1)
    if bits != 16 or samples is None:
        raise AssertionError("expected 16-bit PCM data in %s" % path)
    return rate, channels, samples


def sound_bursts(path, threshold=0.1, gap=0.08):
    """Start times (s) of the loud stretches in a recorded WAV, separated by quiet gaps."""
    rate, channels, samples = read_wav(path)
    limit = int(threshold * 32767)
    bursts, last_loud = [], None
    for i in range(0, len(samples), channels):
        if abs(samples[i]) >= limit:
            t = i / channels / rate
            if last_loud is None or t - last_loud > gap:
                bursts.append(t)
            last_loud = t
    return bursts


def assert_sky(test, rgb):
    """The noon sky (135, 206, 235). The day clock starts at the first frame and the factor falls
    below 1 a calendar second later, which truncates each channel by one for the next minutes."""
    for got, noon in zip(rgb, (135, 206, 235)):
        test.assertIn(got, (noon - 1, noon), "sky colour %s" % (rgb,))


def message_lines(log_text):
    """The log's message texts without their time stamps, continuation lines as they are."""
    lines = []
    for line in log_text.splitlines():
        m = re.match(r"^\[\d{1,2}-\d{1,2}-\d{4} at \d{1,2}:\d{1,2}:\d{1,2}\]: (.*)$", line)
        lines.append(m.group(1) if m else line)
    return lines


class GameTestCase(unittest.TestCase):
    def setUp(self):
        if not BIN or not os.environ.get("DISPLAY"):
            self.skipTest("needs the game binary and a display")
        self.games = []

    def tearDown(self):
        for game in self.games:
            game.cleanup()

    def launch(self, **kwargs):
        game = Game(**kwargs)
        self.games.append(game)
        return game.start()


SKIP_STATUS = 77  # ctest's SKIP_RETURN_CODE for the end-to-end tests


def main():
    """Runs the calling test module. Without the game or a display there is nothing to drive:
    that is reported to ctest as a skip, never as a pass."""
    if not BIN or not os.environ.get("DISPLAY"):
        print("SKIPPED: the end-to-end tests need the game binary and a display (DISPLAY, e.g. Xvfb)")
        sys.exit(SKIP_STATUS)
    unittest.main()
