#!/usr/bin/env python3
"""The desktop program's two figures, measured on the real program from outside, on a display
of its own (Xvfb), through Qt's own render-loop log and the file system:

  start-up   time from starting the program to its first rendered frame, against a minimal
             Qt Quick program showing a window of the same size, in alternating rounds;
  smoothness the program converting a large archive given on its command line: the intervals
             between its frames from the moment its work folder appears until the ZIP in it is
             closed, and that time against brenmoor-convert on the same archive;
  lifting    the pointer moved onto the source card, the core and off again, over and over: the
             work of each frame drawn while the card lifts and the core's glow rises (polish,
             sync and render, from the software render loop's log).

Usage: desktop_bench.py BUILD_DIR ARCHIVE [STARTUP_ROUNDS] [CONVERSION_ROUNDS] [LIFT_ROUNDS]
Prints Markdown tables. Nothing here is a test: the figures are recorded in bench/README.md.
"""

import ctypes
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

RENDER_LOG = "qt.scenegraph.time.renderloop.debug=true\nqt.scenegraph.time.renderer.debug=true"


class Display:
    """An X server of our own; no window manager, as on the test machines."""

    def __init__(self):
        read, write = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read, 16)
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            number += chunk
        os.close(read)
        self.name = ":" + number.decode().strip()

    def close(self):
        self.server.kill()
        self.server.wait()


class Program:
    """A Qt program whose render-loop log lines are read as they come, with their arrival."""

    def __init__(self, command, env):
        self.started = time.monotonic()
        self.process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                        text=True, errors="replace")
        self.lines = []  # (arrival, text)
        self.first_frame = threading.Event()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        rendered = False
        for line in self.process.stderr:
            now = time.monotonic()
            self.lines.append((now, line))
            # The render loop's first pass only syncs an unexposed window; the first frame
            # is the first one the renderer drew.
            if "time in renderer" in line:
                rendered = True
            if rendered and "frame rendered" in line.lower() and not self.first_frame.is_set():
                self.first_frame_at = now
                self.first_frame.set()

    def time_to_first_frame(self, timeout=30):
        if not self.first_frame.wait(timeout):
            raise RuntimeError("no frame was rendered")
        return self.first_frame_at - self.started

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.reader.join(timeout=5)


class FolderWatch:
    """inotify on one folder: when a work folder appears in it, and when result.zip in that work
    folder is closed after writing."""

    IN_CLOSE_WRITE = 0x00000008
    IN_CREATE = 0x00000100

    def __init__(self, folder):
        self.libc = ctypes.CDLL(None, use_errno=True)
        self.fd = self.libc.inotify_init()
        self.folder = folder
        self.libc.inotify_add_watch(self.fd, folder.encode(), self.IN_CREATE)
        self.created = None
        self.closed = None

    def wait(self, timeout):
        deadline = time.monotonic() + timeout
        while self.closed is None:
            if time.monotonic() > deadline:
                raise RuntimeError("the conversion did not end in time")
            buffer = os.read(self.fd, 4096)
            now = time.monotonic()
            offset = 0
            while offset < len(buffer):
                _, mask, _, length = (int.from_bytes(buffer[offset + i:offset + i + 4], "little")
                                      for i in (0, 4, 8, 12))
                name = buffer[offset + 16:offset + 16 + length].rstrip(b"\0").decode()
                offset += 16 + length
                if mask & self.IN_CREATE and name.startswith("brenmoor-job-"):
                    self.created = now
                    self.libc.inotify_add_watch(
                        self.fd, os.path.join(self.folder, name).encode(), self.IN_CLOSE_WRITE)
                elif mask & self.IN_CLOSE_WRITE and name == "result.zip":
                    self.closed = now

    def close(self):
        os.close(self.fd)


def environment(display, home, tmp):
    return dict(os.environ, DISPLAY=display.name, HOME=home, TMPDIR=tmp, QT_QPA_PLATFORM="xcb",
                QT_LOGGING_RULES=RENDER_LOG, LANG="C.UTF-8", QSG_INFO="1")


def startup(build, display, rounds, scratch):
    env = environment(display, scratch, scratch)
    minimal = [os.path.join(build, "bench", "minimal_quick_view")]
    programs = {  # label: (command, extra environment)
        "brenmoor": ([os.path.join(build, "host", "brenmoor")], {}),
        "minimal QQuickView": (minimal, {}),
        "minimal QQuickView, software renderer": (minimal, {"QT_QUICK_BACKEND": "software"}),
    }
    times = {name: [] for name in programs}
    renderers = {}
    for round_number in range(rounds):
        order = list(programs) if round_number % 2 == 0 else list(reversed(programs))
        for name in order:
            command, extra = programs[name]
            program = Program(command, dict(env, **extra))
            try:
                times[name].append(program.time_to_first_frame())
            finally:
                program.stop()
            renderers[name] = "software" if any("Loading backend software" in line
                                                for _, line in program.lines) else "OpenGL"
    print("| program | renderer | median s | fastest s | slowest s |")
    print("|---|---|---|---|---|")
    for name, values in times.items():
        print(f"| {name} | {renderers[name]} | {statistics.median(values):.3f} | "
              f"{min(values):.3f} | {max(values):.3f} |")
    print()
    ours = statistics.median(times["brenmoor"])
    for name in list(programs)[1:]:
        print(f"brenmoor / {name} = {ours / statistics.median(times[name]):.2f}")
    print(f"({rounds} rounds each, from starting the program to its first rendered frame)")


def convert_with_cli(build, archive, scratch):
    out = os.path.join(scratch, "cli.zip")
    started = time.monotonic()
    subprocess.run([os.path.join(build, "cli", "brenmoor-convert"), "-q", "-o", out, archive],
                   check=True)
    elapsed = time.monotonic() - started
    os.remove(out)
    return elapsed


def convert_in_program(build, display, archive, scratch):
    tmp = tempfile.mkdtemp(dir=scratch)
    watch = FolderWatch(tmp)
    program = Program([os.path.join(build, "host", "brenmoor"), archive],
                      environment(display, scratch, tmp))
    try:
        program.time_to_first_frame()
        time.sleep(1.0)  # the archive is chosen and the screen settles
        subprocess.run(["xdotool", "key", "Return"], env=dict(os.environ, DISPLAY=display.name),
                       check=True)
        watch.wait(timeout=600)
        duration = watch.closed - watch.created
        intervals = []
        work = [value for arrival, line in program.lines
                if watch.created <= arrival <= watch.closed
                for value in [frame_work(line)] if value is not None]
        for arrival, line in program.lines:
            if "syncAndRender: start" in line:  # OpenGL's threaded render loop
                interval = int(line.rsplit(":", 1)[1].split()[0])
            elif "frameDelta=" in line:  # the software render loop
                interval = int(line.rsplit("=", 1)[1])
            else:
                continue
            # Only intervals wholly inside the conversion: the first frame after the key press
            # follows the idle, settled screen.
            if watch.created <= arrival - interval / 1000 and arrival <= watch.closed:
                intervals.append(interval)
        renderer = "software" if any("Loading backend software" in line
                                     for _, line in program.lines) else "OpenGL"
        return duration, intervals, work, renderer
    finally:
        program.stop()
        watch.close()
        shutil.rmtree(tmp, ignore_errors=True)


def smoothness(build, display, archive, rounds, scratch):
    cli = []
    gui = []
    intervals = []
    work = []
    for _ in range(rounds):
        cli.append(convert_with_cli(build, archive, scratch))
        duration, frames, frame_works, renderer = convert_in_program(build, display, archive,
                                                                      scratch)
        gui.append(duration)
        intervals.extend(frames)
        work.extend(frame_works)
    intervals.sort()
    size = os.path.getsize(archive) / 1048576
    print(f"| {os.path.basename(archive)} ({size:.0f} MiB) | s |")
    print("|---|---|")
    print(f"| brenmoor-convert | {statistics.median(cli):.1f} |")
    print(f"| brenmoor ({renderer} renderer), from work folder to closed ZIP | "
          f"{statistics.median(gui):.1f} |")
    print()
    print(f"brenmoor / brenmoor-convert = {statistics.median(gui) / statistics.median(cli):.3f} "
          f"({rounds} rounds)")
    print()
    over = sum(1 for value in intervals if value > 50)
    p99 = intervals[min(len(intervals) - 1, int(len(intervals) * 0.99))]
    print(f"frames while converting: {len(intervals)}; interval median "
          f"{statistics.median(intervals)} ms, 99th percentile {p99} ms, longest "
          f"{intervals[-1]} ms; over 50 ms: {over}")
    if work:
        work.sort()
        print(f"work per frame while converting (polish + sync + render): median "
              f"{statistics.median(work)} ms, 95th percentile "
              f"{work[min(len(work) - 1, int(len(work) * 0.95))]} ms, longest {work[-1]} ms, "
              f"mean {sum(work) / len(work):.2f} ms")


# Where the pointer goes in the 1080 x 800 window: the source card beside its big "RAR" (not on
# the title, whose tooltip would be measured too), the core's button,
# and the header's empty right-hand side.
LIFT_STOPS = ((300, 380), (540, 409), (1000, 40))


def frame_work(line):
    """polish + sync + render of one frame of the software render loop, in ms, or None."""
    if "renderloop in" not in line or "polish=" not in line:
        return None
    fields = dict(part.strip().split("=") for part in line.split(",")[1:] if "=" in part)
    return int(fields["polish"]) + int(fields["sync"]) + int(fields["render"])


def lifting(build, display, archive, rounds, scratch):
    program = Program([os.path.join(build, "host", "brenmoor"), archive],
                      environment(display, scratch, scratch))
    env = dict(os.environ, DISPLAY=display.name)
    try:
        program.time_to_first_frame()
        time.sleep(1.5)  # the archive is chosen and the screen settles
        window = subprocess.run(["xdotool", "search", "--sync", "--name", "^Brenmoor$"], env=env,
                                check=True, capture_output=True, text=True).stdout.split()[0]
        started = time.monotonic()
        for _ in range(rounds):
            for x, y in LIFT_STOPS:
                subprocess.run(["xdotool", "mousemove", "--window", window, str(x), str(y)],
                               env=env, check=True)
                time.sleep(0.5)
        ended = time.monotonic()
        work = [value for arrival, line in program.lines if started <= arrival <= ended
                for value in [frame_work(line)] if value is not None]
    finally:
        program.stop()
    if not work:
        print("lifting: no frame of the software render loop was logged")
        return
    work.sort()
    p95 = work[min(len(work) - 1, int(len(work) * 0.95))]
    print(f"frames while lifting ({rounds} rounds of card, core and away): {len(work)}; work per "
          f"frame (polish + sync + render) median {statistics.median(work)} ms, 95th percentile "
          f"{p95} ms, longest {work[-1]} ms, total {sum(work)} ms")


def main():
    if len(sys.argv) not in (3, 4, 5, 6):
        print(__doc__, file=sys.stderr)
        return 64
    build, archive = sys.argv[1], sys.argv[2]
    startup_rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 10
    conversion_rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 2
    lift_rounds = int(sys.argv[5]) if len(sys.argv) > 5 else 10
    scratch = tempfile.mkdtemp(prefix="brenmoor-desktop-bench-")
    display = Display()
    try:
        startup(build, display, startup_rounds, scratch)
        print()
        smoothness(build, display, archive, conversion_rounds, scratch)
        print()
        lifting(build, display, archive, lift_rounds, scratch)
    finally:
        display.close()
        shutil.rmtree(scratch, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
