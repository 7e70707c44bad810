"""Drives the main menu's Dear ImGui windows by their default-style layout."""
from vorrel_e2e import pixel, region

# Where Dear ImGui lays out the menu's items with its default style (window at (440, 170)).
PLAY = (660, 229)
EXIT = (660, 263)
DIALOG_CLOSE = (868, 179)
SEED_FIELD = (500, 223)
SIZE_FIELD = (500, 246)
TYPE_COMBO = (560, 269)
TYPE_ITEMS = {"Flat": (470, 293), "Default": (470, 310), "Island": (470, 327)}
CREATE = (523, 298)
COMFORT_RULES = (615, 292)  # the world rules' checkboxes beside Create
CREATIVE = (737, 292)
REFUSAL_ROW = 322  # first line of the refusal text under Create
POPUP = (450, 320, 110, 15)  # the foot of the type combo's list (Island), below Create


def close(a, b, tolerance=6):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def near(a, b, tolerance=6):
    """Two regions alike but for the day clock dimming the world behind the see-through windows."""
    return all(close(p, q, tolerance) for p, q in zip(a, b))


def play_button_drawn(shot):
    """The Play button's blue, which stands out of a black night sky as of a day's."""
    r, g, b = pixel(shot, *PLAY)
    return b > r + 40 and b > 80


def wait_menu(game):
    """Until the menu window stands over the sky (by day), or its Play button shows (at night,
    when the window and the sky behind it are both dark); returns that screenshot."""
    game.focus()
    game.wait_title(r"FPS: \d+ X:")
    return game.shot_until("menu", "the menu window over the sky",
                           lambda s: (not close(pixel(s, 450, 300), pixel(s, 640, 2), 20)
                                      and not close(pixel(s, 870, 500), pixel(s, 640, 2), 20))
                           or (pixel(s, 640, 2) == (0, 0, 0) and play_button_drawn(s)))


def open_dialog(game, menu):
    """Play opens the creation dialog: Create appears where the menu had none. Dear ImGui acts
    on the release and its back end keeps a press shorter than a frame, so plain clicks do."""
    game.click(*PLAY)
    return game.shot_until("dialog", "the creation dialog", lambda s: not close(pixel(s, *CREATE), pixel(menu, *CREATE)))


def set_field(game, field, value):
    # A click into a number field selects its text, so typing replaces it. The typing waits for a
    # pass that made the field active, and the next step for one that took the typed text.
    game.click(*field)
    game.wait_passes()
    game.key("ctrl+a")
    game.focus()
    game.xdotool("type", "--delay", "30", "--", str(value))
    game.key("Return")
    game.wait_passes()


def choose_type(game, world_type):
    closed = region(game.screenshot("type-closed"), *POPUP)
    game.click(*TYPE_COMBO)
    game.shot_until("type-list", "the world type list", lambda s: not near(region(s, *POPUP), closed, 12))
    game.click(*TYPE_ITEMS[world_type])
    game.shot_until("type-chosen", "the world type list to close", lambda s: near(region(s, *POPUP), closed, 12))


def create_world(game, size=2, world_type="Flat", seed=None, ticks=()):
    """`ticks`: checkboxes of the dialog (COMFORT_RULES, CREATIVE) to click before Create."""
    menu = wait_menu(game)
    open_dialog(game, menu)
    if seed is not None:
        set_field(game, SEED_FIELD, seed)
    set_field(game, SIZE_FIELD, size)
    choose_type(game, world_type)
    for box in ticks:
        before = region(game.screenshot("dialog-box"), box[0] - 6, box[1] - 6, 13, 13)
        game.click(*box)
        game.shot_until("dialog-ticked", "the checkbox to change",
                        lambda s: not near(region(s, box[0] - 6, box[1] - 6, 13, 13), before, 12))
    game.click(*CREATE)
