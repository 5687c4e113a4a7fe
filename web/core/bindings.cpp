// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the page's script sees of the browser edition: one Page object with the main window's
// operations, the surfaces' pixels as views of WebAssembly memory, and the files built into the
// page. Bytes go both ways as Uint8Array; text goes as JavaScript strings (UTF-8 here).

#include "pagefiles.h"
#include "pagewindow.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdio>
#include <utility>

#ifndef BM_FACE_COLOUR
#error "BM_FACE_COLOUR: the face colour of the glyph sheet, 0xRRGGBB"
#endif

namespace {

using emscripten::val;

// The copies of the folder's files that the page carries for when it is opened from disk.
constexpr char builtInFolder[] = "/built-in/";
// Where a phrase file fetched from the page's folder is put for reading: the working folder.
constexpr char servedPhrases[] = "phrases.txt";

val orNull(const std::optional<std::string> &text) {
    return text ? val(*text) : val::null();
}

// A copy of the bytes in a new Uint8Array, so that it outlives the memory it came from.
val bytesOf(const std::string &bytes) {
    return val::global("Uint8Array")
        .new_(emscripten::typed_memory_view(bytes.size(),
                                            reinterpret_cast<const std::uint8_t *>(bytes.data())));
}

class Page {
public:
    Page() : window(BM_FACE_COLOUR | 0xFF000000u) {}

    // For each byte, its code point and whether it is printable, as the page's decoder says.
    void nameBytes(val codes, val printable) {
        const auto points = emscripten::vecFromJSArray<std::uint32_t>(codes);
        const auto shown = emscripten::vecFromJSArray<bool>(printable);
        window.nameBytes(std::vector<char32_t>(points.begin(), points.end()),
                         std::vector<bool>(shown.begin(), shown.end()));
    }

    // Room for a decoded picture's RGBA image data, which the page copies in before it hands
    // the picture on with takeGlyphSheet or takeArrow.
    val pictureBuffer(int width, int height) {
        picture = {};
        if (width > 0 && height > 0 && width <= 4096 && height <= 4096) {
            picture.width = width;
            picture.height = height;
            picture.pixels.resize(static_cast<std::size_t>(width) *
                                  static_cast<std::size_t>(height));
        }
        return val(emscripten::typed_memory_view(
            picture.pixels.size() * 4, reinterpret_cast<std::uint8_t *>(picture.pixels.data())));
    }
    bool takeGlyphSheet() { return window.setGlyphSheet(std::exchange(picture, {})); }
    // A bitmap has no transparency of its own: every pixel counts as opaque.
    void takeArrow() {
        for (std::uint32_t &p : picture.pixels) {
            p |= 0xFF000000u;
        }
        window.setArrow(std::exchange(picture, {}));
    }

    void formActivate() { window.FormActivate(); }
    void reset() { window.reset(); }
    val stepClick() { return orNull(window.stepClick()); }
    val s2fClick() { return orNull(window.s2fClick()); }
    val accept(const std::string &input, const std::string &search) {
        return orNull(window.accept(input, search));
    }
    val report() const { return orNull(window.report()); }
    std::string acknowledge() { return window.acknowledge(); }
    bool searchEnabled() const { return window.searchEnabled(); }

    // A view of what surface id shows, valid until the next call into the page.
    val pixels(int id) {
        const auto &shown = surfaceOf(id).shown();
        return val(emscripten::typed_memory_view(
            shown.size() * 4, reinterpret_cast<const std::uint8_t *>(shown.data())));
    }
    bool changed(int id) { return surfaceOf(id).takeChanged(); }
    int width(int id) { return surfaceOf(id).width(); }
    int height(int id) { return surfaceOf(id).height(); }

    // Of the input line (0) or the search line (1).
    std::string stripText(int line) const { return window.stripText(lineOf(line)); }
    std::string stripWords(int line) const { return window.stripWords(lineOf(line)); }

    // The built-in copy of a file of the folder, or null.
    val builtInFile(const std::string &name) const {
        FILE *file = std::fopen((builtInFolder + name).c_str(), "rb");
        if (!file) {
            return val::null();
        }
        std::string bytes;
        char buffer[4096];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
            bytes.append(buffer, got);
        }
        std::fclose(file);
        return bytesOf(bytes);
    }

    // The phrase file that the page's folder served (null: it could not be fetched).
    void servePhrases(val bytes) {
        std::remove(servedPhrases);
        if (bytes.isNull() || bytes.isUndefined()) {
            return;
        }
        const std::string content = bytes.as<std::string>();
        if (FILE *file = std::fopen(servedPhrases, "wb")) {
            std::fwrite(content.data(), 1, content.size(), file);
            std::fclose(file);
        }
    }
    // Settings opened: line k of the phrase file, the served one or the built-in copy. The
    // error box's text, or an empty string; the line then waits in phrase().
    std::string readPhrase(bool builtIn, int k) {
        const web::PhraseRead read = web::readPhrase(
            builtIn ? std::string(builtInFolder) + "phrases.txt" : servedPhrases, k);
        phraseLine = read.line;
        return read.failure;
    }
    val phrase() const { return bytesOf(phraseLine); }

private:
    web::Surface &surfaceOf(int id) {
        return window.surface(
            static_cast<web::SurfaceId>(id < 0 || id >= web::surfaceCount ? 0 : id));
    }
    static StripLine lineOf(int line) { return line == 0 ? StripLine::Input : StripLine::Search; }

    web::PageWindow window;
    web::Picture picture;
    std::string phraseLine;
};

// Where the panel puts the four surfaces, in the order of their ids, and the panel's size:
// {panel: {width, height}, surfaces: [{x, y, width, height}, ...]}.
val geometry() {
    using namespace stripgeometry;
    const auto box = [](Point at, Size size) {
        val b = val::object();
        b.set("x", at.x);
        b.set("y", at.y);
        b.set("width", size.width);
        b.set("height", size.height);
        return b;
    };
    val surfaces = val::array();
    surfaces.call<void>("push", box(inputStrip, cellStrip));
    surfaces.call<void>("push", box(inputStrip, arrowStrip));
    surfaces.call<void>("push", box(searchStrip, cellStrip));
    surfaces.call<void>("push", box(searchStrip, arrowStrip));
    val all = val::object();
    all.set("panel", box({0, 0}, panel));
    all.set("surfaces", surfaces);
    return all;
}

} // namespace

EMSCRIPTEN_BINDINGS(bm_visualizer) {
    using emscripten::class_;
    using emscripten::function;
    class_<Page>("Page")
        .constructor<>()
        .function("nameBytes", &Page::nameBytes)
        .function("pictureBuffer", &Page::pictureBuffer)
        .function("takeGlyphSheet", &Page::takeGlyphSheet)
        .function("takeArrow", &Page::takeArrow)
        .function("formActivate", &Page::formActivate)
        .function("reset", &Page::reset)
        .function("stepClick", &Page::stepClick)
        .function("s2fClick", &Page::s2fClick)
        .function("accept", &Page::accept)
        .function("report", &Page::report)
        .function("acknowledge", &Page::acknowledge)
        .function("searchEnabled", &Page::searchEnabled)
        .function("pixels", &Page::pixels)
        .function("changed", &Page::changed)
        .function("width", &Page::width)
        .function("height", &Page::height)
        .function("stripText", &Page::stripText)
        .function("stripWords", &Page::stripWords)
        .function("builtInFile", &Page::builtInFile)
        .function("servePhrases", &Page::servePhrases)
        .function("readPhrase", &Page::readPhrase)
        .function("phrase", &Page::phrase);
    function("geometry", &geometry);
    function("randomPhrase", &web::randomPhrase);
    function("cannotOpen", &web::cannotOpen);
    function("notABitmap", &web::notABitmap);
}
