"""The player's settings in the real game: read from a settings.conf in the run's own
XDG_CONFIG_HOME, their effects under real X input, F11 and F2."""
import math
import os
import re
import shutil
import subprocess

from menu_driver import EXIT, close, create_world, wait_menu
from vorrel_e2e import GameTestCase, alike, pixel, region, wait_for, xdotool

NOTICE_SPOT = (16, 16)  # inside the notice box in the top left corner
# The menu's Settings button, under Load World; in the settings window (centred, default style,
# the play style's rows at its top): the key buttons of the forward and jump rows, and Close.
SETTINGS_BUTTON = (EXIT[0], EXIT[1] + 68)
FORWARD_KEY = (640, 410)
JUMP_KEY = (640, 494)
SETTINGS_CLOSE = (574, 684)
PAUSE_RESUME = (640, 305)  # the pause window's first button; its Settings is the fourth
PAUSE_SETTINGS = (640, 407)
SETTINGS_TITLE = (600, 27)  # the settings window's title bar, clear of the pause window
KEY_LABEL = (560, 403, 160, 15)  # the text of the forward row's button


# Hotbar slot k's icon in the 1280 x 720 drawing space: a 25 x 25 square from (460.5 + 42 k, 668).
def slot_centre(k, scale=1.0):
    return int((473 + 42 * k) * scale), int(680 * scale)


def shot_size(shot):
    out = subprocess.run(["identify", "-format", "%w %h", shot], capture_output=True, text=True, check=True, timeout=60)
    return tuple(int(v) for v in out.stdout.split())


def slot_mean(shot, k, scale=1.0):
    """The mean colour of the middle of slot k's icon, as the screen shows it at `scale`."""
    x, y = slot_centre(k, scale)
    half = int(7 * scale)
    pixels = region(shot, x - half, y - half, 2 * half, 2 * half)
    return [sum(p[c] for p in pixels) / len(pixels) for c in range(3)]


def filled(shot, k, scale=1.0):
    """Slot k shows an item: its middle is nothing like that of slot 8, which stays empty."""
    return max(abs(a - b) for a, b in zip(slot_mean(shot, k, scale), slot_mean(shot, 8, scale))) > 25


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

    def rebind(self, game, button, key, what, check):
        """Clicks an action's key button, waits for it to ask for a key, presses `key`, and waits
        until check() holds for the settings file."""
        game.click(*button)
        game.wait_passes()
        game.key(key)
        return wait_for(what, lambda: check(read_settings(game)))

    def test_a_rebound_forward_key_walks_and_the_old_one_does_not(self):
        game = self.prepared("").start()
        menu = wait_menu(game)
        game.click(*SETTINGS_BUTTON)
        shown = game.shot_until("settings-window", "the settings window",
                                lambda s: not close(pixel(s, *FORWARD_KEY), pixel(menu, *FORWARD_KEY), 20))
        label = region(shown, *KEY_LABEL)

        # Escape cancels: the button asks for a key, then shows W again and nothing is written.
        game.click(*FORWARD_KEY)
        game.mousemove(300, 300)  # off the button, which is lit while the pointer is over it
        game.shot_until("settings-waiting", "the button to ask for a key",
                        lambda s: not alike(region(s, *KEY_LABEL), label, tolerance=8, share=0.02))
        game.key("Escape")
        game.shot_until("settings-cancelled", "the button to show W again",
                        lambda s: alike(region(s, *KEY_LABEL), label, tolerance=8, share=0.02))
        self.assertEqual(read_settings(game), "")

        # Up for forward, then Up for jump: the key moves to jump and forward is left unbound;
        # Up for forward again takes it back and leaves jump unbound. Each is saved at once.
        self.rebind(game, FORWARD_KEY, "Up", "forward on Up saved", lambda t: re.search(r"key_forward = key \d+", t))
        self.rebind(game, JUMP_KEY, "Up", "the clash resolved",
                    lambda t: re.search(r"key_jump = key \d+", t) and "key_forward = none" in t)
        text = self.rebind(game, FORWARD_KEY, "Up", "forward back on Up",
                           lambda t: re.search(r"key_forward = key \d+", t) and "key_jump = none" in t and t)
        up = re.search(r"key_forward = key (\d+)", text).group(1)
        self.assertEqual(re.search(r"key_forward = key (\d+)", read_settings(game)).group(1), up)
        game.click(*SETTINGS_CLOSE)

        create_world(game, size=2, world_type="Flat")
        start = game.wait_eye_y(26.8)
        # W no longer walks: two title refreshes with it held, and the eye has not moved.
        game.keydown("w")
        try:
            game.wait_passes()
            game.next_title()
        finally:
            game.keyup("w")
        now = game.eye()
        self.assertLess(math.hypot(now[0] - start[0], now[2] - start[2]), 0.01, "W still walks: %s to %s" % (start, now))
        # Up does.
        game.key_until("Up", "Up to walk the player",
                       lambda: (lambda e: e and math.hypot(e[0] - start[0], e[2] - start[2]) > 1.0)(
                           game.eye() if game.next_title() else None))

        # From the pause window: Escape cancels a rebinding there too, and the game stays paused.
        playing = game.screenshot("rebind-playing")
        game.key("Escape")
        paused = game.shot_until("rebind-paused", "the pause window",
                                 lambda s: not close(pixel(s, *PAUSE_RESUME), pixel(playing, *PAUSE_RESUME), 20))
        game.click(*PAUSE_SETTINGS)
        game.mousemove(300, 300)
        shown = game.shot_until("rebind-pause-settings", "the settings window over the pause window",
                                lambda s: not close(pixel(s, *SETTINGS_TITLE), pixel(paused, *SETTINGS_TITLE), 20))
        label = region(shown, *KEY_LABEL)
        game.click(*FORWARD_KEY)
        game.mousemove(300, 300)
        game.shot_until("rebind-pause-waiting", "the button to ask for a key",
                        lambda s: not alike(region(s, *KEY_LABEL), label, tolerance=8, share=0.02))
        game.key("Escape")
        game.shot_until("rebind-pause-cancelled", "the button to show Up again",
                        lambda s: alike(region(s, *KEY_LABEL), label, tolerance=8, share=0.02))
        game.click(*SETTINGS_CLOSE)
        game.mousemove(300, 300)
        game.shot_until("rebind-still-paused", "the pause window without the settings window",
                        lambda s: close(pixel(s, *PAUSE_RESUME), pixel(paused, *PAUSE_RESUME), 20)
                        and not close(pixel(s, *SETTINGS_TITLE), pixel(shown, *SETTINGS_TITLE), 20))
        self.assertIn("key_forward = key " + up, read_settings(game))
        self.assertEqual(game.quit_with_alt_f4(), 0)

    def test_the_pointer_hits_the_hotbar_slots_in_fullscreen_and_after_it(self):
        game = self.prepared("").start()
        create_world(game, size=2, world_type="Flat")
        game.wait_eye_y(26.8)
        game.look(0, 3000)  # straight down at the grass
        game.press_until(1, "the grass to arrive in hotbar slot 0",
                         lambda: game.shot_if("hotbar-grass", lambda s: filled(s, 0)))
        # Up at the sky, so that an empty slot (see-through) is nothing like the grass's icon.
        game.look(0, -6000)
        sky = game.screenshot("hotbar-sky")
        game.key("e")
        game.shot_until("hotbar-inventory", "the inventory screen",
                        lambda s: not close(pixel(s, 640, 200), pixel(sky, 640, 200), 20) and filled(s, 0))

        # Fullscreen on the 1920 x 1080 screen: the drawing space is scaled by 1.5. Slot 0's
        # stack to slot 5, clicked where the screen shows them.
        screen = tuple(int(v) for v in xdotool("getdisplaygeometry").split())
        game.key("F11")
        wait_for("the window to cover the screen", lambda: game.geometry() == screen)
        scale = screen[0] / 1280.0
        game.shot_until("hotbar-fullscreen", "a fullscreen frame with the grass in slot 0",
                        lambda s: shot_size(s) == screen and filled(s, 0, scale))
        game.click(*slot_centre(0, scale))
        game.click(*slot_centre(5, scale))
        game.mousemove(100, 100)
        game.shot_until("hotbar-moved-fullscreen", "the stack in slot 5",
                        lambda s: filled(s, 5, scale) and not filled(s, 0, scale))

        # Back in the window: slot 5's stack back to slot 0, clicked at the window's own pixels.
        game.key("F11")
        wait_for("the window back at its size", lambda: game.geometry() == (1280, 720))
        game.shot_until("hotbar-windowed", "a frame at the window's size",
                        lambda s: shot_size(s) == (1280, 720) and filled(s, 5))
        game.click(*slot_centre(5))
        game.click(*slot_centre(0))
        game.mousemove(100, 100)
        game.shot_until("hotbar-back-windowed", "the stack back in slot 0",
                        lambda s: filled(s, 0) and not filled(s, 5))
        self.assertEqual(game.quit_with_alt_f4(), 0)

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
        # A file where the settings' folder was: the change cannot be written. It is told on screen
        # and in the log, and the game goes on with it (F11: fullscreen).
        folder = os.path.join(game.config_home, "vorrel")
        shutil.rmtree(folder)
        with open(folder, "w") as f:
            f.write("not a folder\n")
        screen = tuple(int(v) for v in xdotool("getdisplaygeometry").split())
        game.key("F11")
        wait_for("the window to cover the screen", lambda: game.geometry() == screen)
        game.shot_until("settings-not-saved", "the notice that the settings were not saved",
                        lambda s: dimmed(pixel(s, *NOTICE_SPOT)) and any(min(p) > 200 for p in region(s, 10, 10, 400, 20)))
        self.assertEqual(game.quit_with_alt_f4(), 0)
        log = game.log()
        self.assertGreaterEqual(len(re.findall(r"Settings: ", log)), 3, log)
        self.assertEqual(len(re.findall(r"Settings not saved: .*Not a directory", log)), 1, log)  # F11's, once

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
