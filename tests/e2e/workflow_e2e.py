#!/usr/bin/python3
"""The brenmoor program end to end, as a person uses it: under Xvfb, with the real dialogs and
real files, driven by keyboard and mouse (xdotool), and read through the accessibility tree
(AT-SPI), the file system and the exit code. A screenshot of every step goes to SHOTS.

Usage: workflow_e2e.py PROGRAM FIXTURE_TOOL SHOTS
"""

import contextlib
import hashlib
import os
import re
import signal
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

import pyatspi
from Xlib import X, display as xdisplay, protocol

IDLE = "Исходный файл остается на устройстве и не будет изменен"
READY = "Архив на месте. Можно начинать."
CONVERTING = "Читаем RAR и собираем ZIP"
READY_TO_SAVE = "Ваш ZIP готов. Осталось выбрать место."
SAVED_AT = "Файл сохранён по пути "
ASKED = "Архив под паролем. Введите его, чтобы продолжить."
NOT_RAR = "Этот файл не является поддерживаемым RAR-архивом. Выберите RAR или RAR5."
SOURCE_OVERWRITE = "Исходный RAR нельзя заменить результатом. Выберите другое имя."
CANVAS = (0x14, 0x14, 0x16)  # the page's colour
REVEAL_FAILED = "Не удалось показать файл. Он сохранён по указанному пути."
NOT_FOUND = "Файл не найден. Возможно, его переместили или удалили."


class Failure(Exception):
    pass


def wait_for(what, check, timeout=20.0):
    """Polls `check` until it returns something true; fails naming `what`."""
    deadline = time.monotonic() + timeout
    last = None
    while time.monotonic() < deadline:
        try:
            last = check()
        except Exception as error:  # the tree changes under us while the screen rebuilds
            last = error
        if last and not isinstance(last, Exception):
            return last
        time.sleep(0.1)
    raise Failure(f"timed out waiting for {what} (last: {last!r})")


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


class Session:
    def __init__(self, program, fixture_tool, shots):
        self.program = program
        self.shots = shots
        self.step = 0
        self.root = tempfile.mkdtemp(prefix="brenmoor-e2e-")
        self.files = os.path.join(self.root, "files")
        self.tmp = os.path.join(self.root, "tmp")
        self.home = os.path.join(self.root, "home")
        self.runtime = os.path.join(self.root, "run")
        self.bin = os.path.join(self.root, "bin")
        for folder in (self.files, self.tmp, self.home, self.runtime, self.bin):
            os.makedirs(folder, mode=0o700)
        # No file manager here: xdg-open answers as it does on a desktop without one, and
        # notes what it was asked to show.
        self.shown = os.path.join(self.root, "shown.txt")
        stand_in = os.path.join(self.bin, "xdg-open")
        with open(stand_in, "w") as script:
            script.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$BRENMOOR_SHOWN\"\n"
                         "echo \"xdg-open: no method available for opening '$1'\" >&2\n"
                         "exit 3\n")
        os.chmod(stand_in, 0o700)
        subprocess.run([fixture_tool, self.files], check=True)
        os.makedirs(shots, exist_ok=True)
        for old in os.listdir(shots):
            if old.endswith(".png"):
                os.remove(os.path.join(shots, old))
        self.helpers = []  # display and buses, each in a process group of its own
        self.app = None
        self.main_window = None

    # --- the desktop ---

    def background(self, command, **kwargs):
        """A helper process whose group is killed at the end, with nothing on our streams (a
        test runner waits for every holder of its pipes)."""
        process = subprocess.Popen(command, stdin=kwargs.pop("stdin", subprocess.DEVNULL),
                                   stdout=kwargs.pop("stdout", subprocess.DEVNULL),
                                   stderr=subprocess.DEVNULL, start_new_session=True, **kwargs)
        self.helpers.append(process)
        return process

    def start_display(self):
        read, write = os.pipe()
        self.background(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                         "-nolisten", "tcp"], pass_fds=(write,))
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read, 16)
            if not chunk:
                raise Failure("Xvfb did not start")
            number += chunk
        os.close(read)
        self.display = ":" + number.decode().strip()
        os.environ["DISPLAY"] = self.display
        os.environ["XDG_RUNTIME_DIR"] = self.runtime
        # A session bus of our own, and the accessibility bus on it.
        bus = self.background(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                              stdout=subprocess.PIPE)
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().decode().strip()
        # What a dock hears of the program's task-bar entry.
        self.launcher_log = os.path.join(self.root, "launcher.log")
        self.background(["dbus-monitor", "--session",
                         "type='signal',interface='com.canonical.Unity.LauncherEntry'"],
                        stdout=open(self.launcher_log, "w"))
        self.background(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        # The desktop's settings, as the XDG portal serves them; nothing set yet.
        self.portal = self.background(
            [sys.executable, os.path.join(os.path.dirname(__file__), "settings_portal.py")],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        check(self.portal.stdout.readline().strip() == "ready", "no settings portal")
        time.sleep(0.5)

    def start_app(self, *arguments, theme=None, watch_start=False):
        env = dict(os.environ, TMPDIR=self.tmp, HOME=self.home, QT_QPA_PLATFORM="xcb",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", LANG="C.UTF-8", QSG_INFO="1",
                   PATH=self.bin + os.pathsep + os.environ["PATH"], BRENMOOR_SHOWN=self.shown)
        if theme:
            env["QT_QPA_PLATFORMTHEME"] = theme
        self.log = open(os.path.join(self.root, "app.log"), "w")
        self.app = subprocess.Popen([self.program, *arguments], cwd=self.files, env=env,
                                    stdout=self.log, stderr=subprocess.STDOUT)
        if watch_start:
            self.watch_first_frames()
        self.main_window = wait_for("the window", lambda: self.windows_named("^Brenmoor$"))[0]

    def watch_first_frames(self):
        """From the moment the window is mapped until its first frame shows: never black,
        only the page's colour or the screen."""
        with self.x_connection() as connection:
            def mapped():
                for window in connection.screen().root.query_tree().children:
                    try:
                        if (window.get_wm_name() == "Brenmoor" and
                                window.get_attributes().map_state == X.IsViewable):
                            return window
                    except Exception:  # gone while we looked
                        pass
                return None
            window = wait_for("the window mapped", mapped, timeout=30)
            deadline = time.monotonic() + 30
            while time.monotonic() < deadline:
                data = window.get_image(0, 0, 1080, 800, X.ZPixmap, 0xFFFFFFFF).data
                colours = [(data[i + 2], data[i + 1], data[i]) for i in range(0, len(data), 4 * 97)]
                black = colours.count((0, 0, 0)) / len(colours)
                check(black < 0.5, f"the window shows black ({black:.0%} of it) before its first frame")
                if colours.count(CANVAS) < len(colours):
                    return  # the screen is drawn
            raise Failure("the window never showed its first frame")

    def stop(self):
        if self.app is not None and self.app.poll() is None:
            self.app.kill()
            self.app.wait()
        for process in reversed(self.helpers):
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            process.wait()
        shutil.rmtree(self.root, ignore_errors=True)

    def xdotool(self, *args):
        # --sync waits for the X server without end: a lost focus fails the step instead.
        return subprocess.run(["xdotool", *args], check=True, capture_output=True,
                              text=True, timeout=60).stdout

    def windows_named(self, pattern):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", pattern],
                               capture_output=True, text=True).stdout.split()
        return found

    def app_windows(self):
        return subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "brenmoor"],
                              capture_output=True, text=True).stdout.split()

    def shot(self, name):
        self.step += 1
        subprocess.run(["import", "-window", "root",
                        os.path.join(self.shots, f"{self.step:02d}-{name}.png")], check=False)

    # --- the person ---

    def keys(self, *keys, window=None):
        """Keys to the screen (or a dialog). Without a window manager the input focus is set
        directly on the window first."""
        window = window or self.main_window
        self.xdotool("windowfocus", "--sync", window)
        self.xdotool("key", "--clearmodifiers", *keys)

    def focused_window(self):
        return self.xdotool("getwindowfocus").strip()

    def pixels(self, window, x, y, width, height):
        """The colours (r, g, b) of a rectangle of a window, read from the X server."""
        with self.x_connection() as connection:
            drawable = connection.create_resource_object("window", int(window))
            image = drawable.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF)
        data = image.data
        return [(data[i + 2], data[i + 1], data[i]) for i in range(0, len(data), 4)]

    def settled(self, window, area, timeout=10.0):
        """The colours of `area` of `window` once two readings a moment apart agree."""
        before = self.pixels(window, *area)
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            time.sleep(0.2)
            now = self.pixels(window, *area)
            if now == before:
                return now
            before = now
        raise Failure(f"the picture at {area} never settled")

    def set_animations(self, on):
        """The desktop's animation setting, changed while the program runs."""
        self.portal.stdin.write(f"org.gnome.desktop.interface enable-animations "
                                f"{'true' if on else 'false'}\n")
        self.portal.stdin.flush()
        check(self.portal.stdout.readline().strip() == "sent", "the setting was not sent")

    def orbit_turning(self, area):
        """Whether the core's orbit moves: two pictures of it a moment apart differ."""
        before = self.pixels(self.main_window, *area)
        time.sleep(0.3)
        return before != self.pixels(self.main_window, *area)

    def lightness(self, window):
        """The mean lightness of a window's picture, 0 (black) to 1 (white)."""
        picture = os.path.join(self.root, "window.png")
        subprocess.run(["import", "-window", window, picture], check=True, timeout=20)
        mean = subprocess.run(["convert", picture, "-colorspace", "gray", "-format", "%[fx:mean]",
                               "info:"], check=True, capture_output=True, text=True).stdout
        return float(mean)

    def dialog(self):
        """The file dialog that opened over the screen."""
        return wait_for("a file dialog",
                        lambda: [w for w in self.app_windows() if w != self.main_window])[0]

    def enter_name(self, name, settle=0.3):
        """Types `name` over what the file dialog that opened holds; that dialog's window."""
        window = self.dialog()
        time.sleep(settle)
        self.xdotool("windowfocus", "--sync", window)
        self.xdotool("key", "--clearmodifiers", "ctrl+a")
        self.type_text(name)
        return window

    def answer_dialog(self, path, question=None):
        """Types `path` into Qt's file dialog and presses Enter. `question`, when given, is the
        name the replace question must name and whether to replace it."""
        window = self.enter_name(path)
        self.shot("dialog")
        # No native chooser on a bare X server: Qt's widget dialog, dark as the screen.
        check(self.lightness(window) < 0.3, f"a light file dialog ({self.lightness(window):.2f})")
        self.xdotool("key", "--clearmodifiers", "Return")
        if question:
            self.answer_question(*question, dialog=window)
        wait_for("the dialog to close", lambda: window not in self.app_windows())

    def type_text(self, text):
        """Types ASCII; anything else is pasted through the clipboard, as xdotool cannot type
        it reliably."""
        if text.isascii():
            self.xdotool("type", "--delay", "5", text)
            return
        self.set_clipboard(text)
        self.xdotool("key", "--clearmodifiers", "ctrl+v")

    def set_clipboard(self, text, selection="clipboard"):
        """`text` in the clipboard (or the primary selection), held by an xclip of its own."""
        owner = subprocess.Popen(["xclip", "-quiet", "-selection", selection],
                                 stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL, start_new_session=True)
        self.helpers.append(owner)
        owner.stdin.write(text.encode())
        owner.stdin.close()
        time.sleep(0.3)  # xclip owns the clipboard once it has read its input

    def question(self, words="уже существует"):
        """The question on screen whose sentence holds `words` (the replace question unless
        told): (its sentence, its buttons by name), or None."""
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is None or app.name != "Brenmoor":
                continue
            for j in range(app.childCount):
                window = app.getChildAtIndex(j)
                if window is None or window.getRole() != pyatspi.ROLE_ALERT:
                    continue
                if not window.getState().contains(pyatspi.STATE_SHOWING):
                    continue
                sentence, buttons = None, {}
                stack = [window]
                while stack:
                    node = stack.pop()
                    if node.getRole() == pyatspi.ROLE_LABEL and words in node.name:
                        sentence = node.name
                    if node.getRole() == pyatspi.ROLE_PUSH_BUTTON:
                        buttons[node.name] = node
                    stack.extend(node.getChildAtIndex(k) for k in range(node.childCount))
                if sentence:
                    return sentence, buttons
        return None

    def answer_question(self, name, replace, dialog=None):
        """The one replace question: it must name exactly `name`; answered by a click."""
        sentence, buttons = wait_for("the replace question", self.question)
        check(f"«{name}»" in sentence, f"the question names another file: {sentence!r}")
        self.shot("replace")
        # The question's own window, taken afresh: a window found a moment before may be gone.
        def picture():
            windows = [w for w in self.app_windows() if w not in (self.main_window, dialog)]
            return windows and (windows[0], self.lightness(windows[0]))
        check(wait_for("a picture of the question", picture)[1] < 0.3, "a light question")
        self.click(buttons["Заменить" if replace else "Не заменять"])
        wait_for("the question to close", lambda: self.question() is None)

    def folder_state(self):
        """Every file of the files folder with its content's hash."""
        return {name: sha256(os.path.join(self.files, name))
                for name in sorted(os.listdir(self.files))
                if os.path.isfile(os.path.join(self.files, name))}

    def stop_during_save(self, destination):
        """Saves as `destination` and holds the program still (SIGSTOP) as soon as its export
        folder appears; True when the save was caught running: the folder there and the ZIP
        not yet. The program stays stopped then."""
        self.keys("ctrl+s")
        self.enter_name(destination)
        self.xdotool("key", "--clearmodifiers", "Return")
        folder = os.path.dirname(destination)
        exporting = lambda: any(name.startswith(".brenmoor-export-")
                                for name in os.listdir(folder))
        deadline = time.monotonic() + 60
        while not exporting():
            if os.path.exists(destination) or time.monotonic() > deadline:
                return False
        self.app.send_signal(signal.SIGSTOP)
        if exporting() and not os.path.exists(destination):
            return True
        self.app.send_signal(signal.SIGCONT)
        return False

    def click(self, node):
        extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        self.xdotool("mousemove", "--sync", str(extents.x + extents.width // 2),
                     str(extents.y + extents.height // 2))
        self.xdotool("click", "1")

    # --- what the screen says ---

    def frame(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == "Brenmoor" and app.childCount:
                return app.getChildAtIndex(0)
        return None

    def nodes(self, role):
        frame = self.frame()
        found = []

        def walk(node, depth):
            if node is None or depth > 60:
                return
            if node.getRole() == role and node.getState().contains(pyatspi.STATE_SHOWING):
                found.append(node)
            for i in range(node.childCount):
                walk(node.getChildAtIndex(i), depth + 1)

        walk(frame, 0)
        return found

    def status(self):
        bars = self.nodes(pyatspi.ROLE_STATUS_BAR)
        return bars[0].name if bars else None

    def status_counts(self):
        """The byte and entry counts a screen reader hears with the status."""
        bars = self.nodes(pyatspi.ROLE_STATUS_BAR)
        return bars[0].description if bars else None

    def progress_bar(self):
        """The shown progress bar a screen reader reads the conversion's share from."""
        bars = self.nodes(pyatspi.ROLE_PROGRESS_BAR)
        return bars[0] if bars else None

    def launcher_updates(self):
        """The task-bar entry's updates so far, each a dict of what it set."""
        updates = []
        with open(self.launcher_log) as log:
            for line in log:
                if "member=Update" in line:
                    updates.append({})
                elif updates:
                    found = re.search(r'string "([a-z-]+)"', line)
                    if found:
                        updates[-1]["key"] = found.group(1)
                    value = re.search(r"(double|boolean) (\S+)", line)
                    if value and "key" in updates[-1]:
                        updates[-1][updates[-1].pop("key")] = value.group(2)
        return updates

    def launcher_settled(self):
        """(True, the updates) once the last update took the progress off the entry, or
        before there was any; None while it still shows."""
        updates = self.launcher_updates()
        if updates and updates[-1] != {"progress-visible": "false"}:
            return None
        return True, updates

    def alert(self):
        alerts = self.nodes(pyatspi.ROLE_ALERT)
        return alerts[0].name if alerts else None

    def named(self, name):
        """A shown node of any role with exactly this name."""
        frame = self.frame()
        stack = [frame]
        while stack:
            node = stack.pop()
            if node is None:
                continue
            if node.name == name and node.getState().contains(pyatspi.STATE_SHOWING):
                return node
            stack.extend(node.getChildAtIndex(i) for i in range(node.childCount))
        return None

    def button(self, prefix):
        for node in self.nodes(pyatspi.ROLE_PUSH_BUTTON):
            if node.name.startswith(prefix):
                return node
        return None

    def wait_status(self, text, timeout=30.0):
        wait_for(f"status {text!r}", lambda: self.status() == text, timeout)

    def work_folders(self):
        return [name for name in os.listdir(self.tmp) if name.startswith("brenmoor-job-")]

    def choose(self, name, shown=None):
        """Chooses `name` in the open dialog; the source card then names `shown` (the file's
        own name unless told)."""
        self.keys("ctrl+o")
        self.answer_dialog(os.path.join(self.files, name))
        shown = shown or name
        return wait_for(f"{shown} on the source card",
                        lambda: self.button("Изменить архив. " + shown))

    @contextlib.contextmanager
    def x_connection(self):
        """A connection of our own to the display, closed however the block ends."""
        connection = xdisplay.Display(self.display)
        try:
            yield connection
        finally:
            connection.close()

    def window_icons(self):
        """The window's icons from _NET_WM_ICON: {edge: [ARGB pixels]} for square images."""
        with self.x_connection() as connection:
            window = connection.create_resource_object("window", int(self.main_window))
            found = window.get_full_property(connection.intern_atom("_NET_WM_ICON"),
                                             X.AnyPropertyType)
        values = list(found.value) if found else []
        icons = {}
        while len(values) >= 2:
            width, height = values[0], values[1]
            if width == height:
                icons[width] = values[2:2 + width * height]
            values = values[2 + width * height:]
        return icons

    def window_title(self, window):
        """The title a window manager shows for an X window: _NET_WM_NAME, else WM_NAME."""
        with self.x_connection() as connection:
            drawable = connection.create_resource_object("window", int(window))
            name = drawable.get_full_property(connection.intern_atom("_NET_WM_NAME"),
                                              connection.intern_atom("UTF8_STRING"))
            return name.value.decode() if name else (drawable.get_wm_name() or "")

    def gtk_chooser_words(self):
        """Every name in the accessibility tree of GTK's chooser (GTK registers it as an
        application of its own)."""
        desktop = pyatspi.Registry.getDesktop(0)
        words = set()
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is None or app.name == "Brenmoor":
                continue
            stack = [app]
            while stack:
                node = stack.pop()
                if node is None:
                    continue
                if node.name:
                    words.add(node.name)
                stack.extend(node.getChildAtIndex(k) for k in range(min(node.childCount, 200)))
        return words

    def title_bar_variant(self):
        with self.x_connection() as connection:
            window = connection.create_resource_object("window", int(self.main_window))
            variant = window.get_full_property(connection.intern_atom("_GTK_THEME_VARIANT"),
                                               X.AnyPropertyType)
        return variant.value.decode() if variant else None

    def wait_exit(self, timeout):
        """The program's exit code; when it does not end in time, a failure that says what it
        was doing: its windows, and each thread's state and stack."""
        try:
            return self.app.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            try:
                details = self.describe_windows() + self.describe_threads()
            except Exception as error:  # the program may end while it is being looked at
                details = f"(not described: {error})"
            raise Failure(f"the program did not end within {timeout} s\n{details}")

    def describe_windows(self):
        lines = []
        with self.x_connection() as connection:
            for window in connection.screen().root.query_tree().children:
                if window.get_attributes().map_state == X.IsUnmapped:
                    continue
                geometry = window.get_geometry()
                lines.append(f"  window {window.id:#x} {window.get_wm_name()!r} "
                             f"class={window.get_wm_class()} "
                             f"{geometry.width}x{geometry.height}+{geometry.x}+{geometry.y}")
        return "mapped windows:\n" + "\n".join(lines) + "\n"

    def describe_threads(self):
        lines = []
        tasks = f"/proc/{self.app.pid}/task"
        for task in sorted(os.listdir(tasks), key=int):
            with open(f"{tasks}/{task}/stat") as stat:
                fields = stat.read().rsplit(")", 1)
            name = fields[0].split("(", 1)[1]
            with open(f"{tasks}/{task}/wchan") as wchan:
                lines.append(f"  thread {task} {name!r} state {fields[1].split()[0]} "
                             f"waiting in {wchan.read() or '-'}")
        text = "threads:\n" + "\n".join(lines) + "\n"
        if shutil.which("gdb"):
            stacks = subprocess.run(["gdb", "-p", str(self.app.pid), "-batch", "-nx",
                                     "-ex", "thread apply all bt 14"],
                                    capture_output=True, text=True, timeout=120).stdout
            frames = []
            for line in stacks.splitlines():
                if line.startswith("Thread "):
                    frames.append(line)
                frame = re.match(r"(#\d+)\s+(?:0x[0-9a-f]+ in )?(.+?)(?: \(| from |$)", line)
                if frame:
                    frames.append(f"  {frame.group(1)} {frame.group(2)[:100]}")
            text += "stacks:\n" + "\n".join(frames) + "\n"
        return text

    def close_window(self):
        """The window manager's close request, as the title bar's close button sends it."""
        with self.x_connection() as connection:
            window = connection.create_resource_object("window", int(self.main_window))
            protocols = connection.intern_atom("WM_PROTOCOLS")
            delete = connection.intern_atom("WM_DELETE_WINDOW")
            event = protocol.event.ClientMessage(window=window, client_type=protocols,
                                                 data=(32, [delete, X.CurrentTime, 0, 0, 0]))
            window.send_event(event, event_mask=X.NoEventMask)
            # A round trip, not a flush: the server may drop what a closing client left unread.
            connection.sync()


def check(condition, message):
    if not condition:
        raise Failure(message)


def run(session):
    # Files a save may be asked to replace.
    for name in ("Keep.zip", "Мой архив.zip"):
        with open(os.path.join(session.files, name), "wb") as older:
            older.write(b"an older file, not a ZIP\n")
    files_before = sorted(os.listdir(session.files))
    session.start_display()
    session.start_app(watch_start=True)

    # 1. The window, its title and size, the idle texts; nothing written anywhere.
    geometry = session.xdotool("getwindowgeometry", session.main_window)
    check("1080x800" in geometry, f"window geometry: {geometry}")
    check(session.title_bar_variant() == "dark", "no dark title bar asked for")
    # The window carries the icon the build drew, for task bars and window switchers: every
    # size, each a coral badge on a transparent surround.
    icons = session.window_icons()
    check(sorted(icons) == [16, 32, 48, 64, 128, 256], f"window icon sizes: {sorted(icons)}")
    for edge, pixels in icons.items():
        check(pixels[0] >> 24 == 0, f"the {edge}-pixel icon's corner is not transparent")
        opaque = [pixel & 0xFFFFFF for pixel in pixels if pixel >> 24 == 0xFF]
        most = max(set(opaque), key=opaque.count)
        check(most == 0xFF806B, f"the {edge}-pixel icon is mostly {most:#08x}, not coral")
    # Xvfb offers no direct rendering: Qt Quick's software renderer instead of llvmpipe.
    session.log.flush()
    with open(os.path.join(session.root, "app.log")) as log:
        check("Loading backend software" in log.read(), "OpenGL drawn by the processor")
    session.wait_status(IDLE)
    check(session.button("Добавить архив. Начнём с вашего архива") is not None, "idle source card")
    session.shot("start")
    # The licence page, a name clicked and the pointer left on it: once still, the page shows
    # nothing but its own colour between the title and the list and beside the title (no disc
    # of a hover or ripple left behind).
    session.click(wait_for("the version button", lambda: session.button("Brenmoor / 0.2.0")))
    session.click(wait_for("the licences button", lambda: session.button("Посмотреть лицензии")))
    qt = wait_for("Qt in the list", lambda: session.named("Qt"))
    session.settled(session.main_window, (0, 0, 400, 400))  # the page has faded in
    session.click(qt)
    for area in ((20, 56, 120, 18), (140, 0, 80, 56)):
        colours = set(session.settled(session.main_window, area))
        check(colours == {CANVAS}, f"the licence page's title area at {area} holds {colours}")
    session.shot("licences")
    session.keys("Escape")  # back to the about dialog
    wait_for("the about dialog", lambda: session.button("Посмотреть лицензии"))
    session.keys("Escape")
    wait_for("the about dialog to close", lambda: session.button("Посмотреть лицензии") is None)
    written = [os.path.relpath(os.path.join(folder, name), session.root)
               for base in (session.tmp, session.home)
               for folder, _, names in os.walk(base) for name in names]
    check(written == [], f"written at start: {written}")
    check(sorted(os.listdir(session.files)) == files_before, "the files folder changed")

    # 2. Ctrl+O, the path typed into the open dialog, Enter: the card names the archive. The
    #    dialog has the title Qt's own gives it, in Russian.
    session.keys("ctrl+o")
    title = session.window_title(session.dialog())
    check(title == "Открыть", f"the open dialog's title: {title!r}")
    session.answer_dialog(os.path.join(session.files, "Big.rar"))
    wait_for("Big.rar on the source card", lambda: session.button("Изменить архив. Big.rar"))
    session.wait_status(READY)
    card = session.button("Изменить архив. Big.rar")
    check(card.description == "128,0 МиБ · оригинал сохранится",
          f"source card footnote: {card.description!r}")
    session.shot("chosen")

    # 3. Enter converts; Escape cancels and the work folder goes; Enter converts to the end.
    #    The closed dialog handed the keyboard back to the window: no window manager does it
    #    here, and the first Enter goes where the focus is.
    check(session.focused_window() == session.main_window,
          f"focus after the open dialog: {session.focused_window()}, not {session.main_window}")
    session.xdotool("key", "--clearmodifiers", "Return")
    session.wait_status(CONVERTING)
    wait_for("the cancel button", lambda: session.button("Отменить"))
    session.shot("converting")
    session.keys("Escape")
    session.wait_status(READY, timeout=30)
    wait_for("the work folder to go", lambda: session.work_folders() == [])
    check(session.alert() is None, f"cancelling showed a message: {session.alert()}")
    session.shot("cancelled")
    _, earlier = wait_for("the task-bar entry cleared after cancelling", session.launcher_settled)
    session.keys("Return")
    # A screen reader follows the share as a progress bar's value, and the status node's
    # description says it with the time left; at the end the counts remain.
    bar = wait_for("the conversion's progress bar", lambda: session.progress_bar())
    value = bar.queryValue()
    check(bar.name == "Ход конвертации", f"progress bar named {bar.name!r}")
    check(value.minimumValue == 0 and value.maximumValue == 100 and
          0 <= value.currentValue <= 100,
          f"progress {value.currentValue} of {value.minimumValue}..{value.maximumValue}")
    first = session.status_counts() or ""
    check(re.search(r" из 128,0 МиБ · \d+ %", first) is not None,
          f"status description while converting: {first!r}")
    #    While it runs the share never says 100 %, nor a time left once all is read: the ZIP
    #    is still being finished then.
    seen = set()
    def finished_converting():
        seen.add(session.status_counts())
        return session.status() == READY_TO_SAVE
    wait_for("the conversion's end", finished_converting, timeout=120)
    told = sorted(text for text in seen if text and " из " in text)
    check(told and not any("100 %" in text or
                           ("128,0 МиБ из 128,0 МиБ" in text and "осталось" in text)
                           for text in told),
          f"the share while converting: {told}")
    final = session.status_counts()
    check(final != first and final.startswith("128,0 МиБ обработано"),
          f"status description at the end: {final!r} (first {first!r})")
    check(session.progress_bar() is None, "the progress bar stayed after the conversion")
    #    The task-bar entry showed the share while it ran and nothing after.
    _, updates = wait_for("the task-bar entry cleared", session.launcher_settled)
    shown = [float(u["progress"]) for u in updates[len(earlier):]
             if u.get("progress-visible") == "true"]
    check(shown and all(0 <= share < 1 for share in shown) and shown == sorted(shown),
          f"task-bar entry updates: {updates}")
    session.shot("converted")

    # 4. Ctrl+S, a destination typed, Enter: the ZIP is there, sound, with the RAR's content.
    destination = os.path.join(session.files, "out", "Result.zip")
    os.makedirs(os.path.dirname(destination))
    session.keys("ctrl+s")
    session.answer_dialog(destination)
    session.wait_status(SAVED_AT + destination, timeout=60)
    session.shot("saved")
    subprocess.run(["unzip", "-tq", destination], check=True, capture_output=True)
    extracted_zip = os.path.join(session.root, "zip")
    extracted_rar = os.path.join(session.root, "rar")
    os.makedirs(extracted_zip)
    os.makedirs(extracted_rar)
    subprocess.run(["unzip", "-q", destination, "-d", extracted_zip], check=True)
    subprocess.run(["bsdtar", "-xf", os.path.join(session.files, "Big.rar"), "-C", extracted_rar],
                   check=True)
    subprocess.run(["diff", "-r", extracted_rar, extracted_zip], check=True)
    shutil.rmtree(extracted_zip)
    shutil.rmtree(extracted_rar)
    #    Enter shows the saved file's folder; with no file manager to show it, the screen says
    #    so instead of doing nothing.
    session.keys("Return")
    wait_for("the file manager's failure", lambda: session.alert() == REVEAL_FAILED)
    with open(session.shown) as shown:
        check(shown.read() == os.path.dirname(destination) + "\n", "another folder was shown")
    session.shot("reveal-failed")

    # 5. A protected archive asks for its password (password_e2e.py goes on from there), and
    #    Escape goes back. Failures: a file that is not a RAR, the source as the destination
    #    (under a ".zip" name of its own, a link to it: any other name gets ".zip" added),
    #    refused without first being asked about as a file that may be replaced.
    session.choose("Secret.rar")
    session.keys("Return")
    session.wait_status(ASKED)
    check(session.alert() is None, f"a message instead of the question: {session.alert()}")
    session.shot("password")
    session.keys("Escape")
    session.wait_status(READY)
    session.choose("Notes.rar")
    session.keys("Return")
    wait_for("the not-a-RAR message", lambda: session.alert() == NOT_RAR)
    session.shot("not-rar")
    session.choose("Old.rar")
    check(session.alert() is None, "choosing another archive kept the old message")
    source = os.path.join(session.files, "Old.rar")
    before = sha256(source)
    session.click(wait_for("the core's button", lambda: session.button("Преобразовать")))
    session.wait_status(READY_TO_SAVE, timeout=60)
    session.keys("ctrl+s")
    alias = os.path.join(session.files, "Old-link.zip")
    os.symlink(source, alias)
    session.answer_dialog(alias)
    wait_for("the source-overwrite message", lambda: session.alert() == SOURCE_OVERWRITE)
    check(session.question() is None, "the source was asked about as a file to replace")
    check(os.path.islink(alias), "the link to the source was replaced")
    session.wait_status(READY_TO_SAVE)
    check(sha256(source) == before, "the source RAR changed")
    session.shot("source-overwrite")

    # 6. The replace question names exactly the file that will be written, once, and "no"
    #    leaves every file as it was: "Keep" is saved as Keep.zip, which exists.
    kept = session.folder_state()
    session.keys("ctrl+s")
    #    While the save dialog is open the orbit turns; the desktop's animation setting stops it
    #    at once and starts it again, while the program runs.
    session.xdotool("windowmove", session.dialog(), "700", "700")  # off the core
    core = wait_for("the core", lambda: session.button("Сохраняем"))
    extents = core.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
    orbit = (extents.x + extents.width // 2 - 110, extents.y + extents.height // 2 - 110, 220, 220)
    wait_for("the orbit turning", lambda: session.orbit_turning(orbit))
    session.set_animations(False)
    wait_for("the orbit to stop", lambda: not session.orbit_turning(orbit))
    check(not session.orbit_turning(orbit), "the orbit moved with animations off")
    session.shot("animations-off")
    session.set_animations(True)
    wait_for("the orbit turning again", lambda: session.orbit_turning(orbit))
    session.answer_dialog(os.path.join(session.files, "Keep"), question=("Keep.zip", False))
    chooser = session.dialog()  # back to the chooser, with the name to be written
    session.keys("Escape", window=chooser)
    wait_for("the chooser to close", lambda: chooser not in session.app_windows())
    session.wait_status(READY_TO_SAVE)
    check(session.folder_state() == kept, "keeping the file changed the folder")
    #    A name in Cyrillic, replaced when the person says so.
    session.keys("ctrl+s")
    mine = os.path.join(session.files, "Мой архив.zip")
    session.answer_dialog(os.path.join(session.files, "Мой архив"),
                          question=("Мой архив.zip", True))
    session.wait_status(SAVED_AT + mine, timeout=60)
    check(sha256(mine) != kept["Мой архив.zip"] and
          subprocess.run(["unzip", "-tq", mine], capture_output=True).returncode == 0,
          "Мой архив.zip was not replaced by a sound ZIP")
    #    The source's own name is written as Old.rar.zip, without a question about Old.rar.
    session.choose("Old.rar")
    session.keys("Return")
    session.wait_status(READY_TO_SAVE, timeout=60)
    session.keys("ctrl+s")
    session.answer_dialog(source)
    session.wait_status(SAVED_AT + source + ".zip", timeout=60)
    check(sha256(source) == before, "the source RAR changed")
    session.shot("saved-beside-source")

    # 7. A set of volumes, chosen by its middle volume, is one archive: the card names its first
    #    volume with the count and the size of them all; it converts to the set's name; a link
    #    to any of its volumes is refused as the source.
    film = [os.path.join(session.files, f"Film.part{i}.rar") for i in (1, 2, 3)]
    film_before = [sha256(volume) for volume in film]
    card = session.choose("Film.part2.rar", shown="Film.part1.rar · 3 тома")
    total = sum(os.path.getsize(volume) for volume in film)
    size = f"{total} Б" if total < 1024 else f"{total / 1024:.1f} КиБ".replace(".", ",")
    check(card.description == size + " · оригинал сохранится",
          f"the set's footnote: {card.description!r}, not {size!r}")
    session.shot("volume-set")
    session.keys("Return")
    session.wait_status(READY_TO_SAVE, timeout=60)
    session.keys("ctrl+s")
    film_link = os.path.join(session.files, "Film-link.zip")
    os.symlink(film[2], film_link)
    session.answer_dialog(film_link)
    wait_for("the source-overwrite message for a volume",
             lambda: session.alert() == SOURCE_OVERWRITE)
    check(session.question() is None, "a volume was asked about as a file to replace")
    session.wait_status(READY_TO_SAVE)
    session.keys("ctrl+s")
    film_zip = os.path.join(session.files, "Film.zip")
    dialog = session.dialog()
    time.sleep(0.3)  # as when a name is typed: the dialog takes keys once it has settled
    session.keys("Return", window=dialog)  # the name suggested
    session.wait_status(SAVED_AT + film_zip, timeout=60)
    check([sha256(volume) for volume in film] == film_before, "a volume of the set changed")
    extracted_zip = os.path.join(session.root, "film-zip")
    extracted_set = os.path.join(session.root, "film-set")
    subprocess.run(["unzip", "-q", film_zip, "-d", extracted_zip], check=True)
    subprocess.run(["unar", "-q", "-o", extracted_set, "-D", film[0]], check=True,
                   capture_output=True)
    subprocess.run(["diff", "-r", extracted_set, extracted_zip], check=True)
    shutil.rmtree(extracted_zip)
    shutil.rmtree(extracted_set)
    session.shot("volume-set-saved")

    # 8. Closing the window in the middle of a conversion stops it and ends the program with
    #    exit code 0, leaving no work folder.
    session.choose("Big.rar")
    session.keys("Return")
    session.wait_status(CONVERTING)
    wait_for("a work folder", lambda: session.work_folders())
    session.close_window()
    code = session.wait_exit(timeout=30)
    check(code == 0, f"exit code {code}")
    check(session.work_folders() == [], f"work folders left: {session.work_folders()}")

    # 9. A logout (SIGTERM), Ctrl+C in its terminal (SIGINT) and a closed terminal (SIGHUP)
    #    end the program as closing the window does.
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        session.start_app()
        session.choose("Big.rar")
        session.keys("Return")
        session.wait_status(CONVERTING)
        wait_for("a work folder", lambda: session.work_folders())
        session.app.send_signal(number)
        code = session.wait_exit(timeout=30)
        check(code == 0, f"exit code {code} after {signal.Signals(number).name}")
        check(session.work_folders() == [],
              f"work folders left after {signal.Signals(number).name}: {session.work_folders()}")

    # 10. A signal in the middle of a save lets the save finish first. The save is caught while
    #    it copies (its export folder there, the ZIP not yet): the program is held still, the
    #    signal sent, and the program let go.
    session.start_app()
    session.choose("Big.rar")
    session.keys("Return")
    session.wait_status(READY_TO_SAVE, timeout=120)
    for attempt in range(3):
        late = os.path.join(session.files, f"Late{attempt}.zip")
        if session.stop_during_save(late):
            break
        session.wait_status(SAVED_AT + late, timeout=60)
        session.choose("Big.rar")  # the save ended first: once more
        session.keys("Return")
        session.wait_status(READY_TO_SAVE, timeout=120)
    else:
        raise Failure("no save was ever caught while it copied")
    session.app.send_signal(signal.SIGTERM)
    session.app.send_signal(signal.SIGCONT)
    code = session.wait_exit(timeout=30)
    check(code == 0, f"exit code {code} after a signal while saving")
    check(subprocess.run(["unzip", "-tq", late], capture_output=True).returncode == 0,
          "the save did not finish")
    leftovers = [name for name in os.listdir(session.files) if name.startswith(".brenmoor-")]
    check(leftovers == [] and session.work_folders() == [],
          f"left behind: {leftovers + session.work_folders()}")

    # 11. What a killed program leaves, the next start removes.
    session.start_app()
    session.choose("Big.rar")
    session.keys("Return")
    session.wait_status(CONVERTING)
    left = wait_for("a work folder", lambda: session.work_folders())
    session.app.kill()
    session.app.wait()
    check(session.work_folders() == left, "the killed program's work folder is not there")
    session.start_app()
    wait_for("the abandoned work folder to go", lambda: session.work_folders() == [])
    session.close_window()
    check(session.wait_exit(timeout=30) == 0, "no clean exit after the clean-up")

    # 12. "Open with": the archive on the command line is chosen at start, as from the open
    #     dialog; Qt's own options still work and further arguments are ignored. A file that
    #     is not there is said to be not found.
    session.start_app("-platform", "xcb", "Backup.rar", "Big.rar")
    session.wait_status(READY)
    check(session.button("Изменить архив. Backup.rar") is not None, "no Backup.rar on the card")
    session.shot("opened-with")
    session.close_window()
    check(session.wait_exit(timeout=30) == 0, "no clean exit after opening with")
    session.start_app(os.path.join(session.files, "Missing.rar"))
    wait_for("the missing file's message", lambda: session.alert() == NOT_FOUND)
    session.wait_status(IDLE)
    session.close_window()
    check(session.wait_exit(timeout=30) == 0, "no clean exit after a missing file")

    # 13. Where the desktop offers its own file chooser (GTK's here, through Qt's platform
    #     theme), both questions go through it, and the keyboard is the window's again after
    #     each. Each has its title, and GTK's own words are the program's Russian, though the
    #     environment says C. Saving with what the dialog suggests puts Old.zip beside Old.rar.
    session.start_app(theme="gtk3")
    gtk_open(session, "Old.rar", first=True)
    session.keys("ctrl+s")
    chooser = session.dialog()
    time.sleep(0.5)
    title = session.window_title(chooser)
    check(title == "Сохранить как", f"GTK's save dialog's title: {title!r}")
    words = wait_for("GTK's words", session.gtk_chooser_words)
    check({"Имя", "Другие места"} <= words and "Other Locations" not in words,
          f"GTK's chooser speaks another language: {sorted(words)[:40]}")
    session.shot("gtk-save")
    session.xdotool("key", "--clearmodifiers", "Return")
    suggested = os.path.join(session.files, "Old.zip")
    session.wait_status(SAVED_AT + suggested, timeout=60)
    check(subprocess.run(["unzip", "-tq", suggested], capture_output=True).returncode == 0,
          "the ZIP saved through the GTK dialog is not sound")
    wait_for("the keyboard back after the GTK save dialog",
             lambda: session.focused_window() == session.main_window)

    # 14. GTK's chooser asks about the name typed, "Keep", not about Keep.zip, which is the
    #     file written: its own question is off, and ours names Keep.zip. "No" changes nothing;
    #     a name typed with its ending is asked about once, by us, and replaced; so is the
    #     source's own name, as the ZIP it becomes.
    gtk_open(session, "Old.rar")
    kept = session.folder_state()
    for typed, replace in (("Keep", False), ("Keep.zip", True)):
        session.keys("ctrl+s")
        chooser = session.enter_name(typed, settle=0.5)
        session.xdotool("key", "--clearmodifiers", "Return")
        session.answer_question("Keep.zip", replace, dialog=chooser)
        if not replace:
            chooser = wait_for("the chooser again",
                               lambda: [w for w in session.app_windows()
                                        if w != session.main_window])[0]
            time.sleep(0.5)
            session.shot("gtk-chooser-again")
            session.keys("Escape", window=chooser)
            session.wait_status(READY_TO_SAVE)
            check(session.folder_state() == kept, "keeping Keep.zip changed the folder")
    keep = os.path.join(session.files, "Keep.zip")
    session.wait_status(SAVED_AT + keep, timeout=60)
    check(sha256(keep) != kept["Keep.zip"] and
          subprocess.run(["unzip", "-tq", keep], capture_output=True).returncode == 0,
          "Keep.zip was not replaced by a sound ZIP")
    #     The source's own name typed there is written as Old.rar.zip, which step 6 left: the
    #     one question names that file, never the RAR, and the RAR stays as it was.
    source = os.path.join(session.files, "Old.rar")
    before = sha256(source)
    gtk_open(session, "Old.rar")
    session.keys("ctrl+s")
    chooser = session.enter_name("Old.rar", settle=0.5)
    session.xdotool("key", "--clearmodifiers", "Return")
    session.answer_question("Old.rar.zip", True, dialog=chooser)
    session.wait_status(SAVED_AT + source + ".zip", timeout=60)
    check(sha256(source) == before, "the source RAR changed under GTK's chooser")
    session.close_window()
    check(session.wait_exit(timeout=30) == 0, "no clean exit after the GTK dialogs")


def gtk_open(session, name, first=False):
    """Chooses `name` in GTK's open dialog and converts it; the keyboard comes back after."""
    session.keys("ctrl+o")
    chooser = session.dialog()
    time.sleep(0.5)
    if first:
        session.shot("gtk-open")
        title = session.window_title(chooser)
        check(title == "Открыть", f"GTK's open dialog's title: {title!r}")
    session.xdotool("type", "--delay", "5", os.path.join(session.files, name))
    session.xdotool("key", "--clearmodifiers", "Return")
    wait_for(f"{name} on the source card", lambda: session.button("Изменить архив. " + name))
    wait_for("the keyboard back after the GTK open dialog",
             lambda: session.focused_window() == session.main_window)
    session.xdotool("key", "--clearmodifiers", "Return")
    session.wait_status(READY_TO_SAVE, timeout=60)


def run_reporting(session, steps):
    """Runs steps(session) as every end-to-end run does: on a failure a screenshot, the reason
    and the program's log; the session stopped either way. Returns the exit status."""
    try:
        steps(session)
    except Exception as error:
        session.shot("failure")
        print(f"end-to-end run failed: {error}", file=sys.stderr)
        traceback.print_exc()
        if session.app is not None:
            session.log.flush()
            with open(os.path.join(session.root, "app.log")) as log:
                sys.stderr.write(log.read())
        return 1
    finally:
        session.stop()
    print("end-to-end run passed")
    return 0


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 64
    return run_reporting(Session(*sys.argv[1:]), run)


if __name__ == "__main__":
    sys.exit(main())
