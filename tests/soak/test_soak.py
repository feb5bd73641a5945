"""The soak's judgement on recorded figures: a steady run passes, and each kind
of fault a run can show is caught by the limit meant for it."""

import copy
import os
import subprocess
import sys
import unittest

import soak

HERE = os.path.dirname(os.path.abspath(__file__))
# The records of a two-minute run of the test suite's soak (a record every
# 10 s), whose first drive cycle ends after about 55 s.
STEADY = os.path.join(HERE, "records", "steady.tsv")
WARMUP = 60


def steady():
    return soak.read_records(STEADY)


def warmup(records):
    return WARMUP


# Index of the baseline record.
def base_index(records):
    return next(i for i, r in enumerate(records) if r["t_s"] >= WARMUP)


def changed(records, name, grow, start=None):
    """The records with `name` raised by grow(i, record), i = 1, 2, ..., from
    record `start` on (by default the one after the baseline)."""
    if start is None:
        start = base_index(records) + 1
    out = copy.deepcopy(records)
    for i, r in enumerate(out):
        if i >= start:
            r[name] += grow(i - start + 1, r)
    return out


class Judge(unittest.TestCase):
    def test_the_recorded_steady_run_passes(self):
        records = steady()
        self.assertGreaterEqual(len(records) - base_index(records), 5)
        self.assertEqual(soak.judge(records, warmup(records)), [])

    def test_a_leak_is_caught(self):
        records = steady()
        base = records[base_index(records)]
        after = len(records) - 1 - base_index(records)
        cases = [
            # A leak of 2 % of the resident memory over the run passes the 1 % bound.
            ("rss_home_kb", lambda i, r: int(base["rss_home_kb"] * 0.02 * i / after), "more than 1 %"),
            # One of 0.7 % rises steadily: under the bound, caught by the trend.
            ("rss_home_kb", lambda i, r: int(base["rss_home_kb"] * 0.007 * i / after), "grows steadily"),
            # Video memory not given back: a 256 KB picture each record.
            ("vram_home_bytes", lambda i, r: 262144 * i, "more than 1 %"),
            # The peaks rising with them.
            ("rss_peak_kb", lambda i, r: int(base["rss_peak_kb"] * 0.02 * i / after), "grows steadily"),
            ("vram_peak_bytes", lambda i, r: 262144 * i, "grows steadily"),
            # A file or a thread left open each record.
            ("fds", lambda i, r: i, "fds"),
            ("threads", lambda i, r: i, "threads"),
            # The trace file written on every frame.
            ("trace_bytes", lambda i, r: 4 << 20, "trace_bytes"),
        ]
        for name, grow, says in cases:
            with self.subTest(name=name, says=says):
                failures = soak.judge(changed(records, name, grow), warmup(records))
                self.assertTrue(any(says in f and name in f for f in failures), failures)

    def test_growth_within_the_warm_up_and_noise_after_it_pass(self):
        records = steady()
        # Pictures loaded during the warm-up.
        early = copy.deepcopy(records)
        early[0]["rss_peak_kb"] -= early[0]["rss_peak_kb"] // 5
        early[0]["vram_peak_bytes"] //= 2
        # Peaks going up and down by 0.3 %, and a transient thread.
        noisy = changed(records, "rss_peak_kb", lambda i, r: (1 if i % 2 else -1) * r["rss_peak_kb"] * 3 // 1000)
        noisy = changed(noisy, "threads", lambda i, r: 1 if i == 3 else 0)
        # The peaks caught once, for good, at a moment when more than usual was
        # held at once: 3 % more from one record on.
        step = len(records) - 3
        once = changed(records, "rss_peak_kb", lambda i, r: r["rss_peak_kb"] * 3 // 100, start=step)
        once = changed(once, "vram_peak_bytes", lambda i, r: r["vram_peak_bytes"] * 3 // 100, start=step)
        for records in (early, noisy, once):
            self.assertEqual(soak.judge(records, warmup(records)), [])

    def test_faults_lost_frames_a_stuck_screen_and_a_dead_process_fail(self):
        records = steady()
        cases = [
            ("faults", "device-model faults"),
            ("micro_dropped", "given up"),
            ("os_refused", "refused"),
            ("failed_lines", "FAILED"),
            ("expect_failed", "failed expectations"),
            ("stuck", "stuck-screen"),
        ]
        for name, says in cases:
            with self.subTest(name=name):
                failures = soak.judge(changed(records, name, lambda i, r: 1, start=len(records) - 1),
                                      warmup(records))
                self.assertTrue(any(says in f for f in failures), failures)
        queued = changed(records, "os_queued", lambda i, r: 100, start=3)
        self.assertTrue(any("os_queued" in f for f in soak.judge(queued, warmup(records))))
        frozen = copy.deepcopy(records)
        for r in frozen[4:]:
            r["retraces"] = frozen[3]["retraces"]
        self.assertTrue(any("retraces" in f for f in soak.judge(frozen, warmup(records))))
        dead = copy.deepcopy(records)
        dead[-1]["alive"] = 0
        self.assertTrue(any("not running" in f for f in soak.judge(dead, warmup(records))))
        unended = copy.deepcopy(records)
        for r in unended:
            r["rss_home_kb"] = r["vram_home_bytes"] = 0
        self.assertTrue(any("no drive cycle ended" in f for f in soak.judge(unended, warmup(records))))
        self.assertIn("hmi ended with status -11",
                      soak.judge(records, warmup(records), ended_early="hmi ended with status -11"))

    def test_the_judge_command_reads_a_records_file(self):
        run = subprocess.run([sys.executable, os.path.join(HERE, "soak.py"), "judge", STEADY,
                              "--warmup", str(warmup(steady()))], capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        self.assertTrue(run.stdout.rstrip().endswith("passed"), run.stdout)


if __name__ == "__main__":
    unittest.main()
