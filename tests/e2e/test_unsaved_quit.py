"""Leaving a game whose save fails on a full disk asks the player in a window ("World not saved:
disk full." with Try again, Quit without saving and Back to the game) instead of dropping the
play, on Save and quit to title, Quit game and Alt+F4 alike; Back goes back, Try again saves once
there is room and leaves, and a second Alt+F4 or SIGTERM still quits, the log saying what was
lost. The worlds folder is a small file system of the test's own (root and a mount namespace of
its own; without them the test reports itself skipped)."""
import os
import signal
import sqlite3
import subprocess
import sys

# The file system is mounted in a mount namespace of this test's own, so that it goes with the
# test however the test ends: the test runs itself again inside one, once.
if __name__ == "__main__" and os.geteuid() == 0 and not os.environ.get("VORREL_E2E_OWN_MOUNTS"):
    os.environ["VORREL_E2E_OWN_MOUNTS"] = "1"
    try:
        os.execvp("unshare", ["unshare", "--mount", "--propagation", "private", sys.executable, *sys.argv])
    except OSError:
        pass  # no unshare: the test skips below

from menu_driver import EXIT, close, create_world, wait_menu
from vorrel_e2e import Game, GameTestCase, message_lines, pixel, wait_for, xdotool

LOAD_WORLD = (EXIT[0], EXIT[1] + 34)
FIRST_WORLD_LOAD = (474, 266)
PAUSE_SAVE_AND_QUIT = (640, 339)
PAUSE_QUIT_GAME = (640, 373)
# The question's buttons: Try again where Quit game was, then Quit without saving, Back.
TRY_AGAIN = (640, 373)
BACK_TO_THE_GAME = (640, 441)
# Inside the pause window (left of its buttons), and inside the question but beside the pause
# window, which is narrower.
PAUSE_CORNERS = [(505, 275), (505, 445)]
QUESTION_SIDES = [(478, 400), (802, 400)]
SLOT0_ICON = [(466, 674), (473, 680), (480, 688), (470, 690)]


class UnsavedQuitTest(GameTestCase):
    def setUp(self):
        super().setUp()
        if os.environ.get("VORREL_E2E_OWN_MOUNTS") != "1" or os.geteuid() != 0:
            self.skipTest("a small file system of the test's own needs root and a mount namespace")
        self.run_dir = Game().dir
        self.worlds = os.path.join(self.run_dir, "vorrel", "worlds")
        os.makedirs(self.worlds)
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=4m", "tmpfs", self.worlds], check=True)
        self.filler = os.path.join(self.worlds, "filler")

    def tearDown(self):
        # The small disk goes first, so that the games' cleaning removes their whole run folder.
        if hasattr(self, "worlds"):
            subprocess.run(["umount", "-l", self.worlds])
        super().tearDown()

    def fill_disk(self):
        with open(self.filler, "ab") as f:
            try:
                while True:
                    f.write(b"x" * 65536)
                    f.flush()
            except OSError:
                pass

    def free_disk(self):
        os.remove(self.filler)

    def start(self, load):
        game = self.launch(run_dir=self.run_dir)
        if load:
            menu = wait_menu(game)
            game.click(*LOAD_WORLD)
            game.shot_until("unsaved-list", "the list of saved worlds",
                            lambda s: not close(pixel(s, *FIRST_WORLD_LOAD), pixel(menu, *FIRST_WORLD_LOAD), 20))
            game.click(*FIRST_WORLD_LOAD)
        else:
            create_world(game, size=2, world_type="Flat")
        game.wait_eye_y(26.8)
        game.look(0, 3000)
        game.wait_passes()
        return game

    def break_block(self, game, name):
        before = game.screenshot(name + "-before")
        icons = lambda s: [pixel(s, *p) for p in SLOT0_ICON]
        game.press_until(1, "the block's item in hotbar slot 0",
                         lambda: game.shot_if(name, lambda s: icons(s) != icons(before)))
        game.wait_passes()
        self.playing = game.screenshot(name + "-playing")

    def shows(self, game, name, points):
        def shot():
            self.assertIsNone(game.process.poll(), "the game quit")
            return game.shot_if(name, lambda s: all(not close(pixel(s, *p), pixel(self.playing, *p), 20)
                                                    for p in points))
        return wait_for(name, shot)

    def question(self, game, name):
        """Waits for the question, and for a pass or two more in which the game could have gone."""
        shot = self.shows(game, name, QUESTION_SIDES)
        game.wait_passes()
        self.assertIsNone(game.process.poll(), "the game quit without asking")
        return shot

    def pause(self, game, name):
        game.key("Escape")
        return self.shows(game, name, PAUSE_CORNERS)

    def last_click(self, game, x, y):
        """A click whose release ends the game: nothing waits for a pass after it."""
        game.focus()
        game.mousemove(x, y)
        xdotool("mousedown", 1)
        game.wait_passes()
        xdotool("mouseup", 1)

    def alt_f4(self, game):
        game.key("alt+F4")

    def lost_line(self, game, how, what):
        lines = [line for line in message_lines(game.log()) if line.startswith(how + " without saving the world")]
        self.assertEqual(len(lines), 1, "the log does not say what was lost: %s" % message_lines(game.log()))
        self.assertIn("(disk full); lost since its last save: ", lines[0])
        self.assertIn(what, lines[0])

    def chunks_saved(self):
        dbs = [os.path.join(self.worlds, d, "world.db") for d in os.listdir(self.worlds) if d != "filler"]
        self.assertEqual(len(dbs), 1, os.listdir(self.worlds))
        db = sqlite3.connect("file:%s?mode=ro" % dbs[0], uri=True)
        try:
            return db.execute("SELECT count(*) FROM chunks").fetchone()[0]
        finally:
            db.close()

    def test_a_failed_save_on_the_way_out_asks(self):
        # A new world, a block broken, the disk full: every way out asks.
        game = self.start(load=False)
        self.break_block(game, "unsaved-broken")
        self.fill_disk()
        self.pause(game, "unsaved-paused")
        game.click_settled(*PAUSE_SAVE_AND_QUIT)
        self.question(game, "unsaved-title-asks")
        game.click_settled(*BACK_TO_THE_GAME)
        self.shows(game, "unsaved-back-to-pause", PAUSE_CORNERS)
        game.click_settled(*PAUSE_QUIT_GAME)
        self.question(game, "unsaved-quit-asks")
        game.key("Escape")  # as Back to the game: the pause window again
        self.shows(game, "unsaved-escape-back", PAUSE_CORNERS)
        game.key("Escape")
        game.shot_until("unsaved-playing-again", "play to go on",
                        lambda s: close(pixel(s, *PAUSE_CORNERS[0]), pixel(self.playing, *PAUSE_CORNERS[0]), 20))
        self.alt_f4(game)
        self.question(game, "unsaved-alt-f4-asks")
        # A second Alt+F4 quits, and the log says what was lost.
        self.alt_f4(game)
        self.assertEqual(game.wait(), 0)
        self.lost_line(game, "Quit", " chunks, ")
        self.assertEqual(self.chunks_saved(), 0)

        # Loaded again, the block broken again; Try again once there is room saves and quits.
        game = self.start(load=True)
        self.break_block(game, "unsaved-broken-again")
        self.pause(game, "unsaved-paused-again")
        game.click_settled(*PAUSE_QUIT_GAME)
        self.question(game, "unsaved-try-asks")
        self.free_disk()
        self.last_click(game, *TRY_AGAIN)
        self.assertEqual(game.wait(), 0)
        self.assertGreater(self.chunks_saved(), 0, "Try again did not save")

        # SIGTERM on a full disk quits without asking, the log saying what was lost: here the
        # player's turn.
        game = self.start(load=True)
        self.fill_disk()
        game.look(400, 0)
        game.process.send_signal(signal.SIGTERM)
        self.assertEqual(game.wait(), 0)
        self.lost_line(game, "Quit on a signal", "the player")


if __name__ == "__main__":
    import vorrel_e2e
    vorrel_e2e.main()
