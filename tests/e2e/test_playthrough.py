"""A whole playthrough with real X input: dig down to stone, craft a furnace in the inventory,
place it, open it and close it again. Every step is checked, so the test fails if one does not
take effect."""
import os
import shutil
import tempfile

from menu_driver import create_world
from vorrel_e2e import GameTestCase, alike, around, pixel, region, sound_bursts, xdotool

SENSITIVITY = 0.1  # degrees of view per unit of pointer motion
# Drawn cells, in the 1280 x 720 drawing space (the window's own pixels here).
HOTBAR = [(472 + 42 * k, 680) for k in range(9)]
GRID = [(724, 505), (724, 556), (775, 505), (775, 556)]
RESULT = (827, 530)
FURNACE_INPUT_CELL = (514, 505)
STORAGE_ROW = [(472 + 42 * k, 627) for k in range(9)]
# The cells are see-through: whether the storage row is shown is told by a cell's light frame.
STORAGE_EDGE = (617, 627)
FURNACE_INPUT_EDGE = (491, 505)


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
            game.press_in_game(1)
            self.breaks += 1

    @staticmethod
    def hud_faults(shot):
        """What is wrong with the HUD: crosshair, hotbar with icons, the selector on slot 0, and the
        counts: yellow for the selected slot, white for the others."""
        white = lambda p: min(p) > 200
        yellow = lambda p: p[0] > 200 and p[1] > 200 and p[2] < 90
        count_strip = lambda k: region(shot, 454 + 42 * k, 694, 36, 8)  # inside the cell borders
        # The selector's bright frame surrounds slot 0; slot 8's edge is the plain strip.
        selector_edge = region(shot, 448, 657, 48, 2)
        plain_edge = region(shot, 448 + 42 * 8, 657, 48, 2)
        checks = [
            (any(white(p) for p in region(shot, 640, 360, 15, 15)), "no crosshair"),
            (any(yellow(p) for p in count_strip(0)), "the selected slot's count is not yellow"),
            (any(white(p) for p in count_strip(1)), "no white count under slot 1"),
            (not any(yellow(p) for p in count_strip(1)), "an unselected count is yellow"),
            (not any(white(p) or yellow(p) for p in count_strip(7)), "an empty slot shows a count"),
            (sum(map(sum, selector_edge)) > sum(map(sum, plain_edge)) + 48 * 2 * 60, "no selector on slot 0"),
        ]
        return [message for ok, message in checks if not ok]

    @staticmethod
    def selector_on(shot, k):
        """The selector's bright frame on slot k instead of slot 0."""
        edge = lambda j: sum(map(sum, region(shot, 448 + 42 * j, 657, 48, 2)))
        return edge(k) > edge(0) + 48 * 2 * 60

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
            game.wait_eye_y(start_eye[1] - (layer + 1), delta=0.3)
        # The last items fly to the player and their counts follow.
        try:
            hud = game.shot_until("playthrough-hud", "a complete HUD", lambda shot: not self.hud_faults(shot))
        except AssertionError:
            self.fail("the HUD: %s" % self.hud_faults(game.screenshot("playthrough-hud")))

        # The inventory: take the stone stack, one stone in each grid cell, the rest back.
        inventory = game.key_until("e", "the inventory screen", lambda: game.shot_if(
            "playthrough-inventory", lambda s: not alike(around(s, *STORAGE_EDGE), around(hud, *STORAGE_EDGE))))
        empty_result = pixel(inventory, *RESULT)
        game.click_settled(*HOTBAR[2])  # stone: grass went to slot 0, dirt to 1, stone to 2
        for cell in GRID:
            game.click_settled(*cell, button=3)
        game.click_settled(*HOTBAR[2])
        crafted = game.screenshot("playthrough-crafting")
        self.assertFalse(close(pixel(crafted, *RESULT), empty_result), "no furnace offered as the result")
        for cell in GRID:
            self.assertFalse(close(pixel(crafted, *cell), pixel(inventory, *cell)), "grid cell %s empty" % (cell,))
        game.click_settled(*RESULT)
        game.click_settled(*HOTBAR[5])
        taken = game.screenshot("playthrough-furnace-in-hotbar")
        # Empty cells show the world through them, as it was when the screen opened but for the light.
        self.assertTrue(alike(around(taken, *RESULT), around(inventory, *RESULT)), "the result was not taken")
        for cell in GRID:
            self.assertTrue(alike(around(taken, *cell), around(inventory, *cell)), "grid not consumed at %s" % (cell,))
        self.assertFalse(close(pixel(taken, *HOTBAR[5]), pixel(inventory, *HOTBAR[5])), "no furnace in slot 5")
        game.key_until("e", "the inventory screen to close", lambda: game.shot_if(
            "playthrough-inventory-closed", lambda s: alike(around(s, *STORAGE_EDGE), around(hud, *STORAGE_EDGE))))

        # Select slot 5 with the wheel (each notch towards the user moves one slot right); the
        # game adds up the notches that come between two frames.
        game.focus()
        for _ in range(5):
            xdotool("click", 5)
        game.shot_until("playthrough-slot-5", "the selector on slot 5", lambda s: self.selector_on(s, 5))

        # Place the furnace on the shaft's wall above the head, then open it. Where the player
        # came to stand after digging varies a little with the frame times, and a block that would
        # enclose the player is refused: when nothing is placed at one aim, turn a quarter (and
        # then aim higher) and press again. Placed means spent from slot 5 or seen in the view.
        self.turn_to(game, 360)
        game.look(0, round(-(89 + 30) / SENSITIVITY))
        placed = None
        for attempt in range(8):
            if attempt == 4:
                game.look(0, round(-30 / SENSITIVITY))
            elif attempt:
                self.turn_to(game, self.yaw + 90)
            before_place = game.screenshot("playthrough-before-place")
            seen = lambda s, before=before_place: (
                not alike(around(s, 640, 330, 24), around(before, 640, 330, 24))
                or not close(pixel(s, *HOTBAR[5]), pixel(before, *HOTBAR[5]), tolerance=12))
            try:
                placed = game.press_until(3, "a furnace placed", lambda: game.shot_if(
                    "playthrough-furnace-placed", seen), timeout=20)
                break
            except AssertionError:
                game.wait_passes()
        self.assertIsNotNone(placed, "the furnace was never placed")
        game.wait_passes()  # the button's release, so the next press is a press of its own
        # Compared with the frame just before, as the day clock dims the world by the minute.
        self.assertFalse(close(pixel(placed, *HOTBAR[5]), pixel(before_place, *HOTBAR[5]), tolerance=12),
                         "the furnace was not spent from slot 5")
        opened = game.press_until(3, "the furnace screen", lambda: game.shot_if(
            "playthrough-furnace-open",
            lambda s: not alike(around(s, *FURNACE_INPUT_EDGE), around(placed, *FURNACE_INPUT_EDGE))))
        self.assertFalse(alike(around(opened, *STORAGE_EDGE), around(placed, *STORAGE_EDGE)),
                         "the inventory did not open with the furnace")

        game.key_until("Escape", "Escape to close the screens", lambda: game.shot_if(
            "playthrough-furnace-closed",
            lambda s: alike(around(s, *STORAGE_EDGE), around(placed, *STORAGE_EDGE))))

        self.assertEqual(game.quit_with_alt_f4(), 0)
        self.assertTrue(game.log().endswith("====* [Vorrel Logs End] *====\n"))
        bursts = sound_bursts(recording)
        self.assertEqual(len(bursts), self.breaks, "one pickup sound per broken block, heard %d" % len(bursts))
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    import vorrel_e2e
    vorrel_e2e.main()
