"""World sizes under a memory cap: inside a memory cgroup the game accepts the largest size that
fits, creates it and plays on without being killed, and refuses the next size up in red.

The test makes its own cgroup (root and a writable cgroup v2 hierarchy with the memory
controller, or a cgroup v1 memory hierarchy) and moves the game into it before it starts. Where
no group can be made it reports itself skipped (status 77), never passed."""
import os
import re
import sys
import time
import unittest

from vorrel_e2e import GameTestCase, pixel

from menu_driver import CREATE, PLAY, REFUSAL_ROW, SIZE_FIELD, choose_type, set_field, wait_menu

SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SKIP_STATUS = 77
# The largest size the cap is set to accept: big enough that the world's cost matters.
LARGEST = 24
MENU_TITLE = r"X: 0\.000000 Y: 0\.000000 Z: 0\.000000$"
GAME_TITLE = r"FPS: \d+ X: (?!0\.000000 Y: 0\.000000 Z: 0\.000000$)"


def rule_constants():
    """The size rule's cost per chunk and fixed cost (bytes) and its share, as the game is built
    with them."""
    with open(os.path.join(SOURCE, "world", "world_size_rule.h")) as f:
        text = f.read()
    per_chunk = re.search(r"kWorldBytesPerChunk = (\d+)ull \* 1024ull;", text)
    fixed = re.search(r"kWorldFixedBytes = (\d+)ull \* 1024ull \* 1024ull;", text)
    share = re.search(r"kWorldMemoryShare = (\d+);", text)
    if not per_chunk or not fixed or not share:
        raise AssertionError("the size rule's constants are no longer written as this test reads them")
    return int(per_chunk.group(1)) << 10, int(fixed.group(1)) << 20, int(share.group(1))


def read(path):
    try:
        with open(path) as f:
            return f.read()
    except OSError:
        return ""


def stat_value(text, key):
    m = re.search(r"^%s (\d+)$" % re.escape(key), text, re.M)
    return int(m.group(1)) if m else 0


def cgroup_mounts():
    """(v2 mount point, v1 memory mount point) from /proc/self/mountinfo; None where absent."""
    v2 = v1 = None
    for line in read("/proc/self/mountinfo").splitlines():
        fields = line.split()
        if "-" not in fields:
            continue
        dash = fields.index("-")
        fstype, options = fields[dash + 1], fields[dash + 3].split(",")
        if fstype == "cgroup2" and v2 is None:
            v2 = fields[4]
        elif fstype == "cgroup" and "memory" in options and v1 is None:
            v1 = fields[4]
    return v2, v1


def own_paths():
    """The process's own group path in v2 and in the v1 memory hierarchy."""
    v2 = v1 = None
    for line in read("/proc/self/cgroup").splitlines():
        parts = line.split(":", 2)
        if len(parts) != 3:
            continue
        if parts[0] == "0" and parts[1] == "":
            v2 = parts[2]
        elif "memory" in parts[1].split(","):
            v1 = parts[2]
    return v2, v1


class MemoryGroup:
    """A memory cgroup made for one game process."""

    def __init__(self, folder, v2):
        self.folder, self.v2 = folder, v2

    @staticmethod
    def make(name):
        mount_v2, mount_v1 = cgroup_mounts()
        path_v2, path_v1 = own_paths()
        candidates = []
        if mount_v2 and path_v2 is not None:
            own = os.path.join(mount_v2, path_v2.lstrip("/"))
            # Below the test's own group where it already hands the controller down; else below
            # the hierarchy's root, which may hold processes and enable controllers itself.
            if "memory" in read(os.path.join(own, "cgroup.subtree_control")).split():
                candidates.append((own, True))
            candidates.append((mount_v2, True))
        if mount_v1 and path_v1 is not None:
            candidates.append((os.path.join(mount_v1, path_v1.lstrip("/")), False))
        for parent, v2 in candidates:
            folder = os.path.join(parent, name)
            try:
                if v2 and "memory" not in read(os.path.join(parent, "cgroup.subtree_control")).split():
                    with open(os.path.join(parent, "cgroup.subtree_control"), "w") as f:
                        f.write("+memory")
                os.mkdir(folder)
            except OSError:
                continue
            if os.path.exists(os.path.join(folder, "memory.max" if v2 else "memory.limit_in_bytes")):
                return MemoryGroup(folder, v2)
            os.rmdir(folder)
        return None

    def launcher(self):
        """Runs the game inside the group: the shell moves itself in, then becomes the game."""
        return ["sh", "-c", 'echo $$ > "$0" && exec "$@"', os.path.join(self.folder, "cgroup.procs")]

    def held(self):
        """What the group uses beyond its reclaimable file cache, as the game counts it."""
        if self.v2:
            used = int(read(os.path.join(self.folder, "memory.current")))
            return used - min(used, stat_value(read(os.path.join(self.folder, "memory.stat")), "inactive_file"))
        used = int(read(os.path.join(self.folder, "memory.usage_in_bytes")))
        return used - min(used, stat_value(read(os.path.join(self.folder, "memory.stat")), "total_inactive_file"))

    def set_limit(self, limit):
        with open(os.path.join(self.folder, "memory.max" if self.v2 else "memory.limit_in_bytes"), "w") as f:
            f.write(str(int(limit)))

    def oom_kills(self):
        events = read(os.path.join(self.folder, "memory.events" if self.v2 else "memory.oom_control"))
        return stat_value(events, "oom_kill")

    def remove(self):
        try:
            os.rmdir(self.folder)
        except OSError:
            pass


def open_dialog(test, game):
    """Presses Play until the dialog's blue Create button shows (a busy machine may miss one)."""
    deadline = time.time() + 120
    while True:
        game.click(*PLAY)
        wait = time.time() + 10
        while time.time() < wait:
            r, g, b = pixel(game.screenshot("memory-cap-dialog"), *CREATE)
            if b > r + 40:
                return
            time.sleep(0.3)
        test.assertLess(time.time(), deadline, "the creation dialog never opened")


def press_until(test, game, seen, each, total, failure):
    """Presses Create until `seen()` holds, waiting `each` seconds after a press; a press that a
    frame of a loaded machine missed is repeated (a repeated Create does nothing new)."""
    deadline = time.time() + total
    while True:
        game.click(*CREATE)
        wait = min(deadline, time.time() + each)
        while time.time() < wait:
            if seen():
                return
            time.sleep(0.3)
        test.assertLess(time.time(), deadline, failure)


def shows_refusal(shot):
    row = [pixel(shot, x, REFUSAL_ROW + 5) for x in range(450, 700, 3)]
    return any(r > 150 and g < 120 and b < 120 for r, g, b in row)


class MemoryCapTest(GameTestCase):
    def test_largest_accepted_size_is_played_and_the_next_is_refused(self):
        group = MemoryGroup.make("vorrel-memory-cap-%d" % os.getpid())
        if group is None:
            self.skipTest("no memory cgroup can be made here (needs root and a writable cgroup hierarchy "
                          "with the memory controller)")
        self.addCleanup(group.remove)
        per_chunk, fixed, share = rule_constants()

        def cap_accepting(size):
            # Half way between the rooms for `size` and `size + 1`, so the few pages the menu
            # allocates between this reading and the press cannot change the answer.
            return group.held() + share * (fixed + per_chunk * (size * size + size))

        group.set_limit(4 << 30)  # room to start in; lowered before each Create
        game = self.launch(launcher=group.launcher())
        self.addCleanup(game.kill)  # before the group's removal, which needs it empty
        wait_menu(game)
        open_dialog(self, game)
        choose_type(game, "Default")

        set_field(game, SIZE_FIELD, LARGEST + 1)
        group.set_limit(cap_accepting(LARGEST))
        press_until(self, game, lambda: shows_refusal(game.screenshot("memory-cap-refused")), 10, 120,
                    "no refusal for size %d under the cap" % (LARGEST + 1))
        game.wait_title(MENU_TITLE, timeout=5)

        set_field(game, SIZE_FIELD, LARGEST)
        group.set_limit(cap_accepting(LARGEST))
        press_until(self, game, lambda: re.search(GAME_TITLE, game.title()), 240, 600,
                    "size %d was not created under the cap" % LARGEST)

        # Play a few seconds: walk, turn, break; the title keeps refreshing, so frames run.
        game.keydown("w")
        game.next_title(timeout=60)
        game.look(200, 50)
        game.next_title(timeout=60)
        game.keyup("w")
        game.press_in_game(1)
        game.next_title(timeout=60)
        game.screenshot("memory-cap-playing")
        self.assertIsNone(game.process.poll(), "the game ended while playing under the cap")
        self.assertEqual(game.quit_with_alt_f4(timeout=180), 0)  # held until the game has ended
        self.assertEqual(group.oom_kills(), 0)


if __name__ == "__main__":
    result = unittest.main(exit=False).result
    if not result.wasSuccessful():
        sys.exit(1)
    sys.exit(SKIP_STATUS if result.skipped and len(result.skipped) == result.testsRun else 0)
