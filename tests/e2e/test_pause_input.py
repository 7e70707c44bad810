"""A window that opens takes no press that began before it opened: a click made in play, or a
button still held when Escape opens the pause window, never presses the button that the pointer
was left over (the free pointer comes back where it was when play took it). A click made while
the window is shown still works."""
from menu_driver import close, create_world
from vorrel_e2e import GameTestCase, pixel, wait_for, xdotool

# The pause window's buttons, one under the other in the middle of the window.
PAUSE_RESUME = (640, 305)
PAUSE_QUIT_GAME = (640, 373)
# Inside the pause window, left of the buttons and of the hole the click breaks.
PAUSE_CORNERS = [(505, 275), (505, 445)]


class PauseInputTest(GameTestCase):
    def paused(self, shot):
        return all(not close(pixel(shot, *p), pixel(self.playing, *p), 20) for p in PAUSE_CORNERS)

    def pause(self, game, name):
        game.key("Escape")

        def shown():
            # A game that quit has no window left to take a picture of.
            self.assertIsNone(game.process.poll(), "the game quit")
            return game.shot_if(name, self.paused)
        return wait_for("the pause window", shown)

    def resume_with_escape(self, game, name):
        game.key("Escape")
        game.shot_until(name, "the game to go on", lambda s: not self.paused(s))

    def assert_still_paused(self, game, name):
        """Passes in which a stale press would have acted: the game runs on, still paused."""
        game.wait_passes()
        game.wait_passes()
        self.assertIsNone(game.process.poll(), "the game quit")
        self.assertTrue(self.paused(game.screenshot(name)), "the pause window closed by itself")

    def test_a_press_from_play_never_reaches_the_pause_window(self):
        game = self.launch()
        create_world(game, size=2, world_type="Flat")
        game.wait_eye_y(26.8)
        game.look(0, 3000)  # the ground in reach, so the click breaks a block
        game.wait_passes()
        self.playing = game.screenshot("pause-input-playing")

        for button, name in ((PAUSE_QUIT_GAME, "quit"), (PAUSE_RESUME, "resume")):
            # The pointer left over a button, play resumed, one click in play, Escape.
            self.pause(game, "pause-input-%s-paused" % name)
            game.mousemove(*button)
            game.wait_passes()
            self.resume_with_escape(game, "pause-input-%s-playing" % name)
            game.press_in_game(1)
            game.wait_passes()
            self.pause(game, "pause-input-%s-again" % name)
            self.assert_still_paused(game, "pause-input-%s-after" % name)
            self.resume_with_escape(game, "pause-input-%s-resumed" % name)

        # A button held down in play while Escape opens the window, let go over "Quit game".
        self.pause(game, "pause-input-held-paused")
        game.mousemove(*PAUSE_QUIT_GAME)
        game.wait_passes()
        self.resume_with_escape(game, "pause-input-held-playing")
        game.focus()
        xdotool("mousedown", 1)
        try:
            game.wait_passes()
            self.pause(game, "pause-input-held-again")
        finally:
            xdotool("mouseup", 1)
        self.assert_still_paused(game, "pause-input-held-after")

        # A click made with the window shown is the window's: Resume goes back to the game.
        game.click_settled(*PAUSE_RESUME)
        game.shot_until("pause-input-clicked", "Resume to close the pause window", lambda s: not self.paused(s))
        self.assertEqual(game.quit_with_alt_f4(), 0)


if __name__ == "__main__":
    import vorrel_e2e
    vorrel_e2e.main()
