"""A world is saved and comes back: Save and quit to title and Load in the same run, then Alt+F4
and Load in a new run, each time with the block broken, the item picked up and the view as left."""
import glob
import os

from menu_driver import EXIT, close, create_world, wait_menu
from vorrel_e2e import GameTestCase, alike, pixel, region

# Under Exit in the menu window; the first world's Load button in the list; the pause window.
LOAD_WORLD = (EXIT[0], EXIT[1] + 34)
FIRST_WORLD_LOAD = (474, 266)
PAUSE_RESUME = (640, 305)
PAUSE_SAVE_AND_QUIT = (640, 339)
# Points inside hotbar slot 0's icon (drawn at (460.5, 668), 25 x 25).
SLOT0_ICON = [(466, 674), (473, 680), (480, 688), (470, 690)]
VIEW = (340, 120, 600, 460)  # the world around the crosshair, clear of the HUD


def icon_pixels(shot):
    return [pixel(shot, *p) for p in SLOT0_ICON]


def load_first_world(game, menu):
    game.click(*LOAD_WORLD)
    game.shot_until("load-list", "the list of saved worlds",
                    lambda s: not close(pixel(s, *FIRST_WORLD_LOAD), pixel(menu, *FIRST_WORLD_LOAD), 20))
    game.click(*FIRST_WORLD_LOAD)
    game.wait_eye_y(26.8)


class SavedWorldTest(GameTestCase):
    def assert_as_left(self, shot, left):
        """The same view but for the day clock's dimming, and the grass still in slot 0."""
        self.assertTrue(alike(region(shot, *VIEW), region(left, *VIEW), tolerance=8, share=0.01),
                        "the loaded view differs from the one left: %s, %s" % (shot, left))
        self.assertTrue(alike(icon_pixels(shot), icon_pixels(left), tolerance=8, share=0.0))

    def test_save_and_quit_then_load_and_again_after_alt_f4(self):
        game = self.launch()
        create_world(game, size=2, world_type="Flat")
        game.wait_eye_y(26.8)
        game.look(400, 2000)  # down and to the side, so the hole is in view
        before = game.screenshot("saved-before-break")
        arrived = lambda shot: not alike(icon_pixels(shot), icon_pixels(before), tolerance=8, share=0.0)
        game.press_until(1, "the grass to arrive in hotbar slot 0", lambda: game.shot_if("saved-broken", arrived))
        game.wait_passes()
        left = game.screenshot("saved-left")
        self.assertTrue(glob.glob(os.path.join(game.dir, "vorrel", "worlds", "*", "world.db")),
                        "creating the world made no saved world")

        # Escape pauses; Save and quit to title brings the menu back; Load puts the game back.
        game.key("Escape")
        game.shot_until("saved-paused", "the pause window",
                        lambda s: not close(pixel(s, *PAUSE_RESUME), pixel(left, *PAUSE_RESUME), 20))
        game.click(*PAUSE_SAVE_AND_QUIT)
        menu = wait_menu(game)
        load_first_world(game, menu)
        game.wait_passes()
        self.assert_as_left(game.screenshot("saved-loaded-same-run"), left)

        # Alt+F4 saves too: a new run loads the same world.
        self.assertEqual(game.quit_with_alt_f4(), 0)
        again = self.launch(run_dir=game.dir)
        menu = wait_menu(again)
        load_first_world(again, menu)
        again.wait_passes()
        self.assert_as_left(again.screenshot("saved-loaded-new-run"), left)
        self.assertEqual(again.quit_with_alt_f4(), 0)


if __name__ == "__main__":
    import vorrel_e2e
    vorrel_e2e.main()
