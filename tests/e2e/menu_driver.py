"""Drives the main menu's Dear ImGui windows by their default-style layout."""
import time

from vorrel_e2e import xdotool

# Where Dear ImGui lays out the menu's items with its default style (window at (440, 170)).
PLAY = (660, 229)
EXIT = (660, 263)
DIALOG_CLOSE = (868, 179)
SEED_FIELD = (500, 223)
SIZE_FIELD = (500, 246)
TYPE_COMBO = (560, 269)
TYPE_ITEMS = {"Flat": (470, 293), "Default": (470, 310), "Island": (470, 327)}
CREATE = (523, 298)
REFUSAL_ROW = 322  # first line of the refusal text under Create


def wait_menu(game):
    game.focus()
    game.wait_title(r"FPS: \d+ X:", timeout=30)
    time.sleep(0.5)


def set_field(game, field, value):
    game.click(*field)
    game.key("ctrl+a")
    game.focus()
    xdotool("type", "--delay", "30", "--", str(value))
    game.key("Return")


def create_world(game, size=2, world_type="Flat", seed=None):
    wait_menu(game)
    game.click(*PLAY)
    if seed is not None:
        set_field(game, SEED_FIELD, seed)
    set_field(game, SIZE_FIELD, size)
    game.click(*TYPE_COMBO)
    time.sleep(0.3)
    game.click(*TYPE_ITEMS[world_type])
    time.sleep(0.2)
    game.click(*CREATE)
