"""`vorrel --join` against `vorrel-server` on the loopback, with real input: the guest joins, breaks
the block under its feet and takes it, leaves from the pause window, and the server, stopped with
SIGTERM, has saved the edit: the saved world is the generated one with that cell removed, cell for
cell (the world tool's digest)."""
import os
import signal
import socket
import subprocess

import test_play_together as shared  # its helpers; a module, so that its test is not run here too
from vorrel_e2e import DEADLINE, Game, GameTestCase, wait_for

SERVER = os.environ.get("VORREL_SERVER", "")
WORLDGEN = os.environ.get("VORREL_WORLDGEN", "")
GUEST_LEAVE_WORLD = (640, 373)  # a guest's pause window: Resume, Settings, Leave world
SEED, SIZE = 7, 2
BROKEN_CELL = "1,49,1"  # the world units of the cell under the +x +z quarter at the centre


def free_udp_port():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def digest(*args):
    out = subprocess.run([WORLDGEN, *args], capture_output=True, text=True, check=True, timeout=120).stdout
    return [line for line in out.splitlines() if line.startswith("digest ")]


class DedicatedServerTest(GameTestCase):
    def test_join_break_leave_and_the_saved_world_holds_the_edit(self):
        if not SERVER or not WORLDGEN:
            self.skipTest("needs vorrel-server and vorrel-worldgen")
        port = free_udp_port()
        game = Game(args=["--join", "127.0.0.1:%d" % port, "--name", "Carol"])
        self.games.append(game)
        log_path = os.path.join(game.dir, "server-output.txt")
        with open(log_path, "wb") as out:
            server = subprocess.Popen([SERVER, "--create", "flat", "--seed", str(SEED), "--size", str(SIZE), "--name",
                                       "Shared", "--port", str(port)], cwd=game.dir, stdin=subprocess.PIPE,
                                      stdout=out, stderr=subprocess.STDOUT)
        try:
            said = lambda text: text in open(log_path, errors="replace").read()
            wait_for("the server hosting", lambda: said("on UDP port %d" % port))
            game.start()
            game.wait_title(r"\| Players: 1 \|")
            game.wait_eye_y(26.8)
            wait_for("the server's log of the join", lambda: said("Carol joined"))

            game.yaw = 0.0
            game.look(0, 3000)
            shared.PlayTogetherTest.turn_to(game, 45)
            self.assertFalse(shared.slot_holds(game.screenshot("guest-empty"), 0))
            shared.PlayTogetherTest.break_and_pick_up(game, 0, "guest-holds")

            # Leave from the pause window: back in the menu, the server told.
            game.key("Escape")
            game.wait_passes()
            game.click_settled(*GUEST_LEAVE_WORLD)
            wait_for("the guest back in the menu", lambda: "Players:" not in game.title())
            wait_for("the server's log of the leave", lambda: said("Carol left"))

            server.send_signal(signal.SIGTERM)
            self.assertEqual(server.wait(timeout=DEADLINE), 0)
        finally:
            if server.poll() is None:
                server.kill()
                server.wait()
        worlds = os.path.join(game.dir, "vorrel", "worlds")
        folder = [f for f in os.listdir(worlds) if os.path.exists(os.path.join(worlds, f, "world.db"))]
        self.assertEqual(len(folder), 1, folder)
        saved = digest("--load", os.path.join(worlds, folder[0]))
        self.assertNotEqual(saved, digest("--type", "0", "--seed", str(SEED), "--size", str(SIZE)),
                            "the saved world is the generated one: the edit was not saved")
        self.assertEqual(saved, digest("--type", "0", "--seed", str(SEED), "--size", str(SIZE), "--remove",
                                       BROKEN_CELL))
        self.assertEqual(game.quit_with_alt_f4(), 0)


if __name__ == "__main__":
    import vorrel_e2e
    vorrel_e2e.main()
