"""The soak's memory verdict, on made-up samples: no display or game needed."""
import os
import random
import runpy
import types
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def load_soak():
    """The soak script's classes and functions, without running it."""
    return types.SimpleNamespace(**runpy.run_path(os.path.join(ROOT, "scripts", "soak"), run_name="soak"))


class SoakVerdictTest(unittest.TestCase):
    def test_growth_verdicts(self):
        soak_module = load_soak()
        swings = [0, 60, -30, 80, -10, 40]  # MiB, like a sanitizer build's samples

        def samples(minutes, mib_at):
            return [(t, mib_at(t) + swings[(t // 10) % len(swings)], 30) for t in range(0, minutes * 60 + 1, 10)]

        # The teleport's view of the whole world costs nearly half as much again (100 MiB on 220 in
        # a sanitizer build); past the measured span it has no say, counted it would make most of
        # the last minute.
        teleported = samples(3, lambda t: 640) + [(t, 930 + swings[(t // 10) % len(swings)], 14)
                                                  for t in range(190, 231, 10)]
        cases = [
            ("flat with swings, 3 minutes", samples(3, lambda t: 640), None, False),
            ("flat with swings, 30 minutes", samples(30, lambda t: 400), None, False),
            ("a spike in the very last sample", samples(3, lambda t: 640 + (200 if t == 180 else 0)), None, False),
            ("steady growth, 3 minutes", samples(3, lambda t: 500 + 1.2 * t), None, True),
            ("slow leak over 30 minutes", samples(30, lambda t: 400 + 0.1 * t), None, True),
            ("the teleport's samples after the measured span", teleported, 180, False),
            ("the same samples all measured", teleported, None, True),
        ]
        for what, made_up, measured_until, fails in cases:
            with self.subTest(what):
                soak = soak_module.Soak(game=None, rng=random.Random(1), minutes=3 if measured_until else made_up[-1][0] / 60)
                soak.samples = made_up
                soak.measured_until = measured_until
                verdict = soak.check_growth()
                self.assertIsNotNone(verdict)
                self.assertEqual(bool(soak.failures), fails, (verdict, soak.failures))

    def test_too_short_a_run_gives_no_verdict(self):
        soak = load_soak().Soak(game=None, rng=random.Random(1), minutes=1)
        soak.samples = [(t, 400 + t, 30) for t in range(0, 61, 10)]
        self.assertIsNone(soak.check_growth())
        self.assertEqual(soak.failures, [])


if __name__ == "__main__":
    unittest.main()
