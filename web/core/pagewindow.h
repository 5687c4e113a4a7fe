// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The browser edition's main window as the engine sees it: the search state, the four drawing
// surfaces and what a press, an Accept or a report leaves behind. The page's script shows the
// surfaces on canvases, the report in a box and the words in a live region; everything it
// shows comes from here.
//
// A report cannot hold the engine while the page waits for OK, so the window lets the engine
// run on and keeps back what it asks for after ShowReport (the reset's blanking and disabling)
// until acknowledge(). Until then the surfaces show what they showed when the box opened, as
// on the desktop.

#include "bytenames.h"
#include "narration.h"
#include "searchstate.h"
#include "stripview.h"
#include "surface.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace web {

// The four surfaces, in the order the page stacks them.
enum class SurfaceId { strin, Image1, subs, Image2 };
inline constexpr int surfaceCount = 4;

class PageWindow : public StripView {
public:
    explicit PageWindow(std::uint32_t faceColour);

    // How the page's decoder reads each byte: its code point, and whether it is printable.
    void nameBytes(const std::vector<char32_t> &codes, const std::vector<bool> &printable);
    const ByteNames &names() const { return byteNames; }

    // The glyph sheet, decoded; false when it is not of the sheet's size.
    bool setGlyphSheet(Picture sheet);
    // The arrow picture, decoded, loaded at the first activation.
    void setArrow(Picture arrow);

    // The first activation once the arrow picture is there: reset.
    void FormActivate();
    void reset();
    // Step and "Search 2 find": the words for the press, or nothing while its report is open.
    std::optional<std::string> stepClick();
    std::optional<std::string> s2fClick();
    // Accept of the Settings dialog with the two lines' bytes: the words for the accepted lines;
    // nothing when a report refuses them.
    std::optional<std::string> accept(const std::string &input, const std::string &search);

    // The report that is open, in UTF-8, or nothing.
    const std::optional<std::string> &report() const { return openReport; }
    // The report has been acknowledged: what was kept back is done, and the words of the press
    // that reported come (empty after an Accept's report).
    std::string acknowledge();

    bool searchEnabled() const { return enabled; }
    Surface &surface(SurfaceId id) { return surfaces[static_cast<std::size_t>(id)]; }

    // What the four operations of the display draw.
    void ClearArrowStrips() override;
    void DrawArrowPair(int p, int j) override;
    void DrawCellStrip(StripLine line, const std::string &bytes) override;
    void ClearAllStrips() override;
    void SetSearchEnabled(bool on) override;
    void ShowReport(const std::string &text) override;

    // What the cell strips show, for a screen reader: the characters and the words for them.
    const std::string &stripText(StripLine line) const;
    const std::string &stripWords(StripLine line) const;

private:
    std::optional<std::string> press(bool wholeRun);
    // Runs now, or after the open report has been acknowledged.
    void whenAcknowledged(std::function<void()> action);

    std::uint32_t face;
    ByteNames byteNames;
    Picture glyphs;
    Picture arrow;
    SearchState state;
    std::vector<Surface> surfaces;
    // No search can start before a pair of lines has been accepted, whatever becomes of the
    // arrow picture.
    bool enabled = false;
    std::string texts[2];
    std::string words[2];

    std::optional<std::string> openReport;
    std::vector<std::function<void()>> keptBack;
    std::unique_ptr<PressNarration> narration;
};

} // namespace web
