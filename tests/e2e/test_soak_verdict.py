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

        cases = [
            ("flat with swings, 3 minutes", samples(3, lambda t: 640), False),
            ("flat with swings, 30 minutes", samples(30, lambda t: 400), False),
            ("a spike in the very last sample", samples(3, lambda t: 640 + (200 if t == 180 else 0)), False),
            ("steady growth, 3 minutes", samples(3, lambda t: 500 + 1.2 * t), True),
            ("slow leak over 30 minutes", samples(30, lambda t: 400 + 0.1 * t), True),
        ]
        for what, made_up, fails in cases:
            with self.subTest(what):
                soak = soak_module.Soak(game=None, rng=random.Random(1), minutes=made_up[-1][0] / 60)
                soak.samples = made_up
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
