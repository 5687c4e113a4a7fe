#!/usr/bin/env python3
# SPDX-FileCopyrightText: The bm-visualizer developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end tests of bm-visualizer: the real program on its own Xvfb, driven from outside
with the mouse and keyboard and checked on screenshots, pixel by pixel.

  e2e.py --program build/bin/bm-visualizer --data data SCENARIO...
  e2e.py --program build/bin/bm-visualizer --data data --screenshot docs/screenshot.png

Each scenario starts its own X server and its own copy of the program in a fresh working
directory. On a failure the screen at that moment is written to e2e-failure-SCENARIO.png
in the current directory.
"""

import argparse
import os
import signal
import sys

from visualizer import (APP_TITLE, BAR_BOTTOM, BAR_TOP, BUTTON_SIZE, BUTTONS, CLIENT_HEIGHT,
                        CLIENT_WIDTH, GREEN, RED, INPUT_Y, LAST_VISIBLE_X, MAIN_TITLE, SEARCH_Y,
                        ABOUT_SIZE, MainWindow, SettingsDialog, data_files, luminance, name,
                        read_arrow, wait_box)
from xsession import SCREEN_HEIGHT, SCREEN_WIDTH, Desktop, Failed, Program, colour, fail, step

WORKED_INPUT, WORKED_SEARCH = "here is a simple example", "example"

# The worked example, one entry per Step press: whether the arrows are cleared first, then
# the arrow pairs (input position, search position) drawn.
WORKED_PRESSES = [
    (True, [(7, 7)]),
    (True, [(14, 7)]),
    (True, [(16, 7)]),
    (False, [(16, 7), (15, 6)]),
    (False, [(15, 6), (14, 5)]),
    (False, [(14, 5), (13, 4)]),
    (False, [(13, 4), (12, 3)]),
    (False, [(12, 3)]),  # a mismatch: the arrows stay
    (True, [(19, 7)]),
    (True, [(24, 7)]),
    (False, [(24, 7), (23, 6)]),
    (False, [(23, 6), (22, 5)]),
    (False, [(22, 5), (21, 4)]),
    (False, [(21, 4), (20, 3)]),
    (False, [(20, 3), (19, 2)]),
    (False, [(19, 2), (18, 1)]),
]  # the 17th press reports the find


class Run:
    """One scenario's desktop, program and main window."""

    def __init__(self, desktop, arrow_file):
        self.desktop = desktop
        self.arrow = read_arrow(arrow_file)

    def main_window(self, expect_reset=True):
        main = MainWindow(self.desktop, self.arrow)
        if expect_reset:
            # The start-up reset paints both arrow strips in the face colour; a new surface is
            # white. Once they are blank the arrow picture has been read.
            with step("the start-up reset blanks the strips"):
                self.desktop.expect_screen(lambda s: main.arrows_problems(s, [], []),
                                           "waiting for blank arrow strips")
        return main

    def settings(self, main):
        main.click_button("Settings")
        return SettingsDialog(self.desktop)

    def accept_lines(self, main, input_line, search_line):
        self.settings(main).enter(input_line, search_line)
        with step(f"the cells of {input_line!r} and {search_line!r}"):
            self.desktop.expect_screen(
                lambda s: (main.cell_problems(s, input_line, INPUT_Y, "input")
                           + main.cell_problems(s, search_line, SEARCH_Y, "search")
                           + main.buttons_problems(s, enabled=True)),
                "waiting for the cells")

    def press_steps(self, main, presses, first=1):
        shown_input, shown_search = set(), set()
        for k, (clear, pairs) in enumerate(presses, first):
            if clear:
                shown_input, shown_search = set(), set()
            shown_input |= {p for p, _ in pairs}
            shown_search |= {j for _, j in pairs}
            with step(f"Step press {k}: arrows at input {sorted(shown_input)}, "
                      f"search {sorted(shown_search)}"):
                main.click_button("Step")
                self.desktop.expect_screen(
                    lambda s: main.arrows_problems(s, shown_input, shown_search),
                    "waiting for the arrows")

    def expect_blank_and_idle(self, main):
        with step("after the outcome the strips are blank and the search buttons disabled"):
            self.desktop.expect_screen(
                lambda s: main.blank_problems(s) + main.buttons_problems(s, enabled=False),
                "waiting for the blank display")


# The scenarios.

def scenario_main_window(run):
    """Start-up: the window centred, 1017 x 262 below its menu bar, the green button bar with
    its four buttons where they belong, the search buttons disabled and no error box."""
    main = run.main_window()
    with step("the main window's size and place"):
        menu = main.height - CLIENT_HEIGHT
        if main.width != CLIENT_WIDTH or not 10 <= menu <= 60:
            fail(f"the window is {main.width} x {main.height}; expected {CLIENT_WIDTH} wide "
                 f"and {CLIENT_HEIGHT} plus a menu bar high")
        centre = ((SCREEN_WIDTH - main.width) // 2, (SCREEN_HEIGHT - main.height) // 2)
        if abs(main.x - centre[0]) > 1 or abs(main.y - centre[1]) > 1:
            fail(f"the window is at ({main.x}, {main.y}); centred it would be at {centre}")
    screen = run.desktop.screenshot()
    with step("the menu bar"):
        dark = sum(luminance(screen.pixel(main.x + x, main.y + y)) < 100
                   for x in range(0, 200) for y in range(menu))
        if dark < 20:
            fail(f"no menu captions in the top {menu} rows of the window ({dark} dark pixels)")
    with step("the button bar"):
        face = main.face(screen)
        if face in (GREEN, (0, 0, 0)):
            fail(f"the window's face colour is {colour(face)}")
        problems = []
        for x in range(0, CLIENT_WIDTH, 4):
            problems += [main.mismatch(screen, x, y, GREEN, "button bar")
                         for y in (BAR_TOP, BAR_TOP + 1, BAR_BOTTOM - 1)]
            problems += [main.mismatch(screen, x, y, face, "face above or below the bar")
                         for y in (BAR_TOP - 1, BAR_BOTTOM + 1)]
        for y in range(BAR_TOP, BAR_BOTTOM):
            problems += [main.mismatch(screen, x, y, GREEN, "button bar")
                         for x in (0, 30, 250, 500, 740, 980, CLIENT_WIDTH - 1)]
        for label, (bx, by) in BUTTONS.items():
            w, h = BUTTON_SIZE
            problems += [main.mismatch(screen, x, y, GREEN, f"bar around the {label} button")
                         for x, y in ((bx - 2, by + 12), (bx + w + 1, by + 12),
                                      (bx + 75, by - 2), (bx + 75, by + h + 1))]
            if main.pixel(screen, bx + 6, by + 12) == GREEN:
                problems.append(f"no {label} button at client ({bx}, {by})")
        problems = [p for p in problems if p]
        if problems:
            fail("; ".join(problems[:5]))
    with step("no error box at start-up"):
        if run.desktop.windows(name(APP_TITLE)):
            fail("a box captioned with the application title is on screen")
    with step("the search buttons wait for a pair of lines"):
        problems = main.buttons_problems(screen, enabled=False)
        if problems:
            fail("; ".join(problems))


def scenario_cells(run):
    """Settings opens at its place; accepted lines are drawn as cells, pixel by pixel, and a
    55-character line is cut at the client area's right edge."""
    main = run.main_window()
    dialog = run.settings(main)
    dialog.check_placement()
    longest = ("abcdefghijklmnopqrstuvwxyz" * 3)[:55]
    dialog.enter(longest, "zyxwvut")
    with step("a 55-character line: cells 1 to 53 visible, cut at client x 1016"):
        def check(screen):
            problems = (main.cell_problems(screen, longest, INPUT_Y, "input")
                        + main.cell_problems(screen, "zyxwvut", SEARCH_Y, "search"))
            # Cell 53's left outline is at client x 999 and its inside reaches the edge.
            problems += [p for p in (main.mismatch(screen, 999, INPUT_Y + 25, RED,
                                                   "cell 53 left outline"),
                                     main.mismatch(screen, LAST_VISIBLE_X, INPUT_Y + 25, GREEN,
                                                   "cell 53 inside, at the edge")) if p]
            for x in range(main.cx + CLIENT_WIDTH, min(main.cx + CLIENT_WIDTH + 40, SCREEN_WIDTH)):
                got = screen.pixel(x, main.cy + INPUT_Y + 25)
                if got != (0, 0, 0):
                    problems.append(f"screen ({x}, {main.cy + INPUT_Y + 25}), right of the "
                                    f"window, shows {colour(got)}, not the black screen")
            return problems
        run.desktop.expect_screen(check, "waiting for the cells")
    # A new pair replaces the old one: the cells past the shorter line are blanked.
    run.accept_lines(main, WORKED_INPUT, WORKED_SEARCH)


def scenario_worked_example(run):
    """The worked example, press by press: the arrows that each Step press shows, read from
    the screenshot over both arrow strips, then the found message and the blank display."""
    main = run.main_window()
    run.accept_lines(main, WORKED_INPUT, WORKED_SEARCH)
    run.press_steps(main, WORKED_PRESSES)
    with step("Step press 17 reports the find"):
        main.click_button("Step")
    wait_box(run.desktop, "the found message", stop_icon=False)
    run.expect_blank_and_idle(main)


def scenario_search_to_end(run):
    """Three Step presses on a pair that does not match, then "Search 2 find" finishes the
    search with the not-found message."""
    main = run.main_window()
    run.accept_lines(main, "abcdefghijkl", "xyz")
    run.press_steps(main, [(True, [(3, 3)]), (True, [(6, 3)]), (True, [(9, 3)])])
    with step('"Search 2 find" runs the search to its end'):
        main.click_button("Search 2 find")
    wait_box(run.desktop, "the not-found message", stop_icon=False)
    run.expect_blank_and_idle(main)


def scenario_about(run):
    """Help > About... opens the translucent About box, centred; Escape closes it."""
    main = run.main_window()
    desktop = run.desktop
    with step("alt+h opens the Help menu"):
        before = set(desktop.windows())
        desktop.focus(main.id)
        desktop.key("alt+h")
        menus = []

        def probe():
            menus[:] = [w for w in set(desktop.windows()) - before if desktop.geometry(w)[3] > 10]
            return None if menus else "no menu on screen"
        desktop.poll(probe, "waiting for the menu")
    with step("clicking About... in the menu"):
        x, y, w, h = desktop.geometry(menus[0])
        desktop.click(x + w // 2, y + h * 3 // 4)  # the second of its two items
        about = desktop.wait_window(name("About"), "the About box")
    with step("the About box's size and place"):
        x, y, w, h = desktop.geometry(about)
        centre = ((SCREEN_WIDTH - w) // 2, (SCREEN_HEIGHT - h) // 2)
        if (w, h) != ABOUT_SIZE or abs(x - centre[0]) > 1 or abs(y - centre[1]) > 1:
            fail(f"the box is {w} x {h} at ({x}, {y}); expected {ABOUT_SIZE[0]} x "
                 f"{ABOUT_SIZE[1]} at {centre}")
    with step("the About box is translucent"):
        value = desktop.window_property(about, "_NET_WM_WINDOW_OPACITY")
        if "=" not in value:
            fail(f"no opacity on the box: {value}")
        opacity = int(value.split("=")[1].strip()) / 0xFFFFFFFF * 255
        if abs(opacity - 200) > 0.5:
            fail(f"the opacity is {opacity:.2f}/255, expected 200/255 ({value})")
    with step("Escape closes the About box"):
        desktop.focus(about)
        desktop.key("Escape")
        desktop.wait_gone(name("About"), "the About box")
        if not desktop.windows(name(MAIN_TITLE)):
            fail("the main window went with the About box")


def scenario_missing_arrow(run):
    """Without arr.bmp the start-up shows the error box; the window stays usable, with no
    search possible before a pair of lines is accepted."""
    main = run.main_window(expect_reset=False)
    wait_box(run.desktop, "the error for the missing arr.bmp", stop_icon=True)
    with step("the window stays, the search buttons disabled"):
        run.desktop.expect_screen(lambda s: main.buttons_problems(s, enabled=False),
                                  "looking at the buttons")
    dialog = run.settings(main)
    with step("Settings still works: it offers a phrase"):
        run.desktop.poll(lambda: None if dialog.edit1_text_columns(run.desktop.screenshot()) > 10
                         else "the input box is empty", "waiting for a phrase")


def scenario_missing_phrases(run):
    """Without phrases.txt, opening Settings shows the error box; the dialog stays and takes
    a pair of lines."""
    main = run.main_window()
    dialog = run.settings(main)
    wait_box(run.desktop, "the error for the missing phrases.txt", stop_icon=True)
    with step("the Settings dialog stays, its input box empty"):
        if not run.desktop.windows(name("Settings")):
            fail("the Settings dialog went with the error box")
        columns = dialog.edit1_text_columns(run.desktop.screenshot())
        if columns > 3:
            fail(f"the input box shows text ({columns} dark columns)")
    dialog.enter(WORKED_INPUT, WORKED_SEARCH)
    with step("the accepted lines are drawn"):
        run.desktop.expect_screen(
            lambda s: (main.cell_problems(s, WORKED_INPUT, INPUT_Y, "input")
                       + main.cell_problems(s, WORKED_SEARCH, SEARCH_Y, "search")),
            "waiting for the cells")


SCENARIOS = {
    "main-window": (scenario_main_window, ("arr.bmp", "phrases.txt")),
    "cells": (scenario_cells, ("arr.bmp", "phrases.txt")),
    "worked-example": (scenario_worked_example, ("arr.bmp", "phrases.txt")),
    "search-to-end": (scenario_search_to_end, ("arr.bmp", "phrases.txt")),
    "about": (scenario_about, ("arr.bmp", "phrases.txt")),
    "missing-arrow": (scenario_missing_arrow, ("phrases.txt",)),
    "missing-phrases": (scenario_missing_phrases, ("arr.bmp",)),
}


def take_screenshot(run):
    """The main window in the middle of the worked example: six Step presses in."""
    main = run.main_window()
    run.accept_lines(main, WORKED_INPUT, WORKED_SEARCH)
    run.press_steps(main, WORKED_PRESSES[:6])
    return run.desktop.screenshot(), (main.x, main.y, main.width, main.height)


def run_job(args, scenario, body, files):
    """One scenario on its own X server and program. A failure is reported with the screen
    at that moment and the program's output, then raised again."""
    with Desktop() as desktop, \
            Program(desktop, [args.program], data_files(args.data, files)) as program:
        try:
            return body(Run(desktop, os.path.join(args.data, "arr.bmp")))
        except Failed as failure:
            print(f"FAIL {scenario}: {failure}", file=sys.stderr)
            desktop.report_screen(f"e2e-failure-{scenario}.png")
            print(f"  the program's output:\n{program.log() or '(none)'}", file=sys.stderr)
            failure.reported = True
            raise


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", required=True, help="the bm-visualizer binary")
    parser.add_argument("--data", required=True, help="the folder holding arr.bmp and phrases.txt")
    parser.add_argument("--screenshot", metavar="PNG", help="write a screenshot of the main "
                        "window in the middle of the worked example, and run no scenario")
    parser.add_argument("scenarios", nargs="*", metavar="SCENARIO",
                        help=f"one of {', '.join(SCENARIOS)}; all when none is given")
    args = parser.parse_args()
    sys.stdout.reconfigure(line_buffering=True)
    # Stopped from outside (a time-out), the X server, the program and their folders still go.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    args.program, args.data = os.path.abspath(args.program), os.path.abspath(args.data)
    unknown = [s for s in args.scenarios if s not in SCENARIOS]
    if unknown:
        parser.error(f"unknown scenario {unknown[0]!r}; the scenarios are {', '.join(SCENARIOS)}")

    failed = 0
    if args.screenshot:
        jobs = [("screenshot", take_screenshot, SCENARIOS["worked-example"][1])]
    else:
        jobs = [(s, *SCENARIOS[s]) for s in (args.scenarios or SCENARIOS)]
    for scenario, body, files in jobs:
        try:
            result = run_job(args, scenario, body, files)
        except Failed as failure:
            failed += 1
            if not getattr(failure, "reported", False):
                print(f"FAIL {scenario}: {failure}", file=sys.stderr)
            continue
        if args.screenshot:
            screen, box = result
            screen.save_png(args.screenshot, box)
            print(f"wrote {args.screenshot}")
        else:
            print(f"ok {scenario}")
    if not args.screenshot:
        print(f"{len(jobs) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
