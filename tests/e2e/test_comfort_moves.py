"""The world's comforts of movement in the real game, with real X input, in one Creative world
with Comfort's rules: a sapling planted and grown into a tree (the game's test growth time), the
world's edge stopping a walk, a held button digging a shaft of three blocks and more, flying up out
of it, hovering and down again, and R putting the player on the ground at the world's start."""
import os
import sqlite3
import struct
import subprocess

from menu_driver import EXIT, close, wait_menu
from vorrel_e2e import Game, GameTestCase, alike, around, pixel, region, wait_for

LOAD_WORLD = (EXIT[0], EXIT[1] + 34)
FIRST_WORLD_LOAD = (474, 266)
HOTBAR_0 = (472, 680)
SKY = (320, 40, 640, 220)  # the view above the horizon, clear of the HUD
SENSITIVITY = 0.1  # degrees of view per unit of pointer motion
TREE_SAPLING = 22
COMFORT_AND_CREATIVE = 31  # the rules' bits: the four comforts of the world, and Creative
GROUND_EYE = 26.8  # the eye's height in blocks standing on the flat world
START = (16.0, 50.0, 16.0)  # the player's feet in world units: 8 blocks from the centre on x and z
EDGE = 16.0  # the world's edge, in blocks from its centre (2 x 2 chunks)
HALF_BODY = 0.4  # half the body's width, in blocks


def make_world(run_dir):
    """A flat 2 x 2 world with Comfort's rules and Creative, made by the world tool, whose player
    stands at START looking along +x and +z with one sapling in slot 0."""
    folder = os.path.join(run_dir, "vorrel", "worlds", "moves")
    os.makedirs(os.path.dirname(folder), exist_ok=True)
    subprocess.run([os.environ["VORREL_WORLDGEN"], "--type", "0", "--seed", "0", "--size", "2", "--rules",
                    "comfort,creative", "--save", folder], check=True, capture_output=True, timeout=300)
    slots = [(TREE_SAPLING, 1)] + [(-1, -1)] * (18 - 1 + 4 + 2)
    inventory = bytes([1]) + b"".join(struct.pack("<ii", item, count) for item, count in slots)
    # Feet, yaw, pitch, vertical speed, eye height; crouching, on the ground, jumping; the slot.
    player = bytes([1]) + struct.pack("<3f4f3Bi", *START, 45.0, 0.0, 0.0, 3.6, 0, 1, 0, 0)
    db = sqlite3.connect(os.path.join(folder, "world.db"))
    db.execute("INSERT OR REPLACE INTO records(key, data) VALUES('inventory', ?)", (inventory,))
    db.execute("INSERT OR REPLACE INTO records(key, data) VALUES('player', ?)", (player,))
    db.commit()
    db.close()


def world_rules(run_dir):
    db = sqlite3.connect(os.path.join(run_dir, "vorrel", "worlds", "moves", "world.db"))
    try:
        return db.execute("SELECT rules FROM world").fetchone()[0]
    finally:
        db.close()


class ComfortMovesTest(GameTestCase):
    def settled_eye(self, game):
        """The eye once two title refreshes in a row show it in the same place."""
        last = [None]

        def still():
            title = game.next_title()
            eye = Game.eye_of(title)
            same = eye is not None and eye == last[0]
            last[0] = eye
            return eye if same else None
        return wait_for("the player to stand still", still)

    def double_tap_jump(self, game, climb_to):
        """Flying switched on by two taps of the jump key, then the key held until the eye rises
        to `climb_to`, which no jump reaches. A tap a frame missed is tried again."""
        for _ in range(4):
            game.key("space", hold=0.08)
            game.key("space", hold=0.08)
            try:
                return game.key_until("space", "the climb of a flight",
                                      lambda: (lambda e: e if e and e[1] > climb_to else None)(game.eye()), timeout=8)
            except AssertionError:
                game.wait_passes()  # the taps' frames over, so the next two are a pair of their own
        self.fail("a double tap of the jump key never started a flight")

    def test_sapling_edge_held_digging_flying_and_respawn_on_the_ground(self):
        game = Game(env={"VORREL_TEST_FIXED_DAY": "1", "VORREL_TEST_GROWTH_SECONDS": "2"})
        self.games.append(game)
        os.makedirs(os.path.join(game.config_home, "vorrel"), exist_ok=True)
        with open(os.path.join(game.config_home, "vorrel", "settings.conf"), "w") as f:
            f.write("play_style = comfort\n")
        make_world(game.dir)
        game.start()
        menu = wait_menu(game)
        game.click(*LOAD_WORLD)
        game.shot_until("moves-load-list", "the list of saved worlds",
                        lambda s: not close(pixel(s, *FIRST_WORLD_LOAD), pixel(menu, *FIRST_WORLD_LOAD), 20))
        game.click(*FIRST_WORLD_LOAD)
        game.wait_eye_y(GROUND_EYE)

        # A sapling planted behind the player, where the tree fits, grows into a tree that fills
        # the sky ahead.
        game.look(round(180 / SENSITIVITY), 0)
        open_sky = game.screenshot("moves-open-sky")
        game.look(0, round(50 / SENSITIVITY))  # 50 degrees down: the ground a block or two ahead
        planting = game.screenshot("moves-before-planting")
        spent = lambda s: not alike(around(s, *HOTBAR_0), around(planting, *HOTBAR_0), tolerance=8, share=0.0)
        game.press_until(3, "the sapling spent from slot 0", lambda: game.shot_if("moves-planted", spent))
        game.look(0, -round(50 / SENSITIVITY))
        game.shot_until("moves-tree", "the tree grown in front of the sky",
                        lambda s: not alike(region(s, *SKY), region(open_sky, *SKY), tolerance=20, share=0.25))

        # Walking at the world's corner: the edge stops the walk, on the ground and in the world.
        game.look(round(180 / SENSITIVITY), 0)
        game.keydown("w")
        try:
            wait_for("the walk to begin", lambda: (lambda e: e and e[0] > START[0] / 2 + 2)(game.eye()))
            corner = self.settled_eye(game)
        finally:
            game.keyup("w")
        for axis in (0, 2):
            self.assertGreater(corner[axis], EDGE - HALF_BODY - 0.1, "stopped short of the edge: %s" % (corner,))
            self.assertLessEqual(corner[axis], EDGE - HALF_BODY + 0.001, "walked through the edge: %s" % (corner,))
        self.assertLess(abs(corner[1] - GROUND_EYE), 0.3, "fell at the edge: %s" % (corner,))

        # Straight down, the break button held: the corner's column dug block after block, the
        # player falling down the shaft.
        game.look(0, 3000)
        game.press_until(1, "a shaft of three blocks dug with one press",
                         lambda: (lambda e: e and e[1] < GROUND_EYE - 2.9)(game.eye()))
        shaft = self.settled_eye(game)
        self.assertLess(abs(shaft[0] - corner[0]) + abs(shaft[2] - corner[2]), 0.01, "left the shaft: %s" % (shaft,))

        # Flying: up out of the shaft, higher than a jump, hovering with no key held, then down.
        high = shaft[1] + 6.0
        self.double_tap_jump(game, high)
        hover = self.settled_eye(game)
        self.assertGreater(hover[1], high, "fell back after the climb: %s" % (hover,))
        game.key_until("ctrl", "the descent of a flight",
                       lambda: (lambda e: e and e[1] < hover[1] - 2.0)(game.eye()))

        # R: on the ground at the world's start at once, not falling onto it.
        def at_start():
            eye = game.eye()
            if eye is None or abs(eye[0]) > 0.5 or abs(eye[2]) > 0.5:
                return None
            self.assertLess(abs(eye[1] - GROUND_EYE), 0.3, "R put the player off the ground: %s" % (eye,))
            return eye
        game.key_until("r", "the player at the world's start", at_start)
        game.wait_passes()
        self.assertLess(abs(self.settled_eye(game)[1] - GROUND_EYE), 0.3, "not standing at the start")

        self.assertEqual(game.quit_with_alt_f4(), 0)
        self.assertEqual(world_rules(game.dir), COMFORT_AND_CREATIVE, "the world's rules kept")


if __name__ == "__main__":
    import vorrel_e2e
    vorrel_e2e.main()
