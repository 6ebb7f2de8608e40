#!/usr/bin/python3
"""Password-protected archives in the brenmoor program, end to end under Xvfb with the real
dialogs: the corpus's RAR5 archive with encrypted data and the one with encrypted headers are
chosen, a wrong password (pasted, as typing drops non-Latin letters) is refused, the right one
converts, and the saved ZIP gives back the files the corpus's table names, through 7-Zip with
the password; turned off, the ZIP is plain and unzip reads it. Escape at the password step goes
back to ready with no work folder left. Through AT-SPI the field is named and told what is
asked, and nothing in the tree ever holds the password, shown or not; neither does the
clipboard or the primary selection, nor any event a listener on the accessibility bus hears
(accessibility_events.py) while passwords are sent, refused, given up with Escape and left in
the field at quit: it hears the field emptied as mask characters. The workflow's session is
workflow_e2e.py's; a screenshot of every step goes to SHOTS, each checked where it shows the
step.

Usage: password_e2e.py PROGRAM FIXTURE_TOOL CORPUS SHOTS
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import workflow_e2e as e2e  # noqa: E402
from workflow_e2e import check, wait_for  # noqa: E402

SKIPPED = 77  # ctest's SKIP_RETURN_CODE for this run: no corpus on a developer's machine

READY = "Архив на месте. Можно начинать."
ASKED = "Архив под паролем. Введите его, чтобы продолжить."
READY_TO_SAVE = "Ваш ZIP готов. Осталось выбрать место."
SAVED_AT = "Файл сохранён по пути "
QUESTION = "Архив защищён паролем. Укажите пароль, чтобы сконвертировать его."
NAMES_QUESTION = ("Даже имена файлов в этом архиве скрыты паролем. Укажите пароль, чтобы "
                  "сконвертировать его.")
WRONG = "Пароль не подходит к этому архиву. Проверьте его и попробуйте ещё раз."
NAMES_SHOWN = "Имена и размеры файлов, которые RAR скрывал, в ZIP будут видны"
FIELD = "Пароль архива"
SWITCH = "Защитить ZIP тем же паролем"
WRONG_PASSWORD = "неверный-пароль"  # Cyrillic: xdotool could not type it
ESCAPED_PASSWORD = "not sent"  # typed, then Escape
QUIT_PASSWORD = "забыт-при-выходе"  # in the field when the window closes
CANVAS = (0x14, 0x14, 0x16)
LAVENDER = (0xC5, 0xB6, 0xFC)
LINE = (0x32, 0x32, 0x37)
NOTES = ("ZIP защищён тем же паролем", "ZIP без пароля")

# The corpus's archives and what its PASSWORDS.tsv says they hold with their password.
ARCHIVES = [
    ("test_read_format_rar5_solid_encrypted.rar", "password", QUESTION),
    ("test_read_format_rar5_encrypted_filenames.rar", "password", NAMES_QUESTION),
]
FILES = {f"{name}.txt": f"This is from {name}.txt" for name in "abcd"}


def blend(below, above, opacity):
    return tuple(round(a * (1 - opacity) + b * opacity) for a, b in zip(below, above))


def near(colour, wanted, tolerance=6):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, wanted))


class PasswordSession(e2e.Session):
    def paste(self, text):
        """Into the focused field through the clipboard, as a person pastes; the clipboard then
        holds something else again."""
        self.set_clipboard(text)
        self.keys("ctrl+v")
        self.set_clipboard("something else")

    def listen(self):
        """A listener on the accessibility bus from now on, as a screen reader is."""
        self.record = os.path.join(self.root, "heard.jsonl")
        listener = self.background(
            [sys.executable, os.path.join(os.path.dirname(__file__), "accessibility_events.py"),
             self.record], stdout=subprocess.PIPE, text=True)
        check(listener.stdout.readline().strip() == "ready", "no accessibility listener")

    def heard(self):
        """What the listener heard, once it has heard all that was sent: (type, detail1,
        detail2, data) of each event, in order."""
        def lines():
            with open(self.record, encoding="utf-8") as record:
                return record.readlines()
        def still():
            first = lines()
            time.sleep(0.5)
            return first == lines() and first
        return [tuple(json.loads(line)) for line in wait_for("the listener to settle", still)]

    def clipboard(self, selection="clipboard"):
        return subprocess.run(["xclip", "-o", "-selection", selection], capture_output=True,
                              text=True, timeout=10).stdout

    def field(self):
        for role in (pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_TEXT):
            for node in self.nodes(role):
                if node.name == FIELD:
                    return node
        return None

    def everything_told(self):
        """Every name, description and text of the program's accessibility tree."""
        told = []
        stack = [self.frame()]
        while stack:
            node = stack.pop()
            if node is None:
                continue
            told += [node.name or "", node.description or ""]
            try:
                text = node.queryText()
                told.append(text.getText(0, text.characterCount))
            except NotImplementedError:
                pass
            stack.extend(node.getChildAtIndex(i) for i in range(node.childCount))
        return told

    def never_told(self, password):
        for said in self.everything_told():
            check(password not in said, f"the accessibility tree holds the password: {said!r}")

    def extents(self, node):
        """Where `node` is in the window, once the page has stopped scrolling to it."""
        def still():
            first = node.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
            time.sleep(0.2)
            box = node.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
            same = (first.x, first.y) == (box.x, box.y)
            return same and (box.x, box.y, box.width, box.height)
        return wait_for("where it is", still)


def asks(session, question):
    """The step as it appears: the field has the keyboard, named and told what is asked; the
    panel's tint and the field's frame in the colour of the keyboard's focus."""
    session.wait_status(ASKED, timeout=30)
    field = wait_for("the field with the keyboard",
                     lambda: (f := session.field()) and f.getState().contains(pyatspi.STATE_FOCUSED)
                     and f)
    check(field.getRole() == pyatspi.ROLE_PASSWORD_TEXT,
          f"the field's role is {field.getRoleName()}, not a password text")
    check(field.description == question, f"the field is told {field.description!r}")
    check(session.work_folders() == [], f"work folders while asking: {session.work_folders()}")
    x, y, width, height = session.extents(field)
    frame = session.settled(session.main_window, (x, y + height // 2, 1, 1))[0]
    check(near(frame, LAVENDER, 12), f"the field's frame is {frame}, not the focus's colour")
    panel = wait_for("the password panel", lambda: session.named(question))
    px, py, _, pheight = session.extents(panel)
    tint = session.pixels(session.main_window, px + 8, py + pheight // 2, 1, 1)[0]
    check(near(tint, blend(CANVAS, LAVENDER, 0.06)), f"the panel's tint is {tint}")
    return field


def refused(session, field, password):
    """A wrong password, pasted and sent with Enter: refused, the field empty and with the
    keyboard again, told why."""
    session.paste(password)
    check(field.queryText().characterCount == len(password), "the pasted password is not there")
    session.never_told(password)
    session.keys("Return")
    wait_for("the refusal", lambda: (f := session.field()) and f.description == WRONG, timeout=30)
    field = wait_for("the field with the keyboard again",
                     lambda: (f := session.field()) and f.getState().contains(pyatspi.STATE_FOCUSED)
                     and f)
    check(field.queryText().characterCount == 0, "the refused password stayed in the field")
    session.wait_status(ASKED)
    return field


def shown_and_copied(session, field, password):
    """Shown, the password is on the screen and still nowhere in the tree; copy and cut take
    nothing, the primary selection neither, even after a click into the selected text."""
    session.click(session.button("Показать"))
    wait_for("the field showing the password", lambda: session.button("Скрыть"))
    session.never_told(password)
    session.shot("shown")
    session.set_clipboard("before", "clipboard")
    session.set_clipboard("before", "primary")
    session.click(field)
    session.keys("ctrl+a", "ctrl+c", "ctrl+Insert", "ctrl+x")
    session.click(field)
    time.sleep(0.3)
    check(session.clipboard("clipboard") == "before", "the password reached the clipboard")
    check(session.clipboard("primary") == "before", "the password reached the primary selection")
    check(field.queryText().characterCount == len(password), "cut took the password away")
    session.click(session.button("Скрыть"))
    wait_for("the field masked again", lambda: session.button("Показать"))


def converted(session, protection):
    """The ZIP there, its protection on the result card (lavender, ready) and in the note
    below the status, framed in the hairline's colour."""
    session.wait_status(READY_TO_SAVE, timeout=60)
    card = wait_for("the result card", lambda: session.button("Сохранить ZIP"))
    check(card.description.startswith(protection), f"the card: {card.description!r}")
    x, y, width, height = session.extents(card)
    face = session.settled(session.main_window, (x + width // 2, y + height * 2 // 3, 1, 1))[0]
    check(near(face, LAVENDER, 12), f"the result card is {face}, not ready")
    note = wait_for("the protection note",
                    lambda: next((n for n in session.nodes(pyatspi.ROLE_COMMENT)
                                  if n.name.startswith(NOTES)), None))
    x, y, width, height = session.extents(note)
    edge = session.pixels(session.main_window, x, y + height // 2, 1, 1)[0]
    check(near(edge, LINE), f"the note's frame is {edge}")
    return note


def saved_as(session, name):
    destination = os.path.join(session.files, "out", name)
    os.makedirs(os.path.dirname(destination), exist_ok=True)
    session.keys("ctrl+s")
    session.answer_dialog(destination)
    session.wait_status(SAVED_AT + destination, timeout=60)
    return destination


def holds(folder):
    found = {}
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name)) as f:
            found[name] = f.read()
    return found


def protected_archive(session, archive, password, question):
    session.choose(archive)
    session.keys("Return")
    field = asks(session, question)
    session.shot("asked")
    field = refused(session, field, WRONG_PASSWORD)
    session.shot("refused")
    session.paste(password)
    shown_and_copied(session, field, password)
    session.never_told(password)
    session.keys("Return")
    note = converted(session, "С паролем · AES-256")
    check((NAMES_SHOWN in note.name) == (question == NAMES_QUESTION),
          f"what the ZIP shows that the RAR hid, said before saving: {note.name!r}")
    session.shot("protected")
    zip_path = saved_as(session, archive.replace(".rar", ".zip"))
    out = tempfile.mkdtemp(dir=session.root)
    subprocess.run(["7zz", "x", f"-p{password}", f"-o{out}", zip_path], check=True,
                   capture_output=True, timeout=60)
    check(holds(out) == FILES, f"7-Zip gives back {holds(out)}")
    session.never_told(password)

    # The same with the switch turned: the ZIP is plain, and unzip reads it.
    session.choose(archive)
    session.keys("Return")
    field = asks(session, question)
    session.click(wait_for("the switch", lambda: session.named(SWITCH)))
    wait_for("the switch off",
             lambda: not session.named(SWITCH).getState().contains(pyatspi.STATE_CHECKED))
    session.click(field)
    session.paste(password)
    session.keys("Return")
    converted(session, "Без пароля")
    session.shot("plain")
    zip_path = saved_as(session, archive.replace(".rar", "-plain.zip"))
    out = tempfile.mkdtemp(dir=session.root)
    subprocess.run(["unzip", "-q", zip_path, "-d", out], check=True, capture_output=True,
                   timeout=60)
    check(holds(out) == FILES, f"unzip gives back {holds(out)}")


def escape_goes_back(session, archive, question):
    session.choose(archive)
    session.keys("Return")
    asks(session, question)
    session.paste(ESCAPED_PASSWORD)
    session.keys("Escape")
    session.wait_status(READY)
    check(session.field() is None, "the field stayed after Escape")
    check(session.work_folders() == [], f"work folders after Escape: {session.work_folders()}")
    session.shot("escaped")


def left_at_quit(session, archive, question):
    """The window closed while the field holds a password: it is forgotten as the program
    quits."""
    session.choose(archive)
    session.keys("Return")
    field = asks(session, question)
    session.paste(QUIT_PASSWORD)
    check(field.queryText().characterCount == len(QUIT_PASSWORD), "the password is not there")
    session.close_window()
    check(session.wait_exit(timeout=30) == 0, "no clean exit")


def nothing_heard(session, secrets):
    """No event on the accessibility bus carried a password; the field was heard emptied, as
    many mask characters as the refused password had."""
    heard = session.heard()
    carried = [event for event in heard
               if any(isinstance(said, str) and secret in said
                      for said in event for secret in secrets)]
    check(carried == [], "the accessibility bus carried passwords: " +
          "; ".join(repr(event) for event in carried))
    emptied = [data for kind, _, _, data in heard
               if kind == "object:text-changed:delete" and isinstance(data, str)
               and len(data) == len(WRONG_PASSWORD) and len(set(data)) == 1]
    check(emptied, "the field's emptying was not heard on the accessibility bus")


def run(session, corpus):
    for archive, _, _ in ARCHIVES:
        shutil.copy(os.path.join(corpus, archive), os.path.join(session.files, archive))
    session.start_display()
    session.listen()
    session.start_app()
    session.wait_status("Исходный файл остается на устройстве и не будет изменен")
    for archive, password, question in ARCHIVES:
        protected_archive(session, archive, password, question)
    escape_goes_back(session, ARCHIVES[0][0], ARCHIVES[0][2])
    session.log.flush()
    with open(os.path.join(session.root, "app.log")) as log:
        written = log.read()
    # The corpus's password is an English word the log says anyway ("Wrong password"): the
    # wrong one typed is what the log could only have from the field.
    check(WRONG_PASSWORD not in written, "the log holds a password typed")
    left_at_quit(session, ARCHIVES[0][0], ARCHIVES[0][2])
    nothing_heard(session, [password for _, password, _ in ARCHIVES] +
                  [WRONG_PASSWORD, ESCAPED_PASSWORD, QUIT_PASSWORD])
    check(session.work_folders() == [], f"work folders left: {session.work_folders()}")
    # Nor is it in any file the program could have written: the temporary folder, the home
    # folder (no settings, no history) and where the ZIPs were saved.
    for base in (session.tmp, session.home, session.files):
        for folder, _, names in os.walk(base):
            for name in names:
                with open(os.path.join(folder, name), "rb") as f:
                    check(WRONG_PASSWORD.encode() not in f.read(),
                          f"{os.path.join(folder, name)} holds a password typed")


def main():
    if len(sys.argv) != 5:
        print(__doc__, file=sys.stderr)
        return 64
    program, fixtures, corpus, shots = sys.argv[1:]
    if not all(os.path.exists(os.path.join(corpus, archive)) for archive, _, _ in ARCHIVES):
        print(f"the shared corpus is missing in {corpus}", file=sys.stderr)
        return 1 if os.environ.get("CI") else SKIPPED
    return e2e.run_reporting(PasswordSession(program, fixtures, shots),
                             lambda session: run(session, corpus))


if __name__ == "__main__":
    sys.exit(main())
