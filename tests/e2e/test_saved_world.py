"""A world is saved and comes back: Save and quit to title and Load in the same run, then Alt+F4
and Load in a new run, each time with the block broken, the item picked up and the view as left;
and a furnace smelting and a filled crafting grid that come back after Alt+F4 to the same
screenshot, pixel for pixel, with the day clock held still."""
import glob
import os
import sqlite3
import struct
import subprocess

from menu_driver import EXIT, close, create_world, wait_menu
from vorrel_e2e import Game, GameTestCase, alike, around, pixel, region

# Under Exit in the menu window; the first world's Load button in the list; the pause window.
LOAD_WORLD = (EXIT[0], EXIT[1] + 34)
FIRST_WORLD_LOAD = (474, 266)
PAUSE_RESUME = (640, 305)
PAUSE_SAVE_AND_QUIT = (640, 339)
# Points inside hotbar slot 0's icon (drawn at (460.5, 668), 25 x 25).
SLOT0_ICON = [(466, 674), (473, 680), (480, 688), (470, 690)]
VIEW = (340, 120, 600, 460)  # the world around the crosshair, clear of the HUD
SENSITIVITY = 0.1  # degrees of view per unit of pointer motion
HOTBAR = [(472 + 42 * k, 680) for k in range(9)]
GRID = [(724, 505), (724, 556), (775, 505), (775, 556)]
FURNACE_INPUT = (514, 505)
FURNACE_FUEL = (514, 556)
FURNACE_OUTPUT = (614, 530)
FURNACE_INPUT_EDGE = (491, 505)
STORAGE_EDGE = (617, 627)
NEUTRAL = (640, 150)  # where the pointer rests for screenshots of the screens, over no cell
# The kit the test world's player starts with: a furnace, logs to burn, gold ore, planks.
FURNACE, LOG, GOLD_ORE, PLANKS = 7, 3, 8, 4
KIT = [(FURNACE, 1), (LOG, 64), (GOLD_ORE, 64), (PLANKS, 8)]


def icon_pixels(shot):
    return [pixel(shot, *p) for p in SLOT0_ICON]


def load_first_world(game, menu):
    game.click(*LOAD_WORLD)
    game.shot_until("load-list", "the list of saved worlds",
                    lambda s: not close(pixel(s, *FIRST_WORLD_LOAD), pixel(menu, *FIRST_WORLD_LOAD), 20))
    game.click(*FIRST_WORLD_LOAD)
    game.wait_eye_y(26.8)


def make_kit_world(run_dir):
    """A flat 2 x 2 saved world made by the world tool, whose player starts with KIT in the hotbar
    (the inventory record written as the game writes it: a format byte, then id and count of each
    of 18 slots, 4 grid cells, the result and the pointer, little-endian; -1, -1 when empty)."""
    folder = os.path.join(run_dir, "vorrel", "worlds", "kit")
    os.makedirs(os.path.dirname(folder), exist_ok=True)
    subprocess.run([os.environ["VORREL_WORLDGEN"], "--type", "0", "--seed", "0", "--size", "2", "--save", folder],
                   check=True, capture_output=True, timeout=300)
    slots = KIT + [(-1, -1)] * (18 - len(KIT) + 4 + 2)
    record = bytes([1]) + b"".join(struct.pack("<ii", item, count) for item, count in slots)
    db = sqlite3.connect(os.path.join(folder, "world.db"))
    db.execute("INSERT OR REPLACE INTO records(key, data) VALUES('inventory', ?)", (record,))
    db.commit()
    db.close()


def differing_pixels(a, b):
    """How many pixels of two screenshots differ at all (ImageMagick's absolute error count)."""
    result = subprocess.run(["compare", "-metric", "AE", a, b, "null:"], capture_output=True, text=True, timeout=60)
    return int(float(result.stderr.split()[0]))


# Every frame one fixed step: where a standing player settles depends on the frame times he has
# seen, so a loaded game on a busy machine would otherwise stand a hair lower than the one left.
FRAME_SECONDS = "0.02"


class SavedWorldTest(GameTestCase):
    def assert_as_left(self, shot, left):
        """The same view but for the day clock's dimming, and the grass still in slot 0."""
        self.assertTrue(alike(region(shot, *VIEW), region(left, *VIEW), tolerance=8, share=0.01),
                        "the loaded view differs from the one left: %s, %s" % (shot, left))
        self.assertTrue(alike(icon_pixels(shot), icon_pixels(left), tolerance=8, share=0.0))

    def test_save_and_quit_then_load_and_again_after_alt_f4(self):
        game = Game()
        self.games.append(game)
        game.env["VORREL_TEST_FRAME_SECONDS"] = FRAME_SECONDS
        game.start()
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


    def start_still_day(self, run_dir=None):
        """A game whose day clock stays at the day's start, so two runs light a pose alike."""
        game = Game(run_dir=run_dir)
        self.games.append(game)
        game.env["VORREL_TEST_FIXED_DAY"] = "1"
        game.env["VORREL_TEST_FRAME_SECONDS"] = FRAME_SECONDS
        if run_dir is None:
            make_kit_world(game.dir)
        return game.start()

    def screen_shot(self, game, name):
        """A screenshot of an open screen with the pointer resting over no cell."""
        game.mousemove(*NEUTRAL)
        game.wait_passes()
        return game.screenshot(name)

    def place_furnace(self, game):
        """Looks down ahead and builds the furnace from slot 0 on the ground; where a block would
        enclose the player it is refused, so the view turns a quarter and tries again."""
        game.look(0, round(50 / SENSITIVITY))
        for attempt in range(4):
            if attempt:
                game.look(round(90 / SENSITIVITY), 0)
            before = game.screenshot("kit-before-place")
            spent = lambda s, before=before: not alike(around(s, *HOTBAR[0]), around(before, *HOTBAR[0]),
                                                       tolerance=8, share=0.0)
            try:
                placed = game.press_until(3, "the furnace placed", lambda: game.shot_if("kit-placed", spent), timeout=20)
                game.wait_passes()  # the release, so the next press is one of its own
                return placed
            except AssertionError:
                game.wait_passes()
        self.fail("the furnace was never placed")

    def open_furnace(self, game, hud, name):
        return game.press_until(3, "the furnace screen", lambda: game.shot_if(
            name, lambda s: not alike(around(s, *FURNACE_INPUT_EDGE), around(hud, *FURNACE_INPUT_EDGE))))

    def close_screen(self, game, key, hud, name):
        game.key_until(key, "the screen to close", lambda: game.shot_if(
            name, lambda s: alike(around(s, *STORAGE_EDGE), around(hud, *STORAGE_EDGE))))
        game.wait_passes()

    def test_a_smelting_furnace_and_the_crafting_grid_come_back_after_alt_f4(self):
        game = self.start_still_day()
        menu = wait_menu(game)
        load_first_world(game, menu)
        game.wait_passes()
        hud = self.place_furnace(game)

        # Logs as fuel and gold ore as input, each stack whole: the furnace smelts for minutes.
        empty = self.open_furnace(game, hud, "kit-furnace-open")
        for slot, cell in ((1, FURNACE_FUEL), (2, FURNACE_INPUT)):
            game.click_settled(*HOTBAR[slot])
            game.click_settled(*cell)
        filled = self.screen_shot(game, "kit-furnace-filled")
        for cell in (FURNACE_FUEL, FURNACE_INPUT):
            self.assertFalse(alike(around(filled, *cell), around(empty, *cell)), "nothing put in at %s" % (cell,))
        self.close_screen(game, "Escape", hud, "kit-furnace-closed")

        # Two planks into the crafting grid, one by one with the right button; the rest go back.
        game.key_until("e", "the inventory screen", lambda: game.shot_if(
            "kit-inventory", lambda s: not alike(around(s, *STORAGE_EDGE), around(hud, *STORAGE_EDGE))))
        game.click_settled(*HOTBAR[3])
        for cell in (GRID[0], GRID[3]):
            game.click_settled(*cell, button=3)
        game.click_settled(*HOTBAR[3])
        inventory_left = self.screen_shot(game, "kit-inventory-left")
        self.close_screen(game, "e", hud, "kit-inventory-closed")
        view_left = game.screenshot("kit-view-left")
        eye_left = game.eye()
        self.assertEqual(game.quit_with_alt_f4(), 0)

        again = self.start_still_day(run_dir=game.dir)
        load_first_world(again, wait_menu(again))
        again.wait_passes()
        self.assertEqual(again.eye(), eye_left)
        view_loaded = again.screenshot("kit-view-loaded")
        self.assertEqual(differing_pixels(view_loaded, view_left), 0,
                         "the loaded view differs from the one left: %s, %s" % (view_loaded, view_left))
        again.key_until("e", "the inventory screen", lambda: again.shot_if(
            "kit-inventory-again", lambda s: not alike(around(s, *STORAGE_EDGE), around(hud, *STORAGE_EDGE))))
        inventory_loaded = self.screen_shot(again, "kit-inventory-loaded")
        self.assertEqual(differing_pixels(inventory_loaded, inventory_left), 0,
                         "the inventory or the grid differs: %s, %s" % (inventory_loaded, inventory_left))
        self.close_screen(again, "e", hud, "kit-inventory-closed-again")

        # The furnace smelts on: more ingots than when it was filled, and the output's count or
        # the seconds of the smelt beside it keep changing.
        opened = self.open_furnace(again, hud, "kit-furnace-again")
        output = lambda s: region(s, FURNACE_OUTPUT[0] - 40, FURNACE_OUTPUT[1] - 25, 80, 80)
        self.assertFalse(alike(around(opened, *FURNACE_OUTPUT), around(empty, *FURNACE_OUTPUT)), "no ingot in the output")
        self.assertNotEqual(output(opened), output(filled), "no ingot came out since the furnace was filled")
        again.shot_until("kit-furnace-smelting", "the smelt to go on",
                         lambda s: output(s) != output(opened))
        self.assertEqual(again.quit_with_alt_f4(), 0)


if __name__ == "__main__":
    import vorrel_e2e
    vorrel_e2e.main()
