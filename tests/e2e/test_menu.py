"""The main menu and world creation dialog, and walking the created world, in the real game."""
import os
import re
import sqlite3
import subprocess

from vorrel_e2e import Game, GameTestCase, message_lines, pixel, region, assert_sky, wait_for

from menu_driver import CREATE, DIALOG_CLOSE, EXIT, PLAY, REFUSAL_ROW, SEED_FIELD, SIZE_FIELD, create_world, \
    open_dialog, set_field, wait_menu


def is_reddish(rgb):
    r, g, b = rgb
    return r > 150 and g < 120 and b < 120


# The first three names in the Load World list, newest first, and where each is written.
NAMES = ["Big Hills \u4e16\u754c", "Big Hills \u0e01\u0e01", "Big Hills \ufffd\ufffd"]
NAME_ROWS = [(456, 203, 120, 15), (456, 281, 120, 15), (456, 359, 120, 15)]
LOAD_WORLD = (EXIT[0], EXIT[1] + 34)


def save_named_worlds(game):
    """Worlds made by the world tool and named as a player would rename them, NAMES[0] newest."""
    for i, name in enumerate(NAMES):
        folder = os.path.join(game.dir, "vorrel", "worlds", "named-%d" % i)
        os.makedirs(os.path.dirname(folder), exist_ok=True)
        subprocess.run([os.environ["VORREL_WORLDGEN"], "--type", "0", "--size", "1", "--save", folder], check=True,
                       capture_output=True, timeout=300)
        db = sqlite3.connect(os.path.join(folder, "world.db"))
        db.execute("UPDATE world SET name = ?, last_played = ?", (name, 2000 - i))
        db.commit()
        db.close()


def press_create_until(game, name, what, check):
    """Presses Create until a screenshot shows `check`. Dear ImGui 1.86 can miss a click that
    comes while a field is still being left on a slow frame; a refused size may be pressed again
    without effect."""
    def attempt():
        game.click(*CREATE)
        try:
            return game.shot_until(name, what, check, timeout=15)
        except AssertionError:
            return None
    return wait_for(what, attempt)


class MenuTest(GameTestCase):
    def test_menu_dialog_and_refused_sizes(self):
        game = Game()
        self.games.append(game)
        save_named_worlds(game)
        game.start()
        menu = wait_menu(game)
        # The menu window's body stands out from the sky at (440, 170)..(880, 510).
        sky = (135, 206, 235)
        self.assertNotEqual(pixel(menu, 450, 300), sky)
        self.assertNotEqual(pixel(menu, 870, 500), sky)
        assert_sky(self, pixel(menu, 640, 2))

        dialog = open_dialog(game, menu)
        self.assertNotEqual(pixel(menu, *CREATE), pixel(dialog, *CREATE))

        # Closing keeps the values: set a seed, close, reopen, and the seed is still there.
        set_field(game, SEED_FIELD, 4242)
        game.click(*DIALOG_CLOSE)
        # The buttons are slightly see-through, and the world behind dims with the day clock.
        game.shot_until("menu-again", "the dialog to close",
                        lambda back: all(abs(a - b) <= 3 for a, b in zip(pixel(back, *PLAY), pixel(menu, *PLAY))))
        reopened = open_dialog(game, menu)
        self.assertNotEqual(pixel(reopened, *CREATE), pixel(menu, *CREATE))

        # Sizes out of range, also those a 32-bit field would wrap into small ones (4294967297
        # once made a 1 x 1 world), and a seed out of range with a good size: refused, not wrapped.
        for refused, seed in ((0, 4242), (-3, 4242), (2000000000, 4242), (4294967297, 4242), (99999999999, 4242),
                              (2, 4294967296)):
            set_field(game, SEED_FIELD, seed)
            set_field(game, SIZE_FIELD, refused)
            press_create_until(game, "refused-%s-%s" % (refused, seed), "a refusal text for size %s" % refused,
                               lambda shot: any(is_reddish(pixel(shot, x, REFUSAL_ROW + 5)) for x in range(450, 700, 3)))
            # Nothing was created: the title still shows the menu's zeros.
            game.wait_title(r"X: 0\.000000 Y: 0\.000000 Z: 0\.000000$")

        # Escape closes the dialog, as it closes every window.
        game.key("Escape")
        game.shot_until("menu-after-escape", "Escape to close the dialog",
                        lambda back: all(abs(a - b) <= 3 for a, b in zip(pixel(back, *PLAY), pixel(menu, *PLAY))))

        # Names in other scripts are listed as typed: 世界 in its own glyphs, a Thai letter the
        # menus' font lacks as the replacement glyph (drawn as U+FFFD itself is), never as "?".
        game.click(*LOAD_WORLD)
        game.mousemove(300, 300)  # off the list
        listed = game.shot_until("named-worlds", "the list of named worlds",
                                 lambda s: not all(abs(a - b) <= 3 for a, b in zip(pixel(s, *PLAY), pixel(menu, *PLAY))))
        # The text's ink alone: the world behind shows faintly through the window, differently on each row.
        rows = [[max(p) > 128 for p in region(listed, *row)] for row in NAME_ROWS]
        self.assertTrue(all(any(row) for row in rows))
        self.assertTrue(rows[0] != rows[1], "the CJK name is drawn as the replacement")
        self.assertTrue(rows[1] == rows[2], "the Thai letters are not drawn as the replacement glyph")
        game.key("Escape")
        game.shot_until("menu-after-list", "Escape to close the list",
                        lambda back: all(abs(a - b) <= 3 for a, b in zip(pixel(back, *PLAY), pixel(menu, *PLAY))))
        self.assertEqual(game.quit_with_alt_f4(), 0)

    def test_exit_button_ends_without_the_end_banner(self):
        game = self.launch()
        wait_menu(game)
        game.click(*EXIT)
        self.assertEqual(game.wait(), 0)
        lines = message_lines(game.log())
        self.assertEqual(lines[-1], "Loaded shaders summary: 3/3")
        self.assertNotIn("====* [Vorrel Logs End] *====", game.log())

    def test_create_flat_world_walk_and_teleport(self):
        game = self.launch()
        create_world(game, size=4, world_type="Flat")

        # Falls into the world and settles with the eye 3.6 units (1.8 blocks) over the grass top at y 50.
        eye = game.wait_eye_y(26.8)
        self.assertAlmostEqual(eye[1], 26.8, delta=0.3)
        game.screenshot("first-game-frame")

        # Walking: W moves along the view at 7.5 units (3.75 blocks) per second. Title refreshes
        # come at the first frame a second after the last one, and the eye they show is the one of
        # the frame before: with N frames counted in the interval, it lasts 1 to N / (N - 1)
        # seconds, give or take a frame (bounds that tighten to one second on a fast machine).
        game.keydown("w")
        game.next_title()
        before = game.eye_of(game.next_title())
        title = game.next_title()
        after = game.eye_of(title)
        game.keyup("w")
        frames = int(re.search(r"FPS: (\d+)", title).group(1))
        moved = ((after[0] - before[0]) ** 2 + (after[2] - before[2]) ** 2) ** 0.5
        self.assertGreater(moved, 0.0)
        if frames > 1:
            self.assertGreater(moved, 3.75 * 0.85 * (1 - 1 / frames))
            self.assertLess(moved, 3.75 * 1.35 * frames / (frames - 1))

        # Holding R keeps the player at (1000, 200, 40): the title shows it in blocks.
        game.keydown("r")
        m = game.wait_title(r"X: 500\.000000 Y: -?[\d.]+ Z: 20\.000000$")
        game.keyup("r")
        self.assertTrue(m)
        self.assertEqual(game.quit_with_alt_f4(), 0)
        self.assertIn("====* [Vorrel Logs End] *====", game.log())


if __name__ == "__main__":
    import vorrel_e2e
    vorrel_e2e.main()
