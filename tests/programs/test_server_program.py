#!/usr/bin/env python3
"""vorrel-server and vorrel-bots as programs, on the loopback, with no display: --help; a new
world hosted, two bots that join, play and leave with the final line in its exact form; the
server's lines on standard output as they happen and in its own log in the game's format;
SIGTERM saves and ends with status 0; the console's lines; the saved world hosted again by its name,
SIGINT and "stop" the same; refused options in words."""
import os
import re
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest

SERVER = os.environ["VORREL_SERVER"]
BOTS = os.environ["VORREL_BOTS"]
DEADLINE = float(os.environ.get("VORREL_E2E_DEADLINE", "90"))
LINE = re.compile(r"^\[\d+-\d+-\d+ at \d+:\d+:\d+\]: ")


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Server:
    def __init__(self, folder, *args):
        self.process = subprocess.Popen([SERVER, *args], cwd=folder, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT, text=True)
        self.lines = []

    def wait_for(self, pattern):
        """Reads standard output line by line until one matches, within the deadline."""
        end = time.time() + DEADLINE
        while time.time() < end:
            line = self.process.stdout.readline()
            if not line:
                break
            self.lines.append(line.rstrip("\n"))
            if re.search(pattern, line):
                return line
        raise AssertionError(f"no line matching {pattern!r}; got:\n" + "\n".join(self.lines))

    def command(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()

    def stop(self, sig):
        self.process.send_signal(sig)
        rest, _ = self.process.communicate(timeout=DEADLINE)
        self.lines += rest.splitlines()
        return self.process.returncode


class ServerProgram(unittest.TestCase):
    def test_help_and_refused_options(self):
        out = subprocess.run([SERVER, "--help"], capture_output=True, text=True, timeout=DEADLINE)
        self.assertEqual(out.returncode, 0)
        for option in ("--worlds", "--world", "--create", "--seed", "--size", "--name", "--port",
                       "--password-file", "--max-players", "--help"):
            self.assertIn(option, out.stdout)
        for args, words in ((["--create", "flat"], "needs --seed and --size"),
                            (["--world", "x", "--create", "flat"], "name a world"),
                            (["--world", "x", "--port", "70000"], "port"),
                            (["--bogus"], "unknown argument")):
            out = subprocess.run([SERVER, *args], capture_output=True, text=True, timeout=DEADLINE)
            self.assertEqual(out.returncode, 2, args)
            self.assertIn(words, out.stderr)
        out = subprocess.run([BOTS, "--count", "2"], capture_output=True, text=True, timeout=DEADLINE)
        self.assertEqual(out.returncode, 2)

    def test_host_play_stop_and_host_again(self):
        with tempfile.TemporaryDirectory() as folder:
            port = free_port()
            server = Server(folder, "--create", "flat", "--seed", "3", "--size", "2", "--name", "Meadow",
                            "--port", str(port), "--max-players", "4")
            server.wait_for(r'Hosting "Meadow" .* on UDP port %d' % port)
            bots = subprocess.run([BOTS, "--connect", f"127.0.0.1:{port}", "--count", "2", "--seconds", "4",
                                   "--seed", "5"], capture_output=True, text=True, timeout=DEADLINE)
            self.assertEqual(bots.returncode, 0, bots.stderr)
            self.assertRegex(bots.stdout.strip(), r"^bots: 2 joined, 0 left early, (\d+) edits sent, \1 applied, "
                                                  r"\d+ chat lines, p50 [\d.]+ ms p99 [\d.]+ ms$")
            server.wait_for(r"bot2 left \(")
            # The console: a line of the server's own to every player, and who is there.
            server.command("say back in five")
            server.wait_for(r"\[server\] back in five")
            server.command("list")
            server.wait_for(r"Players \(0\): none")
            self.assertEqual(server.stop(signal.SIGTERM), 0, "\n".join(server.lines))
            out = "\n".join(server.lines)
            for words in ("bot1 joined", "bot2 joined", "bot1 left (", "Stopping (SIGTERM)", "World saved"):
                self.assertIn(words, out)
            self.assertTrue(all(LINE.match(line) for line in server.lines), out)
            with open(os.path.join(folder, "vorrel/logs/server-latest.txt")) as log:
                text = log.read()
            self.assertTrue(text.startswith("====* [Vorrel Logs Start] *===="))
            self.assertTrue(text.rstrip().endswith("====* [Vorrel Logs End] *===="))
            for line in server.lines:
                self.assertIn(line, text)

            # The world was saved where the game keeps its worlds, and is hosted again by its name.
            worlds = os.listdir(os.path.join(folder, "vorrel/worlds"))
            self.assertEqual(len(worlds), 1)
            again = Server(folder, "--world", "Meadow", "--port", str(port))
            again.wait_for(r'Hosting "Meadow" \(vorrel/worlds/%s\)' % re.escape(worlds[0]))
            self.assertEqual(again.stop(signal.SIGINT), 0, "\n".join(again.lines))
            self.assertIn("Stopping (SIGINT)", "\n".join(again.lines))
            # "stop" on the console stops it the same way.
            third = Server(folder, "--world", "Meadow", "--port", str(port))
            third.wait_for("Hosting")
            third.command("stop")
            rest, _ = third.process.communicate(timeout=DEADLINE)
            self.assertEqual(third.process.returncode, 0, rest)
            self.assertIn("Stopping (stop)", rest)
            missing = subprocess.run([SERVER, "--world", "Nowhere", "--port", str(port)], cwd=folder,
                                     capture_output=True, text=True, timeout=DEADLINE)
            self.assertEqual(missing.returncode, 1)
            self.assertIn('No world called "Nowhere"', missing.stdout)


if __name__ == "__main__":
    unittest.main()
