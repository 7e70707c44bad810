"""Two games play one world over the loopback, each on a display of its own with its own run and
settings folders: A opens its world to friends from the pause window with a password, B finds it
in the Join window's list, is refused a wrong password and asked again, and joins with the right
one; B's break and then its building show on A's screenshots (F2); A breaks the ground under B and B falls; B's chat
line is on A's screen and in A's log; Tab lists both players; A kicks B, who
is told why, and B joins again where it left with what it held; A quits with B in, and B is back
in the menu told "Connection lost: the host closed the world", running on."""
import math
import os
import re
import socket

from menu_driver import create_world, set_field, wait_menu
from private_display import another_display
from vorrel_e2e import Game, GameTestCase, message_lines, pixel, region, wait_for

# The pause window (its buttons one under the other) and what hosting adds under them.
PAUSE_RESUME = (640, 305)
OPEN_TO_FRIENDS = (640, 441)
HOST_PORT_FIELD = (557, 329)
HOST_PASSWORD_FIELD = (557, 352)
START_HOSTING = (557, 403)
KICK_FIRST = (757, 486)  # the first guest's Kick button, under the hosting line and the no-pause line
# The main menu's Join World button and, in its window, the first listed world's Join button.
JOIN_WORLD = (660, 365)
FIRST_LISTED_JOIN = (843, 254)
MENU_WINDOW = (440, 170, 440, 340)
# The password question under the address line: its field, and its OK button's column, searched
# down from the question's first place (a "Wrong password" line above it moves it down).
PASSWORD_FIELD_X = 548
PASSWORD_OK = (666, 395, 1, 80)
# The HUD's drawing space: the chat's rows stand on the line at y 706 from x 4; Tab's list is a
# box 320 wide from y 40 with a row of 10 for its heading and each player.
CHAT_ROWS = (4, 660, 440, 46)
LIST_COLUMN = (640, 36, 1, 60)  # clear of the names (left) and the round trips (right)
# Where hotbar slot k's icon is drawn. The slots are see-through: an item's icon is told by its
# bright pixels against what the last slot, empty, shows of the world behind it.
def slot_icon(k):
    return (462 + 42 * k, 670, 22, 22)


# A's view of the hole at the world's centre, where B breaks a block.
A_VIEW = (0, 120, 1280, 480)
PASSWORD = "open sesame"


def free_udp_port():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def write_settings(game, text):
    os.makedirs(os.path.join(game.config_home, "vorrel"), exist_ok=True)
    with open(os.path.join(game.config_home, "vorrel", "settings.conf"), "w") as f:
        f.write(text)


def differing(a, b, tolerance=24):
    return sum(1 for p, q in zip(a, b) if max(abs(x - y) for x, y in zip(p, q)) > tolerance)


def red_text(shot, area=MENU_WINDOW):
    """Whether the window shows words in the join window's red."""
    return any(r > 200 and g < 130 and b < 130 for r, g, b in region(shot, *area))


def password_ok_row(shot):
    """The y of the password's OK button's middle, or None when there is none."""
    x, y0, _, h = PASSWORD_OK
    rows = [y0 + i for i, (r, g, b) in enumerate(region(shot, *PASSWORD_OK)) if b > 90 and b > r + 40]
    return (rows[0] + rows[-1]) // 2 if rows and rows[-1] - rows[0] < 30 else None


def slot_holds(shot, k):
    brightest = [max(map(max, region(shot, *slot_icon(i)))) for i in (k, 8)]
    return brightest[0] - brightest[1] > 60


def dark_rows(shot, lit):
    """How many rows of LIST_COLUMN the list's see-through box darkens against `lit`."""
    return sum(1 for p, q in zip(region(shot, *LIST_COLUMN), lit) if sum(p) + 30 < sum(q))


class PlayTogetherTest(GameTestCase):
    def setUp(self):
        super().setUp()
        self.displays = []

    def tearDown(self):
        super().tearDown()
        for xvfb in self.displays:
            xvfb.kill()
            xvfb.wait()

    def game(self, name, discovery):
        xvfb, display = another_display()
        self.displays.append(xvfb)
        # The day held at noon: the two windows' pictures are compared over minutes of play.
        game = self.launch(env={"DISPLAY": display, "VORREL_TEST_DISCOVERY": "127.0.0.1:%d" % discovery,
                                "VORREL_TEST_FIXED_DAY": "1"}, start=False)
        write_settings(game, "player_name = %s\n" % name)
        return game.start()

    def launch(self, start=True, **kwargs):
        game = Game(**kwargs)
        self.games.append(game)
        return game.start() if start else game

    def log_has(self, game, text):
        return any(text in line for line in message_lines(game.log()))

    def join_from_list(self, host, b, password_first):
        """From B's main menu: the Join window, the world in its list, the password asked (a wrong
        one first when `password_first` is wrong), and the world; returns when B plays in it."""
        menu = region(b.screenshot("b-menu"), *MENU_WINDOW)
        if not self.log_has(b, "Join failed") or not red_text(b.screenshot("b-join-open")):
            b.click(*JOIN_WORLD)
            b.shot_until("b-join-window", "the Join World window",
                         lambda s: differing(region(s, *MENU_WINDOW), menu) > 1000)
        listed = b.shot_until("b-listed", "A's world in the list", lambda s: pixel(s, *FIRST_LISTED_JOIN)[2] > 90)
        b.click(*FIRST_LISTED_JOIN)
        for attempt, password in enumerate(password_first):
            # Asked (again, after a wrong one, with the words in red above the question).
            asked = b.shot_until("b-asked-%d" % attempt, "the password question",
                                 lambda s: password_ok_row(s) and (attempt == 0 or red_text(s)))
            self.assertIsNone(b.process.poll())
            b.click(PASSWORD_FIELD_X, password_ok_row(asked))
            b.wait_passes()
            b.focus()
            b.xdotool("type", "--delay", "40", "--", password)
            b.key("Return")
            if attempt + 1 < len(password_first):
                wait_for("the wrong password refused", lambda: self.log_has(host, "Refused Bob")
                         and self.log_has(host, "Wrong password"))
        b.wait_title(r"\| Players: 2 \|")

    def test_open_to_friends_join_build_chat_kick_rejoin_and_the_host_gone(self):
        game_port, discovery = free_udp_port(), free_udp_port()
        a = self.game("Alice", discovery)
        create_world(a, size=2, world_type="Flat")
        a.wait_eye_y(26.8)

        # Opened to friends, with a password, on a port of the test's own.
        a.key("Escape")
        a.wait_passes()
        a.click_settled(*OPEN_TO_FRIENDS)
        set_field(a, HOST_PORT_FIELD, game_port)
        set_field(a, HOST_PASSWORD_FIELD, PASSWORD)
        a.click_settled(*START_HOSTING)
        wait_for("A hosting", lambda: self.log_has(a, "Hosting the world on UDP port %d, with a password" % game_port))
        a.click_settled(*PAUSE_RESUME)

        b = self.game("Bob", discovery)
        wait_menu(b)
        b.focus()
        self.join_from_list(a, b, ["not it", PASSWORD])
        b.wait_eye_y(26.8)  # dropped onto the ground at the world's centre, beside A
        wait_for("A told of B", lambda: self.log_has(a, "Bob joined"))
        a.wait_title(r"\| Players: 2 \|")

        # Both stand on the corner of four cells at the world's centre. A breaks the two on the -x
        # side (looking down into each quarter in turn), walks out along +x beyond the items' reach,
        # and B, on the two left, breaks the one of the +x +z quarter and picks it up.
        a.yaw = b.yaw = 0.0
        a.look(0, 3000)
        for quarter in (135, 225):
            self.turn_to(a, quarter)
            a.press_in_game(1)
            a.wait_passes()
        self.turn_to(a, 0)
        a.focus()
        a.keydown("w")
        try:
            wait_for("A away from the hole", lambda: (a.eye() or (0, 0, 0))[0] > 3.3)
        finally:
            a.keyup("w")
        a.wait_passes()
        # B, on the two left, breaks the one of the +x +z quarter and picks it up; A, turned back
        # to the hole, sees it on its screenshots (F2).
        b.look(0, 3000)
        self.turn_to(b, 45)
        self.assertFalse(slot_holds(b.screenshot("b-empty-slot"), 0), "B joined holding something")
        self.turn_to(a, 180)
        a.look(0, 3000)
        a.look(0, -640)  # 25 degrees down, at the hole
        a.wait_passes()
        before = self.f2(a, "a-before")
        self.break_and_pick_up(b, 0, "b-holds")
        wait_for("B's edit on A's screenshot",
                 lambda: differing(region(self.f2(a, "a-after"), *A_VIEW), region(before, *A_VIEW)) > 400)
        # B builds the block back into its hole, A's screenshot shows the hole filled, and B takes
        # the block out again.
        hole = self.f2(a, "a-hole")
        b.press_in_game(3)
        wait_for("B's block on A's screenshot",
                 lambda: differing(region(self.f2(a, "a-filled"), *A_VIEW), region(hole, *A_VIEW)) > 400)
        self.assertFalse(slot_holds(b.screenshot("b-built"), 0), "B still holds the block it built")
        self.break_and_pick_up(b, 0, "b-holds-once-more")

        # A breaks the last block B stands on, aiming from where it stands at that cell's top
        # (x 0 to 1, z -1 to 0, at y 25), and B falls a block.
        x, y, z = a.eye()
        dx, dy, dz = 0.5 - x, 25.0 - y, -0.5 - z
        self.turn_to(a, math.degrees(math.atan2(dz, dx)))
        a.look(0, 3000)
        a.look(0, -int(round((89.0 + math.degrees(math.atan2(dy, math.hypot(dx, dz)))) * 10)))
        a.press_in_game(1)
        b.wait_eye_y(25.8)

        # Another block in B's hands, from the floor of the hole, to take out and back in.
        b.look(0, 440)
        self.turn_to(b, 45)
        self.break_and_pick_up(b, 1, "b-holds-again")  # dirt, beside the grass

        # Chat: B's line on A's screen and in A's log.
        quiet = region(a.screenshot("a-quiet"), *CHAT_ROWS)
        b.key("t")
        b.wait_passes()
        b.focus()
        b.xdotool("type", "--delay", "40", "--", "hello from Bob")
        b.key("Return")
        wait_for("B's line in A's log", lambda: self.log_has(a, "<Bob> hello from Bob"))
        a.shot_until("a-chat", "B's line on A's screen", lambda s: differing(region(s, *CHAT_ROWS), quiet) > 50)

        # Tab on either side: the list's box grows by a row for each of the two players.
        for game, name in ((a, "a"), (b, "b")):
            lit = region(game.screenshot("%s-no-list" % name), *LIST_COLUMN)
            listed = game.key_until("Tab", "the players' list on %s" % name,
                                    lambda: game.shot_if("%s-list" % name, lambda s: dark_rows(s, lit) > 20))
            self.assertEqual(dark_rows(listed, lit), 10 * 3 + 4, "the list does not hold two players")

        # A kicks B from the pause window; B is back in the menu, told why.
        where = b.eye()
        a.key("Escape")
        a.shot_until("a-kick", "B in A's pause window", lambda s: pixel(s, *KICK_FIRST)[2] > 90)
        a.click_settled(*KICK_FIRST)
        wait_for("B told it was kicked", lambda: self.log_has(b, "Kicked by the host"))
        wait_for("A's log of the kick", lambda: self.log_has(a, "Bob left"))
        b.shot_until("b-kicked", "the kick's words on B's screen", red_text)
        wait_for("B's title without the players", lambda: "Players:" not in b.title())

        # B again: where it stood, with the block it held.
        self.join_from_list(a, b, [PASSWORD])
        back = b.wait_eye_y(where[1], delta=0.05)
        for got, was in zip(back, where):
            self.assertAlmostEqual(got, was, delta=0.05)
        b.shot_until("b-held-again", "B's blocks back in its hotbar",
                     lambda s: slot_holds(s, 0) and slot_holds(s, 1))

        # A quits with B in: B is in the menu, told "Connection lost" (the host closed the world), and runs on.
        self.assertEqual(a.quit_with_alt_f4(), 0)
        wait_for("B told the host is gone", lambda: self.log_has(b, "Left the server: Connection lost: the host closed the world"))
        b.shot_until("b-lost", "the words on B's screen", red_text)
        wait_for("B's title without the players", lambda: "Players:" not in b.title())
        self.assertIsNone(b.process.poll())
        self.assertEqual(b.quit_with_alt_f4(), 0)
        log = message_lines(a.log())
        self.assertTrue(any(re.fullmatch(r"<Bob> hello from Bob", line) for line in log), log)

    @staticmethod
    def break_and_pick_up(game, slot, name):
        """Breaks the block in view below the player and crouches for it (an item that fell into the
        hole under the feet is in reach of a crouching player), until hotbar slot `slot` holds it."""
        game.focus()
        game.keydown("ctrl")
        try:
            game.press_until(1, "the block in the hotbar",
                             lambda: game.shot_if(name, lambda s: slot_holds(s, slot)))
        finally:
            game.keyup("ctrl")
        game.wait_passes()

    @staticmethod
    def turn_to(game, yaw):
        """Turns the game's view to `yaw` degrees (0 along +x, 90 along +z), the test keeping count
        of the turns it made (0.1 degree a unit of motion at the default sensitivity)."""
        delta = (yaw - game.yaw + 180.0) % 360.0 - 180.0
        units = int(round(delta * 10))
        if units:
            game.look(units, 0)
        game.yaw += units / 10.0

    def f2(self, game, name):
        """The newest of A's own screenshots after an F2."""
        folder = os.path.join(game.dir, "vorrel", "screenshots")
        known = set(os.listdir(folder)) if os.path.isdir(folder) else set()
        game.key("F2")
        fresh = wait_for("the screenshot file", lambda: sorted(set(os.listdir(folder)) - known)
                         if os.path.isdir(folder) else None)
        path = os.path.join(folder, fresh[-1])
        wait_for("the screenshot written", lambda: self.log_has(game, "Screenshot saved: vorrel/screenshots/" + fresh[-1]))
        return path


if __name__ == "__main__":
    import vorrel_e2e
    vorrel_e2e.main()
