"""A whole playthrough with real X input: dig down to stone, craft a furnace in the inventory,
place it, open it and close it again. Every step is checked, so the test fails if one does not
take effect."""
import os
import shutil
import tempfile
import time

from menu_driver import create_world
from vorrel_e2e import GameTestCase, pixel, region, sound_bursts, xdotool

SENSITIVITY = 0.1  # degrees of view per unit of pointer motion
# Drawn cells, in the 1280 x 720 drawing space (the window's own pixels here).
HOTBAR = [(472 + 42 * k, 680) for k in range(9)]
GRID = [(724, 505), (724, 556), (775, 505), (775, 556)]
RESULT = (827, 530)
FURNACE_INPUT_CELL = (514, 505)
STORAGE_ROW = [(472 + 42 * k, 627) for k in range(9)]


def close(a, b, tolerance=6):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


class PlaythroughTest(GameTestCase):
    def turn_to(self, game, yaw):
        game.look(round((yaw - self.yaw) / SENSITIVITY), 0)
        self.yaw = yaw

    def dig_layer(self, game):
        """Breaks the four cells under the player (it stands on their shared corner), one per
        quarter of the compass, with the view pitched straight down."""
        for quarter in (45, 135, 225, 315):
            self.turn_to(game, quarter + (360 if quarter < self.yaw else 0))
            game.press(1)
            self.breaks += 1
            time.sleep(0.6)

    def check_hud(self, shot):
        """Crosshair, hotbar with icons, the selector on slot 0, and the counts: yellow for the
        selected slot, white for the others."""
        white = lambda p: min(p) > 200
        yellow = lambda p: p[0] > 200 and p[1] > 200 and p[2] < 90
        self.assertTrue(any(white(p) for p in region(shot, 640, 360, 15, 15)), "no crosshair")
        count_strip = lambda k: region(shot, 454 + 42 * k, 694, 36, 8)  # inside the cell borders
        self.assertTrue(any(yellow(p) for p in count_strip(0)), "the selected slot's count is not yellow")
        self.assertTrue(any(white(p) for p in count_strip(1)), "no white count under slot 1")
        self.assertFalse(any(yellow(p) for p in count_strip(1)), "an unselected count is yellow")
        self.assertFalse(any(white(p) or yellow(p) for p in count_strip(7)), "an empty slot shows a count")
        # The selector's bright frame surrounds slot 0; slot 8's edge is the plain strip.
        selector_edge = region(shot, 448, 657, 48, 2)
        plain_edge = region(shot, 448 + 42 * 8, 657, 48, 2)
        self.assertGreater(sum(map(sum, selector_edge)), sum(map(sum, plain_edge)) + 48 * 2 * 60)

    def test_playthrough(self):
        folder = tempfile.mkdtemp(prefix="vorrel-play-")
        recording = os.path.join(folder, "out.wav")
        game = self.launch(sound_file=recording)
        create_world(game, size=2, world_type="Flat")
        start_eye = game.wait_eye_y(26.8)

        # Dig: grass, three dirt layers, then two layers of stone.
        self.yaw, self.breaks = 0, 0
        game.look(0, 1500)  # straight down
        layers = 6
        for layer in range(layers):
            self.dig_layer(game)
            game.wait_eye_y(start_eye[1] - (layer + 1), delta=0.3, timeout=10)
        time.sleep(1.0)
        hud = game.screenshot("playthrough-hud")
        self.check_hud(hud)

        # The inventory: take the stone stack, one stone in each grid cell, the rest back.
        game.key("e")
        time.sleep(0.5)
        inventory = game.screenshot("playthrough-inventory")
        self.assertFalse(close(pixel(hud, *STORAGE_ROW[4]), pixel(inventory, *STORAGE_ROW[4])),
                         "the inventory screen did not open")
        empty_result = pixel(inventory, *RESULT)
        game.click(*HOTBAR[2])  # stone: grass went to slot 0, dirt to 1, stone to 2
        for cell in GRID:
            game.click(*cell, button=3)
        game.click(*HOTBAR[2])
        time.sleep(0.3)
        crafted = game.screenshot("playthrough-crafting")
        self.assertFalse(close(pixel(crafted, *RESULT), empty_result), "no furnace offered as the result")
        for cell in GRID:
            self.assertFalse(close(pixel(crafted, *cell), pixel(inventory, *cell)), "grid cell %s empty" % (cell,))
        game.click(*RESULT)
        game.click(*HOTBAR[5])
        time.sleep(0.3)
        taken = game.screenshot("playthrough-furnace-in-hotbar")
        self.assertTrue(close(pixel(taken, *RESULT), empty_result), "the result was not taken")
        for cell in GRID:
            self.assertTrue(close(pixel(taken, *cell), pixel(inventory, *cell)), "grid not consumed at %s" % (cell,))
        self.assertFalse(close(pixel(taken, *HOTBAR[5]), pixel(inventory, *HOTBAR[5])), "no furnace in slot 5")
        game.key("e")
        time.sleep(0.4)

        # Select slot 5 with the wheel (each notch towards the user moves one slot right).
        game.focus()
        for _ in range(5):
            xdotool("click", 5)
            time.sleep(0.15)

        # Place the furnace on the shaft's wall above the head, then open it.
        self.turn_to(game, 360)
        game.look(0, round(-(89 + 30) / SENSITIVITY))
        before_place = game.screenshot("playthrough-before-place")
        game.press(3)
        time.sleep(0.5)
        placed = game.screenshot("playthrough-furnace-placed")
        self.assertFalse(close(pixel(placed, 640, 330), pixel(before_place, 640, 330), tolerance=12),
                         "no furnace appeared in view")
        # Compared with the frame just before, as the day clock dims the world by the minute.
        self.assertFalse(close(pixel(placed, *HOTBAR[5]), pixel(before_place, *HOTBAR[5]), tolerance=12),
                         "the furnace was not spent from slot 5")
        game.press(3)
        time.sleep(0.5)
        opened = game.screenshot("playthrough-furnace-open")
        self.assertFalse(close(pixel(opened, *FURNACE_INPUT_CELL), pixel(placed, *FURNACE_INPUT_CELL)),
                         "the furnace screen did not open")
        self.assertFalse(close(pixel(opened, *STORAGE_ROW[4]), pixel(placed, *STORAGE_ROW[4])),
                         "the inventory did not open with the furnace")

        game.key("Escape")
        time.sleep(0.5)
        closed = game.screenshot("playthrough-furnace-closed")
        self.assertTrue(close(pixel(closed, *STORAGE_ROW[4]), pixel(placed, *STORAGE_ROW[4]), tolerance=12),
                        "Escape did not close the screens")

        self.assertEqual(game.quit_with_alt_f4(), 0)
        self.assertTrue(game.log().endswith("====* [Vorrel Logs End] *====\n"))
        bursts = sound_bursts(recording)
        self.assertEqual(len(bursts), self.breaks, "one pickup sound per broken block, heard %d" % len(bursts))
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    import vorrel_e2e
    vorrel_e2e.main()
