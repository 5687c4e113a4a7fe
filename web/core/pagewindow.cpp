// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pagewindow.h"

#include "accept.h"
#include "describe.h"
#include "engine.h"
#include "glyphtiles.h"
#include "stripgeometry.h"

#include <utility>

namespace web {

using namespace stripgeometry;

namespace {

// Input maps to 0 and every other line to 1; the result indexes texts and words.
std::size_t index(StripLine line) {
    return line == StripLine::Input ? 0 : 1;
}

} // namespace

PageWindow::PageWindow(std::uint32_t faceColour) : face(faceColour) {
    // In the order of SurfaceId: the cell strips are transparent, the arrow strips are not.
    surfaces.emplace_back(cellStrip, true);
    // surface() indexes this vector by the SurfaceId value, so these pushes must follow the enum's
    // order: strin, Image1, subs, Image2.
    surfaces.emplace_back(arrowStrip, false);
    surfaces.emplace_back(cellStrip, true);
    surfaces.emplace_back(arrowStrip, false);
}

void PageWindow::nameBytes(const std::vector<char32_t> &codes, const std::vector<bool> &printable) {
    // The loop stops at the shorter of byteNames and codes. A byte with no printable entry is
    // named as not printable.
    for (std::size_t byte = 0; byte < byteNames.size() && byte < codes.size(); ++byte) {
        byteNames[byte] = nameOfCharacter(codes[byte], byte < printable.size() && printable[byte]);
    }
}

bool PageWindow::setGlyphSheet(Picture sheet) {
    // A sheet of the wrong size, or whose pixel count is not width times height, is refused and
    // the previous sheet is kept.
    if (sheet.width != glyphtiles::sheetWidth || sheet.height != glyphtiles::sheetHeight ||
        sheet.pixels.size() != static_cast<std::size_t>(sheet.width) * sheet.height) {
        return false;
    }
    glyphs = std::move(sheet);
    return true;
}

void PageWindow::setArrow(Picture picture) {
    arrow = std::move(picture);
}

void PageWindow::FormActivate() {
    reset();
}

void PageWindow::reset() {
    bm::reset(state, *this);
}

std::optional<std::string> PageWindow::stepClick() {
    return press(false);
}

std::optional<std::string> PageWindow::s2fClick() {
    return press(true);
}

std::optional<std::string> PageWindow::press(bool wholeRun) {
    // A press does nothing while a report is open or before search has been enabled.
    if (openReport || !enabled) {
        return std::nullopt;
    }
    // Each press gets a fresh narration. The engine calls back into the drawing methods, which
    // report clears and reports to it.
    narration = std::make_unique<PressNarration>(byteNames, state, wholeRun);
    if (wholeRun) {
        bm::fullRun(state, *this, narration.get());
    } else {
        bm::step(state, *this, narration.get());
    }
    // If the engine opened a report, the narration is kept, so that acknowledge() can tell the
    // press's words once OK is pressed.
    if (openReport) {
        return std::nullopt;
    }
    const std::string told = narration->words(state);
    narration.reset();
    return told;
}

std::optional<std::string> PageWindow::accept(const std::string &input, const std::string &search) {
    if (openReport) {
        return std::nullopt;
    }
    // The engine's reset runs before the new lines are stored. A refusal from acceptMessage opens
    // a report with no narration behind it.
    reset();
    state.SearchLine = search;
    state.InputLine = input;
    if (const auto message = bm::acceptMessage(state.InputLine, state.SearchLine)) {
        ShowReport(*message);
        return std::nullopt;
    }
    DrawCellStrip(StripLine::Input, state.InputLine);
    DrawCellStrip(StripLine::Search, state.SearchLine);
    SetSearchEnabled(true);
    return acceptedWords(byteNames, state);
}

std::string PageWindow::acknowledge() {
    if (!openReport) {
        return {};
    }
    openReport.reset();
    // The queue is emptied before its actions run, in the order they were asked for. openReport is
    // already cleared at this point, so anything they request runs at once.
    for (const auto &action : std::exchange(keptBack, {})) {
        action();
    }
    // A report that Accept opened leaves no narration, so nothing is told.
    if (!narration) {
        return {};
    }
    const std::string told = narration->words(state);
    narration.reset();
    return told;
}

void PageWindow::whenAcknowledged(std::function<void()> action) {
    // While a report is open, drawing and enabling are queued, so the surfaces keep the picture
    // the report opened on.
    if (openReport) {
        keptBack.push_back(std::move(action));
    } else {
        action();
    }
}

void PageWindow::ClearArrowStrips() {
    whenAcknowledged([this] {
        // This check runs when the action runs. At acknowledge() the press's narration still
        // exists, so it can note the clear.
        if (narration) {
            narration->arrowsCleared();
        }
        surface(SurfaceId::Image2).fill(arrowBlank, face);
        surface(SurfaceId::Image1).fill(arrowBlank, face);
    });
}

void PageWindow::DrawArrowPair(int p, int j) {
    whenAcknowledged([this, p, j] {
        surface(SurfaceId::Image1).drawKeyed(arrow, arrowX(p), 0);
        surface(SurfaceId::Image2).drawKeyed(arrow, arrowX(j), 0);
    });
}

void PageWindow::DrawCellStrip(StripLine line, const std::string &bytes) {
    // The bytes are captured by value, because the action may run after the caller's string has
    // gone.
    whenAcknowledged([this, line, bytes] {
        Surface &strip = surface(line == StripLine::Input ? SurfaceId::strin : SurfaceId::subs);
        texts[index(line)] = visibleLine(byteNames, bytes);
        words[index(line)] = lineWords(byteNames, bytes);
        // Without a glyph sheet the screen-reader text and words are still updated; only the
        // pixels are skipped.
        if (glyphs.empty()) {
            return;
        }
        for (int i = 0; i < lengthOf(bytes); ++i) {
            const auto byte = static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
            // Tiles hold the first cell; this one lies as far right of it as its outline does.
            strip.copyOpaque(glyphs, {glyphtiles::tileX(byte), glyphtiles::tileY(byte)},
                             {glyphtiles::tileWidth, glyphtiles::tileHeight},
                             cellRect(i).left - cellRect(0).left, glyphtiles::tileTop);
        }
    });
}

void PageWindow::ClearAllStrips() {
    whenAcknowledged([this] {
        if (narration) {
            narration->displayCleared();
        }
        for (std::size_t line = 0; line < 2; ++line) {
            texts[line].clear();
            words[line].clear();
        }
        surface(SurfaceId::subs).fill(cellBlank, face);
        surface(SurfaceId::strin).fill(cellBlank, face);
        surface(SurfaceId::Image1).fill(arrowBlank, face);
        surface(SurfaceId::Image2).fill(arrowBlank, face);
    });
}

void PageWindow::SetSearchEnabled(bool on) {
    // Even enabling waits for the acknowledgement, so no press gets through while the report's box
    // is open.
    whenAcknowledged([this, on] { enabled = on; });
}

void PageWindow::ShowReport(const std::string &text) {
    // ShowReport itself is never deferred: the report opens at once, converted to UTF-8 through
    // the byte names.
    if (narration) {
        narration->reported(text);
    }
    openReport = toUtf8(byteNames, text);
}

const std::string &PageWindow::stripText(StripLine line) const {
    return texts[index(line)];
}

const std::string &PageWindow::stripWords(StripLine line) const {
    return words[index(line)];
}

} // namespace web
