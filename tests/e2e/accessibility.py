#!/usr/bin/env python3
# SPDX-FileCopyrightText: The bm-visualizer developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The program as a screen reader user meets it: the real program on its own Xvfb, with a
private D-Bus session and accessibility bus, worked with the keyboard alone (xdotool) and
followed through AT-SPI (pyatspi) from names, texts, relations and events, never from pixels.

  accessibility.py --program build/bin/bm-visualizer --data data SCENARIO

One scenario a run, since pyatspi follows one session a process. On a failure the program's
accessible tree and the events heard last are printed.
"""

import re
import sys

from atspi import AccessibilityBus, Reader, SessionBus
from e2e import WORKED_INPUT, WORKED_PRESSES, WORKED_SEARCH
from visualizer import APP_TITLE, MAIN_TITLE, data_files, name
from xsession import Desktop, Failed, Program, fail, run_driver, step

PROGRAM = "bm-visualizer"
FOUND = "Substring was found. Congratulations!"
CLEARED = "Display cleared. Step and Search 2 find are off until Settings is accepted again."


class Session:
    """One scenario's desktop, buses, program and screen reader."""

    def __init__(self, desktop, bus, a11y, program, reader):
        self.desktop, self.bus, self.a11y = desktop, bus, a11y
        self.program, self.reader = program, reader
        self.app = None
        self.heard = []  # every event taken so far

    def frame(self, title):
        return self.reader.one(self.app, "frame", title)

    def dialog(self, title, role="dialog"):
        """The window of that title once it shows; message boxes have the role alert."""
        return self.reader.wait_found(self.app, role, title, f"the {role} {title!r}")

    def window_focus(self, title):
        """The X keyboard focus to the window of that title (there is no window manager), and
        a wait until the program tells that window active, so that keys go where they should."""
        self.desktop.focus(self.desktop.wait_window(name(title), f"the window {title!r}"))
        r = self.reader

        def active():
            for role in ("frame", "dialog", "alert"):
                for window in r.find(self.app, role, title, True):
                    if r.has_state(window, "active"):
                        return window
            return None
        r.wait(active, f"the window {title!r} becoming active")

    def focused(self):
        return self.reader.focused(self.app)

    def expect_focus(self, role, label, what):
        def probe():
            node = self.focused()
            if node is not None and node.getRoleName() == role and node.name == label:
                return node
            return None
        return self.reader.wait(probe, f"{what}: waiting for the focus on {role} {label!r} "
                                       f"(it is on {self.describe(self.focused())})")

    @staticmethod
    def describe(node):
        return "nothing" if node is None else f"{node.getRoleName()} {node.name!r}"

    def tab_to(self, label, role="push button", key="Tab", limit=12):
        """Moves the focus with Tab until it is on the control, as a user listening to each
        stop would; fails when a lap of the window never reaches it."""
        for _ in range(limit):
            node = self.focused()
            if node is not None and node.name == label and node.getRoleName() == role:
                return node
            self.desktop.key(key)
            self.reader.pump(0.15)
        fail(f"Tab never reached {role} {label!r}")

    def accept_by_keyboard(self, input_line, search_line):
        """Settings opened from the keyboard, both lines typed, Accept pressed with Enter."""
        r = self.reader
        with step("Settings by the keyboard"):
            self.window_focus(MAIN_TITLE)
            focus = self.focused()
            if focus is not None and focus.name == "Exit":
                fail("the focus is on Exit")
            self.tab_to("Settings")
            self.desktop.key("space")
            settings = self.dialog("Settings")
            self.window_focus("Settings")
            edit1 = self.expect_focus("text", "Input Line", "the Settings dialog opens")
            if r.relations(edit1).get("labelled-by") != ["Input Line :"]:
                fail(f"the input box's relations: {r.relations(edit1)}")
        with step("typing both lines and Accept"):
            self.desktop.key("ctrl+a")
            self.desktop.type(input_line)
            r.wait(lambda: r.text(edit1) == input_line or None, "the input box holding the line")
            self.desktop.key("Tab")
            edit2 = self.expect_focus("text", "Search Line", "Tab to the search box")
            self.desktop.key("ctrl+a")
            self.desktop.type(search_line)
            r.wait(lambda: r.text(edit2) == search_line or None, "the search box holding the line")
            self.desktop.key("Tab")
            self.expect_focus("push button", "Accept", "Tab to Accept")
            self.descriptions_heard()
            self.desktop.key("Return")
            r.wait_hidden(settings, "the Settings dialog")

    def close_box(self, says):
        """The message box that says it, read and closed with Enter."""
        box = self.dialog(APP_TITLE, "alert")
        texts = [n.name for n in self.reader.walk(box)]
        if not any(says in t for t in texts):
            fail(f"the box does not say {says!r}: {texts}")
        self.window_focus(APP_TITLE)
        self.desktop.key("Return")
        return box

    def descriptions_heard(self):
        """The description changes heard since the last call: (source name, role, text)."""
        events = self.reader.take_events()
        self.heard += events
        return [(source, role, data) for kind, source, role, _, data in events
                if kind == "object:property-change:accessible-description" and data]


# The worked example followed from what is said. Each announcement of a comparison reads
# "Input position P against search position J: A against B, equal|not equal." and may go on
# with "Next press: ... Shift X to Y." or "Next: input position P' against search position J'."
COMPARISON = re.compile(r"(?:Arrows cleared, Shift (\d+)\. )?Input position (\d+) against search "
                        r"position (\d+): (.+) against (.+), (equal|not equal)\.(.*)$")
NEXT_PAIR = re.compile(r" Next: input position (\d+) against search position (\d+)\.$")
NEXT_SHIFT = re.compile(r" Next press: (.+): Shift (\d+) to (\d+)\.$")
SHOWN = " The first comparison of this alignment is shown."


def line_from(description, what):
    """The characters of a strip from its description "LINE, N characters"."""
    match = re.fullmatch(r"(.*), (\d+) characters?", description or "")
    if not match:
        fail(f"the {what} strip's description {description!r} is not 'LINE, N characters'")
    line, count = match.group(1), int(match.group(2))
    if len(line) != count:
        fail(f"the {what} strip says {count} characters but holds {len(line)}: {line!r}")
    return line


def follow_press(number, words, input_line, search_line, shift, expected):
    """Checks one Step announcement against the lines read from the strips, and against the
    arrows the window draws for that press; returns the Shift it leaves."""
    cleared, pairs = expected
    match = COMPARISON.match(words)
    if not match:
        fail(f"press {number}: {words!r} tells no comparison")
    told_shift, p, j, a, b, verdict, rest = match.groups()
    p, j = int(p), int(j)
    if (p, j) != pairs[0]:
        fail(f"press {number}: compared ({p}, {j}), the window's arrows show {pairs[0]}")
    if cleared != (told_shift is not None):
        fail(f"press {number}: {'no ' if cleared else ''}clearing of the arrows told in {words!r}")
    if told_shift is not None and int(told_shift) != shift:
        fail(f"press {number}: told Shift {told_shift}, the shifts told before give {shift}")
    if p - j != shift:
        fail(f"press {number}: positions {p} and {j} are not at Shift {shift}")
    char = lambda c: " " if c == "' '" else c
    if char(a) != input_line[p - 1] or char(b) != search_line[j - 1]:
        fail(f"press {number}: told {a} against {b}; the strips hold {input_line[p - 1]!r} and "
             f"{search_line[j - 1]!r}")
    if (verdict == "equal") != (input_line[p - 1] == search_line[j - 1]):
        fail(f"press {number}: told {verdict!r} for {a} against {b}")
    if verdict == "not equal":
        moved = NEXT_SHIFT.match(rest)
        if not moved or int(moved.group(2)) != shift:
            fail(f"press {number}: a mismatch without the shift from Shift {shift}: {rest!r}")
        return int(moved.group(3))
    if len(pairs) == 2:
        nxt = NEXT_PAIR.match(rest)
        if not nxt or (int(nxt.group(1)), int(nxt.group(2))) != pairs[1]:
            fail(f"press {number}: the next pair {pairs[1]} is not told: {rest!r}")
    elif rest not in (SHOWN, " " + FOUND + " " + CLEARED):
        fail(f"press {number}: unexpected {rest!r}")
    return shift


# The scenarios.

def scenario_worked_example(s):
    """A whole session with the keyboard alone, followed from what is said: Settings, both
    lines typed, Accept, 17 Step presses to the find, the outcome box, About and Escape, Exit."""
    r = s.reader
    with step("the main window on the accessibility bus"):
        s.app = r.wait_application(PROGRAM)
        main = s.frame(MAIN_TITLE)
        for label in ("Step", "Search 2 find", "Settings", "Exit"):
            r.one(main, "push button", label)
        strips = {label: r.one(main, name=label) for label in ("Input line", "Search line")}
        state = r.one(main, name="Search state")
        for label in ("Step", "Search 2 find"):
            if r.has_state(r.one(main, "push button", label), "sensitive"):
                fail(f"{label} is enabled before any lines were accepted")

    s.accept_by_keyboard(WORKED_INPUT, WORKED_SEARCH)

    with step("the accepted lines are told and shown"):
        s.window_focus(MAIN_TITLE)
        told = r.wait(lambda: next((d for src, _, d in s.descriptions_heard()
                                    if src == "Search state"), None),
                      "the announcement of the accepted lines in the search state")
        if r.one(main, "push button", "Settings").description:
            fail("the accepted lines stay on the Settings button, to be read at every visit")
        input_line = line_from(strips["Input line"].description, "input")
        search_line = line_from(strips["Search line"].description, "search")
        for label, line in (("Input line", input_line), ("Search line", search_line)):
            if r.text(strips[label]) != line:
                fail(f"the {label} strip's text {r.text(strips[label])!r} is not {line!r}")
            if not any(kind.startswith("object:text-changed:insert") and source == label
                       for kind, source, _, _, _ in s.heard):
                fail(f"no text-changed event came from the {label} strip")
        if (input_line, search_line) != (WORKED_INPUT, WORKED_SEARCH):
            fail(f"the strips hold {input_line!r} and {search_line!r}")
        if input_line not in told or search_line not in told:
            fail(f"the announcement {told!r} does not name both lines")

    with step("Tab to Step"):
        s.tab_to("Step")

    shift = 0
    presses = WORKED_PRESSES + [(False, [(18, 1)])]
    for number, expected in enumerate(presses, 1):
        with step(f"Step press {number}"):
            s.descriptions_heard()
            s.desktop.key("space")
            if number == len(presses):
                break
            words = r.wait(lambda: next((d for src, role, d in s.descriptions_heard()
                                         if src == "Step" and role == "push button"), None),
                           "the press told on the focused Step button")
            if state.description != words:
                fail(f"the search state says {state.description!r}, the button {words!r}")
            shift = follow_press(number, words, input_line, search_line, shift, expected)

    with step("the outcome box"):
        s.close_box(FOUND)
        told = r.wait(lambda: next((d for src, _, d in s.descriptions_heard() if CLEARED in d),
                                   None), "the final reset told")
        words = state.description
        if told != words or FOUND not in words:
            fail(f"the last press is told as {told!r}, the search state says {words!r}")
        follow_press(len(presses), words, input_line, search_line, shift, presses[-1])
        match = COMPARISON.match(words)
        p, j = int(match.group(2)), int(match.group(3))
        # What a listener concludes: the search line starts at input position p - j + 1.
        if p - j + 1 != WORKED_INPUT.find(WORKED_SEARCH) + 1 or p - j != shift:
            fail(f"the find told at input position {p - j + 1}")
        for label in ("Input line", "Search line"):
            if strips[label].description or r.text(strips[label]):
                fail(f"the {label} strip still says {strips[label].description!r}, "
                     f"{r.text(strips[label])!r}")
        s.window_focus(MAIN_TITLE)
        focus = r.wait(s.focused, "a focused control after the outcome box")
        if focus.name != "Settings":
            fail(f"after the outcome box the focus is on {s.describe(focus)}, not Settings")

    with step("About by the keyboard, Escape closes it"):
        s.window_focus(MAIN_TITLE)
        s.desktop.key("alt+h")
        r.wait_found(s.app, "menu item", "About...", "the Help menu open")
        # The menu's first item, Help, is disabled: Down lands on About... and stays there.
        s.desktop.key("Down")
        s.desktop.key("Return")
        about = s.dialog("About")
        r.one(about, name="Program icon: a rabbit")
        s.window_focus("About")
        s.desktop.key("Escape")
        r.wait_hidden(about, "the About box")

    with step("Exit by the keyboard"):
        s.window_focus(MAIN_TITLE)
        s.tab_to("Exit")
        s.desktop.key("space")
        try:
            status = s.program.proc.wait(10)
        except Exception:
            fail("the program did not end after Exit")
        if status != 0:
            fail(f"the program ended with status {status}")


def scenario_search_to_end(s):
    """Search 2 find from the keyboard, from the start: the run told on the button."""
    r = s.reader
    s.app = r.wait_application(PROGRAM)
    s.accept_by_keyboard(WORKED_INPUT, WORKED_SEARCH)
    with step("Search 2 find"):
        s.window_focus(MAIN_TITLE)
        s.tab_to("Search 2 find")
        s.descriptions_heard()
        s.desktop.key("space")
        s.close_box(FOUND)
        told = r.wait(lambda: next((d for _, _, d in s.descriptions_heard() if CLEARED in d),
                                   None), "the run told")
        expected = ("Search 2 find: 15 comparisons, Shift 0, then 7, 9, 12 and 17. " + FOUND + " "
                    + CLEARED)
        if told != expected:
            fail(f"told {told!r}, expected {expected!r}")


def scenario_labels(s):
    """Settings labels name their boxes; the icons say what they show; the error box's stop
    icon is named (phrases.txt missing: Settings reports it in an error box)."""
    r = s.reader
    s.app = r.wait_application(PROGRAM)
    with step("Settings reports the missing phrase file"):
        s.window_focus(MAIN_TITLE)
        s.tab_to("Settings")
        s.desktop.key("space")
        box = s.dialog(APP_TITLE, "alert")
        r.one(box, name="Stop")
        s.window_focus(APP_TITLE)
        s.desktop.key("Return")
        r.wait_hidden(box, "the error box")
    with step("the Settings labels"):
        settings = s.dialog("Settings")
        for label, box in (("Input Line :", "Input Line"), ("Search Line :", "Search Line")):
            edit = r.one(settings, "text", box)
            caption = r.one(settings, "label", label)
            if r.relations(edit).get("labelled-by") != [label]:
                fail(f"{box}: relations {r.relations(edit)}")
            if r.relations(caption).get("label-for") != [box]:
                fail(f"{label}: relations {r.relations(caption)}")


def late_start(switch):
    def scenario(s):
        r = s.reader
        with step("the program starts with the screen reader off"):
            s.desktop.wait_window(name(MAIN_TITLE), "the main window")
            if s.a11y.status("IsEnabled") or s.a11y.status("ScreenReaderEnabled"):
                fail("the accessibility switches are on before the test turns them on")
        with step(f"the screen reader turns {switch} on"):
            s.a11y.switch(switch, True)
            s.app = r.wait_application(PROGRAM)
            main = s.frame(MAIN_TITLE)
            r.one(main, name="Input line")
            r.one(main, "push button", "Settings")
    return scenario


SCENARIOS = {
    "worked-example": (scenario_worked_example, ("arr.bmp", "phrases.txt"), True),
    "search-to-end": (scenario_search_to_end, ("arr.bmp", "phrases.txt"), True),
    "labels": (scenario_labels, ("arr.bmp",), True),
    "late-start": (late_start("IsEnabled"), ("arr.bmp", "phrases.txt"), False),
    "late-start-screen-reader": (late_start("ScreenReaderEnabled"), ("arr.bmp", "phrases.txt"),
                                 False),
}


def run(args, scenario):
    body, files, enabled = SCENARIOS[scenario]
    with Desktop() as desktop, SessionBus(desktop.env) as bus, \
            AccessibilityBus(bus, enabled) as a11y:
        desktop.env = bus.env
        # The screen reader listens before the program starts, as Orca would.
        reader = Reader(bus.env)
        with Program(desktop, [args.program], data_files(args.data, files)) as program:
            session = Session(desktop, bus, a11y, program, reader)
            try:
                body(session)
            except Failed as failure:
                print(f"FAIL {scenario}: {failure}", file=sys.stderr)
                app = session.app or reader.application(PROGRAM)
                print("  the program's accessible tree:\n" +
                      (reader.dump(app) if app else "(not on the accessibility bus)"),
                      file=sys.stderr)
                print(f"  the events heard last: {reader.events[-10:]}", file=sys.stderr)
                print(f"  the program's output:\n{program.log() or '(none)'}", file=sys.stderr)
                return False
            finally:
                reader.close()
    return True


def main():
    return run_driver(__doc__, SCENARIOS, run)


if __name__ == "__main__":
    sys.exit(main())
