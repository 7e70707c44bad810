"""A large world is created on background threads: the dialog shows a progress bar under Create
while the game keeps drawing frames, the game starts once the world is complete, and closing the
dialog or the window during creation cancels it cleanly."""
import subprocess
import time
import unittest

from vorrel_e2e import GameTestCase, region

from menu_driver import CREATE, DIALOG_CLOSE, PLAY, SIZE_FIELD, open_dialog, set_field, wait_menu

# The bar spans the dialog's width under Create; Dear ImGui fills it in its histogram colour.
BAR_ROW = 327
ZERO_EYE = r"X: 0\.000000 Y: 0\.000000 Z: 0\.000000$"
# A 64 x 64 world is complete in a quarter of a second on 15 cores, sooner than a screenshot shows
# the bar and a click closes the dialog: the game holds every creation back this long.
HELD = {"VORREL_TEST_SHORTEST_CREATION_SECONDS": "30"}


def large_size():
    """A world that takes a while to create but that the size rule accepts here: 64 x 64 chunks
    wants about 6 GB available, 48 x 48 about 3.3 GB."""
    with open("/proc/meminfo") as f:
        fields = dict(line.split(":", 1) for line in f)
    available_kb = int(fields.get("MemAvailable", "0 kB").split()[0])
    return 64 if available_kb > 8 * 1024 * 1024 else 48


def is_bar_fill(rgb):
    r, g, b = rgb
    return r > 180 and 120 < g < 210 and b < 80


def is_reddish(rgb):
    r, g, b = rgb
    return r > 150 and g < 120 and b < 120


def bar_row(game):
    """The bar's row of pixels, grabbed straight from the window (no file kept)."""
    out = subprocess.run(["import", "-silent", "-window", game.window, "-crop", "420x1+450+%d" % BAR_ROW,
                          "+repage", "-depth", "8", "rgb:-"], capture_output=True, check=True, timeout=60).stdout
    return [tuple(out[i:i + 3]) for i in range(0, len(out) - 2, 3)]


def start_large_creation(game):
    open_dialog(game, wait_menu(game))
    # The type stays at its first value, "Default": no combo to open on a slow frame.
    set_field(game, SIZE_FIELD, large_size())
    game.click(*CREATE)


def wait_for_bar(test, game, timeout=120):
    """Waits until the bar shows some progress; the game must not have started yet. A loaded
    machine's slow frame can miss the click: Create is pressed again now and then until the bar
    shows (a press while creating does nothing)."""
    deadline = time.time() + timeout
    next_press = time.time() + 15
    while time.time() < deadline:
        row = bar_row(game)
        if any(is_bar_fill(p) for p in row):
            return
        test.assertFalse(any(is_reddish(p) for p in row), "Create was refused")
        test.assertRegex(game.title(), ZERO_EYE, "the game started before the bar was seen")
        if time.time() > next_press:
            game.click(*CREATE)
            next_press = time.time() + 15
    game.screenshot("no-progress-bar")
    test.fail("no progress bar appeared under Create (see no-progress-bar.png)")


class CreationProgressTest(GameTestCase):
    def test_progress_bar_then_the_game_starts(self):
        game = self.launch(env=HELD)
        start_large_creation(game)
        wait_for_bar(self, game)
        # Kept as a picture; a stage that has just begun shows an empty bar ("Lighting 0%") for a
        # moment, so the picture is taken again until it holds some fill.
        game.shot_until("creation-progress", "the progress bar in a screenshot",
                        lambda shot: any(is_bar_fill(p) for p in region(shot, 450, BAR_ROW, 420, 1)), timeout=60)
        # The frame loop keeps running: the once-a-second title refresh still comes.
        title = game.next_title(timeout=10)
        self.assertRegex(title, r"FPS: \d+ ")
        # Once the world is complete the player falls into it: the eye leaves the menu's zeros.
        deadline = time.time() + 300
        while time.time() < deadline and game.eye() in (None, (0.0, 0.0, 0.0)):
            time.sleep(0.2)
        self.assertNotIn(game.eye(), (None, (0.0, 0.0, 0.0)))
        # Software GL draws a world this large at well under one frame a second: hold Alt+F4 down
        # until a frame sees it.
        game.keydown("alt")
        game.keydown("F4")
        try:
            self.assertEqual(game.wait(timeout=300), 0)
        finally:
            # The display outlives the game: leave no key held for the next test.
            game.keyup("F4")
            game.keyup("alt")

    def test_closing_the_dialog_cancels_and_a_new_creation_works(self):
        game = self.launch(env=HELD)
        start_large_creation(game)
        wait_for_bar(self, game)
        game.click(*DIALOG_CLOSE)
        # Back at the main menu, with no game started.
        deadline = time.time() + 60
        while time.time() < deadline and any(is_bar_fill(p) for p in bar_row(game)):
            time.sleep(0.1)
        game.wait_title(ZERO_EYE, timeout=5)
        shot = game.screenshot("creation-cancelled")
        self.assertFalse(any(is_bar_fill(p) for p in region(shot, 450, BAR_ROW, 420, 1)))
        # A small world afterwards is created and played as usual.
        game.click(*PLAY)
        set_field(game, SIZE_FIELD, 2)
        game.click(*CREATE)
        deadline = time.time() + 120
        while time.time() < deadline and game.eye() in (None, (0.0, 0.0, 0.0)):
            time.sleep(0.2)
        self.assertNotIn(game.eye(), (None, (0.0, 0.0, 0.0)))
        self.assertEqual(game.quit_with_alt_f4(timeout=60), 0)

    def test_alt_f4_during_creation_ends_the_game_cleanly(self):
        game = self.launch(env=HELD)
        start_large_creation(game)
        wait_for_bar(self, game)
        # The workers are stopped and joined, and the shutdown steps run as after any game.
        self.assertEqual(game.quit_with_alt_f4(timeout=120), 0)
        self.assertTrue(game.log().endswith("====* [Vorrel Logs End] *====\n"), game.log())


if __name__ == "__main__":
    unittest.main()
