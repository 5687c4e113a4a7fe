#!/usr/bin/env python3
# SPDX-FileCopyrightText: The bm-visualizer developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The browser edition in headless Chromium, one group of scenarios per run:

  browser_check.py --site FOLDER --zip ZIP --trace bm-trace --words bm-desktop-words
                   --source SRC GROUP

strips    every press's strips, as the canvases hold them and as the screen shows them, equal
          pixel for pixel to bm-trace --pictures: the worked example, a Cyrillic pair, two
          pairs not found, "Search 2 find" after three steps, a 55-character line, and the
          worked example again at device scale 2 (each pixel a 2 x 2 square)
settings  the Accept checks and their messages, against the desktop dialog's; characters
          without a Windows-1251 byte refused; the random phrase (first five lines of the
          folder's file, decoded as Windows-1251; a missing file's error); no Escape, no Enter
words     the live region and the strips' descriptions, press by press, equal to the desktop
          window's words for the same session
boxes     message boxes, the About box (its texts, 200/255 opacity, Escape), Help > Help
          disabled, and Exit, File > Exit and the close box ending the session
keyboard  a whole session with the keyboard only: tab order, Settings, Step, the outcome box,
          the menus with Alt and the arrow keys, the About box
origins   opened from file:// (the zip unpacked) and from http://127.0.0.1, nothing asked for
          outside the folder, no console errors, the data files read from the folder when
          served (a missing arr.bmp reported); the forms at the desktop's places and sizes,
          with the desktop's texts

Each run copies the folder into a scratch folder of its own, starts its own web server and
browser, and stops them again, whatever happens.
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser, Failed, fail, poll, read_png, read_png_file, serving  # noqa: E402

WORKED = ("here is a simple example", "example")
CYRILLIC = ("Мальчик читает книгу о далёких звёздах.", "звёзд")
LINE_55 = ("the quick brown fox jumps over the lazy dog " * 2)[:55]
PANEL_SEEN = (1009, 190)  # what the main window's client area shows of Panel1


class Session:
    """The page in the browser, as a user works it."""

    def __init__(self, browser, address):
        self.b = browser
        self.address = address

    def start(self):
        self.b.open(self.address)

    # -- boxes --
    def box_open(self):
        return self.b.js("return document.getElementById('box').open")

    def wait_box(self):
        poll(self.box_open, "a message box")
        return self.b.js("""
            const box = document.getElementById('box');
            return {text: document.getElementById('box-text').innerText,
                    caption: box.querySelector('.caption').innerText,
                    error: !document.getElementById('box-icon').hidden,
                    buttons: [...box.querySelectorAll('button')].map(b => b.innerText)};""")

    def close_box(self):
        self.b.click("#box-ok")
        poll(lambda: not self.box_open(), "the message box to close")

    # -- the Settings dialog --
    def settings_open(self):
        return self.b.js("return document.getElementById('Form2').open")

    def open_settings(self):
        self.b.click("#Button3")
        poll(lambda: self.settings_open() and (
            self.box_open() or not self.b.js("return document.getElementById('Edit1').readOnly")),
            "the Settings dialog with its phrase")

    def type_into(self, box, text):
        element = self.b.element(box)
        element.clear()
        if "\t" in text:
            # A tab cannot be typed into a box (it moves the focus); it comes pasted.
            element.click()
            self.b.insert_text(text)
        elif text:
            element.send_keys(text)

    def value(self, box):
        return self.b.js("return document.querySelector(arguments[0]).value", box)

    def accept(self, input_line, search_line):
        """Settings, the two lines typed, Accept; returns the box it opened, if any."""
        self.open_settings()
        if self.box_open():
            self.close_box()
        self.type_into("#Edit1", input_line)
        self.type_into("#Edit2", search_line)
        if self.value("#Edit1") != input_line or self.value("#Edit2") != search_line:
            fail(f"typed {input_line!r} / {search_line!r}, the boxes hold "
                 f"{self.value('#Edit1')!r} / {self.value('#Edit2')!r}")
        self.b.click("#Button1")
        poll(lambda: self.box_open() or not self.settings_open(), "Accept to end")
        return self.wait_box() if self.box_open() else None

    # -- the main window --
    def press(self, button):
        self.b.click(f"#{button}")

    def enabled(self, button):
        return not self.b.js("return document.getElementById(arguments[0]).disabled", button)

    def told(self):
        return self.b.js("return document.getElementById('told').innerText")

    def panel(self):
        """Panel1 with its four canvases as they hold their pictures, whole."""
        data = self.b.js("""
            const panel = document.getElementById('Panel1');
            const c = document.createElement('canvas');
            c.width = panel.offsetWidth; c.height = panel.offsetHeight;
            const g = c.getContext('2d');
            g.fillStyle = getComputedStyle(panel).backgroundColor;
            g.fillRect(0, 0, c.width, c.height);
            for (const id of ['subs', 'strin', 'Image1', 'Image2']) {
                const s = document.getElementById(id);
                g.drawImage(s, s.offsetLeft, s.offsetTop);
            }
            return c.toDataURL('image/png');""")
        import base64
        return read_png(base64.b64decode(data.split(",", 1)[1]))

    def panel_on_screen(self):
        """What the screen shows of Panel1: the part the client area does not cut off."""
        left, top, _, _ = self.b.rect("#Panel1")
        return self.b.screenshot(left, top, *PANEL_SEEN)


def trace_pictures(args, scratch, input_line, search_line, run_after=None):
    folder = tempfile.mkdtemp(dir=scratch)
    command = [args.trace, "--pictures", folder]
    if run_after is not None:
        command += ["--run-after", str(run_after)]
    subprocess.run(command + ["--", input_line, search_line], check=True, capture_output=True,
                   timeout=120)
    return [read_png_file(os.path.join(folder, name)) for name in sorted(os.listdir(folder))]


def desktop_words(args, input_line, search_line, presses):
    done = subprocess.run([args.words, input_line, search_line, presses], check=True,
                          capture_output=True, text=True, timeout=120)
    return json.loads(done.stdout)


def same_picture(session, picture, what):
    held = session.panel()
    wrong = held.differences(picture)
    if wrong:
        fail(f"{what}: the canvases differ from the desktop's picture at {wrong}")
    seen = session.panel_on_screen()
    wrong = seen.differences(picture.crop(0, 0, seen.width, seen.height))
    if wrong:
        fail(f"{what}: the screen differs from the desktop's picture at {wrong}")


def expect_blank_and_idle(session, face, what):
    held = session.panel()
    wrong = held.differences(type(held)(held.width, held.height, bytes(face) * (held.width * held.height)))
    if wrong:
        fail(f"{what}: the strips are not blank: {wrong}")
    if session.enabled("step") or session.enabled("s2f"):
        fail(f"{what}: Step or Search 2 find is still enabled")


def step_through(session, args, scratch, pair, run_after=None):
    """Accepts the pair, presses Step (and "Search 2 find" after run_after steps) to the
    outcome, and compares each press's strips with bm-trace's picture of it."""
    pictures = trace_pictures(args, scratch, *pair, run_after=run_after)
    face = pictures[0].pixel(0, 0)
    if session.accept(*pair):
        fail(f"{pair} refused")
    for number, picture in enumerate(pictures, 1):
        session.press("step")
        last = number == len(pictures) and run_after is None
        if last:
            session.wait_box()
        same_picture(session, picture, f"{pair}, press {number}")
    if run_after is not None:
        session.press("s2f")
        session.wait_box()
        same_picture(session, pictures[-1], f"{pair}, Search 2 find with its box open")
    session.close_box()
    expect_blank_and_idle(session, face, f"{pair}, after the outcome")
    return len(pictures)


# ---- strips -----------------------------------------------------------------------------------

def group_strips(args, site, scratch):
    with serving(site) as address, Browser() as browser:
        session = Session(browser, address + "index.html")
        session.start()
        count = step_through(session, args, scratch, WORKED)
        if count != 17:
            fail(f"the worked example took {count} presses, not 17")
        step_through(session, args, scratch, CYRILLIC)
        step_through(session, args, scratch, ("abcabd", "abd"))
        step_through(session, args, scratch, ("short", "longer!"))
        step_through(session, args, scratch, WORKED, run_after=3)
        step_through(session, args, scratch, (LINE_55, "lazy do"))
    # At device scale 2 every pixel of the strips is a square of 2 x 2 device pixels.
    with serving(site) as address, Browser(scale=2) as browser:
        session = Session(browser, address + "index.html")
        session.start()
        pictures = trace_pictures(args, scratch, *WORKED)
        session.accept(*WORKED)
        for _ in range(5):
            session.press("step")
        left, top, _, _ = browser.rect("#Panel1")
        shot = browser.screenshot(left, top, *PANEL_SEEN)
        want = pictures[4].crop(0, 0, *PANEL_SEEN)
        for y in range(0, PANEL_SEEN[1], 3):
            for x in range(0, PANEL_SEEN[0], 3):
                for dx, dy in ((0, 0), (1, 0), (0, 1), (1, 1)):
                    if shot.pixel(2 * x + dx, 2 * y + dy) != want.pixel(x, y):
                        fail(f"at scale 2, device pixel ({2 * x + dx}, {2 * y + dy}) is "
                             f"{shot.pixel(2 * x + dx, 2 * y + dy)}, not the desktop's "
                             f"{want.pixel(x, y)} of ({x}, {y})")


# ---- settings ----------------------------------------------------------------------------------

ACCEPT_TABLE = [
    # (what, input line, search line, first line of the message or None)
    ("both empty", "", "", "Empty substring!"),
    ("input empty", "", "abc", "Empty substring!"),
    ("search empty", "abc", "", "Empty substring!"),
    ("55 and 7", LINE_55, "quick b", None),
    ("56", LINE_55 + "x", "abc", "Too long substring!"),
    ("8", "abc", "abcdefgh", "Too long string!"),
    ("60 and 10", "y" * 60, "z" * 10, "Too long substring!"),
    ("search longer than input", "ab", "abc", None),
    ("Cyrillic 55", "ж" * 55, "жжжжжжж", None),
    ("Cyrillic 56", "ж" * 56, "ж", "Too long substring!"),
]


def group_settings(args, site, scratch):
    phrases = [b"First phrase\r\n", b"\xcf\xf0\xe8\xe2\xe5\xf2, \xec\xe8\xf0!\n",
               b"with a car\rriage return\r\n", b"tab\tin line four\n", b"fifth, no end at all\n",
               b"sixth is never offered\n"]
    offered = {"First phrase", "Привет, мир!", "with a carriage return", "tab\tin line four",
               "fifth, no end at all"}
    with open(os.path.join(site, "phrases.txt"), "wb") as f:
        f.write(b"".join(phrases))
    with serving(site) as address, Browser() as browser:
        session = Session(browser, address + "index.html")
        session.start()

        # The Accept checks, in order, with the desktop dialog's messages.
        for what, input_line, search_line, first in ACCEPT_TABLE:
            desktop = desktop_words(args, input_line, search_line, "")
            box = session.accept(input_line, search_line)
            if first is None:
                if box:
                    fail(f"{what}: refused with {box['text']!r}")
                if not session.enabled("step") or not session.enabled("s2f"):
                    fail(f"{what}: accepted but the search is not enabled")
                continue
            if not box:
                fail(f"{what}: accepted, but the desktop says {desktop['boxes']}")
            want = desktop["boxes"][0].replace("\r", "")
            if box["text"] != want or not want.startswith(first):
                fail(f"{what}: the box says {box['text']!r}, the desktop {want!r}")
            if box["caption"] != "The Boyer-Moore Fast String Searching Algorithm Visualizer" \
                    or box["buttons"] != ["OK"] or box["error"]:
                fail(f"{what}: the box is {box}")
            session.close_box()
            if not session.settings_open():
                fail(f"{what}: the dialog closed after a refused Accept")
            if (session.value("#Edit1"), session.value("#Edit2")) != (input_line, search_line):
                fail(f"{what}: a refused Accept changed the boxes")
            if session.enabled("step") or session.enabled("s2f"):
                fail(f"{what}: a refused Accept left the search enabled")
            browser.click("#Form2-close")

        # Characters without a byte: typed, pasted whole, or in the middle of a box.
        session.open_settings()
        session.type_into("#Edit2", "ab✓c€Ёё№")
        if session.value("#Edit2") != "abc€Ёё№":
            fail(f"typing a check mark: the box holds {session.value('#Edit2')!r}")
        browser.insert_text("x漢y")
        browser.insert_text("😀")
        if session.value("#Edit2") != "abc€Ёё№":
            fail(f"pasting refused text: the box holds {session.value('#Edit2')!r}")
        browser.insert_text("«»")
        if session.value("#Edit2") != "abc€Ёё№«»":
            fail(f"pasting Windows-1251 text: the box holds {session.value('#Edit2')!r}")

        # Neither Escape nor Enter ends the dialog; its close box changes nothing.
        for key in ("\ue00c", "\ue00c", "\ue007", "\ue00c"):
            browser.keys(key)
            if not session.settings_open() or session.box_open():
                fail("Escape or Enter ended the Settings dialog")
        browser.click("#Form2-close")
        if session.settings_open():
            fail("the close box did not close the dialog")

        # The random phrase: one of the five first lines each time, read anew at each opening,
        # and Edit2 kept.
        seen = set()
        for _ in range(12):
            session.open_settings()
            phrase = session.value("#Edit1")
            if phrase not in offered:
                fail(f"Settings offered {phrase!r}, not one of the first five lines")
            seen.add(phrase)
            if session.value("#Edit2") != "abc€Ёё№«»":
                fail(f"Edit2 did not keep its text: {session.value('#Edit2')!r}")
            browser.click("#Form2-close")
        if len(seen) < 2:
            fail(f"twelve openings offered only {seen}")

        # No phrase file in the folder: the error box, and Edit1 keeps its text.
        os.remove(os.path.join(site, "phrases.txt"))
        before = session.value("#Edit1")
        browser.click("#Button3")
        box = session.wait_box()
        if box["text"] != "File not found." or not box["error"]:
            fail(f"without phrases.txt the box is {box}")
        session.close_box()
        if not session.settings_open() or session.value("#Edit1") != before:
            fail("after the missing file's error the dialog is gone or Edit1 changed")
        browser.click("#Form2-close")

    # Opened from disk: the built-in copy of the program's own phrases.
    with open(os.path.join(args.source, "data", "phrases.txt"), "rb") as f:
        own = {line.rstrip(b"\r").decode("cp1251") for line in f.read().split(b"\n")[:5]}
    with Browser() as browser:
        session = Session(browser, "file://" + os.path.join(site, "index.html"))
        session.start()
        for _ in range(4):
            session.open_settings()
            if session.value("#Edit1") not in own:
                fail(f"from disk, Settings offered {session.value('#Edit1')!r}")
            browser.click("#Form2-close")


# ---- words -------------------------------------------------------------------------------------

def group_words(args, site, scratch):
    sessions = [(WORKED, "s" * 17), (CYRILLIC, "sssr"), (("abcabd", "abd"), "ssss"),
                (("short", "longer!"), "s"), (("aXbXc", "X"), "r"), (("tab\there", "e"), "ss")]
    with serving(site) as address, Browser() as browser:
        session = Session(browser, address + "index.html")
        session.start()
        for pair, presses in sessions:
            desktop = desktop_words(args, *pair, presses)
            if session.accept(*pair):
                fail(f"{pair} refused")
            if session.told() != desktop["accepted"]:
                fail(f"{pair} accepted: the page says {session.told()!r}, the desktop "
                     f"{desktop['accepted']!r}")
            for number, (press, want) in enumerate(zip(presses, desktop["presses"]), 1):
                session.press("step" if press == "s" else "s2f")
                if want["boxes"]:
                    box = session.wait_box()
                    if box["text"] != want["boxes"][0]:
                        fail(f"{pair} press {number}: the box says {box['text']!r}")
                    session.close_box()
                said = poll(lambda: session.told() == want["words"] or session.told(),
                            "the press's words")
                if session.told() != want["words"]:
                    fail(f"{pair} press {number}: the page says {said!r}, the desktop "
                         f"{want['words']!r}")
        # The strips and the search state as a screen reader finds them.
        desktop = desktop_words(args, *WORKED, "")
        session.accept(*WORKED)
        tree = browser.cdp("Accessibility.getFullAXTree")["nodes"]

        def named(name):
            for node in tree:
                if node.get("name", {}).get("value") == name:
                    return node
            fail(f"no accessible node named {name!r}")

        def described(node):
            return node.get("description", {}).get("value")

        for name, want in zip(("Input line", "Search line"), desktop["strips"]):
            if described(named(name)) != want:
                fail(f"{name}: described as {described(named(name))!r}, the desktop {want!r}")
        status = [n for n in tree if n.get("role", {}).get("value") == "status"]
        if not status:
            fail("no live region (role status)")
        if described(named("Search state")) != session.told():
            fail("the search state's description is not the last words said")


# ---- boxes -------------------------------------------------------------------------------------

def ui_texts(source, form):
    root = ElementTree.parse(os.path.join(source, "ui", form)).getroot()
    texts = {}
    for widget in root.iter("widget"):
        for prop in widget.findall("property"):
            if prop.get("name") in ("text", "plainText"):
                texts[widget.get("name")] = prop.find("string").text
    return texts


def group_boxes(args, site, scratch):
    with serving(site) as address, Browser() as browser:
        session = Session(browser, address + "index.html")
        session.start()

        # A message box: the application title, the text, one OK, centred in the page.
        session.accept(*WORKED)
        session.press("s2f")
        box = session.wait_box()
        if box != {"text": "Substring was found. Congratulations!",
                   "caption": "The Boyer-Moore Fast String Searching Algorithm Visualizer",
                   "error": False, "buttons": ["OK"]}:
            fail(f"the outcome box is {box}")
        left, top, width, height = browser.rect("#box")
        view = browser.js("return [innerWidth, innerHeight]")
        if abs(left + width / 2 - view[0] / 2) > 1 or abs(top + height / 2 - view[1] / 2) > 1:
            fail(f"the box at {left, top, width, height} is not centred in {view}")
        session.close_box()

        # The About box: the desktop's texts, see-through at 200 of 255, Escape closes it.
        about = ui_texts(args.source, "about/about.ui")
        page_ids = {"Label1": "Label1-about", "Label2": "Label2-about", "Label3": "Label3-about"}
        browser.click("#N2")
        browser.click("#N5")
        poll(lambda: browser.js("return document.getElementById('Form4').open"), "About")
        for name, text in about.items():
            shown = browser.js("const e = document.getElementById(arguments[0]);"
                               "return e.tagName === 'INPUT' ? e.value : e.innerText",
                               page_ids.get(name, name))
            if shown != text:
                fail(f"About: {name} says {shown!r}, the desktop {text!r}")
        opacity = float(browser.js(
            "return getComputedStyle(document.getElementById('Form4')).opacity"))
        if abs(opacity - 200 / 255) > 1e-5:
            fail(f"the About box's opacity is {opacity}, not 200/255")
        if browser.focused_id() != "Memo1":
            fail(f"the About box opened with the focus on {browser.focused_id()}")
        for key in ("a", ENTER, TAB):
            browser.keys(key)
        if not browser.js("return document.getElementById('Form4').open"):
            fail("a key other than Escape closed the About box")
        # Escape closes it with the focus off the memo too, whatever the shift state.
        browser.click("#Label3-about")
        browser.chord(SHIFT, ESCAPE)
        poll(lambda: not browser.js("return document.getElementById('Form4').open"),
             "Shift+Escape to close the About box")
        # Translucent over what lies beneath: the box's face blended with the page at 200/255.
        face = session.panel().pixel(0, 0)
        browser.click("#N2")
        browser.click("#N5")
        box_left, box_top, _, _ = browser.rect("#Form4 .client")
        x, y = box_left + 10, box_top + 100  # the face of the box's client area
        seen = browser.screenshot(x, y, 1, 1).pixel(0, 0)
        browser.keys(ESCAPE)
        poll(lambda: not browser.js("return document.getElementById('Form4').open"), "Escape")
        under = browser.screenshot(x, y, 1, 1).pixel(0, 0)
        want = tuple(round(f * 200 / 255 + u * 55 / 255) for f, u in zip(face, under))
        if under == face or any(abs(s - w) > 1 for s, w in zip(seen, want)):
            fail(f"the About box over {under} shows {seen}, not {want} (face {face} at 200/255)")

        # Help > Help is there and disabled.
        browser.click("#N2")
        if browser.js("return document.getElementById('N4').getAttribute('aria-disabled')") != "true":
            fail("Help > Help is not disabled")
        browser.click("#N4")
        if browser.js("return !!document.querySelector('dialog[open]')"):
            fail("Help > Help opened something")
        browser.keys("\ue00c")

        # Exit, File > Exit and the close box end the session; Start again starts it anew.
        for how in ("#exitb", "menu", "#Form1-close"):
            if how == "menu":
                browser.click("#N1")
                browser.click("#N3")
            else:
                browser.click(how)
            poll(lambda: browser.js("return !document.getElementById('ended').hidden"),
                 f"{how} to end the session")
            if browser.js("return document.getElementById('Form1').hidden") is not True:
                fail(f"{how}: the main window is still there")
            if "ended" not in browser.js("return document.getElementById('ended').innerText"):
                fail(f"{how}: the page does not say the program has ended")
            browser.click("#restart")
            poll(lambda: browser.js("return document.documentElement.dataset.ready") == "true"
                 and browser.js("return !document.getElementById('Form1').hidden"),
                 "Start again")
            if session.enabled("step"):
                fail("after Start again, Step is enabled")


# ---- keyboard ----------------------------------------------------------------------------------

TAB, SHIFT, ENTER, SPACE, ESCAPE, ALT = "\ue004", "\ue008", "\ue007", "\ue00d", "\ue00c", "\ue00a"
DOWN, RIGHT = "\ue015", "\ue014"


def group_keyboard(args, site, scratch):
    with serving(site) as address, Browser() as browser:
        session = Session(browser, address + "index.html")
        session.start()
        if browser.focused_id() != "Button3":
            fail(f"the focus starts on {browser.focused_id()}, not Settings")
        # The tab chain, from the menu bar: Step, Search 2 find, Exit, Settings (the search
        # buttons are skipped while disabled).
        browser.js("document.getElementById('N1').focus()")
        chain = []
        for _ in range(3):
            browser.keys(TAB)
            chain.append(browser.focused_id())
        if chain[:2] != ["exitb", "Button3"]:
            fail(f"with the search off, Tab goes {chain}")
        browser.js("document.getElementById('Button3').focus()")

        browser.keys(ENTER)
        poll(lambda: session.settings_open()
             and not browser.js("return document.getElementById('Edit1').readOnly"), "Settings")
        if browser.focused_id() != "Edit1":
            fail(f"Settings opened with the focus on {browser.focused_id()}")
        browser.chord("\ue009", "a")
        browser.keys(WORKED[0], TAB)
        browser.chord("\ue009", "a")
        browser.keys(WORKED[1], TAB)
        if browser.focused_id() != "Button1":
            fail(f"Tab after the search line goes to {browser.focused_id()}")
        browser.keys(ENTER)
        poll(lambda: not session.settings_open(), "Accept")
        if browser.focused_id() != "Button3":
            fail(f"after Accept the focus is on {browser.focused_id()}")
        browser.js("document.getElementById('N1').focus()")
        chain = []
        for _ in range(4):
            browser.keys(TAB)
            chain.append(browser.focused_id())
        if chain != ["step", "s2f", "exitb", "Button3"]:
            fail(f"the tab order is {chain}")
        browser.chord(SHIFT, TAB)
        browser.chord(SHIFT, TAB)
        browser.chord(SHIFT, TAB)
        if browser.focused_id() != "step":
            fail(f"Shift+Tab went to {browser.focused_id()}")
        for number in range(1, 18):
            browser.keys(SPACE if number % 2 else ENTER)
        box = session.wait_box()
        if box["text"] != "Substring was found. Congratulations!":
            fail(f"seventeen presses by keyboard: {box}")
        browser.keys(ENTER)
        poll(lambda: not session.box_open(), "Enter to close the box")
        if browser.focused_id() != "Button3":
            fail(f"after the outcome box the focus is on {browser.focused_id()}")

        # Alt+H, down to About..., Enter; Escape; then F10 and the File menu's Exit.
        browser.chord(ALT, "h")
        poll(lambda: browser.focused_id() == "N4", "Alt+H to open Help on its first item")
        browser.keys(DOWN, ENTER)
        poll(lambda: browser.js("return document.getElementById('Form4').open"), "About")
        browser.keys(ESCAPE)
        poll(lambda: not browser.js("return document.getElementById('Form4').open"), "Escape")
        browser.keys("\ue03a")  # F10
        if browser.focused_id() != "N1":
            fail(f"F10 put the focus on {browser.focused_id()}")
        browser.keys(RIGHT)
        if browser.focused_id() != "N2":
            fail(f"Right from File went to {browser.focused_id()}")
        browser.keys("\ue012", DOWN)  # Left, then Down opens File
        if browser.focused_id() != "N3":
            fail(f"Down on File went to {browser.focused_id()}")
        browser.keys(ENTER)
        poll(lambda: browser.js("return !document.getElementById('ended').hidden"), "File > Exit")
        if browser.focused_id() != "restart":
            fail("after Exit the focus is not on Start again")


# ---- origins -----------------------------------------------------------------------------------

def ui_geometry(source, form):
    root = ElementTree.parse(os.path.join(source, "ui", form)).getroot()
    places = {}
    for widget in root.iter("widget"):
        rect = widget.find("property[@name='geometry']/rect")
        if rect is not None:
            places[widget.get("name")] = tuple(int(rect.find(k).text)
                                               for k in ("x", "y", "width", "height"))
    return places


def check_places(browser, source):
    forms = [("algorithm/algorithm.ui", {}, None),
             ("settings/settings.ui", {}, "#Button3"),
             ("about/about.ui", {"Label1": "Label1-about", "Label2": "Label2-about",
                                 "Label3": "Label3-about", "Image1": "Image1-about"}, None)]
    for form, ids, _ in forms:
        if form.startswith("settings"):
            browser.click("#Button3")
        if form.startswith("about"):
            browser.click("#N2")
            browser.click("#N5")
        for name, (x, y, width, height) in ui_geometry(source, form).items():
            element = ids.get(name, name)
            if name in ("Form4", "Form1", "Form2"):
                continue
            place = browser.js("""
                const e = document.getElementById(arguments[0]);
                if (!e) return null;
                const r = e.getBoundingClientRect();
                const p = e.parentElement.closest('.panel, .client').getBoundingClientRect();
                return [r.left - p.left, r.top - p.top, r.width, r.height];""", element)
            if place is None or [round(v, 3) for v in place] != [x, y, width, height]:
                fail(f"{form}: {name} is at {place}, the desktop's is {[x, y, width, height]}")
        browser.keys(ESCAPE)
        if browser.js("return document.getElementById('Form2').open"):
            browser.click("#Form2-close")
    texts = ui_texts(source, "algorithm/algorithm.ui")
    for name in ("step", "s2f", "exitb", "Button3"):
        if browser.js("return document.getElementById(arguments[0]).innerText", name) != texts[name]:
            fail(f"the button {name} does not say {texts[name]!r}")
    if browser.js("return document.title") != "The Boyer-Moore Fast String Searching Algorithm Visualizer":
        fail(f"the page's title is {browser.js('return document.title')!r}")


def group_origins(args, site, scratch):
    # From disk: the folder as the zip holds it, unpacked.
    unpacked = os.path.join(scratch, "unpacked")
    with zipfile.ZipFile(args.zip) as archive:
        names = sorted(archive.namelist())
        archive.extractall(unpacked)
    if names != sorted("bm-visualizer-web/" + name for name in os.listdir(args.site)):
        fail(f"the zip holds {names}, the folder {sorted(os.listdir(args.site))}")
    disk = os.path.join(unpacked, "bm-visualizer-web")
    file_address = "file://" + os.path.join(disk, "index.html")
    with Browser() as browser:
        session = Session(browser, file_address)
        browser.requests()  # the browser's own start page
        session.start()
        step_through(session, args, scratch, ("xyzabc", "abc"))
        outside = [u for u in browser.requests()
                   if not (u.startswith("file://" + disk + "/") or u.startswith("data:"))]
        if outside:
            fail(f"opened from disk, the page asked for {outside}")
        if browser.console_errors():
            fail(f"console errors from disk: {browser.console_errors()}")
    with serving(site) as address, Browser() as browser:
        session = Session(browser, address + "index.html")
        browser.requests()
        session.start()
        check_places(browser, args.source)
        step_through(session, args, scratch, ("xyzabc", "abc"))
        asked = browser.requests()
        outside = [u for u in asked if not (u.startswith(address) or u.startswith("data:"))]
        if outside:
            fail(f"served, the page asked for {outside}")
        for name in ("bm-visualizer.js", "phrases.txt", "arr.bmp", "glyphs.png"):
            if address + name not in asked:
                fail(f"served, the page did not read {name} from its folder: {asked}")
        if browser.console_errors():
            fail(f"console errors when served: {browser.console_errors()}")
        # The arrow from the folder: a missing arr.bmp is reported as the desktop reports it,
        # and no search can start.
        os.remove(os.path.join(site, "arr.bmp"))
        browser.driver.get(address + "index.html")
        box = session.wait_box()
        if box["text"] != "Cannot open file arr.bmp." or not box["error"]:
            fail(f"without arr.bmp the box is {box}")
        session.close_box()
        if session.enabled("step") or session.enabled("s2f"):
            fail("without arr.bmp a search can start")


GROUPS = {"strips": group_strips, "settings": group_settings, "words": group_words,
          "boxes": group_boxes, "keyboard": group_keyboard, "origins": group_origins}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True)
    parser.add_argument("--trace", required=True)
    parser.add_argument("--words", required=True)
    parser.add_argument("--zip", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("group", choices=sorted(GROUPS))
    args = parser.parse_args()
    scratch = tempfile.mkdtemp(prefix="bm-web-check-")
    try:
        site = os.path.join(scratch, "site")
        shutil.copytree(args.site, site)
        GROUPS[args.group](args, site, scratch)
    except Failed as failure:
        print(f"FAIL {args.group}: {failure}", file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print(f"PASS {args.group}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
