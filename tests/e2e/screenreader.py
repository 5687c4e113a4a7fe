#!/usr/bin/env python3
# SPDX-FileCopyrightText: The bm-visualizer developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""What Orca says: the real program on its own Xvfb, with a private D-Bus session and
accessibility bus, and Orca with its speech server in that session (orcasession.py), worked
with the keyboard alone (xdotool) and checked on what Orca says, read back from its debug log,
and on what reached the speech synthesiser.

  screenreader.py --program build/bin/bm-visualizer --data data SCENARIO

One scenario a run. On a failure everything Orca said is printed, with the program's output.
"""

import os
import sys

from accessibility import CLEARED, COMPARISON, FOUND, PROGRAM, Session, follow_press
from atspi import AccessibilityBus, Reader, SessionBus
from e2e import WORKED_INPUT, WORKED_PRESSES, WORKED_SEARCH
from orcasession import Orca
from visualizer import APP_TITLE, MAIN_TITLE, data_files, name
from xsession import Desktop, Failed, Program, fail, run_driver, step

NOTICE = "notification "  # how Orca speaks a notification: its role, then its name
NOT_FOUND = "Substring not found. I present my condolences."
# What the ear must never be given: an arrow, a formula, the engine's flag names.
NOT_FOR_THE_EAR = ("\u2192", "Shown set", "Shift + m", " > ", "m = ", "CmpIndex")


class Listener(Session):
    """A session followed by ear: Orca's speech since the last mark."""

    def __init__(self, desktop, bus, a11y, program, reader, orca, phrases):
        super().__init__(desktop, bus, a11y, program, reader)
        self.orca, self.phrases = orca, phrases
        orca.idle = reader.pump

    def press(self, key, what, match, window=None):
        """Presses the key (after giving the window the keyboard) and waits until Orca says
        a text that match(text) accepts; returns it."""
        if window:
            self.window_focus(window)
        mark = self.orca.mark()
        self.desktop.key(key)
        return self.orca.wait_said(match, what, mark=mark)

    def said(self):
        """What Orca has said since the last mark."""
        return self.orca.said_since()

    def notices(self):
        return [t[len(NOTICE):] for t in self.said() if t.startswith(NOTICE)]

    def told_once(self, words, what):
        """The words were said once since the mark, as a notice, after Orca's last words about
        the focus (which would cut them off), and not said again in any other way."""
        self.orca.quiet(0.6)
        said = self.said()
        copies = [t for t in said if words in t]
        if copies != [NOTICE + words]:
            fail(f"{what}: the words {words!r} were said as {copies}; all said: {said}")
        focus = [i for i, t in enumerate(said) if t.endswith("push button.")]
        if focus and focus[-1] > said.index(NOTICE + words):
            fail(f"{what}: the words came before {said[focus[-1]]!r}, which cuts them off: "
                 f"{said}")

    def never_again(self, what, *fragments):
        self.orca.quiet(1.0)
        again = [t for t in self.said() if any(f in t for f in fragments)]
        if again:
            fail(f"{what}: said again: {again}")

    def open_settings(self, opening):
        """Settings pressed with Space: Orca says the dialog and the Input Line box with a
        phrase of the file, selected, and nothing about Accept."""
        with step(f"Settings, opening {opening}"):
            self.tab_to("Settings")
            self.press("space", "the Settings dialog", lambda t: t == "Settings dialog.",
                       MAIN_TITLE)
            self.window_focus("Settings")
            self.expect_focus("text", "Input Line", f"opening {opening}")
            self.orca.wait_said(lambda t: t == "Input Line : text.", "the Input Line box",
                                mark=self.orca.marked)
            phrase = self.orca.wait_said(lambda t: t.endswith(" selected."),
                                         "the phrase, selected", mark=self.orca.marked)
            if phrase[:-len(" selected.")] + "." not in self.phrases:
                fail(f"the Input Line box says {phrase!r}, not a phrase of the file")
            self.orca.quiet(0.5)
            if any("Accept" in t for t in self.said()):
                fail(f"the focus went to Accept: {self.said()}")

    def accept(self, input_line, search_line):
        """Both lines typed (the selected phrase is typed over), Accept pressed with Enter; the
        accepted lines are told once, after the main window and Settings."""
        with step("typing both lines and Accept"):
            edit1 = self.expect_focus("text", "Input Line", "the Settings dialog")
            self.desktop.type(input_line)
            self.reader.wait(lambda: self.reader.text(edit1) == input_line or None,
                             "the input box holding the line")
            self.desktop.key("Tab")
            edit2 = self.expect_focus("text", "Search Line", "Tab to the search box")
            self.desktop.key("ctrl+a")
            self.desktop.type(search_line)
            self.reader.wait(lambda: self.reader.text(edit2) == search_line or None,
                             "the search box holding the line")
            self.desktop.key("Tab")
            self.expect_focus("push button", "Accept", "Tab to Accept")
            self.orca.mark()
            self.desktop.key("Return")
            self.back_to_main("Settings")
            words = (f"Input line: {input_line}, {len(input_line)} characters. Search line: "
                     f"{search_line}, {len(search_line)} characters. Step and Search 2 find "
                     "are on.")
            self.orca.wait_said(lambda t: t == NOTICE + words, "the accepted lines",
                                mark=self.orca.marked)
            self.told_once(words, "the accepted lines")

    def press_step(self, number):
        """Space on the focused Step button; the press's words, said as a notice."""
        return self.press("space", f"the words of Step press {number}",
                          lambda t: t.startswith(NOTICE))[len(NOTICE):]

    def close_box(self, says):
        """The outcome box, read by Orca, closed with Enter."""
        self.orca.wait_said(lambda t: t == says, f"the box saying {says!r}",
                            mark=self.orca.marked)
        if self.notices():
            fail(f"words were told behind the box: {self.notices()}")
        self.window_focus(APP_TITLE)
        self.orca.mark()
        self.desktop.key("Return")
        self.back_to_main(APP_TITLE)

    def back_to_main(self, title):
        """Once the window of that title has closed, the keyboard to the main window (there is
        no window manager to give it back): keys reach the program only after Orca has seen
        them, so the window may close a while after the key."""
        self.desktop.wait_gone(name(title), f"the window {title!r}")
        self.window_focus(MAIN_TITLE)

    def check_ear(self):
        """Nothing Orca said was written for the eye only."""
        for text in self.orca.said():
            if any(f in text for f in NOT_FOR_THE_EAR):
                fail(f"Orca said {text!r}")


def scenario_worked_example(s):
    """Settings, both lines typed, Accept, the 17 Step presses of the worked example, the
    found box, a lap of Tab back to Settings, About and Escape: each press told at once, once,
    in plain words, and the long outcome words never again."""
    s.app = s.reader.wait_application(PROGRAM)
    with step("the main window"):
        s.window_focus(MAIN_TITLE)
        s.orca.wait_said(lambda t: t == "Settings push button.", "the focused Settings button")
    s.open_settings(1)
    s.accept(WORKED_INPUT, WORKED_SEARCH)

    with step("Tab to Step"):
        s.press("Tab", "the Step button", lambda t: t == "Step push button.")

    shift = 0
    presses = WORKED_PRESSES + [(False, [(18, 1)])]
    for number, expected in enumerate(presses[:-1], 1):
        with step(f"Step press {number}"):
            words = s.press_step(number)
            shift = follow_press(number, words, WORKED_INPUT, WORKED_SEARCH, shift, expected)
            s.told_once(words, f"press {number}")

    with step("Step press 17 and the found box"):
        s.window_focus(MAIN_TITLE)
        s.orca.mark()
        s.desktop.key("space")
        s.close_box(FOUND)
        words = s.orca.wait_said(lambda t: t.startswith(NOTICE), "the last press told",
                                 mark=s.orca.marked)[len(NOTICE):]
        if not words.endswith(" " + FOUND + " " + CLEARED):
            fail(f"the last press is told as {words!r}")
        follow_press(len(presses), words, WORKED_INPUT, WORKED_SEARCH, shift, presses[-1])
        s.told_once(words, "the found press")
        match = COMPARISON.match(words)
        if int(match.group(2)) - int(match.group(3)) + 1 != WORKED_INPUT.find(WORKED_SEARCH) + 1:
            fail(f"the find is told at the wrong place: {words!r}")

    with step("a lap of Tab back to Settings"):
        s.orca.mark()
        for _ in range(4):
            s.desktop.key("Tab")
            s.orca.quiet(0.4)
        s.orca.wait_said(lambda t: t == "Settings push button.", "Settings again",
                         mark=s.orca.marked)
        s.never_again("the lap", FOUND, CLEARED, "Input position")

    with step("About by the keyboard, Escape closes it"):
        s.window_focus(MAIN_TITLE)
        s.orca.mark()
        # Slowly: every key goes through Orca before it reaches the program.
        s.desktop.run("xdotool", "keydown", "alt", "sleep", "0.3", "key", "h", "sleep", "0.3",
                      "keyup", "alt")
        s.orca.wait_said(lambda t: t == "About...", "the About... item",
                         mark=s.orca.marked)
        s.desktop.key("Return")
        s.orca.wait_said(lambda t: t.startswith("About dialog"), "the About box",
                         mark=s.orca.marked)
        s.window_focus("About")
        s.orca.mark()
        s.desktop.key("Escape")
        s.back_to_main("About")
        s.orca.wait_said(lambda t: t == "Settings push button.", "Settings after About",
                         mark=s.orca.marked)
        s.never_again("Escape from About", FOUND, CLEARED, "Input position")

    with step("what reached the synthesiser"):
        heard = " ".join(s.orca.heard())
        for number, (_, pairs) in enumerate(presses, 1):
            p, j = pairs[0]
            if f"Input position {p} against search position {j}" not in heard:
                fail(f"press {number} never reached the synthesiser: {s.orca.heard()[-20:]}")
    s.check_ear()


def scenario_search_and_review(s):
    """Settings opened twice, each time in the Input Line box with its phrase selected; flat
    review of the main window reading the buttons and both strips; a Step press read again
    by "where am I"; and "Search 2 find" ending not found, told once in plain words."""
    s.app = s.reader.wait_application(PROGRAM)
    s.window_focus(MAIN_TITLE)
    s.orca.wait_said(lambda t: t == "Settings push button.", "the focused Settings button")
    s.open_settings(1)
    s.accept("abcdefghijkl", "xyz")

    with step("flat review"):
        s.press("KP_Subtract", "flat review", lambda t: t == "Entering flat review.",
                MAIN_TITLE)
        for key in ["KP_Home"] * 4 + ["KP_Page_Up"] * 5:
            s.desktop.key(key)
            s.orca.quiet(0.4)
        said = s.said()
        for line in ("Step Search 2 find Settings Exit", "abcdefghijkl", "xyz"):
            if line not in said:
                fail(f"flat review never read {line!r}: it read {said}")
        s.press("KP_Subtract", "the end of flat review", lambda t: t == "Leaving flat review.")

    s.open_settings(2)
    with step("the Input Line box typed over"):
        s.desktop.type("abcdefghijkl")
        s.desktop.key("Tab")
        s.expect_focus("text", "Search Line", "Tab to the search box")
        s.desktop.key("Tab")
        s.expect_focus("push button", "Accept", "Tab to Accept")
        s.desktop.key("Return")
        s.back_to_main("Settings")

    first = ("Arrows cleared, Shift 0. Input position 3 against search position 3: c against "
             "z, not equal. Next press: no c left of position 3: Shift 0 to 3.")
    with step("one Step press, and where am I"):
        s.press("Tab", "the Step button", lambda t: t == "Step push button.", MAIN_TITLE)
        words = s.press_step(1)
        if words != first:
            fail(f"the press is told as {words!r}, not {first!r}")
        s.told_once(words, "the Step press")
        # Orca's "where am I" reads the focused button with its description: the last press.
        s.press("KP_Enter", "where am I", lambda t: first in t and not t.startswith(NOTICE))

    with step("Search 2 find to the end"):
        s.press("Tab", "the Search 2 find button", lambda t: t == "Search 2 find push button.")
        s.orca.mark()
        s.desktop.key("space")
        s.close_box(NOT_FOUND)
        words = ("Search 2 find: 3 comparisons, Shift 3, then 6, 9 and 12. " + NOT_FOUND +
                 " The search line no longer fits: it would end at position 15 of 12. " +
                 CLEARED)
        s.orca.wait_said(lambda t: t.startswith(NOTICE), "the run told", mark=s.orca.marked)
        s.told_once(words, "Search 2 find")
        s.never_again("after the run", "Shift 0 to 3")
    s.check_ear()


SCENARIOS = {
    "worked-example": scenario_worked_example,
    "search-and-review": scenario_search_and_review,
}


def phrases_of(data):
    """The five phrases the Settings dialog offers, as text."""
    with open(os.path.join(data, "phrases.txt"), encoding="cp1251") as f:
        return [line.rstrip("\r\n") for line in f.readlines()[:5]]


def run(args, scenario):
    body = SCENARIOS[scenario]
    with Desktop() as desktop, SessionBus(desktop.env) as bus, \
            AccessibilityBus(bus, True, screen_reader=True) as a11y, Orca(bus.env) as orca:
        desktop.env = bus.env
        # The test's own view of the tree, to know which window is active; no events.
        reader = Reader(bus.env, events=())
        with Program(desktop, [args.program], data_files(args.data)) as program:
            session = Listener(desktop, bus, a11y, program, reader, orca, phrases_of(args.data))
            try:
                body(session)
            except Failed as failure:
                print(f"FAIL {scenario}: {failure}", file=sys.stderr)
                print("  Orca said:\n    " + "\n    ".join(orca.said()), file=sys.stderr)
                print(f"  Orca's output:\n{orca.tail() or '(none)'}", file=sys.stderr)
                print(f"  the program's output:\n{program.log() or '(none)'}", file=sys.stderr)
                return False
    return True


def main():
    return run_driver(__doc__, SCENARIOS, run)


if __name__ == "__main__":
    sys.exit(main())
