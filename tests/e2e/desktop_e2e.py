#!/usr/bin/python3
"""The brenmoor program as a desktop user expects it, end to end under Xvfb: keyboard focus that
stays visible through dialogs, the licence page from the keyboard, drops that take one archive
and say why they take nothing else, a converted ZIP never given up unasked, a save that shows
its progress and can be stopped, the saved file shown selected by the file manager, and work
that ends while the window is behind others told by a desktop notice. A stand-in notification
server and file manager (desktop_services.py) serve the session bus; a drag source
(drag_source) stands for the file manager the drags come from. The workflow itself is
workflow_e2e.py's, whose session this run uses.

Usage: desktop_e2e.py PROGRAM FIXTURE_TOOL DRAG_SOURCE SHOTS
"""

import json
import os
import signal
import subprocess
import sys
import threading
import time

import pyatspi
from Xlib import X

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import workflow_e2e as e2e  # noqa: E402
from workflow_e2e import Failure, check, wait_for  # noqa: E402

assert e2e.Session  # the session, the person and the screen's readers are the workflow run's

INK = (0xF5, 0xF2, 0xED)  # the focus ring's colour
LAVENDER = (0xC5, 0xB6, 0xFC)  # the station's edge under a drag it would take
UNSAVED = "ещё не сохранён"
URGENCY_HINT = 1 << 8


def near(colour, wanted, tolerance=24):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, wanted))


class DesktopSession(e2e.Session):
    def __init__(self, program, fixture_tool, drag_source, shots):
        super().__init__(program, fixture_tool, shots)
        self.drag_source = drag_source
        self.calls = []  # what the stand-in services heard, in order
        self.services = None

    def start_services(self):
        """The stand-in notification server and file manager on the session bus."""
        self.services = self.background(
            [sys.executable, os.path.join(os.path.dirname(__file__), "desktop_services.py"),
             "--notifications", "--file-manager"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        check(self.services.stdout.readline().strip() == "ready", "no stand-in services")

        def listen():
            for line in self.services.stdout:
                line = line.strip()
                if line.startswith("{"):
                    self.calls.append(json.loads(line))
        threading.Thread(target=listen, daemon=True).start()

    def heard(self, method, since=0):
        return [call for call in self.calls[since:] if call["call"] == method]

    def invoke(self, notice_id):
        self.services.stdin.write(f"invoke {notice_id} default\n")
        self.services.stdin.flush()

    # --- what the screen shows ---

    def focused(self):
        """The (role, name) of the node the accessibility tree says has the focus: the deepest
        one said to (a dialog or a list around it says so too). None for no control."""
        found = None

        def walk(node, depth):
            nonlocal found
            if node is None or depth > 60:
                return
            if (node.getState().contains(pyatspi.STATE_FOCUSED) and
                    node.getRoleName() not in ("panel", "dialog", "frame", "filler")):
                found = (node.getRoleName(), node.name)
            for i in range(node.childCount):
                walk(node.getChildAtIndex(i), depth + 1)
        walk(self.frame(), 0)
        return found

    def ring_shown(self, node):
        """Whether the card's focus ring shows: its left edge, halfway down, is ink, once the
        card has settled where it lifts to."""
        time.sleep(0.4)
        extents = node.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
        strip = self.settled(self.main_window,
                             (extents.x, extents.y + extents.height // 3, 4,
                              extents.height // 3))
        return sum(near(colour, INK) for colour in strip) > len(strip) * 0.4

    def hint(self):
        """What the station says while a drag is over the window: (sentence, refused); a
        refusal is an alert for screen readers."""
        frame = self.frame()
        stack = [frame]
        while stack:
            node = stack.pop()
            if node is None:
                continue
            if (node.name.startswith(("Это ", "Перетащите", "Отпустите", "Сейчас")) and
                    node.getState().contains(pyatspi.STATE_SHOWING)):
                return node.name, node.getRole() == pyatspi.ROLE_ALERT
            stack.extend(node.getChildAtIndex(i) for i in range(node.childCount))
        return None

    def station_edge(self):
        """The colours along the station card's top edge, left of its middle."""
        station = wait_for("the station", lambda: self.button("Изменить архив") or
                           self.button("Добавить архив"))
        card = station.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
        # The station's frame runs 24 px or so above the source card.
        for y in range(card.y - 40, card.y):
            row = self.pixels(self.main_window, card.x, y, 40, 1)
            if sum(near(colour, LAVENDER, 30) for colour in row) > 30:
                return True
        return False

    def urgent(self):
        with self.x_connection() as connection:
            window = connection.create_resource_object("window", int(self.main_window))
            hints = window.get_full_property(connection.intern_atom("WM_HINTS"),
                                             X.AnyPropertyType)
        return bool(hints and hints.value[0] & URGENCY_HINT)

    def unsaved_question(self):
        """(sentence, buttons by name) of the question before a ZIP is given up, or None."""
        return self.question(UNSAVED)

    def question_window(self):
        return wait_for("the question's window",
                        lambda: [w for w in self.app_windows() if w != self.main_window])[0]

    # --- the person ---

    def drag(self, paths, release=True, look=None):
        """Drags `paths` from the drag source onto the station; `look` is called while the drag
        is over the window. What the source says the drop did: "copy" or "ignore"."""
        source = subprocess.Popen([self.drag_source, *paths], stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, text=True,
                                  env=dict(os.environ, QT_QPA_PLATFORM="xcb"))
        try:
            window = wait_for("the drag source", lambda: self.windows_named("^drag-source$"))[0]
            time.sleep(0.3)
            self.xdotool("mousemove", "--window", window, "60", "60")
            self.xdotool("mousedown", "1")
            time.sleep(0.2)
            for x, y in ((900, 200), (700, 300), (560, 420), (540, 430)):
                self.xdotool("mousemove", str(x), str(y))
                time.sleep(0.2)
            if look:
                look()
            if not release:
                self.xdotool("mousemove", "1250", "100")
                time.sleep(0.3)
            self.xdotool("mouseup", "1")
            return source.stdout.readline().strip()
        finally:
            source.terminate()
            source.wait()

    def click_away(self):
        """The input focus to another program's window, as a person who switched to it; the
        program's window is not active then."""
        other = subprocess.Popen([self.drag_source], stderr=subprocess.DEVNULL,
                                 env=dict(os.environ, QT_QPA_PLATFORM="xcb"))
        self.helpers.append(other)
        window = wait_for("another window", lambda: self.windows_named("^drag-source$"))[0]
        self.xdotool("windowfocus", "--sync", window)
        return other


def focus_stays_visible(session):
    """1, 2: the ring after the open dialog; Space on the core leads on to a control that acts,
    never to nothing."""
    session.wait_status(e2e.IDLE)
    card = ("push button", "Добавить архив. Начнём с вашего архива")
    session.keys("Tab")
    wait_for("the source card focused", lambda: session.focused() == card)
    check(session.ring_shown(session.button("Добавить архив")), "no ring on the tabbed card")
    session.keys("space")
    dialog = session.dialog()
    time.sleep(0.3)
    session.keys("Escape", window=dialog)
    wait_for("the dialog to close", lambda: dialog not in session.app_windows())
    wait_for("the card focused again", lambda: session.focused() == card)
    check(session.ring_shown(session.button("Добавить архив")),
          "the ring went with the dialog though the card holds the focus")
    session.shot("ring-after-dialog")

    session.keys("space")
    session.answer_dialog(os.path.join(session.files, "Big.rar"))
    wait_for("Big.rar chosen", lambda: session.button("Изменить архив. Big.rar"))
    session.keys("Tab")
    wait_for("the core focused", lambda: session.focused() == ("push button", "Преобразовать"))
    session.keys("space")
    seen = set()

    def converted():
        seen.add(session.focused())
        return session.status() == e2e.READY_TO_SAVE
    wait_for("the conversion's end", converted, timeout=120)
    check(None not in seen and seen <= {("push button", "Преобразовать"),
                                        ("push button", "Отменить"),
                                        ("push button", "Сохранить ZIP. Big.zip")},
          f"the focus on the way: {seen}")
    wait_for("the result card focused",
             lambda: session.focused() == ("push button", "Сохранить ZIP. Big.zip"))
    check(session.ring_shown(session.button("Сохранить ZIP")), "no ring on the result card")
    session.shot("focus-on-result")


def licences_from_the_keyboard(session):
    """3: the list, the notice and the close button, in order; the entries named."""
    session.keys("Tab")
    wait_for("the version button", lambda: session.focused() == ("push button",
                                                                 "Brenmoor / 0.2.0"))
    session.keys("Return")
    wait_for("the about dialog", lambda: session.focused() == ("push button", "Закрыть"))
    session.keys("shift+Tab")
    session.keys("Return")
    wait_for("the licence page", lambda: session.named("Лицензии"))
    time.sleep(0.5)
    session.keys("Tab")
    wait_for("the first entry", lambda: session.focused() == ("list item", "libarchive"))
    session.keys("Down")
    wait_for("the next entry", lambda: session.focused() == ("list item", "libunarr"))
    session.keys("Tab")
    wait_for("the notice", lambda: session.focused() == ("document frame", "libunarr"))
    text = session.named("libunarr")
    extents = text.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
    area = (extents.x, extents.y + 40, min(extents.width, 400), 200)
    before = session.settled(session.main_window, area)
    session.keys("End")
    check(session.settled(session.main_window, area) != before, "End did not scroll the notice")
    session.shot("licence-notice-scrolled")
    session.keys("Tab")
    wait_for("the close button", lambda: session.focused() == ("push button", "Закрыть"))
    session.keys("Escape")
    wait_for("the about dialog again", lambda: session.focused() == ("push button", "Закрыть")
             and session.named("Лицензии") is None)
    session.keys("Escape")
    wait_for("the screen again", lambda: session.button("Посмотреть лицензии") is None)


def a_save_shows_and_stops(session):
    """12: the share on the task-bar entry while the ZIP is copied; Escape during the copy
    leaves the destination as it was; the save goes through after."""
    destination = os.path.join(session.files, "Big-saved.zip")
    ended = lambda: session.status() in (e2e.READY_TO_SAVE, e2e.SAVED_AT + destination)
    for attempt in range(4):
        if session.stop_during_save(destination):
            # Escape waits in the X server's queue while the program is held still.
            session.xdotool("key", "--clearmodifiers", "Escape")
            session.app.send_signal(signal.SIGCONT)
        wait_for("the save's end", ended, timeout=60)
        if session.status() == e2e.READY_TO_SAVE and not os.path.exists(destination):
            break
        session.wait_status(e2e.SAVED_AT + destination)
        os.remove(destination)
        session.choose("Big.rar")
        session.keys("Return")
        session.wait_status(e2e.READY_TO_SAVE, timeout=120)
    else:
        raise Failure("no save was ever stopped while it copied")
    check(session.alert() is None, f"a stopped save showed a message: {session.alert()}")
    leftovers = [name for name in os.listdir(session.files) if name.startswith(".brenmoor-")]
    check(not os.path.exists(destination) and leftovers == [],
          f"a stopped save left {leftovers or destination}")

    _, before = wait_for("the task-bar entry settled", session.launcher_settled)
    session.keys("ctrl+s")
    session.answer_dialog(destination)
    session.wait_status(e2e.SAVED_AT + destination, timeout=60)
    _, after = wait_for("the task-bar entry cleared", session.launcher_settled)
    shares = [float(update["progress"]) for update in after[len(before):]
              if update.get("progress-visible") == "true"]
    check(shares and shares == sorted(shares) and all(share < 1 for share in shares),
          f"the save's share on the task-bar entry: {after[len(before):]}")
    works = session.work_folders()
    check(len(works) == 1 and e2e.sha256(destination) ==
          e2e.sha256(os.path.join(session.tmp, works[0], "result.zip")),
          "the saved ZIP is not the converted one")
    check(subprocess.run(["unzip", "-tq", destination], capture_output=True).returncode == 0,
          "the saved ZIP is not sound")
    return destination


def the_file_is_shown_selected(session, saved):
    """10: the saved card asks the file manager on the bus to show the file itself."""
    since = len(session.calls)
    session.click(wait_for("the saved card", lambda: session.button("Открыть папку")))
    shown = wait_for("ShowItems", lambda: session.heard("ShowItems", since))
    uris = shown[0]["args"][0]
    check(uris == ["file://" + saved.replace(" ", "%20")], f"ShowItems was asked for {uris}")
    check(not os.path.exists(session.shown), "xdg-open ran though a file manager answered")
    check(session.alert() is None, f"a message after showing the file: {session.alert()}")


def drops(session):
    """5: a picture, a folder and two files are refused, each told why while the drag is over
    the window; one RAR is taken, the station lit while it hovers."""
    picture = os.path.join(session.files, "picture.png")
    with open(picture, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
    folder = os.path.join(session.files, "Папка")
    os.makedirs(folder, exist_ok=True)
    before = session.status()
    for paths, sentence in (([picture], "Это не RAR. Перетащите архив RAR или RAR5."),
                            ([folder], "Это папка. Перетащите сам архив RAR."),
                            ([os.path.join(session.files, "Backup.rar"),
                              os.path.join(session.files, "Old.rar")],
                             "Перетащите один архив: по одному за раз.")):
        told = {}

        def look():
            told["hint"] = wait_for("the drop hint", session.hint, timeout=5)
            told["lit"] = session.station_edge()
            session.shot("drop-refused")
        answer = session.drag(paths, look=look)
        check(told["hint"] == (sentence, True), f"a drag of {paths} was told {told['hint']}")
        check(not told["lit"], "the station lit up for a drag it refuses")
        check(answer == "ignore", f"the source was told {answer} for {paths}")
        wait_for("the hint to go", lambda: session.hint() is None, timeout=5)
        check(session.status() == before, "a refused drop changed the screen")

    told = {}

    def look():
        told["hint"] = wait_for("the drop hint", session.hint, timeout=5)
        told["lit"] = session.station_edge()
        session.shot("drop-taken")
    answer = session.drag([os.path.join(session.files, "Backup.rar")], look=look)
    check(told["hint"] == ("Отпустите, чтобы добавить архив", False), f"told {told['hint']}")
    check(told["lit"], "the station did not light up for a drag it takes")
    check(answer == "copy", f"the source was told {answer}")
    wait_for("Backup.rar chosen", lambda: session.button("Изменить архив. Backup.rar"))
    session.wait_status(e2e.READY)


def a_zip_is_not_given_up_unasked(session):
    """11: another archive chosen (from the dialog, or dropped) while a ZIP waits unsaved asks
    once, and keeping it is the default."""
    session.click(wait_for("the core", lambda: session.button("Преобразовать")))
    session.wait_status(e2e.READY_TO_SAVE, timeout=60)
    session.keys("ctrl+o")
    session.enter_name(os.path.join(session.files, "Old.rar"))
    session.xdotool("key", "--clearmodifiers", "Return")
    sentence, _ = wait_for("the question before the ZIP is given up", session.unsaved_question)
    check("«Backup.zip»" in sentence, f"the question names another ZIP: {sentence!r}")
    session.shot("unsaved-question")
    session.keys("Escape", window=session.question_window())
    wait_for("the question to close", lambda: session.unsaved_question() is None)
    session.wait_status(e2e.READY_TO_SAVE)
    check(session.button("Сохранить ZIP. Backup.zip") is not None, "the ZIP was given up")
    session.drag([os.path.join(session.files, "Old.rar")])
    _, buttons = wait_for("the question for a drop", session.unsaved_question)
    session.click(buttons["Выбрать другой"])
    wait_for("Old.rar chosen", lambda: session.button("Изменить архив. Old.rar"))
    session.wait_status(e2e.READY)


def told_while_away(session):
    """9: a conversion that ends while another window is in front is told once by a notice
    and the urgency hint; its action brings the window back, which takes both back. One that
    ends while the window is active is not told."""
    since = len(session.calls)
    session.click(wait_for("the core", lambda: session.button("Преобразовать")))
    session.wait_status(e2e.READY_TO_SAVE, timeout=60)
    time.sleep(1)
    check(session.heard("Notify", since) == [], "a notice while the window was active")
    check(not session.urgent(), "the urgency hint while the window was active")

    # Old.zip waits unsaved: given up, this time, for Big.rar.
    session.keys("ctrl+o")
    session.enter_name(os.path.join(session.files, "Big.rar"))
    session.xdotool("key", "--clearmodifiers", "Return")
    _, buttons = wait_for("the question", session.unsaved_question)
    session.click(buttons["Выбрать другой"])
    wait_for("Big.rar chosen", lambda: session.button("Изменить архив. Big.rar"))
    other = session.click_away()
    check(session.focused_window() != session.main_window, "the window still has the focus")
    core = wait_for("the core", lambda: session.button("Преобразовать"))
    session.click(core)  # a click gives no focus without a window manager
    notices = wait_for("the notice", lambda: session.heard("Notify", since), timeout=120)
    session.wait_status(e2e.READY_TO_SAVE)
    check(len(notices) == 1, f"{len(notices)} notices for one conversion")
    name, replaces, icon, summary, body, actions, hints, _ = notices[0]["args"]
    check((name, icon, summary) == ("Brenmoor", "brenmoor", "ZIP готов"),
          f"the notice: {notices[0]}")
    check(body == "«Big.zip» можно сохранить: осталось выбрать место.", f"its body: {body!r}")
    check(actions == ["default", "Показать окно"] and hints.get("image-data"),
          f"its action and icon: {actions}, {sorted(hints)}")
    check(session.urgent(), "no urgency hint while the window is behind")
    session.invoke(notices[0]["id"])
    wait_for("the window back", lambda: session.focused_window() == session.main_window)
    wait_for("the notice taken back", lambda: session.heard("CloseNotification", since))
    wait_for("the urgency hint taken back", lambda: not session.urgent())
    other.terminate()
    other.wait()


def closing_asks_first(session):
    """11: closing the window with the ZIP not saved asks; keeping it keeps the window."""
    session.close_window()
    _, buttons = wait_for("the question before closing", session.unsaved_question)
    session.keys("Escape", window=session.question_window())
    wait_for("the question to close", lambda: session.unsaved_question() is None)
    time.sleep(0.5)
    check(session.app.poll() is None, "the window closed though the ZIP was kept")
    session.close_window()
    _, buttons = wait_for("the question again", session.unsaved_question)
    session.click(buttons["Закрыть без сохранения"])
    check(session.wait_exit(timeout=30) == 0, "no clean exit after giving the ZIP up")
    check(session.work_folders() == [], f"work folders left: {session.work_folders()}")


def run(session):
    session.start_display()
    session.start_services()
    session.start_app()
    focus_stays_visible(session)
    licences_from_the_keyboard(session)
    saved = a_save_shows_and_stops(session)
    the_file_is_shown_selected(session, saved)
    session.choose("Backup.rar")
    drops(session)
    a_zip_is_not_given_up_unasked(session)
    told_while_away(session)
    closing_asks_first(session)


def main():
    if len(sys.argv) != 5:
        print(__doc__, file=sys.stderr)
        return 64
    program, fixtures, drag_source, shots = sys.argv[1:]
    return e2e.run_reporting(DesktopSession(program, fixtures, drag_source, shots), run)


if __name__ == "__main__":
    sys.exit(main())
