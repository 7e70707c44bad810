"""Start-up, the title, the sky and shutdown of the real game."""
import os
import subprocess
import re
import shutil
import tempfile

from vorrel_e2e import BIN, DEADLINE, TITLE_PREFIX, Game, GameTestCase, message_lines, pixel, assert_sky


class ShellTest(GameTestCase):
    def test_window_title_sky_and_orderly_shutdown(self):
        game = self.launch(no_audio_device=True)
        first = game.title()
        self.assertTrue(first.startswith(TITLE_PREFIX), first)
        self.assertTrue(first.endswith(" | FPS: "), first)
        self.assertEqual(game.geometry(), (1280, 720))
        game.focus()
        # The window exists before content and the menu world are loaded: wait for a first frame.
        shot = game.shot_until("shell-first-frames", "a first frame", lambda s: pixel(s, 640, 2) != (0, 0, 0))
        assert_sky(self, pixel(shot, 640, 2))
        # Within about two seconds of the loop starting, the full title with the menu's zeros.
        m = game.wait_title(re.escape(first) + r"(\d+) X: 0\.000000 Y: 0\.000000 Z: 0\.000000$")
        self.assertGreater(int(m.group(1)), 0)
        self.assertEqual(game.quit_with_alt_f4(), 0)
        lines = message_lines(game.log())
        self.assertEqual(lines[0], "====* [Vorrel Logs Start] *====")
        self.assertRegex(lines[1], r"^Log created at: \d{1,2}-\d{1,2}-\d{4} : \d{1,2}:\d{1,2}:\d{1,2}$")
        self.assertEqual(lines[2:], ["Trying to initialize OpenAL context...", "Loaded textures summary: 42/42",
                                     "Loaded models summary: 1/1", "Loaded shaders summary: 3/3",
                                     "====* [Vorrel Logs End] *===="])

        # A second run in the same folder keeps the first run's log as archive 0.
        second = Game(run_dir=game.dir)
        self.games.append(second)
        second.start()
        second.focus()
        second.wait_title(r"FPS: \d+ X:")
        self.assertEqual(second.quit_with_alt_f4(), 0)
        self.assertEqual(second.log("log_0.txt"), game.log("log_0.txt"))
        self.assertIn("Loaded shaders summary: 3/3", second.log("log_0.txt"))

    def test_runs_under_the_wave_output(self):
        sound = os.path.join(tempfile.mkdtemp(prefix="vorrel-wave-"), "out.wav")
        game = self.launch(sound_file=sound)
        game.focus()
        game.wait_title(r"FPS: \d+ X:")
        self.assertEqual(game.quit_with_alt_f4(), 0)
        self.assertTrue(os.path.exists(sound))
        self.assertIn("====* [Vorrel Logs End] *====", game.log())
        shutil.rmtree(os.path.dirname(sound), ignore_errors=True)

    def test_shader_failure_ends_with_status_one(self):
        game = Game()
        self.games.append(game)
        os.remove(os.path.join(game.dir, "vorrel", "shaders", "ui.glslv"))
        # The window may close before anyone sees it: only the status and the log matter here.
        process = subprocess.run([BIN], cwd=game.dir, env=game.env, capture_output=True, timeout=DEADLINE * 2)
        self.assertEqual(process.returncode, 1)
        lines = message_lines(game.log())
        self.assertEqual(lines[-4:], ["!!! SHADER BUILD FAILED !!!",
                                      "Basic vertex shader have errors or game cant open file!",
                                      "Vorrel closed!", "====* [Vorrel Logs End] *===="])


if __name__ == "__main__":
    import vorrel_e2e
    vorrel_e2e.main()
