#!/usr/bin/env python3
"""The drive soak: the real hmi process driven through a drive cycle again and
again, its resources recorded at a fixed interval and judged at the end.

    soak.py run --build BUILD --out DIR (--hours H | --seconds S) [--every S]
                [--warmup S] [--cycle FILE] [--rate R]
    soak.py judge RECORDS [--warmup S]

run starts hmi (BUILD/startup/hmi) in DIR with a target root of its own, lets
the vehicle micro play its start-up, then plays the drive cycle (cycle.scn
beside this file) line by line through the control socket until the time is
up, and every --every seconds (default 3600) writes one record of the process's
figures to DIR/records.tsv. At the end it stops hmi and judges the records
(see LIMITS and judge()); the exit status is 0 when the run passed, 1 when it
failed, 2 when it could not run. judge judges a records file written before.

Drive time is the clock of the hmi process. The host layer's clocks (the OS
tick, the clock interrupt, the retrace, the bus) all follow the process's
monotonic clock, so by default an hour of drive takes an hour. With --rate R
the fast clock (BUILD/platform/fastclock/libhmi_fast_clock.so) is preloaded
into hmi with HMI_CLOCK_RATE=R: every clock and timed wait of the process runs
R times faster, and an hour of drive takes an hour divided by R. Every time
soak.py is given (--hours, --seconds, --every, --warmup) and every time it
records is drive time.

The cycle is a scenario without repeat blocks. Each of its snapshot lines
names a file (kept in DIR/snapshots, overwritten each cycle); every snapshot
after the first of a cycle must differ from the one before it in that cycle,
as the cycle changes what the display shows between them: when it does not,
the screen is stuck.
"""

import argparse
import hashlib
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))

# The figures of one record, in the order of the records file's columns.
FIELDS = [
    "t_s",            # seconds of drive time since the start-up completed
    "alive",          # 1 while hmi runs and answers on its control socket
    "rss_kb",         # resident memory (VmRSS)
    "rss_peak_kb",    # its peak since the start, sampled every second of drive
    "vram_bytes",     # video memory in use (blocks of the physical arena)
    "vram_peak_bytes",  # its peak since the start, sampled every second of drive
    "vram_blocks",
    "rss_home_kb",    # resident memory at the end of the latest cycle (key off, home screen)
    "vram_home_bytes",  # video memory in use then
    "fds",            # open files (entries of /proc/PID/fd)
    "threads",
    "micro_queued",   # frames the vehicle micro has queued for the display
    "os_queued",      # messages waiting in the OS queues (frames on their way)
    "trace_bytes",    # size of the trace file
    "faults",         # faults the device models recorded (display controller included)
    "retraces",       # retraces of display 0
    "lists",          # drawing lists the display controller ran
    "micro_dropped",  # frames the vehicle micro gave up after five attempts
    "os_refused",     # messages a full OS queue refused
    "failed_lines",   # "FAILED" lines hmi printed (a frame it could not pass on)
    "received",       # frames logged from the display
    "sent",           # frames the vehicle micro sent, each attempt
    "cycles",         # drive cycles completed
    "expect_met",     # expectations of the cycle met
    "expect_failed",  # expectations (and other commands) of the cycle that failed
    "stuck",          # snapshots that equalled the one before them in a cycle
]

# Frames each of the vehicle micro's logs keeps during a soak.
LOG_FRAMES = 256

# The limits a run is judged by. The baseline is the first record at or after
# the warm-up (by default one interval: the first hour), when every screen has
# been shown and every picture loaded once. What memory is in use at a moment
# depends on where in the cycle the drive is (the screens shown, the pictures
# loaded), so memory is judged where the cycle always stands alike: at its end,
# with the ignition off at the home screen. A leak raises that cycle after
# cycle. The peaks are judged for a steady rise only: a leak raises them too,
# but they also rise once, for good, the first time the sampling catches a
# rare moment when more than usual is held at once (two pictures of a screen
# change drawn together, say).
LIMITS = {
    "memory_growth": 0.01,      # rss_home_kb and vram_home_bytes: at most 1 % above the baseline
    "trend_growth": 0.005,      # and no steady rise of those or of the peaks: a fitted line
    "trend_rising": 2 / 3,      #   rising by 0.5 % over the records after the baseline,
                                #   with two thirds of the steps rising, is a leak
    "fd_slack": 4,              # open files at most the baseline + 4
    "thread_slack": 2,          # threads at most the baseline + 2
    "queued_max": 64,           # micro_queued and os_queued at most 64 in any record
    "trace_growth_per_h": 1 << 20,  # the trace file grows by at most 1 MB an hour
    "retrace_hz_min": 30,       # display 0 retraces at least 30 times a second
}


def _num(text):
    try:
        return int(text)
    except ValueError:
        return float(text)


def read_records(path):
    """The records of a records file: a list of dicts of numbers."""
    with open(path) as f:
        lines = [line.rstrip("\n") for line in f if line.strip() and not line.startswith("#")]
    if not lines:
        return []
    head = lines[0].split("\t")
    return [dict(zip(head, (_num(v) for v in line.split("\t")))) for line in lines[1:]]


def _slope_rise(points):
    """The rise of the least-squares line through (t, v) over the span of t."""
    n = len(points)
    mt = sum(t for t, _ in points) / n
    mv = sum(v for _, v in points) / n
    den = sum((t - mt) ** 2 for t, _ in points)
    if den == 0:
        return 0.0
    slope = sum((t - mt) * (v - mv) for t, v in points) / den
    return slope * (points[-1][0] - points[0][0])


def judge(records, warmup_s, ended_early=None, memory_growth=None):
    """The failures of a run: a list of reasons, empty when it passed.

    records: dicts with FIELDS, in time order; warmup_s: the records before it
    are not judged for growth; ended_early: the reason the run could not go on
    (hmi died, the socket went), if any; memory_growth: the bound on the
    memory peaks' growth in place of LIMITS' (the steady-rise bound is half of
    it)."""
    growth = LIMITS["memory_growth"] if memory_growth is None else memory_growth
    trend = growth * LIMITS["trend_growth"] / LIMITS["memory_growth"]
    failures = []
    if ended_early:
        failures.append(ended_early)
    if not records:
        return failures + ["no records"]
    last = records[-1]
    if any(r["alive"] != 1 for r in records):
        failures.append("hmi was not running or not answering at %d s" % next(r["t_s"] for r in records if r["alive"] != 1))
    live = [r for r in records if r["alive"] == 1]
    for name, what in (("faults", "device-model faults"), ("micro_dropped", "frames given up by the vehicle micro"),
                       ("os_refused", "messages refused by a full queue"), ("failed_lines", "FAILED lines"),
                       ("expect_failed", "failed expectations"), ("stuck", "stuck-screen snapshots")):
        worst = max((r[name] for r in live), default=0)
        if worst > 0:
            failures.append("%s: %d %s" % (name, worst, what))
    for name in ("micro_queued", "os_queued"):
        worst = max((r[name] for r in live), default=0)
        if worst > LIMITS["queued_max"]:
            failures.append("%s: %d queued, more than %d" % (name, worst, LIMITS["queued_max"]))
    for a, b in zip(live, live[1:]):
        dt = b["t_s"] - a["t_s"]
        if dt > 0 and (b["retraces"] - a["retraces"]) / dt < LIMITS["retrace_hz_min"]:
            failures.append("retraces: %.1f a second from %d s to %d s, fewer than %d" %
                            ((b["retraces"] - a["retraces"]) / dt, a["t_s"], b["t_s"], LIMITS["retrace_hz_min"]))
            break
    if last["cycles"] < 1:
        failures.append("cycles: not one drive cycle completed")

    base = next((r for r in live if r["t_s"] >= warmup_s), None)
    if base is None:
        return failures + ["no record after the warm-up of %d s" % warmup_s]
    after = [r for r in live if r["t_s"] >= base["t_s"]]
    for name in ("rss_home_kb", "vram_home_bytes", "rss_peak_kb", "vram_peak_bytes"):
        if name not in base:
            continue  # a records file written before the figure was recorded
        worst = max(after, key=lambda r: r[name])
        if name.endswith("_home_kb") or name.endswith("_home_bytes"):
            if base[name] <= 0:
                failures.append("%s: no drive cycle ended before the baseline at %d s" % (name, base["t_s"]))
                continue
            if worst[name] > base[name] * (1 + growth):
                failures.append("%s: %d at %d s, more than %g %% above %d at %d s" %
                                (name, worst[name], worst["t_s"], growth * 100, base[name], base["t_s"]))
                continue
        if len(after) >= 4 and base[name] > 0:
            rise = _slope_rise([(r["t_s"], r[name]) for r in after])
            steps = [b[name] - a[name] for a, b in zip(after, after[1:])]
            rising = sum(1 for s in steps if s > 0) / len(steps)
            if rise > base[name] * trend and rising >= LIMITS["trend_rising"]:
                failures.append("%s: grows steadily, %d over %d s from %d at %d s" %
                                (name, rise, after[-1]["t_s"] - base["t_s"], base[name], base["t_s"]))
    for name, slack in (("fds", LIMITS["fd_slack"]), ("threads", LIMITS["thread_slack"])):
        worst = max(after, key=lambda r: r[name])
        if worst[name] > base[name] + slack:
            failures.append("%s: %d at %d s, more than %d above %d at %d s" %
                            (name, worst[name], worst["t_s"], slack, base[name], base["t_s"]))
    span_h = (after[-1]["t_s"] - base["t_s"]) / 3600.0
    grown = after[-1]["trace_bytes"] - base["trace_bytes"]
    allowed = LIMITS["trace_growth_per_h"] * max(span_h, 1 / 60)
    if grown > allowed:
        failures.append("trace_bytes: grew by %d in %.2f h, more than %d an hour" %
                        (grown, span_h, LIMITS["trace_growth_per_h"]))
    return failures


def limits_text(warmup_s, memory_growth=None):
    growth = (LIMITS["memory_growth"] if memory_growth is None else memory_growth) * 100
    return ("limits: after the warm-up of %d s resident memory and video memory at the cycle's end at most %g %% "
            "above the baseline, and no steady rise of those or of their peaks (a fitted rise of %g %% with two "
            "thirds of the steps rising); "
            "open files at most +%d, threads at most +%d; no device fault, no frame given up or refused, "
            "no FAILED line, no failed expectation, no stuck screen; at most %d frames queued; the trace "
            "file at most %d bytes more an hour; at least %d retraces a second; hmi alive throughout" %
            (warmup_s, growth, growth / 2, LIMITS["fd_slack"], LIMITS["thread_slack"], LIMITS["queued_max"],
             LIMITS["trace_growth_per_h"], LIMITS["retrace_hz_min"]))


# ---- running hmi --------------------------------------------------------------------------

class Control:
    """One connection to the control socket: a command, its one-line reply.
    A reply that takes longer than reply_s (hmi hangs) raises socket.timeout."""

    def __init__(self, path, timeout_s=60, reply_s=90):
        deadline = time.monotonic() + timeout_s
        while True:
            try:
                self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                self.sock.settimeout(reply_s)
                self.sock.connect(path)
                break
            except OSError:
                self.sock.close()
                if time.monotonic() > deadline:
                    raise
                time.sleep(0.1)
        self.buf = b""

    def ask(self, line):
        self.sock.sendall(line.encode("utf-8") + b"\n")
        while b"\n" not in self.buf:
            chunk = self.sock.recv(65536)
            if not chunk:
                raise ConnectionError("the control socket closed")
            self.buf += chunk
        reply, self.buf = self.buf.split(b"\n", 1)
        return reply.decode("utf-8", "replace")

    def close(self):
        self.sock.close()


def parse_status(reply):
    if not reply.startswith("ok "):
        raise ValueError("status: " + reply)
    return {k: int(v) for k, v in (w.split("=", 1) for w in reply[3:].split())}


def proc_figures(pid):
    figures = {"rss_kb": 0, "threads": 0, "fds": 0}
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                figures["rss_kb"] = int(line.split()[1])
            elif line.startswith("Threads:"):
                figures["threads"] = int(line.split()[1])
    figures["fds"] = len(os.listdir("/proc/%d/fd" % pid))
    return figures


def cycle_lines(path):
    lines = []
    with open(path) as f:
        for raw in f:
            line = raw.split("#", 1)[0].strip() if not raw.lstrip().startswith("print") else raw.strip()
            if line:
                if line.split()[0] in ("repeat", "until"):
                    raise ValueError("%s: a cycle has no repeat blocks" % path)
                lines.append(line)
    return lines


class Soak:
    def __init__(self, args):
        self.args = args
        self.out = os.path.abspath(args.out)
        self.lock = threading.Lock()
        self.counts = {"cycles": 0, "expect_met": 0, "expect_failed": 0, "stuck": 0}
        self.problem = None   # why the drive had to stop
        self.vram_peak = 0
        self.rss_peak = 0
        self.home = {"rss_home_kb": 0, "vram_home_bytes": 0}  # at the end of the latest cycle
        self.done = threading.Event()

    def prepare(self):
        build = os.path.abspath(self.args.build)
        self.binary = os.path.join(build, "startup", "hmi")
        if not os.access(self.binary, os.X_OK):
            raise SystemExit("soak: no hmi at %s (build it first)" % self.binary)
        if os.path.exists(self.out):
            shutil.rmtree(self.out)
        root = os.path.join(self.out, "root")
        os.makedirs(os.path.join(root, "part_number"))
        os.makedirs(os.path.join(self.out, "snapshots"))
        # The build's staged target files (fonts, pictures, end-of-line pictures).
        staged = os.path.join(build, "root")
        for name in sorted(os.listdir(staged)):
            if name != "part_number":
                os.symlink(os.path.join(staged, name), os.path.join(root, name))
        for i in (1, 2, 3):
            with open(os.path.join(root, "part_number", "ifs%d_part_number.txt" % i), "w") as f:
                f.write("sw_part_number=HMI-SW-000%d,rom_part_number=HMI-ROM-000%d" % (i, i))
        self.root = root
        self.socket = os.path.join(self.out, "ctl.sock")
        self.trace = os.path.join(self.out, "trace.log")
        self.stdout_path = os.path.join(self.out, "stdout.txt")
        self.records_path = os.path.join(self.out, "records.tsv")
        self.cycle = cycle_lines(self.args.cycle)
        self.fast_clock = os.path.join(build, "platform", "fastclock", "libhmi_fast_clock.so")
        if self.args.rate != 1 and not os.path.exists(self.fast_clock):
            raise SystemExit("soak: no fast clock at %s (build the hmi_fast_clock target)" % self.fast_clock)

    def start(self):
        env = dict(os.environ)
        env.update({
            "HMI_ROOT": self.root,
            "HMI_TRACE_FILE": self.trace,
            "HMI_VEHICLE_SOCKET": self.socket,
            "HMI_VEHICLE_SCENARIO": os.path.join(self.args.scenarios, "start.scn"),
            # The vehicle micro's frame logs (the test bench's, not the display's)
            # fill within the first minutes, so that their growth does not pass
            # for the display's; the cycle's waits look only a few seconds back.
            "HMI_VEHICLE_LOG_FRAMES": str(LOG_FRAMES),
        })
        for name in ("HMI_VEHICLE_EXIT_AFTER_SCENARIO", "HMI_WINDOW", "HMI_STANDIN_LOG", "HMI_SCENE_LOG",
                     "HMI_MODEL_TRACE"):
            env.pop(name, None)
        if self.args.no_realtime:
            env["HMI_NO_REALTIME"] = "1"
        env.pop("HMI_CLOCK_RATE", None)
        if self.args.rate != 1:
            env["LD_PRELOAD"] = self.fast_clock
            env["HMI_CLOCK_RATE"] = repr(self.args.rate)
        self.stdout = open(self.stdout_path, "wb")
        self.stderr = open(os.path.join(self.out, "stderr.txt"), "wb")
        self.proc = subprocess.Popen([self.binary], cwd=self.root, env=env, stdout=self.stdout,
                                     stderr=self.stderr, stdin=subprocess.DEVNULL)

    def failed_lines(self):
        n = 0
        with open(self.stdout_path, "rb") as f:
            for line in f:
                if b"FAILED" in line:
                    n += 1
        return n

    def sample(self, status):
        """The controller's figures now, the peaks of memory kept; None when hmi no longer answers."""
        try:
            s = parse_status(status.ask("status"))
            self.rss_peak = max(self.rss_peak, proc_figures(self.proc.pid)["rss_kb"])
        except (OSError, ConnectionError, ValueError):
            return None
        self.vram_peak = max(self.vram_peak, s.get("vram_bytes", 0))
        return s

    def record(self, status, t_s):
        alive = self.proc.poll() is None
        r = dict.fromkeys(FIELDS, 0)
        r["t_s"] = int(round(t_s))
        r["alive"] = 1 if alive else 0
        if alive:
            try:
                r.update(proc_figures(self.proc.pid))
            except OSError:
                r["alive"] = 0
        s = self.sample(status) if alive else None
        if s is None:
            r["alive"] = 0
        else:
            for k in ("vram_bytes", "vram_blocks", "faults", "retraces", "lists", "micro_queued",
                      "micro_dropped", "os_queued", "os_refused", "received", "sent"):
                r[k] = s.get(k, 0)
        r["vram_peak_bytes"] = self.vram_peak
        r["rss_peak_kb"] = max(self.rss_peak, r["rss_kb"])
        r["trace_bytes"] = os.path.getsize(self.trace) if os.path.exists(self.trace) else 0
        r["failed_lines"] = self.failed_lines()
        with self.lock:
            r.update(self.counts)
            r.update(self.home)
        return r

    def drive(self):
        """Plays the cycle until done is set; runs on its own thread."""
        try:
            ctl = Control(self.socket)
            snaps = os.path.join(self.out, "snapshots")
            while not self.done.is_set():
                previous = None
                for line in self.cycle:
                    if self.done.is_set():
                        break
                    words = line.split()
                    shot = None
                    if words[0] == "snapshot":
                        shot = os.path.join(snaps, os.path.basename(words[1]))
                        line = "snapshot " + shot
                    reply = ctl.ask(line)
                    with self.lock:
                        if words[0] in ("expect", "wait", "expect_none"):
                            self.counts["expect_met" if reply.startswith("ok") else "expect_failed"] += 1
                        elif not reply.startswith("ok"):
                            self.counts["expect_failed"] += 1
                    if not reply.startswith("ok"):
                        self.say("cycle %d: %s -> %s" % (self.counts["cycles"] + 1, line, reply))
                    if shot is not None and reply.startswith("ok"):
                        with open(shot, "rb") as f:
                            digest = hashlib.sha256(f.read()).hexdigest()
                        if previous is not None and digest == previous[1]:
                            with self.lock:
                                self.counts["stuck"] += 1
                            self.say("cycle %d: %s shows the same picture as %s" %
                                     (self.counts["cycles"] + 1, os.path.basename(shot), previous[0]))
                        previous = (os.path.basename(shot), digest)
                else:
                    home = self.home_figures(ctl)
                    with self.lock:
                        self.counts["cycles"] += 1
                        if home is not None:
                            self.home = home
            ctl.close()
        except (OSError, ConnectionError) as e:
            if not self.done.is_set():
                self.problem = "the drive stopped: %s" % e
                self.done.set()

    def home_figures(self, ctl):
        """Resident and video memory now, at the end of a cycle; None when hmi does not answer."""
        try:
            s = parse_status(ctl.ask("status"))
            return {"rss_home_kb": proc_figures(self.proc.pid)["rss_kb"], "vram_home_bytes": s.get("vram_bytes", 0)}
        except (OSError, ValueError):
            return None

    def say(self, text):
        print("soak: " + text, flush=True)

    def run(self):
        self.prepare()
        self.start()
        try:
            return self._run()
        finally:
            self.done.set()
            if self.proc.poll() is None:
                self.proc.send_signal(signal.SIGTERM)
                try:
                    self.proc.wait(5)
                except subprocess.TimeoutExpired:
                    self.proc.kill()
                    self.proc.wait()
            self.stdout.close()
            self.stderr.close()

    def _run(self):
        args = self.args
        duration = args.seconds if args.seconds is not None else args.hours * 3600
        warmup = args.warmup if args.warmup is not None else args.every
        rate = args.rate
        self.say("hmi %d in %s; %d s of drive, a record every %d s, warm-up %d s%s" %
                 (self.proc.pid, self.out, duration, args.every, warmup,
                  "" if rate == 1 else "; the clocks run %g times faster than real time" % rate))
        try:
            setup = Control(self.socket)
            reply = setup.ask("wait INIT_DATA value=0x55 within 60000")
            setup.close()
        except (OSError, ConnectionError) as e:
            reply = "fail %s" % e
        if not reply.startswith("ok"):
            self.say("the start-up did not complete: " + reply)
            return 2
        status = Control(self.socket, reply_s=30)
        with open(self.records_path, "w") as rec:
            rec.write("\t".join(FIELDS) + "\n")
            start = time.monotonic()
            driver = threading.Thread(target=self.drive, daemon=True)
            driver.start()
            records = []
            n = 0
            while True:
                n += 1
                due = start + min(n * args.every, duration) / rate
                # The peaks are sampled every second of drive.
                while not self.done.is_set() and time.monotonic() < due and self.proc.poll() is None:
                    self.done.wait(min(1.0 / rate, max(0.0, due - time.monotonic())))
                    self.sample(status)
                r = self.record(status, (time.monotonic() - start) * rate)
                records.append(r)
                rec.write("\t".join(str(r[k]) for k in FIELDS) + "\n")
                rec.flush()
                self.say("record " + " ".join("%s=%s" % (k, r[k]) for k in FIELDS))
                if r["alive"] != 1 or self.problem or (time.monotonic() - start) * rate >= duration - 0.5:
                    break
        self.done.set()
        driver.join(30)
        status.close()
        if self.proc.poll() is not None:
            died = "hmi ended with status %s" % self.proc.returncode
        else:
            died = self.problem
        growth = None if args.memory_growth is None else args.memory_growth / 100
        failures = judge(records, warmup, died, growth)
        self.say(limits_text(warmup, growth))
        wall = time.monotonic() - start
        if failures:
            for f in failures:
                self.say("FAIL " + f)
            self.say("failed after %d s of drive in %d s (%d records, %d cycles)" %
                     (records[-1]["t_s"], wall, len(records), records[-1]["cycles"]))
            return 1
        self.say("passed: %d s of drive in %d s, %d records, %d cycles" %
                 (records[-1]["t_s"], wall, len(records), records[-1]["cycles"]))
        return 0


def main(argv):
    p = argparse.ArgumentParser(prog="soak.py", description=__doc__.split("\n\n")[0])
    sub = p.add_subparsers(dest="command", required=True)
    r = sub.add_parser("run", help="run the soak")
    r.add_argument("--build", required=True, help="the build folder")
    r.add_argument("--out", required=True, help="folder for the run (emptied first)")
    length = r.add_mutually_exclusive_group(required=True)
    length.add_argument("--hours", type=float)
    length.add_argument("--seconds", type=int)
    r.add_argument("--every", type=int, default=3600, help="seconds between records (3600)")
    r.add_argument("--warmup", type=int, help="seconds not judged for growth (one interval)")
    r.add_argument("--cycle", default=os.path.join(HERE, "cycle.scn"), help="the drive cycle")
    r.add_argument("--scenarios", default=os.path.join(HERE, "..", "..", "platform", "vehicle", "scenario",
                                                       "scenarios"), help="folder of start.scn")
    r.add_argument("--no-realtime", action="store_true", help="HMI_NO_REALTIME=1 for hmi")
    r.add_argument("--memory-growth", type=float, help="percent the memory peaks may grow after the warm-up (1)")
    r.add_argument("--rate", type=float, default=1, help="times faster than real time the clocks of hmi run (1)")
    j = sub.add_parser("judge", help="judge a records file")
    j.add_argument("records")
    j.add_argument("--warmup", type=int, default=3600)
    j.add_argument("--memory-growth", type=float, help="percent the memory peaks may grow after the warm-up (1)")
    args = p.parse_args(argv)
    if args.command == "judge":
        growth = None if args.memory_growth is None else args.memory_growth / 100
        failures = judge(read_records(args.records), args.warmup, memory_growth=growth)
        print(limits_text(args.warmup, growth))
        for f in failures:
            print("FAIL " + f)
        print("failed" if failures else "passed")
        return 1 if failures else 0
    if args.every < 1 or (args.seconds is not None and args.seconds < 1) or (args.hours is not None and args.hours <= 0):
        p.error("--every, --seconds and --hours must be positive")
    if not 1 <= args.rate <= 1000:
        p.error("--rate must be from 1 to 1000")
    return Soak(args).run()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
