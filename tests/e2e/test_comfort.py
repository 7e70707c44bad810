"""The Comfort play style in the real game, with real X input: the aim outline round the block in
reach and none when nothing is, 1 to 9 on the hotbar, an item's name under the pointer and the
Recipes list, the dig, place and step sounds and the music in OpenAL's wave output, a new Creative
world started on the ground, its Creative row and no drops, and the rules it keeps; and, in a world
loaded at midnight, its saved time of day, the night's floor of light with stars, and the furnace's
labels and moving bars."""
import array
import os
import sqlite3
import struct
import subprocess
import tempfile
import shutil

from menu_driver import CREATIVE, EXIT, close, create_world, wait_menu
from vorrel_e2e import Game, GameTestCase, RUN_DIR, alike, around, pixel, read_wav, region, wait_for

LOAD_WORLD = (EXIT[0], EXIT[1] + 34)
FIRST_WORLD_LOAD = (474, 266)
HOTBAR = [(472 + 42 * k, 680) for k in range(9)]
SELECTOR_EDGE = [(449 + 42 * k, 680) for k in range(9)]  # the left border of slot k's cell
STORAGE_EDGE = (617, 627)
NEUTRAL = (640, 150)
VIEW = (320, 60, 640, 540)  # the world round the crosshair, clear of the HUD
BELOW = (560, 280, 160, 160)  # looking straight down: the block under the feet
CREATIVE_GRASS = (365, 449)  # the Creative row's first cell, above the crafting grid
RECIPES_TITLE = (872, 411, 120, 12)  # the Recipes list's title bar, right of the crafting result
FURNACE_INPUT_EDGE = (491, 505)
FURNACE_INPUT = (514, 505)
FURNACE_FUEL = (514, 556)
ORE_LABEL = (455, 498, 30, 14)  # left of the input cell
FUEL_LABEL = (450, 549, 35, 14)
INGOT_LABEL = (643, 523, 40, 14)  # right of the output cell
SMELT_BAR = (544, 527, 40, 7)  # between the input's column and the output
FUEL_BAR = (490, 584, 48, 5)  # under the fuel cell
SENSITIVITY = 0.1  # degrees of view per unit of pointer motion
# Comfort with the music quiet beside the effects, so each effect stands out of it.
COMFORT = "play_style = comfort\nvolume_music = 15\n"
FURNACE, LOG, GOLD_ORE = 7, 3, 8
KIT = [(FURNACE, 1), (LOG, 64), (GOLD_ORE, 64)]
MIDNIGHT = 300.0
COMFORT_RULES_BITS, CREATIVE_BIT = 15, 16
# The mean brightness (0..255, all channels) of the flat world's ground seen from above at
# midnight: 6.1 in Classic (black but for the shader's faint outline light), 35.8 with bright
# nights (a quarter of the day's light). Between the two, clear of either.
NIGHT_FLOOR_BRIGHTNESS = 15


def outline_pixels(shot):
    """The near-black pixels of the view: the outline's, which no block shows by day."""
    x0, y0, w, h = VIEW
    pixels = region(shot, *VIEW)
    return [(x0 + i % w, y0 + i // w) for i, p in enumerate(pixels) if max(p) < 30]


def write_settings(game, text):
    os.makedirs(os.path.join(game.config_home, "vorrel"), exist_ok=True)
    with open(os.path.join(game.config_home, "vorrel", "settings.conf"), "w") as f:
        f.write(text)


def world_row(run_dir):
    """(rules, day_seconds) of the one saved world of a run folder."""
    worlds = os.path.join(run_dir, "vorrel", "worlds")
    folders = [f for f in os.listdir(worlds) if os.path.exists(os.path.join(worlds, f, "world.db"))]
    db = sqlite3.connect(os.path.join(worlds, folders[0], "world.db"))
    try:
        return db.execute("SELECT rules, day_seconds FROM world").fetchone()
    finally:
        db.close()


def make_kit_world(run_dir):
    """A flat 2 x 2 world with Comfort's rules made by the world tool, saved at midnight, whose
    player starts with a furnace, logs and gold ore in the hotbar."""
    folder = os.path.join(run_dir, "vorrel", "worlds", "kit")
    os.makedirs(os.path.dirname(folder), exist_ok=True)
    subprocess.run([os.environ["VORREL_WORLDGEN"], "--type", "0", "--seed", "0", "--size", "2", "--rules", "comfort",
                    "--save", folder], check=True, capture_output=True, timeout=300)
    slots = KIT + [(-1, -1)] * (18 - len(KIT) + 4 + 2)
    record = bytes([1]) + b"".join(struct.pack("<ii", item, count) for item, count in slots)
    db = sqlite3.connect(os.path.join(folder, "world.db"))
    db.execute("INSERT OR REPLACE INTO records(key, data) VALUES('inventory', ?)", (record,))
    db.execute("UPDATE world SET day_seconds = ?", (MIDNIGHT,))
    db.commit()
    db.close()


# --- what the recording holds -------------------------------------------------------------------

def mono(path):
    """The samples of a WAV file, its first channel only, as floats of full scale 1."""
    rate, channels, samples = read_wav(path)
    return rate, [s / 32768.0 for s in samples[::channels]]


def onsets(samples, rate, threshold, quiet=0.08):
    """Where loud stretches begin after at least `quiet` seconds below the threshold."""
    found, last = [], None
    gap = int(quiet * rate)
    for i, s in enumerate(samples):
        if abs(s) >= threshold:
            if last is None or i - last > gap:
                found.append(i)
            last = i
    return found


def first_at(samples, start, share):
    """The first sample from `start` at least `share` of the loudest within the next 2000."""
    peak = max(abs(s) for s in samples[start:start + 2000])
    return next(i for i in range(start, start + 2000) if abs(samples[i]) >= share * peak)


def likeness(samples, at, template, span=40):
    """How alike (normalised correlation, 1 the same) the recording is to a sound beginning near
    sample `at`, best over a few samples either way of where both first reach half their peak,
    so that the gain they were played at does not matter."""
    first = first_at(template, 0, 0.5)
    heard = first_at(samples, at, 0.5)
    part = template[:1500]
    energy = sum(t * t for t in part) ** 0.5
    best = 0.0
    for lag in range(-span, span + 1):
        start = heard - first + lag
        if start < 0 or start + len(part) > len(samples):
            continue
        window = samples[start:start + len(part)]
        norm = sum(w * w for w in window) ** 0.5
        if norm > 0.0:
            best = max(best, sum(w * t for w, t in zip(window, part)) / (norm * energy))
    return best


class ComfortTest(GameTestCase):
    def test_outline_number_keys_names_recipes_sounds_music_and_the_created_worlds_rules(self):
        folder = tempfile.mkdtemp(prefix="vorrel-comfort-sound-")
        recording = os.path.join(folder, "out.wav")
        game = Game(sound_file=recording, env={"VORREL_TEST_FIXED_DAY": "1"})
        self.games.append(game)
        write_settings(game, COMFORT)
        game.start()
        # In the Comfort play style, Comfort rules are ticked when the dialog opens; Creative too.
        create_world(game, size=2, world_type="Flat", ticks=[CREATIVE])
        # The new world starts the player on the ground: the first position the title shows is
        # already the ground's, with no fall from the sky before it. (Until the game begins the
        # title shows the origin.)
        first = wait_for("the first position in the title",
                         lambda: (lambda e: e if e and e != (0.0, 0.0, 0.0) else None)(game.eye()))
        self.assertLess(abs(first[1] - 26.8), 0.3, "a new world started the player in the air: %s" % (first,))

        # The outline round the block below, thin lines all about the crosshair, and none when
        # the view goes to the sky, where nothing is in reach.
        game.look(0, 3000)
        down = game.shot_until("comfort-outline", "the outline round the block in reach",
                               lambda s: len(outline_pixels(s)) > 150)
        lines = outline_pixels(down)
        xs, ys = [p[0] for p in lines], [p[1] for p in lines]
        self.assertTrue(min(xs) <= 640 <= max(xs) and min(ys) <= 360 <= max(ys), "the outline is not round the aim")
        dark = set(lines)
        filled = sum(1 for (x, y) in lines if all((x + dx, y + dy) in dark for dx in (-3, 3) for dy in (-3, 3)))
        self.assertLess(filled, len(lines) / 20, "a filled patch, not thin lines")
        game.look(0, -6000)
        game.shot_until("comfort-no-outline", "the outline gone", lambda s: not outline_pixels(s))
        game.look(0, 6000)

        # Dig (the dig sound): the block below gone from the view. The world is Creative, so
        # nothing drops.
        before = game.screenshot("comfort-before-dig")
        opened = lambda s: not alike(region(s, *BELOW), region(before, *BELOW))
        dug = game.press_until(1, "the block below dug", lambda: game.shot_if("comfort-dug", opened))
        game.wait_passes()
        self.assertTrue(alike(around(dug, *HOTBAR[0]), around(before, *HOTBAR[0]), tolerance=8, share=0.0),
                        "a Creative world's block dropped an item")

        # 4 selects slot 3, 1 slot 0 again.
        game.key_until("4", "the selector on slot 3", lambda: game.shot_if(
            "comfort-slot-3", lambda s: not alike(around(s, *SELECTOR_EDGE[3]), around(dug, *SELECTOR_EDGE[3]))))
        game.key_until("1", "the selector back on slot 0", lambda: game.shot_if(
            "comfort-slot-0", lambda s: alike(around(s, *SELECTOR_EDGE[3]), around(dug, *SELECTOR_EDGE[3]))))

        # The inventory screen: the Recipes list beside the grid, one grass taken from the Creative
        # row into slot 0 and named under the pointer.
        hud = game.screenshot("comfort-hud")
        game.key_until("e", "the inventory screen", lambda: game.shot_if(
            "comfort-inventory", lambda s: not alike(around(s, *STORAGE_EDGE), around(hud, *STORAGE_EDGE))))
        game.mousemove(*NEUTRAL)
        game.wait_passes()
        away = game.screenshot("comfort-pointer-away")
        title = region(away, *RECIPES_TITLE)
        self.assertGreater(sum(1 for p in title if min(p) > 200), 10, "no title text on the Recipes list")
        self.assertFalse(alike(region(away, 870, 430, 230, 180), region(hud, 870, 430, 230, 180)),
                         "no Recipes list beside the grid")
        # A dark box with light letters above and right of the pointer.
        name_box = (HOTBAR[0][0] + 16, HOTBAR[0][1] - 30, 40, 14)
        boxed = lambda s: (sum(1 for p in region(s, *name_box) if max(p) < 45) > 150
                           and sum(1 for p in region(s, *name_box) if min(p) > 200) > 10)
        self.assertFalse(boxed(away), "a name box with the pointer over no slot")
        game.click_settled(*CREATIVE_GRASS, button=3)  # the right button takes one
        game.click_settled(*HOTBAR[0])
        game.mousemove(*HOTBAR[0])
        game.shot_until("comfort-name", "the name box by the pointer", boxed)
        game.key_until("e", "the inventory screen to close", lambda: game.shot_if(
            "comfort-inventory-closed", lambda s: alike(around(s, *STORAGE_EDGE), around(hud, *STORAGE_EDGE))))
        game.wait_passes()

        # Build it back (the place sound), then walk (steps).
        spent = lambda s: alike(around(s, *HOTBAR[0]), around(before, *HOTBAR[0]), tolerance=8, share=0.0)
        game.press_until(3, "the grass spent from slot 0", lambda: game.shot_if("comfort-placed", spent))
        game.wait_passes()
        start = game.eye()
        game.key_until("w", "a walk of four blocks", lambda: (lambda e: e and abs(e[0] - start[0]) + abs(
            e[2] - start[2]) > 4.0)(game.eye() if game.next_title() else None))
        self.assertEqual(game.quit_with_alt_f4(), 0)

        rules, day = world_row(game.dir)
        self.assertEqual(rules, COMFORT_RULES_BITS | CREATIVE_BIT, "the world's rules as ticked in the dialog")
        self.assertEqual(day, 0.0, "a held day saved at its start")

        # Each sound where it belongs: the music first, alone; then the dig, the place and the steps.
        rate, samples = mono(recording)
        sounds = os.path.join(RUN_DIR, "vorrel")
        _, music = mono(os.path.join(sounds, "music", "starry_sky.wav"))
        _, dig = mono(os.path.join(sounds, "sounds", "block_destroy_default.wav"))
        _, place = mono(os.path.join(sounds, "sounds", "block_place_default.wav"))
        _, step = mono(os.path.join(sounds, "sounds", "step_default.wav"))
        first = onsets(samples, rate, 0.005)
        self.assertTrue(first, "the recording is silent")
        self.assertGreater(likeness(samples, first[0], music), 0.9,
                           "the first sound heard is not the music")
        # The effects at full volume stand well above the music at 15.
        effects = onsets(samples, rate, 0.12)
        heard = {"dig": 0, "place": 0, "step": 0}
        for at in effects:
            scores = {name: likeness(samples, at, template)
                      for name, template in (("dig", dig), ("place", place), ("step", step))}
            name = max(scores, key=scores.get)
            if scores[name] > 0.85:
                heard[name] += 1
        self.assertGreaterEqual(heard["dig"], 1, "no dig sound: %s" % heard)
        self.assertGreaterEqual(heard["place"], 1, "no place sound: %s" % heard)
        self.assertGreaterEqual(heard["step"], 3, "too few steps for a walk of four blocks: %s" % heard)
        shutil.rmtree(folder, ignore_errors=True)

    def test_a_world_loaded_at_midnight_keeps_its_night_lit_and_its_furnace_shows_its_bars(self):
        game = Game(env={"VORREL_TEST_FIXED_DAY": "1"})
        self.games.append(game)
        write_settings(game, COMFORT)
        make_kit_world(game.dir)
        game.start()
        menu = wait_menu(game)  # the window's own day: noon
        self.assertTrue(pixel(menu, 640, 2)[2] > 200, "the menu's sky is not the window's day")
        game.click(*LOAD_WORLD)
        game.shot_until("comfort-load-list", "the list of saved worlds",
                        lambda s: not close(pixel(s, *FIRST_WORLD_LOAD), pixel(menu, *FIRST_WORLD_LOAD), 20))
        game.click(*FIRST_WORLD_LOAD)
        game.wait_eye_y(26.8)

        # The world goes on at the midnight it was saved at: a black sky with stars over a ground
        # still lit by a quarter of the day.
        game.look(0, -300)  # a little up: the horizon across the view
        night = game.shot_until("comfort-midnight", "the night's view",
                                lambda s: pixel(s, 640, 2) == (0, 0, 0) or max(pixel(s, 640, 2)) < 30)
        sky = region(night, 0, 0, 1280, 120)
        self.assertGreater(sum(1 for p in sky if min(p) > 120), 20, "no stars in the night sky")
        game.look(0, 1300)  # down at the ground
        ground = region(game.screenshot("comfort-midnight-ground"), *VIEW)
        mean = sum(sum(p) for p in ground) / (3.0 * len(ground))
        print("mean brightness of the ground at midnight: %.1f" % mean)
        self.assertGreater(mean, NIGHT_FLOOR_BRIGHTNESS, "the night is as dark as Classic's: %.1f" % mean)

        # The furnace from slot 0 on the ground ahead, logs and gold ore into it: its labels and
        # its bars, the smelt growing and the fuel going down.
        game.look(0, -round(39 / SENSITIVITY))  # from straight down to 50 degrees down: the ground ahead
        hud = game.screenshot("comfort-kit-hud")
        spent = lambda s: not alike(around(s, *HOTBAR[0]), around(hud, *HOTBAR[0]), tolerance=8, share=0.0)
        for attempt in range(4):
            if attempt:
                game.look(round(90 / SENSITIVITY), 0)
                hud = game.screenshot("comfort-kit-hud")
            try:
                game.press_until(3, "the furnace placed", lambda: game.shot_if("comfort-kit-placed", spent), timeout=20)
                break
            except AssertionError:
                pass
        else:
            self.fail("the furnace was never placed")
        game.wait_passes()
        closed = game.screenshot("comfort-furnace-closed")
        opened = lambda s: not alike(around(s, *FURNACE_INPUT_EDGE), around(closed, *FURNACE_INPUT_EDGE))
        game.press_until(3, "the furnace screen", lambda: game.shot_if("comfort-furnace", opened))
        for slot, cell in ((1, FURNACE_FUEL), (2, FURNACE_INPUT)):
            game.click_settled(*HOTBAR[slot])
            game.click_settled(*cell)
        game.mousemove(*NEUTRAL)
        game.wait_passes()
        first = game.screenshot("comfort-furnace-smelting")
        for name, box in (("Ore", ORE_LABEL), ("Fuel", FUEL_LABEL), ("Ingot", INGOT_LABEL)):
            self.assertGreater(sum(1 for p in region(first, *box) if min(p) > 200), 5, "no %s label" % name)
        smelted = lambda s: sum(1 for r, g, b in region(s, *SMELT_BAR) if r > 180 and g > 150 and b < 120)
        fuel = lambda s: sum(1 for r, g, b in region(s, *FUEL_BAR) if r > 180 and g < 150 and b < 90)
        start_smelt, start_fuel = smelted(first), fuel(first)
        later = game.shot_until("comfort-furnace-later", "the bars to move",
                                lambda s: smelted(s) > start_smelt + 20 and fuel(s) < start_fuel)
        self.assertGreater(smelted(later), start_smelt)
        self.assertEqual(game.quit_with_alt_f4(), 0)
        self.assertEqual(world_row(game.dir), (COMFORT_RULES_BITS, MIDNIGHT), "the loaded world's rules and held night")


if __name__ == "__main__":
    import vorrel_e2e
    vorrel_e2e.main()
