#!/usr/bin/env python3
# SPDX-FileCopyrightText: The bm-visualizer developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The real program on screens other than the usual one, checked on screenshots.

  screens.py --program build/bin/bm-visualizer --data data SCENARIO...

boxes      on 1280 x 1024: the error box at start-up, a box over the Settings dialog and the
           outcome box are each centred on the screen as they finally are.
hidpi-1.25, hidpi-1.5, hidpi-1.75, hidpi-2
           on 2560 x 1600 at QT_SCALE_FACTOR 1.25 to 2: the cells of a 55-character line all
           have the same width in device pixels, every outline the same thickness, and each
           character the same picture in every cell; the strips are as wide as the scale says,
           to the rounding of each cell; and the About box's icon shows only its own colours.
"""

import argparse
import math
import os
import shutil
import signal
import subprocess
import sys
import tempfile

from visualizer import (APP_TITLE, BLACK, BUTTON_SIZE, BUTTONS, CLIENT_HEIGHT, EDIT1,
                        EDIT_SIZE, ACCEPT, ACCEPT_SIZE, GREEN, MAIN_TITLE, PITCH, RED, MainWindow,
                        SettingsDialog, luminance, marks_text, name, read_arrow)
from xsession import Desktop, Failed, Program, colour, fail, step

LINE_55 = ("the quick brown fox jumps over the lazy dog " * 2)[:55]
ICON_AT, ICON_SIZE = (240, 96), 32  # the icon's label in the About box, client coordinates


def wait_centred_box(desktop, what):
    """Waits for a box captioned with the application title whose frame is centred on the
    screen (to a pixel), then closes it with Enter."""
    with step(f"{what}: the box is centred on the screen"):
        box = desktop.wait_window(name(APP_TITLE), f"a box captioned {APP_TITLE!r}")

        def probe():
            x, y, w, h = desktop.geometry(box)
            want = ((desktop.width - w) // 2, (desktop.height - h) // 2)
            if abs(x - want[0]) > 1 or abs(y - want[1]) > 1:
                return f"the box is {w} x {h} at ({x}, {y}); centred it would be at {want}"
            return None
        desktop.poll(probe, "looking at the box", timeout=3)
    with step(f"{what}: Enter closes the box"):
        desktop.focus(box)
        desktop.key("Return")
        desktop.wait_gone(name(APP_TITLE), "the box")


def scenario_boxes(desktop, program, data, workdir):
    arrow = read_arrow(os.path.join(data, "arr.bmp"))
    with Program(desktop, [program], [os.path.join(data, "phrases.txt")]):
        main = MainWindow(desktop, arrow)
        wait_centred_box(desktop, "the error for the missing arr.bmp")
        main.click_button("Settings")
        dialog = SettingsDialog(desktop)
        with step("an empty input line"):
            desktop.focus(dialog.id)
            desktop.click(*dialog.at(EDIT1, EDIT_SIZE))
            desktop.key("ctrl+a", "BackSpace")
            desktop.click(*dialog.at(ACCEPT, ACCEPT_SIZE))
        wait_centred_box(desktop, "Empty substring!")
        dialog.enter("a", "a")
        main.click_button("Search 2 find")
        wait_centred_box(desktop, "the found message")


def red_runs(screen, y, x0, x1):
    """(start, width) of each run of red pixels on row y between x0 and x1."""
    runs, start = [], None
    for x in range(x0, x1 + 1):
        red = x <= x1 - 1 and screen.pixel(x, y) == RED
        if red and start is None:
            start = x
        elif not red and start is not None:
            runs.append((start, x - start))
            start = None
    return runs


def column_run(screen, x, y, step_y):
    """How many red pixels follow one another from (x, y) going up (-1) or down (+1)."""
    n = 0
    while screen.pixel(x, y + n * step_y) == RED:
        n += 1
    return n


def strip_problems(screen, window, min_cells, label, scale, text=None):
    """The strip of cells in the window's rectangle whose band of red rows comes first
    (label 'input') or second ('search'): same pitch, same outline thickness everywhere, as
    wide as the scale says, and (given the line's text) the cells of one character alike
    pixel for pixel and drawn in the cells' two colours only. Returns (problems, figures)."""
    x0, y0, w, h = window
    rows = [y for y in range(y0, y0 + h) if any(screen.pixel(x, y) == RED
                                                   for x in range(x0, x0 + w, 1))]
    bands = []
    for y in rows:
        if bands and y == bands[-1][1] + 1:
            bands[-1][1] = y
        else:
            bands.append([y, y])
    if len(bands) != 2:
        return [f"{len(bands)} bands of red rows in the window, not 2: {bands}"], None
    top, bottom = bands[0 if label == "input" else 1]
    middle = (top + bottom) // 2
    runs = red_runs(screen, middle, x0, x0 + w)
    # An outline that the window's edge cuts shows thinner.
    if runs and runs[-1][0] + runs[-1][1] == x0 + w:
        runs.pop()
    if len(runs) < min_cells:
        return [f"{label}: {len(runs)} cell outlines on row {middle}, expected {min_cells}"], None
    problems = []
    widths = sorted({r[1] for r in runs})
    if len(widths) != 1:
        problems.append(f"{label}: the upright outlines are {widths} device pixels thick")
    pitches = [b[0] - a[0] for a, b in zip(runs, runs[1:])]
    # The last cell shows whole when it is visible: its right outline 22/19 of a pitch on.
    whole = abs(pitches[-1] * 19 - pitches[0] * 22) <= 19 * 1.5
    if whole and pitches[-1] != pitches[0]:
        pitches.pop()
    if len(set(pitches)) != 1:
        problems.append(f"{label}: the cells are {sorted(set(pitches))} device pixels wide "
                        f"(pitches {pitches})")
    tops, bottoms = set(), set()
    for (a, _), (b, _) in zip(runs, runs[1:]):
        mid = (a + b) // 2
        tops.add(column_run(screen, mid, top, 1))
        bottoms.add(column_run(screen, mid, bottom, -1))
    if len(tops) != 1 or len(bottoms) != 1 or tops != set(widths):
        problems.append(f"{label}: the top outlines are {sorted(tops)} and the bottom ones "
                        f"{sorted(bottoms)} device pixels thick, the upright ones {widths}")
    # A new bitmap is white: none of it may show beside the strip, where the window cuts it.
    white = [(px, py) for py in range(top - 20, bottom + 1) for px in range(x0, x0 + w)
             if screen.pixel(px, py) == (255, 255, 255)]
    if white:
        problems.append(f"{label}: {len(white)} white pixels in the strip's rows, the first at "
                        f"{white[0]}")
    span = runs[-1][0] + runs[-1][1] - runs[0][0]
    if whole:
        # Each of the n cells' lengths is rounded once: at most half a device pixel each.
        cells = len(runs) - 1
        at_1 = PITCH * (cells - 1) + 23
        if abs(span - scale * at_1) > 0.5 * cells + 0.5:
            problems.append(f"{label}: {cells} cells are {span} device pixels wide, not about "
                            f"{scale} x {at_1} = {scale * at_1:g}")
    elif span < 0.95 * w:
        problems.append(f"{label}: the cells take {span} of the window's {w} device pixels")
    if text:
        problems += cell_pictures(screen, runs, pitches[0], top, bottom, text, label)
    figures = (f"{label}: {len(runs)} outlines, pitch {sorted(set(pitches))}, upright "
               f"{widths}, top {sorted(tops)}, bottom {sorted(bottoms)}, height "
               f"{bottom - top + 1}, span {span}")
    return problems, figures


def cell_pictures(screen, runs, pitch, top, bottom, text, label):
    """Inside the outlines of the cells between two left outlines: only the cells' green and
    the characters' black, and the same picture in every cell of the same character."""
    problems, seen = [], {}
    thickness = runs[0][1]
    for i, ((left, _), (right, _)) in enumerate(zip(runs, runs[1:])):
        if right - left != pitch or i >= len(text):
            break
        inside = [(x - left, y - top) for y in range(top + thickness, bottom + 1 - thickness)
                  for x in range(left + thickness, right)]
        colours = {screen.pixel(left + dx, top + dy) for dx, dy in inside}
        if not colours <= {GREEN, BLACK}:
            problems.append(f"{label}: cell {i + 1} holds colours "
                            f"{sorted(colour(c) for c in colours - {GREEN, BLACK})[:4]}")
        glyph = frozenset(p for p in inside if screen.pixel(left + p[0], top + p[1]) == BLACK)
        first = seen.setdefault(text[i], (i, glyph))
        if first[1] != glyph:
            problems.append(f"{label}: cell {i + 1} shows {text[i]!r} unlike cell {first[0] + 1}")
    return problems[:3]


def icon_colours(path):
    data = subprocess.run(["convert", path, "rgba:-"], capture_output=True, check=True).stdout
    return {tuple(data[i:i + 3]) for i in range(0, len(data), 4) if data[i + 3] == 255}


def scenario_hidpi(scale):
    def body(desktop, program, data, workdir):
        desktop.env["QT_SCALE_FACTOR"] = str(scale)
        phrases = os.path.join(workdir, "phrases.txt")
        with open(phrases, "w", encoding="ascii") as f:
            f.write((LINE_55 + "\r\n") * 5)
        arrow = read_arrow(os.path.join(data, "arr.bmp"))
        with Program(desktop, [program], [os.path.join(data, "arr.bmp"), phrases]):
            with step("the main window appears"):
                main_id = desktop.wait_window(name(MAIN_TITLE), "the main window")
                x, y, w, h = desktop.geometry(main_id)
                cy = y + h - round(CLIENT_HEIGHT * scale)

                def at(cx, cyy):
                    return round(x + cx * scale), round(cy + cyy * scale)
                bx, by = BUTTONS["Settings"]
                settings_at = at(bx + BUTTON_SIZE[0] / 2, by + BUTTON_SIZE[1] / 2)
                desktop.expect_screen(lambda s: [] if s.pixel(*at(20, 20)) == GREEN
                                      else ["no button bar yet"], "waiting for the window")
            with step("Settings, then Accept of the offered 55-character line"):
                desktop.click(*settings_at)
                dialog = desktop.wait_window(name("Settings"), "the Settings dialog")
                dx, dy, _, _ = desktop.geometry(dialog)

                def phrase_shown():
                    shot = desktop.screenshot()
                    ex, ey = round(dx + EDIT1[0] * scale), round(dy + EDIT1[1] * scale)
                    text = sum(marks_text(shot.pixel(px, py))
                               for px in range(ex + 4, ex + round(EDIT_SIZE[0] * scale) - 4, 2)
                               for py in range(ey + 4, ey + round(EDIT_SIZE[1] * scale) - 4))
                    return None if text > 40 else "the input box shows no phrase"
                desktop.poll(phrase_shown, "waiting for the phrase")
                desktop.click(round(dx + (ACCEPT[0] + ACCEPT_SIZE[0] / 2) * scale),
                              round(dy + (ACCEPT[1] + ACCEPT_SIZE[1] / 2) * scale))
                desktop.wait_gone(name("Settings"), "the Settings dialog")
            with step(f"the cells at scale {scale}, measured in device pixels"):
                figures = []

                def check(screen):
                    problems = []
                    figures.clear()
                    for label, cells, text in (("input", 50, LINE_55), ("search", 5, None)):
                        p, f = strip_problems(screen, (x, cy, w, round(CLIENT_HEIGHT * scale)),
                                              cells, label, scale, text)
                        problems += p
                        figures.append(f)
                    return problems
                desktop.expect_screen(check, "measuring the cells", timeout=5)
                for f in figures:
                    print(f"  scale {scale}: {f}")
            with step(f"the arrows at scale {scale} are alike wherever they are drawn"):
                # Nothing in the line matches the search line: each press shows one arrow pair,
                # further right each time.
                cells = desktop.screenshot()
                top = next(yy for yy in range(cy, cy + round(CLIENT_HEIGHT * scale))
                           if any(cells.pixel(xx, yy) == RED for xx in range(x, x + w)))
                bx, by = BUTTONS["Step"]
                step_at = at(bx + BUTTON_SIZE[0] / 2, by + BUTTON_SIZE[1] / 2)
                shapes = []
                for press in range(3):
                    desktop.click(*step_at)
                    seen = []

                    def arrow(screen):
                        black = [(xx, yy) for yy in range(top - 30, top)
                                 for xx in range(x, x + w) if screen.pixel(xx, yy) == (0, 0, 0)]
                        if not black:
                            return ["no arrow above the input cells"]
                        left = min(p[0] for p in black)
                        if shapes and left <= shapes[-1][0]:
                            return [f"the arrow has not moved on from device x {left}"]
                        seen[:] = [left, {(p[0] - left, p[1]) for p in black}]
                        return []
                    desktop.expect_screen(arrow, f"waiting for the arrow of press {press + 1}",
                                          timeout=5)
                    shapes.append(seen)
                for (left, shape), (left0, shape0) in zip(shapes[1:], shapes):
                    if shape != shape0:
                        fail(f"the arrow at device x {left} differs from the one at {left0}: "
                             f"{len(shape ^ shape0)} pixels")
                print(f"  scale {scale}: arrows at device x {[s[0] for s in shapes]}, "
                      f"{len(shapes[0][1])} black pixels each")
            with step("Help > About... opens the About box"):
                before = set(desktop.windows())
                desktop.focus(main_id)
                desktop.key("alt+h")
                menus = []

                def probe():
                    menus[:] = [m for m in set(desktop.windows()) - before
                                if desktop.geometry(m)[3] > 10]
                    return None if menus else "no menu on screen"
                desktop.poll(probe, "waiting for the menu")
                mx, my, mw, mh = desktop.geometry(menus[0])
                desktop.click(mx + mw // 2, my + mh * 3 // 4)
                about = desktop.wait_window(name("About"), "the About box")
                ax, ay, aw, ah = desktop.geometry(about)
            with step(f"the About box's icon at scale {scale} shows only its own colours"):
                own = icon_colours(os.path.join(data, "bm-visualizer.png"))
                left, top = ax + math.ceil(ICON_AT[0] * scale), ay + math.ceil(ICON_AT[1] * scale)
                right = ax + math.floor((ICON_AT[0] + ICON_SIZE) * scale) - 1
                bottom = ay + math.floor((ICON_AT[1] + ICON_SIZE) * scale) - 1

                def check_icon(screen):
                    behind = screen.pixel(left - 2, top - 2)
                    seen = {screen.pixel(px, py) for px in range(left, right + 1)
                            for py in range(top, bottom + 1)}
                    foreign = seen - own - {behind}
                    if len(seen & own) < 3:
                        return [f"the icon is not drawn: {len(seen & own)} of its colours seen"]
                    if foreign:
                        return [f"{len(foreign)} colours that are not the icon's, e.g. "
                                + ", ".join(colour(c) for c in sorted(foreign)[:5])]
                    return []
                desktop.expect_screen(check_icon, "looking at the icon", timeout=5)
    return body


SCENARIOS = {
    "boxes": ((1280, 1024), scenario_boxes),
    "hidpi-1.25": ((2560, 1600), scenario_hidpi(1.25)),
    "hidpi-1.5": ((2560, 1600), scenario_hidpi(1.5)),
    "hidpi-1.75": ((2560, 1600), scenario_hidpi(1.75)),
    "hidpi-2": ((2560, 1600), scenario_hidpi(2)),
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", required=True, help="the bm-visualizer binary")
    parser.add_argument("--data", required=True, help="the folder holding the shipped files")
    parser.add_argument("scenarios", nargs="+", choices=sorted(SCENARIOS), metavar="SCENARIO")
    args = parser.parse_args()
    sys.stdout.reconfigure(line_buffering=True)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    program, data = os.path.abspath(args.program), os.path.abspath(args.data)
    failed = 0
    for scenario in args.scenarios:
        size, body = SCENARIOS[scenario]
        workdir = tempfile.mkdtemp(prefix="bm-screens-")
        try:
            with Desktop(*size) as desktop:
                try:
                    body(desktop, program, data, workdir)
                except Failed as failure:
                    failed += 1
                    print(f"FAIL {scenario}: {failure}", file=sys.stderr)
                    desktop.report_screen(f"screens-failure-{scenario}.png")
                    continue
        finally:
            shutil.rmtree(workdir, ignore_errors=True)
        print(f"ok {scenario}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
