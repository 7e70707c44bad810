"""Breaking a block drops it as an item that is picked up with a sound, and building puts it back."""
import os
import shutil
import tempfile
import time

from menu_driver import create_world
from vorrel_e2e import GameTestCase, pixel, sound_bursts

# Points inside hotbar slot 0's icon (drawn at (460.5, 668), 25 x 25).
SLOT0_ICON = [(466, 674), (473, 680), (480, 688), (470, 690)]


def icon_pixels(shot):
    return [pixel(shot, *p) for p in SLOT0_ICON]


def same_pixels(a, b, tolerance=4):
    """Equal but for the day clock, which darkens the sky light a little every second."""
    return all(abs(x - y) <= tolerance for pa, pb in zip(a, b) for x, y in zip(pa, pb))


class BreakPlaceTest(GameTestCase):
    def test_break_pick_up_and_place_back(self):
        folder = tempfile.mkdtemp(prefix="vorrel-sound-")
        recording = os.path.join(folder, "out.wav")
        game = self.launch(sound_file=recording)
        create_world(game, size=2, world_type="Flat")
        game.wait_eye_y(26.8)

        game.look(0, 3000)  # straight down (the pitch stops short of vertical)
        before = game.screenshot("break-before")

        game.press(1)  # break the grass block under the crosshair
        time.sleep(1.5)  # the item waits 0.2 s before it can be picked up
        broken = game.screenshot("break-after")
        self.assertFalse(same_pixels(icon_pixels(broken), icon_pixels(before)), "nothing arrived in hotbar slot 0")

        game.press(3)  # build it back from the selected slot
        time.sleep(0.8)
        placed = game.screenshot("place-after")
        # The slot is empty again and the world under it looks as it did before the break.
        self.assertTrue(same_pixels(icon_pixels(placed), icon_pixels(before)), "the grass was not spent")
        # The hole and the refilled block look different right under the view.
        changed = [p for p in ((640, 420), (700, 420), (580, 420), (640, 480), (700, 480), (580, 480))
                   if pixel(broken, *p) != pixel(placed, *p)]
        self.assertTrue(changed)

        self.assertEqual(game.quit_with_alt_f4(), 0)
        bursts = sound_bursts(recording)
        self.assertEqual(len(bursts), 1, "expected exactly one pickup sound, heard %s" % bursts)
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    import vorrel_e2e
    vorrel_e2e.main()
