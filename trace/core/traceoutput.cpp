// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "traceoutput.h"

#include "cp1251names.h"
#include "tracedescribe.h"
#include "tracetable.h"

#include <algorithm>
#include <numeric>
#include <string_view>
#include <vector>

namespace {

// Each call becomes its kind's name and then its arguments. The text of a strip and of a report is
// held one byte per character and turned into UTF-8 through cp1251::byteNames().
std::string logLine(const ViewCall &call) {
    switch (call.kind) {
    case ViewCall::Kind::ClearArrowStrips:
        return "ClearArrowStrips";
    case ViewCall::Kind::DrawArrowPair:
        return "DrawArrowPair " + std::to_string(call.p) + " " + std::to_string(call.j);
    case ViewCall::Kind::DrawCellStrip:
        return std::string("DrawCellStrip ") +
               (call.line == StripLine::Input ? "input " : "search ") +
               toUtf8(cp1251::byteNames(), call.text);
    case ViewCall::Kind::ClearAllStrips:
        return "ClearAllStrips";
    case ViewCall::Kind::SetSearchEnabled:
        return call.enabled ? "SetSearchEnabled 1" : "SetSearchEnabled 0";
    case ViewCall::Kind::ShowReport:
        return "ShowReport " + toUtf8(cp1251::byteNames(), call.text);
    }
    // This is reached only for a kind value that the switch does not name.
    return "";
}

// The padding is counted with displayWidth, not with the byte count, so cells holding multi-byte
// UTF-8 such as the em dash or Cyrillic letters still line up. A text already at least width wide
// gets no padding.
std::string padded(const std::string &text, int width) {
    return text +
           std::string(static_cast<std::size_t>(std::max(0, width - displayWidth(text))), ' ');
}

// The lines wrapped() makes of words this wide at the given width.
int linesAt(const std::vector<int> &words, int width) {
    // For example, words {3, 4, 2} at width 8 give 3, then 3+1+4 = 8, then 8+1+2 > 8 starts a new
    // line, so 2 lines in all. A word of 10 at width 4 takes 3 lines. No words give 0 lines.
    int lines = 0;
    int current = -1; // width of the line being filled, -1 before the first word
    for (const int word : words) {
        if (current < 0) {
            current = word;
        } else if (current + 1 + word <= width) {
            current += 1 + word;
        } else {
            ++lines;
            current = word;
        }
        // A word wider than the column is cut into pieces of the full width, and each full piece
        // counts as a line.
        while (current > width) {
            ++lines;
            current -= width;
        }
    }
    return current < 0 ? lines : lines + 1;
}

// How wide each column is: as wide as its widest cell when the lines fit into width (or width
// is 0); otherwise each column starts as narrow as its longest word, and what is left of the
// width goes, a little at a time, where it saves the most lines of wrapped cells.
std::vector<int> columnWidths(const std::vector<std::vector<std::string>> &rows, int width) {
    // The first row sets the column count, so rows must not be empty and every row must have that
    // many cells.
    const std::size_t count = rows.front().size();
    std::vector<int> natural(count, 0);
    // The columns start at 1 and grow to their longest word, so an empty column still gets a width
    // of 1.
    std::vector<int> widths(count, 1);
    // words[c][r]: the widths of the words of row r's cell in column c.
    std::vector<std::vector<std::vector<int>>> words(count);
    for (const auto &row : rows) {
        for (std::size_t c = 0; c < count; ++c) {
            natural[c] = std::max(natural[c], displayWidth(row[c]));
            std::vector<int> &cell = words[c].emplace_back();
            for (const std::string &word : unbreakableWords(row[c])) {
                cell.push_back(displayWidth(word));
                widths[c] = std::max(widths[c], cell.back());
            }
        }
    }
    // The columns are two spaces apart. For example, at width 40 three columns with natural widths
    // 10, 15 and 20 leave 40 - 4 - 45 = -9, so they must shrink.
    int spare = width - 2 * static_cast<int>(count - 1);
    for (std::size_t c = 0; c < count; ++c) {
        spare -= natural[c];
    }
    if (width <= 0 || spare >= 0) {
        return natural;
    }
    // spare now counts the room left once every column is as wide as its longest word. If that is
    // zero or less, the loop below never runs, and the longest-word widths are returned even when
    // they overrun width.
    spare += std::accumulate(natural.begin(), natural.end(), 0) -
             std::accumulate(widths.begin(), widths.end(), 0);
    // Lines of the table first, then lines of all cells, so that a column keeps widening
    // while that only shortens its own cells, until whole rows fit on fewer lines.
    const auto cost = [&](const std::vector<int> &w) {
        long rowLines = 0;
        long cellLines = 0;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            int lines = 1;
            for (std::size_t c = 0; c < count; ++c) {
                const int cell = linesAt(words[c][r], w[c]);
                lines = std::max(lines, cell);
                cellLines += cell;
            }
            rowLines += lines;
        }
        // A line of the table weighs rows × columns + 1 lines of cells. For example, with 4 rows
        // of 5 columns one table line counts 21 and one cell line counts 1.
        return rowLines * static_cast<long>(rows.size() * count + 1) + cellLines;
    };
    long current = cost(widths);
    while (spare > 0) {
        // The widening that saves the most for each column it costs.
        std::size_t bestColumn = count;
        int bestBy = 0;
        long bestSaved = 0;
        for (std::size_t c = 0; c < count; ++c) {
            std::vector<int> tried = widths;
            for (int by = 1; by <= spare && widths[c] + by <= natural[c]; ++by) {
                tried[c] = widths[c] + by;
                const long saved = current - cost(tried);
                if (saved > 0 && (bestColumn == count || saved * bestBy > bestSaved * by)) {
                    bestColumn = c;
                    bestBy = by;
                    bestSaved = saved;
                }
            }
        }
        // The loop stops when no widening saves anything, even if some spare width remains.
        if (bestColumn == count) {
            break;
        }
        widths[bestColumn] += bestBy;
        spare -= bestBy;
        // The cost is updated by the saving rather than computed again. This matches cost(widths),
        // since saved was current - cost(tried).
        current -= bestSaved;
    }
    return widths;
}

// Columns two spaces apart with a rule of dashes under the first `header` rows; the last
// column is not padded. The columns are as columnWidths makes them, and a cell wider than its
// column is wrapped at spaces onto further lines.
void writeColumns(std::ostream &out, const std::vector<std::vector<std::string>> &rows,
                  std::size_t header, int width) {
    const std::size_t count = rows.front().size();
    const std::vector<int> widths = columnWidths(rows, width);

    // Each cell is wrapped to its column. The row is as tall as its tallest cell, and shorter
    // cells add empty parts.
    const auto writeRow = [&](const std::vector<std::string> &row) {
        std::vector<std::vector<std::string>> cells;
        std::size_t lines = 1;
        for (std::size_t c = 0; c < count; ++c) {
            cells.push_back(wrapped(row[c], widths[c]));
            lines = std::max(lines, cells.back().size());
        }
        for (std::size_t l = 0; l < lines; ++l) {
            std::string line;
            for (std::size_t c = 0; c < count; ++c) {
                const std::string part = l < cells[c].size() ? cells[c][l] : std::string();
                line += c + 1 < count ? padded(part, widths[c]) + "  " : part;
            }
            // Padding leaves trailing spaces, which are stripped here. For a line of only spaces,
            // find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole line is erased.
            line.erase(line.find_last_not_of(' ') + 1);
            out << line << '\n';
        }
    };
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // The rule goes in front of row number header, so with header 2 it comes after the two
        // header rows. A header of rows.size() or more writes no rule.
        if (r == header) {
            std::vector<std::string> rule;
            for (const int w : widths) {
                rule.push_back(std::string(static_cast<std::size_t>(w), '-'));
            }
            writeRow(rule);
        }
        writeRow(rows[r]);
    }
}

// A line of text, wrapped at spaces when it is wider than the terminal it goes to; whole when
// width is 0.
void writeFitted(std::ostream &out, const std::string &text, int width) {
    // A width of 0 stands for output that is not a terminal, and the text is written whole.
    if (width <= 0 || displayWidth(text) <= width) {
        out << text << '\n';
        return;
    }
    for (const std::string &line : wrapped(text, width)) {
        out << line << '\n';
    }
}

// Prose: a paragraph wrapped to the terminal's width, and never wider than 80 columns.
void writeProse(std::ostream &out, const std::string &text, int width) {
    // Unlike the tables, prose is wrapped at 80 columns even when width is 0.
    writeFitted(out, text, width > 0 ? std::min(width, 80) : 80);
}

void writeLine(std::ostream &out, const char *title, const char *length, const std::string &bytes) {
    // The byte count is also the character count, because a line is held one byte per character.
    const int n = static_cast<int>(bytes.size());
    out << title << " (" << length << " = " << n << ")\n";
    for (const std::string &row : ruler(n)) {
        out << row << '\n';
    }
    out << visibleLine(cp1251::byteNames(), bytes) << '\n';
}

std::string joined(const std::vector<int> &values) {
    std::string text;
    for (const int v : values) {
        // There is a separator before every value but the first. An empty vector gives an empty
        // text, which the caller replaces with "none".
        text += (text.empty() ? "" : ", ") + std::to_string(v);
    }
    return text;
}

std::string orDash(const std::string &text) {
    // An empty cell shows an em dash, so a column never has a blank.
    return text.empty() ? "\u2014" : text;
}

// The header of the table of presses and a row of it.
const std::vector<std::string> pressTitles{"Step", "Drawn", "Comparison", "Result", "Table cell"};

std::vector<std::string> pressCells(const PressWords &w) {
    return {w.step, orDash(w.drawn), orDash(w.comparison), orDash(w.result), orDash(w.tableCell)};
}

// Why the naive search needed fewer comparisons, or nothing when it did not.
std::string naiveWinsWords(const TraceSummary &s) {
    // An empty result makes writeSummary skip the paragraph.
    if (s.naiveComparisons >= s.comparisons) {
        return "";
    }
    std::string words = "The naive search wins here: ";
    // When no move was by 1, the only cause given is the right-to-left order of comparing.
    if (s.movesByOne == 0) {
        return words + "comparing from the right end, Boyer-Moore compared more characters "
                       "before its mismatches than its moves saved.";
    }
    // For example, movesByOne 2 of moves 5 gives "2 of 5 moves were by 1" (the wording of countOf
    // as used here).
    words += num(s.movesByOne) + " of " + countOf(s.moves, "move", "moves") +
             (s.movesByOne == 1 ? " was" : " were") +
             " by 1, no further than the naive search moves, because ";
    if (s.justLeft > 0) {
        words += "the mismatching character occurred just left of j in the search line";
    }
    // The two causes are joined with "or" only when both occurred.
    if (s.justLeft > 0 && s.atFirst > 0) {
        words += ", or ";
    }
    if (s.atFirst > 0) {
        words += "the mismatch came at search position 1, with nothing left of it";
    }
    return words + ". There the bad-character rule gains nothing, and comparing from the "
                   "right end, Boyer-Moore compares the characters right of each mismatch "
                   "first, which the naive search, from the left, may never need.";
}

void writeSummary(std::ostream &out, const TraceRun &run, int width) {
    const TraceSummary s = summarize(run);
    const auto line = [&](const std::string &text) { writeFitted(out, text, width); };
    line("Outcome: " + s.outcome);
    line("Step presses: " + num(s.stepPresses) + (s.fullRun ? ", then one full run" : ""));
    line("Comparisons: " + num(s.comparisons) +
         " (a pair of positions compared again counts once)");
    std::string alignments =
        "Alignments tried: " + (s.alignments.empty() ? std::string("none") : joined(s.alignments));
    // A noFitShift of 0 means the search line never fitted. Any other value is the alignment at
    // which it ran past the input, described by noFitWords.
    if (s.noFitShift) {
        alignments += *s.noFitShift == 0 ? "; the search line is longer than the input line"
                                         : "; at alignment " + num(*s.noFitShift) + " " +
                                               noFitWords(*s.noFitShift, lengthOf(run.search),
                                                          lengthOf(run.input));
    }
    line(alignments);
    line("Input cells never examined: " + num(s.neverExamined) + " of " + num(lengthOf(run.input)));
    // A positive difference means the naive search compared more.
    const int difference = s.naiveComparisons - s.comparisons;
    line("Naive left-to-right search: " + countOf(s.naiveComparisons, "comparison", "comparisons") +
         (difference > 0   ? ", " + num(difference) + " more than Boyer-Moore"
          : difference < 0 ? ", " + num(-difference) + " fewer than Boyer-Moore"
                           : ", as many as Boyer-Moore"));
    if (const std::string why = naiveWinsWords(s); !why.empty()) {
        writeProse(out, why, width);
    }
}

} // namespace

void writeLog(std::ostream &out, const TraceRun &run) {
    for (const Press &press : run.presses) {
        // Each press is headed by "run" or "step N", followed by its calls in order.
        out << (press.isRun ? std::string("run") : "step " + std::to_string(press.number)) << '\n';
        for (const ViewCall &call : press.calls) {
            out << logLine(call) << '\n';
        }
    }
}

void writeLines(std::ostream &out, const TraceRun &run) {
    writeLine(out, "Input line", "n", run.input);
    out << '\n';
    writeLine(out, "Search line", "m", run.search);
}

void writeBadCharacterTable(std::ostream &out, const std::string &search, int width) {
    const BadCharacterTable table = badCharacterTable(search);
    writeProse(out,
               "Bad-character table: how far the search line moves after a mismatch of the row's "
               "character at search position j (\u2014 where the search line has that very "
               "character, which matches)",
               width);
    std::vector<std::vector<std::string>> rows(2);
    rows[0].push_back("Position j");
    rows[1].push_back("Search line");
    for (int j = 1; j <= table.columns(); ++j) {
        rows[0].push_back(std::to_string(j));
        rows[1].push_back(
            visibleChar(cp1251::byteNames(), search[static_cast<std::size_t>(j - 1)]));
    }
    // The loop runs to rows.size() inclusive, which gives one table row beyond the entries of
    // table.rows; rowName and cell supply its name and cells.
    for (int row = 0; row <= static_cast<int>(table.rows.size()); ++row) {
        std::vector<std::string> cells{table.rowName(row)};
        for (int j = 1; j <= table.columns(); ++j) {
            const std::optional<int> shift = table.cell(row, j);
            // An empty cell is shown as the em dash that the prose above explains.
            cells.push_back(shift ? std::to_string(*shift) : "\u2014");
        }
        rows.push_back(std::move(cells));
    }
    // A header of 2 puts the rule under the position row and the search-line row.
    writeColumns(out, rows, 2, width);
}

void writeTable(std::ostream &out, const TraceRun &run, int width) {
    writeLines(out, run);
    out << '\n';
    writeBadCharacterTable(out, run.search, width);
    out << '\n';

    writeProse(out,
               "Each Step press: the alignment is where the search line stands (alignment A: "
               "it starts after input position A), and a mismatch moves it by the cell of the "
               "table in the row of the input's character and the column of the search "
               "position.",
               width);
    // The press table has one header row and then one row per described press.
    std::vector<std::vector<std::string>> rows{pressTitles};
    for (const PressWords &w : describePresses(run)) {
        rows.push_back(pressCells(w));
    }
    writeColumns(out, rows, 1, width);
    out << '\n';
    writeSummary(out, run, width);
}

// The text is scanned byte by byte. The bytes of a multi-byte UTF-8 character fall to the default
// branch and are copied unchanged, except for the arrow and the em dash, which are recognised by
// their three-byte form.
std::string latexText(const std::string &utf8) {
    std::string tex;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        const char next = i + 1 < utf8.size() ? utf8[i + 1] : '\0';
        switch (c) {
        case '\\':
            tex += "\\textbackslash{}";
            break;
        case '{':
        case '}':
        case '$':
        case '&':
        case '#':
        case '_':
        case '%':
            tex += '\\';
            tex += c;
            break;
        case '^':
            tex += "\\textasciicircum{}";
            break;
        case '~':
            tex += "\\textasciitilde{}";
            break;
        case '"':
            tex += "\\textquotedbl{}";
            break;
        case '<':
            tex += "\\textless{}";
            break;
        case '>':
            tex += "\\textgreater{}";
            break;
        case '|':
            tex += "\\textbar{}";
            break;
        case '`':
            tex += "\\textasciigrave{}";
            break;
        case '-':
        case '\'':
        case ',':
            // "--", "''" and ",," would print as a dash or as quotation marks.
            tex += c;
            // For example, "--" becomes "-{}-", which prints as two hyphens.
            if (next == c) {
                tex += "{}";
            }
            break;
        default:
            // Control characters become spaces, so no raw control byte reaches the LaTeX source.
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                tex += ' ';
            } else if (utf8.compare(i, 3, "\u2192") == 0) {
                tex += "$\\rightarrow$";
                // The arrow is three bytes long. Adding 2 here, plus the loop's ++, moves past all
                // of them.
                i += 2;
            } else if (utf8.compare(i, 3, "\u2014") == 0) {
                // In LaTeX, "---" prints as an em dash.
                tex += "---";
                i += 2;
            } else {
                tex += c;
            }
        }
    }
    return tex;
}

void writeLatex(std::ostream &out, const TraceRun &run) {
    out << "% A Boyer-Moore search traced by bm-trace. Needs \\usepackage{booktabs}; Cyrillic\n"
           "% lines need \\usepackage[T2A]{fontenc}, \\usepackage[utf8]{inputenc} and\n"
           "% \\usepackage[russian,english]{babel} as well.\n";
    // The five columns match pressTitles, with the Step number right-aligned.
    out << "\\begin{tabular}{rllll}\n\\toprule\n";
    const auto row = [&out](const std::vector<std::string> &cells) {
        std::string line;
        for (const std::string &cell : cells) {
            line += (line.empty() ? "" : " & ") + latexText(cell);
        }
        out << line << " \\\\\n";
    };
    row(pressTitles);
    out << "\\midrule\n";
    for (const PressWords &w : describePresses(run)) {
        row(pressCells(w));
    }
    out << "\\bottomrule\n\\end{tabular}\n";
}

std::string csvField(const std::string &text) {
    // A spreadsheet reads a cell that begins with one of these as a formula, or cuts it at the
    // tab or carriage return; an apostrophe before it makes the cell text.
    const bool formula =
        !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
    // Fields are quoted only when they hold a separator, a quote or a line break, or when they
    // begin with a formula character.
    if (!formula && text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    // For example, "=1+1" becomes "'=1+1" inside quotes, and "-3" becomes "'-3" inside quotes.
    std::string quoted = formula ? "\"'" : "\"";
    for (const char c : text) {
        // Inner quotes are doubled, as RFC 4180 requires for a quoted field.
        quoted += c == '"' ? "\"\"" : std::string(1, c);
    }
    return quoted + "\"";
}

void writeCsv(std::ostream &out, const TraceRun &run) {
    const auto record = [&out](const std::vector<std::string> &fields) {
        std::string line;
        for (const std::string &f : fields) {
            if (!line.empty()) {
                line += ',';
            }
            line += csvField(f);
        }
        // Each record ends with CRLF, as RFC 4180 specifies.
        out << line << "\r\n";
    };
    record({"step", "shown_before", "drawn", "input_pos", "search_pos", "input_char", "search_char",
            "equal", "comparisons", "new_comparisons", "result", "shift_after", "cmp_index_after",
            "shown_after", "table_cell"});

    const std::vector<PressWords> words = describePresses(run);
    // words[i] is read beside presses[i], so describePresses is taken to give one entry per press,
    // in the same order.
    for (std::size_t i = 0; i < run.presses.size(); ++i) {
        const Press &press = run.presses[i];
        const PressWords &w = words[i];
        std::string inputPos, searchPos, inputChar, searchChar, equal;
        // Only the press's first comparison fills these fields. Run presses and presses without
        // comparisons leave them empty.
        if (!press.isRun && !press.comparisons.empty()) {
            const Comparison &c = press.comparisons.front();
            inputPos = std::to_string(c.inputPos);
            searchPos = std::to_string(c.searchPos);
            // The positions are 1-based, hence the - 1, and each one picks a single byte.
            inputChar = toUtf8(cp1251::byteNames(),
                               run.input.substr(static_cast<std::size_t>(c.inputPos - 1), 1));
            searchChar = toUtf8(cp1251::byteNames(),
                                run.search.substr(static_cast<std::size_t>(c.searchPos - 1), 1));
            equal = c.equal ? "true" : "false";
        }
        // There are fifteen fields, in the order of the header record.
        record({w.step, w.shownBefore, w.drawn, inputPos, searchPos, inputChar, searchChar, equal,
                std::to_string(press.comparisons.size()), std::to_string(w.newComparisons),
                w.notation.result, std::to_string(press.after.shift),
                std::to_string(press.after.cmpIndex), press.after.shown ? "true" : "false",
                w.notation.tableCell});
    }
}
