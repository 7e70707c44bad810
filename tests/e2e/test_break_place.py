"""Breaking a block drops it as an item that is picked up with a sound, and building puts it back."""
import os
import shutil
import tempfile

from menu_driver import create_world
from vorrel_e2e import GameTestCase, alike, pixel, region, sound_bursts

# Points inside hotbar slot 0's icon (drawn at (460.5, 668), 25 x 25).
SLOT0_ICON = [(466, 674), (473, 680), (480, 688), (470, 690)]
# A grid of points every 30 pixels over the middle of the view, read in one go. The player stands
# on the corner of four cells, so the broken cell fills a quarter around the crosshair (640, 360);
# which one the ray picks is the game's business, and the test finds it in the pictures.
VIEW = (400, 120, 481, 481)
GRID_STEP = 30
# Dirt where grass was: far more than the day clock's dimming, a few levels a minute.
HOLE_CONTRAST = 40


def view_points(shot):
    x, y, w, h = VIEW
    pixels = region(shot, x, y, w, h)
    return [pixels[row * w + col] for row in range(0, h, GRID_STEP) for col in range(0, w, GRID_STEP)]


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
        before_view = view_points(before)

        # Break the grass block under the crosshair; the item waits 0.2 s before it can be picked up.
        arrived = lambda shot: not same_pixels(icon_pixels(shot), icon_pixels(before))
        broken = game.press_until(1, "the grass to arrive in hotbar slot 0", lambda: game.shot_if("break-after", arrived))

        # Build it back from the selected slot: the slot is empty again (its see-through cell as
        # before the break, but for the day clock's light).
        spent = lambda shot: alike(icon_pixels(shot), icon_pixels(before))
        placed = game.press_until(3, "the grass to be spent from slot 0", lambda: game.shot_if("place-after", spent))
        # The hole right under the view, and the block back in it: every point of the hole looks
        # different once it is refilled, and like the grass before the break (but for the light).
        broken_view, placed_view = view_points(broken), view_points(placed)
        hole = [k for k, (a, b) in enumerate(zip(before_view, broken_view))
                if max(abs(x - y) for x, y in zip(a, b)) > HOLE_CONTRAST]
        self.assertGreaterEqual(len(hole), 4, "no hole under the view after the break")
        changed = [k for k in hole if broken_view[k] != placed_view[k]]
        self.assertEqual(changed, hole, "parts of the hole still open after placing the block back")
        self.assertTrue(alike([placed_view[k] for k in hole], [before_view[k] for k in hole]),
                        "the refilled cell does not look like the grass before the break")

        self.assertEqual(game.quit_with_alt_f4(), 0)
        bursts = sound_bursts(recording)
        self.assertEqual(len(bursts), 1, "expected exactly one pickup sound, heard %s" % bursts)
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    import vorrel_e2e
    vorrel_e2e.main()
