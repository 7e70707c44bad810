"""The installed game: `cmake --install` into a scratch prefix whose path has spaces, the desktop
and AppStream entries through their validators, and the launcher preparing per-user run folders
in which the real game starts, writes and rotates its log while the installed tree stays as it
was installed. The game runs without a display here, so it ends at once with status 1 after
logging that it could not open its window: enough to prove where it ran and what it wrote."""
import os
import shutil
import stat
import struct
import subprocess
import tempfile
import unittest

BUILD = os.environ["VORREL_BUILD_DIR"]
CMAKE = os.environ.get("CMAKE_COMMAND", "cmake")
APP_ID = os.environ["VORREL_APP_ID"]
BINDIR = os.environ["VORREL_INSTALL_BINDIR"]
DATADIR = os.environ["VORREL_INSTALL_DATADIR"]
LIBEXECDIR = os.environ["VORREL_INSTALL_LIBEXECDIR"]
ICON_SIZES = [16, 24, 32, 48, 64, 128, 256]
NO_WINDOW = "Cant create the window with an OpenGL 3.3 context"
NOBODY = 65534


def install(prefix):
    subprocess.run([CMAKE, "--install", BUILD, "--prefix", prefix], check=True, capture_output=True, timeout=300)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", path
    return struct.unpack(">II", head[16:24])


def snapshot(root):
    """Every path under root with its type, mode, size and modification time."""
    entries = {}
    for folder, dirs, files in os.walk(root):
        for name in dirs + files:
            path = os.path.join(folder, name)
            st = os.lstat(path)
            entries[os.path.relpath(path, root)] = (stat.S_IFMT(st.st_mode), st.st_mode, st.st_size, st.st_mtime_ns)
    return entries


def message_lines(text):
    return [line.split("]: ", 1)[1] for line in text.splitlines() if line.startswith("[") and "]: " in line]


class Installed(unittest.TestCase):
    """One install shared by the cases; each case gets its own player folders."""

    @classmethod
    def setUpClass(cls):
        # cmake --install makes the prefix's own folders with the caller's umask; install as an
        # administrator's usual shell would, so the unprivileged player can reach the tree.
        os.umask(0o022)
        cls.root = tempfile.mkdtemp(prefix="vorrel install ")
        os.chmod(cls.root, 0o755)  # the unprivileged player must reach the install
        cls.prefix = os.path.join(cls.root, "game prefix")
        install(cls.prefix)
        cls.launcher = os.path.join(cls.prefix, BINDIR, "vorrel")
        cls.data = os.path.join(cls.prefix, DATADIR, "vorrel")

    @classmethod
    def tearDownClass(cls):
        for folder, dirs, _ in os.walk(cls.root):
            for d in dirs:
                os.chmod(os.path.join(folder, d), 0o755)
        shutil.rmtree(cls.root)

    def player_folder(self, name):
        path = os.path.join(self.root, "players", self._testMethodName, name)
        os.makedirs(path)
        for folder in (os.path.dirname(os.path.dirname(path)), os.path.dirname(path), path):
            os.chmod(folder, 0o755)  # reachable by the unprivileged player whatever the umask
        return path

    def run_launcher(self, env_changes, launcher=None, as_user=None):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XDG_DATA_HOME", "HOME")}
        env["ALSOFT_DRIVERS"] = "null"
        for key, value in env_changes.items():
            if value is None:
                env.pop(key, None)
            else:
                env[key] = value
        command = [launcher or self.launcher]
        if as_user is not None:
            command = ["setpriv", "--reuid=%d" % as_user, "--regid=%d" % as_user, "--clear-groups", "--"] + command
        return subprocess.run(command, env=env, capture_output=True, text=True, timeout=120)

    def assert_game_ran_in(self, result, run, prefix=None):
        """The game started in `run` (the no-window ending proves it got that far), logged there,
        and its run folder links to the assets installed under `prefix` (the shared one by default)."""
        data = os.path.join(prefix, DATADIR, "vorrel") if prefix else self.data
        self.assertEqual(result.returncode, 1, result.stderr)
        with open(os.path.join(run, "vorrel", "logs", "latest.txt")) as f:
            log = f.read()
        self.assertTrue(log.startswith("====* [Vorrel Logs Start] *====\n"), log)
        self.assertIn(NO_WINDOW, message_lines(log))
        self.assertFalse(os.path.islink(os.path.join(run, "vorrel", "logs")))
        for link in ("solvane", "vorrel/textures", "vorrel/shaders", "vorrel/fonts"):
            path = os.path.join(run, link)
            self.assertTrue(os.path.islink(path), path)
            self.assertEqual(os.path.realpath(path), os.path.realpath(os.path.join(data, link)))

    def test_installed_layout(self):
        for path in [os.path.join(BINDIR, "vorrel"), os.path.join(BINDIR, "vorrel-worldgen"),
                     os.path.join(LIBEXECDIR, "vorrel", "vorrel")]:
            self.assertTrue(os.access(os.path.join(self.prefix, path), os.X_OK), path)
        for path in ["vorrel/textures/grass.png", "vorrel/textures/icons/icon.ico", "vorrel/fonts/dp.otf",
                     "vorrel/shaders", "vorrel/sounds", "vorrel/music", "vorrel/models/mapping.obj", "solvane/shaders"]:
            self.assertTrue(os.path.exists(os.path.join(self.data, path)), path)
        # Logs belong to each player's run folder, never to the shared install.
        self.assertFalse(os.path.exists(os.path.join(self.data, "vorrel", "logs")))
        for size in ICON_SIZES:
            icon = os.path.join(self.prefix, DATADIR, "icons", "hicolor", "%dx%d" % (size, size), "apps", "vorrel.png")
            self.assertEqual(png_size(icon), (size, size), icon)

    def test_desktop_and_appstream_entries_validate(self):
        desktop = os.path.join(self.prefix, DATADIR, "applications", APP_ID + ".desktop")
        metainfo = os.path.join(self.prefix, DATADIR, "metainfo", APP_ID + ".metainfo.xml")
        for command in (["desktop-file-validate", desktop], ["appstreamcli", "validate", "--no-net", metainfo]):
            result = subprocess.run(command, capture_output=True, text=True, timeout=120)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        with open(desktop) as f:
            entry = dict(line.split("=", 1) for line in f.read().splitlines() if "=" in line)
        self.assertEqual(entry["Exec"], "vorrel")  # the launcher, found on PATH
        self.assertEqual(entry["Icon"], "vorrel")
        with open(metainfo) as f:
            self.assertIn('<launchable type="desktop-id">%s.desktop</launchable>' % APP_ID, f.read())

    def test_installed_world_tool_makes_the_built_tools_worlds(self):
        args = ["--type", "1", "--seed", "7", "--size", "2"]
        installed = subprocess.run([os.path.join(self.prefix, BINDIR, "vorrel-worldgen")] + args,
                                   capture_output=True, text=True, timeout=120, check=True)
        built = subprocess.run([os.path.join(BUILD, "bin", "vorrel-worldgen")] + args,
                               capture_output=True, text=True, timeout=120, check=True)
        self.assertIn("digest ", installed.stdout)
        self.assertEqual(installed.stdout, built.stdout)

    def test_the_launcher_answers_help_before_preparing_anything(self):
        home = tempfile.mkdtemp(prefix="vorrel-help-home-")
        self.addCleanup(shutil.rmtree, home, ignore_errors=True)
        env = dict(os.environ, HOME=home)
        env.pop("XDG_DATA_HOME", None)
        result = subprocess.run([self.launcher, "--help"], env=env, capture_output=True, text=True, timeout=120)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(result.stdout.startswith("usage: vorrel"), result.stdout)
        self.assertEqual(os.listdir(home), [], "--help prepared a run folder")

    def test_run_folder_location(self):
        # (case, environment, where the run folder must be, relative to the case's folder)
        cases = [
            ("XDG_DATA_HOME wins", {"XDG_DATA_HOME": "{d}/data home", "HOME": "{d}/home"}, "data home/vorrel"),
            ("HOME alone", {"HOME": "{d}/my home"}, "my home/.local/share/vorrel"),
            ("HOME with a trailing slash", {"HOME": "{d}/home/"}, "home/.local/share/vorrel"),
            ("relative XDG_DATA_HOME is ignored", {"XDG_DATA_HOME": "relative", "HOME": "{d}/home"},
             "home/.local/share/vorrel"),
            ("no HOME: the user database", {"PATH": "{d}/shims:" + os.environ["PATH"]}, "db home/.local/share/vorrel"),
        ]
        for name, env, expected in cases:
            with self.subTest(name):
                folder = self.player_folder(name.replace(" ", "_").replace(":", ""))
                env = {k: v.replace("{d}", folder) for k, v in env.items()}
                self.write_getent_shim(folder, os.path.join(folder, "db home"))
                result = self.run_launcher(env)
                self.assert_game_ran_in(result, os.path.join(folder, expected))

    def test_no_home_anywhere_fails_cleanly(self):
        folder = self.player_folder("nowhere")
        self.write_getent_shim(folder, None)
        result = self.run_launcher({"PATH": folder + "/shims:" + os.environ["PATH"]})
        self.assertEqual(result.returncode, 1)
        self.assertIn("no home folder", result.stderr)
        self.assertEqual(os.listdir(folder), ["shims"])

    def write_getent_shim(self, folder, home):
        """A `getent` that answers the user database query with `home`, or finds no entry."""
        shims = os.path.join(folder, "shims")
        os.makedirs(shims, exist_ok=True)
        path = os.path.join(shims, "getent")
        with open(path, "w") as f:
            if home is None:
                f.write("#!/bin/sh\nexit 2\n")
            else:
                f.write("#!/bin/sh\n[ \"$1\" = passwd ] && echo 'player:x:%d:%d::%s:/bin/sh'\n" % (NOBODY, NOBODY, home))
        os.chmod(path, 0o755)

    def test_log_rotates_across_runs_and_the_install_is_untouched(self):
        home = self.player_folder("home")
        before = snapshot(self.prefix)
        for _ in range(3):
            self.assert_game_ran_in(self.run_launcher({"HOME": home}), os.path.join(home, ".local/share/vorrel"))
        logs = os.path.join(home, ".local/share/vorrel/vorrel/logs")
        self.assertEqual(sorted(os.listdir(logs)), ["latest.txt", "log_0.txt", "log_1.txt"])
        for name in os.listdir(logs):
            with open(os.path.join(logs, name)) as f:
                self.assertEqual(f.read().count("[Vorrel Logs Start]"), 1, name)
        self.assertEqual(snapshot(self.prefix), before)

    @unittest.skipUnless(os.geteuid() == 0 and shutil.which("setpriv"), "needs root to run as another user")
    def test_an_unprivileged_player_on_a_read_only_install(self):
        home = self.player_folder("nobody home")
        os.chown(home, NOBODY, NOBODY)
        locked = os.path.join(self.root, "locked copy")
        shutil.copytree(self.prefix, locked, symlinks=True)
        for folder, dirs, files in os.walk(locked):
            for name in dirs + files:
                path = os.path.join(folder, name)
                os.chmod(path, os.lstat(path).st_mode & ~0o222)
        before = snapshot(locked)
        result = self.run_launcher({"HOME": home}, launcher=os.path.join(locked, BINDIR, "vorrel"), as_user=NOBODY)
        self.assertEqual(result.returncode, 1, result.stderr)
        with open(os.path.join(home, ".local/share/vorrel/vorrel/logs/latest.txt")) as f:
            self.assertIn(NO_WINDOW, message_lines(f.read()))
        self.assertEqual(snapshot(locked), before)

    def test_moving_to_a_new_prefix_repoints_the_run_folder(self):
        home = self.player_folder("home")
        run = os.path.join(home, ".local/share/vorrel")
        old = os.path.join(self.root, "old prefix")
        install(old)
        self.assert_game_ran_in(self.run_launcher({"HOME": home}, launcher=os.path.join(old, BINDIR, "vorrel")), run, old)
        # Something the old install had and the new one has not.
        os.makedirs(os.path.join(old, DATADIR, "vorrel", "vorrel", "retired"))
        self.run_launcher({"HOME": home}, launcher=os.path.join(old, BINDIR, "vorrel"))
        self.assertTrue(os.path.islink(os.path.join(run, "vorrel", "retired")))
        shutil.rmtree(old)  # the upgrade removed the old install: every link in the run folder is stale

        # Started through a link on the PATH, as a package manager's alternatives would do.
        on_path = os.path.join(home, "bin")
        os.makedirs(on_path)
        os.symlink(self.launcher, os.path.join(on_path, "vorrel"))
        self.assert_game_ran_in(self.run_launcher({"HOME": home}, launcher=os.path.join(on_path, "vorrel")), run)
        self.assertFalse(os.path.lexists(os.path.join(run, "vorrel", "retired")))
        for folder, dirs, files in os.walk(run):
            for name in dirs + files:
                path = os.path.join(folder, name)
                self.assertTrue(os.path.exists(path), "dangling " + path)
        self.assertEqual(sorted(os.listdir(os.path.join(run, "vorrel", "logs"))), ["latest.txt", "log_0.txt", "log_1.txt"])

    def test_a_players_own_file_is_left_alone(self):
        home = self.player_folder("home")
        textures = os.path.join(home, ".local/share/vorrel/vorrel/textures")
        os.makedirs(textures)
        result = self.run_launcher({"HOME": home})
        self.assertEqual(result.returncode, 1)
        self.assertIn("leaving", result.stderr)
        self.assertTrue(os.path.isdir(textures) and not os.path.islink(textures))


if __name__ == "__main__":
    unittest.main()
