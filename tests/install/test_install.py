"""The installed game: `cmake --install` into a scratch prefix whose path has spaces, after the
build's run folder has been played in (a saved world with its backup, a screenshot, a log, a stray
file: none of it may be installed); the desktop and AppStream entries through their validators;
and the launcher preparing per-user run folders in which the real game starts, writes and rotates
its log while the installed tree stays as it was installed, including run folders an earlier
launcher linked into an install. Without a display the game ends at once with status 1 after
logging that it could not open its window: enough to prove where it ran and what it wrote. With
one (PlayerSavesInTheInstalledGame, its own ctest case), an ordinary user creates a world in the
installed game, takes a screenshot and quits, and both are saved in that user's own folders."""
import os
import shutil
import stat
import struct
import sqlite3
import subprocess
import sys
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
RUN = os.path.join(BUILD, "run")
WORLDGEN = os.path.join(BUILD, "bin", "vorrel-worldgen")
# What of the run folder is installed: its asset folders (the build's own list), nothing else.
ASSET_FOLDERS = os.environ["VORREL_ASSET_FOLDERS"].split(",")
# What the game writes into a run folder: the player's, never the install's.
PLAYER_FOLDERS = ("worlds", "screenshots", "logs")


def install(prefix):
    subprocess.run([CMAKE, "--install", BUILD, "--prefix", prefix], check=True, capture_output=True, timeout=300)


def save_world(folder):
    """A saved world as the game keeps one (world.db, lock), made by the world tool."""
    os.makedirs(os.path.dirname(folder), exist_ok=True)
    subprocess.run([WORLDGEN, "--type", "0", "--seed", "1", "--size", "1", "--save", folder], check=True,
                   capture_output=True, timeout=300)


class PlayedBuild:
    """What playing in the build's run folder leaves there, laid out as the game lays it out: a saved
    world with a backup of it, a screenshot and a log, and files of no kind the game or the build
    makes. Every name carries this process's id, and remove() takes away only what place() made, so
    a builder's own worlds there stay and two runs of the test do not meet."""

    def __init__(self):
        self.tag = "install-test-%d" % os.getpid()
        self.made = []  # (kind, path) in the order made

    def folder(self, path):
        if not os.path.isdir(path):
            os.makedirs(path)
            self.made.append(("folder", path))

    def file(self, path, data):
        with open(path, "wb") as f:
            f.write(data)
        self.made.append(("file", path))

    def place(self):
        vorrel = os.path.join(RUN, "vorrel")
        self.folder(os.path.join(vorrel, "worlds"))
        world = os.path.join(vorrel, "worlds", self.tag)
        self.made.append(("tree", world))
        save_world(world)
        os.makedirs(os.path.join(world, "backups"))
        shutil.copy(os.path.join(world, "world.db"), os.path.join(world, "backups", "backup-1.db"))
        self.folder(os.path.join(vorrel, "screenshots"))
        with open(os.path.join(RUN, "icons", "hicolor", "16x16", "apps", "vorrel.png"), "rb") as f:
            self.file(os.path.join(vorrel, "screenshots", self.tag + ".png"), f.read())
        self.folder(os.path.join(vorrel, "logs"))
        self.file(os.path.join(vorrel, "logs", self.tag + ".txt"), b"a builder's log\n")
        self.file(os.path.join(vorrel, self.tag + ".txt"), b"a builder's note\n")
        self.file(os.path.join(RUN, "solvane", self.tag + ".txt"), b"a builder's note\n")
        return self

    def remove(self):
        for kind, path in reversed(self.made):
            if kind == "tree":
                shutil.rmtree(path, ignore_errors=True)
            elif kind == "file":
                os.remove(path)
            elif not os.listdir(path):
                os.rmdir(path)
        self.made = []


def install_after_playing(prefix):
    """cmake --install into `prefix` while the build's run folder holds what a game wrote there;
    returns that tag, which no installed path may carry."""
    played = PlayedBuild().place()
    try:
        install(prefix)
    finally:
        played.remove()
    return played.tag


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
        cls.played_tag = install_after_playing(cls.prefix)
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
        for name in PLAYER_FOLDERS:
            path = os.path.join(run, "vorrel", name)
            self.assertTrue(os.path.isdir(path) and not os.path.islink(path), path)
        for link in ("solvane", "vorrel/textures", "vorrel/shaders", "vorrel/fonts"):
            path = os.path.join(run, link)
            self.assertTrue(os.path.islink(path), path)
            self.assertEqual(os.path.realpath(path), os.path.realpath(os.path.join(data, link)))

    def test_installed_layout(self):
        for path in [os.path.join(BINDIR, "vorrel"), os.path.join(BINDIR, "vorrel-worldgen"),
                     os.path.join(BINDIR, "vorrel-server"), os.path.join(LIBEXECDIR, "vorrel", "vorrel")]:
            self.assertTrue(os.access(os.path.join(self.prefix, path), os.X_OK), path)
        # The menus' font is the system's (a dependency of the package), linked from the assets.
        menu_font = os.path.join(self.data, "vorrel", "fonts", "menu.ttc")
        self.assertTrue(os.path.islink(menu_font) and os.path.isfile(menu_font), menu_font)
        for path in ["vorrel/textures/grass.png", "vorrel/textures/icons/icon.ico", "vorrel/fonts/dp.otf",
                     "vorrel/shaders", "vorrel/sounds", "vorrel/music", "vorrel/models/mapping.obj", "solvane/shaders"]:
            self.assertTrue(os.path.exists(os.path.join(self.data, path)), path)
        # The assets and nothing else: not what a game wrote into the build's run folder before the
        # install (worlds, backups, the screenshot, logs), nor anything else found there.
        self.assertEqual(sorted(os.listdir(self.data)), sorted({f.split("/")[0] for f in ASSET_FOLDERS}))
        for top in os.listdir(self.data):
            self.assertEqual(sorted(os.listdir(os.path.join(self.data, top))),
                             sorted(f.split("/", 1)[1] for f in ASSET_FOLDERS if f.startswith(top + "/")), top)
        for path in snapshot(self.prefix):
            self.assertNotIn(self.played_tag, path)
            self.assertFalse(set(path.split(os.sep)) & set(PLAYER_FOLDERS + ("backups",)), path)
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

    def test_installed_server_runs_and_links_no_window_gl_or_sound(self):
        server = os.path.join(self.prefix, BINDIR, "vorrel-server")
        result = subprocess.run([server, "--help"], capture_output=True, text=True, timeout=120)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("--password-file", result.stdout)
        linked = subprocess.run(["ldd", server], capture_output=True, text=True, timeout=120, check=True).stdout
        for library in ("libGL", "libEGL", "libglfw", "libepoxy", "libopenal", "libX11", "libsndfile"):
            self.assertNotIn(library, linked)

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

    def player(self, home):
        """The user the launcher runs as: nobody when the test runs as root (the home handed to it),
        else the test's own user."""
        if os.geteuid() != 0 or not shutil.which("setpriv"):
            return None
        for folder, dirs, files in os.walk(home):
            for name in [folder] + [os.path.join(folder, n) for n in dirs + files]:
                os.lchown(name, NOBODY, NOBODY)
        return NOBODY

    def test_links_an_earlier_launcher_made_become_the_players_own_folders(self):
        # An earlier install shipped the builder's worlds and screenshot, read-only, and its
        # launcher linked the player's folders to them; a later upgrade took another install away.
        old = os.path.join(self.root, "earlier prefix")
        install(old)
        old_data = os.path.realpath(os.path.join(old, DATADIR, "vorrel"))
        shipped_world = os.path.join(old_data, "vorrel", "worlds", "world-1")
        save_world(shipped_world)
        os.makedirs(os.path.join(old_data, "vorrel", "screenshots"))
        for folder, dirs, files in os.walk(old):
            for name in dirs + files:
                path = os.path.join(folder, name)
                if not os.path.islink(path):
                    os.chmod(path, os.lstat(path).st_mode & ~0o222)
        home = self.player_folder("home")
        run = os.path.join(home, ".local/share/vorrel")
        os.makedirs(os.path.join(run, "vorrel", "logs"))
        os.symlink(os.path.join(old_data, "solvane"), os.path.join(run, "solvane"))
        for name in ("textures", "worlds"):
            os.symlink(os.path.join(old_data, "vorrel", name), os.path.join(run, "vorrel", name))
        gone = "/no such prefix/share/vorrel/vorrel/screenshots"
        os.symlink(gone, os.path.join(run, "vorrel", "screenshots"))
        user = self.player(home)
        before = snapshot(old)

        result = self.run_launcher({"HOME": home}, as_user=user)
        self.assert_game_ran_in(result, run)
        self.assertEqual(result.stderr.count("is a folder of your own now"), 2, result.stderr)
        world = os.path.join(run, "vorrel", "worlds", "world-1")
        with open(os.path.join(world, "world.db"), "rb") as mine, \
                open(os.path.join(shipped_world, "world.db"), "rb") as shipped:
            self.assertEqual(mine.read(), shipped.read())
        for path in (world, os.path.join(world, "world.db"), os.path.join(run, "vorrel", "screenshots")):
            st = os.stat(path)
            self.assertTrue(st.st_mode & 0o200, path)  # the player's to write now
            self.assertEqual(st.st_uid, os.geteuid() if user is None else user, path)
        self.assertEqual(os.listdir(os.path.join(run, "vorrel", "screenshots")), [])
        self.assertEqual(snapshot(old), before)

        # Mended once: the next start finds real folders and leaves them as they are.
        again = self.run_launcher({"HOME": home}, as_user=user)
        self.assert_game_ran_in(again, run)
        self.assertNotIn("folder of your own", again.stderr)
        self.assertTrue(os.path.exists(os.path.join(world, "world.db")))

    def test_a_players_own_links_are_left_alone(self):
        home = self.player_folder("home")
        run = os.path.join(home, ".local/share/vorrel")
        os.makedirs(os.path.join(run, "vorrel"))
        elsewhere = os.path.join(home, "big disk", "vorrel", "worlds")
        save_world(os.path.join(elsewhere, "world-1"))
        links = {"worlds": elsewhere, "screenshots": os.path.join(home, "unmounted disk", "shots")}
        for name, target in links.items():
            os.symlink(target, os.path.join(run, "vorrel", name))
        result = self.run_launcher({"HOME": home})
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertNotIn("folder of your own", result.stderr)
        for name, target in links.items():
            self.assertEqual(os.readlink(os.path.join(run, "vorrel", name)), target)
        self.assertEqual(os.listdir(elsewhere), ["world-1"])

    def test_installed_into_the_run_folder_itself(self):
        # With the prefix ~/.local the installed data folder is the player's run folder: the game
        # runs in it as it is, with the player's folders beside the assets.
        home = self.player_folder("home")
        local = os.path.join(home, ".local")
        install(local)
        run = os.path.join(local, "share", "vorrel")
        result = self.run_launcher({"HOME": home}, launcher=os.path.join(local, BINDIR, "vorrel"))
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertNotIn("vorrel:", result.stderr)  # nothing left alone, linked or mended
        with open(os.path.join(run, "vorrel", "logs", "latest.txt")) as f:
            self.assertIn(NO_WINDOW, message_lines(f.read()))
        for name in PLAYER_FOLDERS:
            self.assertTrue(os.path.isdir(os.path.join(run, "vorrel", name)), name)
        for folder in (run, os.path.join(run, "vorrel")):  # nothing linked: it is all in place
            self.assertFalse([n for n in os.listdir(folder) if os.path.islink(os.path.join(folder, n))], folder)

    def test_a_players_own_file_is_left_alone(self):
        home = self.player_folder("home")
        textures = os.path.join(home, ".local/share/vorrel/vorrel/textures")
        os.makedirs(textures)
        result = self.run_launcher({"HOME": home})
        self.assertEqual(result.returncode, 1)
        self.assertIn("leaving", result.stderr)
        self.assertTrue(os.path.isdir(textures) and not os.path.islink(textures))


class PlayerSavesInTheInstalledGame(unittest.TestCase):
    """An ordinary user (nobody, when the test runs as root) plays the game installed after the
    build's run folder was played in: creates a flat world from the menu, takes a screenshot and
    quits with Alt+F4. The world and the screenshot are in that user's own folders, the world is
    saved with the player's records and is the only one there, and the install is as it was."""

    def test_a_new_world_and_a_screenshot_are_saved(self):
        sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "e2e"))
        from menu_driver import create_world
        from vorrel_e2e import Game, wait_for

        os.umask(0o022)
        root = tempfile.mkdtemp(prefix="vorrel install play ")
        self.addCleanup(shutil.rmtree, root, True)
        os.chmod(root, 0o755)
        prefix = os.path.join(root, "game prefix")
        tag = install_after_playing(prefix)
        home = os.path.join(root, "home")
        os.makedirs(home)
        launcher = []
        user = os.geteuid()
        if os.geteuid() == 0 and shutil.which("setpriv"):
            user = NOBODY
            launcher = ["setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY, "--clear-groups", "--"]
        game = Game(run_dir=home, launcher=launcher, program=os.path.join(prefix, BINDIR, "vorrel"),
                    env={"HOME": home, "XDG_DATA_HOME": os.path.join(home, ".local", "share")})
        self.addCleanup(game.kill)
        for folder, dirs, files in os.walk(home):
            for name in [folder] + [os.path.join(folder, n) for n in dirs + files]:
                os.lchown(name, user, user)
        before = snapshot(prefix)

        game.start()
        create_world(game, size=2, world_type="Flat")
        game.wait_eye_y(26.8)  # standing on the flat world's grass
        run = os.path.join(home, ".local", "share", "vorrel", "vorrel")
        shots = os.path.join(run, "screenshots")
        game.key_until("F2", "the screenshot in the player's folder", lambda: os.listdir(shots))
        self.assertEqual(game.quit_with_alt_f4(), 0)

        with open(os.path.join(run, "logs", "latest.txt")) as f:
            log = f.read()
        self.assertNotIn("not saved", log)
        self.assertNotIn("could not be saved", log)
        self.assertNotIn("Cannot use the menus' font", log)
        self.assertIn("Screenshot saved: " + os.path.join("vorrel", "screenshots", os.listdir(shots)[0]), log)
        worlds = os.listdir(os.path.join(run, "worlds"))
        self.assertEqual(len(worlds), 1, worlds)  # the player's new world, none of the builder's
        self.assertNotIn(tag, worlds[0])
        db_path = os.path.join(run, "worlds", worlds[0], "world.db")
        self.assertEqual(os.stat(db_path).st_uid, user)
        db = sqlite3.connect("file:%s?mode=ro" % db_path, uri=True)
        try:
            self.assertEqual(db.execute("SELECT name, type, size FROM world").fetchall(), [("World 1", 0, 2)])
            keys = {row[0] for row in db.execute("SELECT key FROM records")}
        finally:
            db.close()
        self.assertIn("player", keys)
        self.assertEqual(os.stat(os.path.join(shots, os.listdir(shots)[0])).st_uid, user)
        self.assertEqual(snapshot(prefix), before)


if __name__ == "__main__":
    if "PlayerSavesInTheInstalledGame" in sys.argv and not os.environ.get("DISPLAY"):
        print("SKIPPED: playing the installed game needs a display (DISPLAY, e.g. Xvfb)")
        sys.exit(77)
    unittest.main()
