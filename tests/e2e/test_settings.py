"""The player's settings in the real game: read from a settings.conf in the run's own
XDG_CONFIG_HOME, their effects under real X input, F11 and F2."""
import math
import os
import re

from menu_driver import create_world, wait_menu
from vorrel_e2e import GameTestCase, pixel, region, wait_for, xdotool

NOTICE_SPOT = (16, 16)  # inside the notice box in the top left corner


def write_settings(game, text):
    folder = os.path.join(game.config_home, "vorrel")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "settings.conf"), "w") as f:
        f.write(text)


def read_settings(game):
    path = os.path.join(game.config_home, "vorrel", "settings.conf")
    if not os.path.exists(path):
        return ""
    with open(path) as f:
        return f.read()


def is_sky(rgb):
    r, g, b = rgb
    return b > 150 and b > r + 30


def dimmed(rgb):
    """The notice's see-through dark box over the sky or the black window."""
    return not is_sky(rgb) and sum(rgb) > 100 and sum(rgb) < 400


class SettingsTest(GameTestCase):
    def prepared(self, settings):
        """A game whose settings file holds `settings`, not yet started."""
        from vorrel_e2e import Game
        game = Game()
        self.games.append(game)
        write_settings(game, settings)
        return game

    def test_sensitivity_two_turns_twice_as_far_and_invert_flips_the_pitch(self):
        game = self.prepared("mouse_sensitivity = 2\ninvert_mouse = true\n").start()
        create_world(game, size=2, world_type="Flat")
        game.wait_eye_y(26.8)
        # 450 units of pointer travel turn 45 degrees at the default rate, 90 at sensitivity 2:
        # walking forward then goes along +z instead of +x.
        game.look(450, 0)
        start = game.eye()
        game.key("w", hold=0.6)
        end = wait_for("the walk to show in the title",
                       lambda: (lambda e: e if e and math.hypot(e[0] - start[0], e[2] - start[2]) > 1.0 else None)(
                           game.eye() if game.next_title() else None))
        heading = math.degrees(math.atan2(end[2] - start[2], end[0] - start[0]))
        self.assertAlmostEqual(heading, 90.0, delta=12.0, msg="walked from %s to %s" % (start, end))

        # Inverted: moving the pointer up looks down, so the top of the screen shows the ground.
        game.look(0, -600)
        shot = game.shot_until("inverted-look", "the view turned to the ground",
                               lambda s: not is_sky(pixel(s, 640, 40)))
        self.assertFalse(is_sky(pixel(shot, 640, 40)))

    def test_damaged_file_starts_on_defaults_with_one_notice(self):
        damaged = "field_of_view = nan\nthis is no setting\nvolume_master = 1e999\n\x00\x01binary\n"
        game = self.prepared(damaged).start()
        # From the first frame: the notice is shown for a few seconds (and at least a few frames).
        # White text on the notice's dark box (the window is black, textless, before its first frame).
        game.shot_until("settings-notice", "the notice in the top left corner",
                        lambda s: dimmed(pixel(s, *NOTICE_SPOT)) and any(min(p) > 200 for p in region(s, 10, 10, 400, 20)))
        wait_menu(game)
        # The notice goes and the menu's sky is there as it would be.
        game.shot_until("settings-notice-gone", "the notice to go", lambda s: is_sky(pixel(s, *NOTICE_SPOT)))
        # Reading never rewrites the player's file.
        self.assertEqual(read_settings(game), damaged)
        self.assertEqual(game.quit_with_alt_f4(), 0)
        log = game.log()
        self.assertGreaterEqual(len(re.findall(r"Settings: ", log)), 3, log)

    def test_f11_enters_and_leaves_fullscreen_and_the_choice_survives_a_restart(self):
        game = self.prepared("").start()
        wait_menu(game)
        self.assertEqual(game.geometry(), (1280, 720))
        screen = tuple(int(v) for v in xdotool("getdisplaygeometry").split())
        game.key("F11")
        wait_for("the window to cover the screen", lambda: game.geometry() == screen)
        wait_for("fullscreen to be saved", lambda: "fullscreen = true" in read_settings(game))
        self.assertEqual(game.quit_with_alt_f4(), 0)

        again = self.prepared(read_settings(game)).start()
        wait_for("the restarted game to be fullscreen", lambda: again.geometry() == screen)
        again.key("F11")
        wait_for("the window back at its size", lambda: again.geometry() == (1280, 720))
        wait_for("fullscreen off saved", lambda: "fullscreen" not in read_settings(again))
        self.assertEqual(again.quit_with_alt_f4(), 0)

    def test_f2_writes_a_png_of_the_screen_and_tells_its_name(self):
        game = self.prepared("").start()
        menu = wait_menu(game)
        folder = os.path.join(game.dir, "vorrel", "screenshots")
        game.key("F2")
        files = wait_for("a screenshot file", lambda: os.path.isdir(folder) and os.listdir(folder))
        self.assertEqual(len(files), 1)
        self.assertRegex(files[0], r"^\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.png$")
        saved = os.path.join(folder, files[0])
        # The file is the screen: the menu window and the sky where the window shows them.
        self.assertEqual(tuple(int(v) for v in
                               os.popen("identify -format '%%w %%h' '%s'" % saved).read().split()), (1280, 720))
        for spot in ((450, 300), (870, 500), (640, 2)):
            a, b = pixel(saved, *spot), pixel(menu, *spot)
            self.assertTrue(all(abs(x - y) <= 12 for x, y in zip(a, b)), "%s: %s against %s" % (spot, a, b))
        game.key("F2")
        wait_for("a second screenshot beside the first", lambda: len(os.listdir(folder)) == 2)
        self.assertEqual(game.quit_with_alt_f4(), 0)
        self.assertIn("Screenshot saved: vorrel/screenshots/" + files[0], game.log())


if __name__ == "__main__":
    from vorrel_e2e import main
    main()
