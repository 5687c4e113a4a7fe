// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "traceoutput.h"

#include "cp1251names.h"
#include "tracedescribe.h"
#include "tracetable.h"

#include <algorithm>
#include <vector>

namespace {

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
    return "";
}

std::string padded(const std::string &text, int width) {
    return text +
           std::string(static_cast<std::size_t>(std::max(0, width - displayWidth(text))), ' ');
}

// Columns two spaces apart, each as wide as its widest cell; the last one is not padded.
void writeColumns(std::ostream &out, const std::vector<std::vector<std::string>> &rows) {
    std::vector<int> widths(rows.front().size(), 0);
    for (const auto &row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            widths[c] = std::max(widths[c], displayWidth(row[c]));
        }
    }
    for (const auto &row : rows) {
        std::string line;
        for (std::size_t c = 0; c + 1 < row.size(); ++c) {
            line += padded(row[c], widths[c]) + "  ";
        }
        line += row.back();
        line.erase(line.find_last_not_of(' ') + 1);
        out << line << '\n';
    }
}

void writeLine(std::ostream &out, const char *title, const char *length, const std::string &bytes) {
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
        text += (text.empty() ? "" : ", ") + std::to_string(v);
    }
    return text;
}

std::string orDash(const std::string &text) {
    return text.empty() ? "\u2014" : text;
}

// The header of the table of presses and a row of it.
const std::vector<std::string> pressTitles{"Step",       "Shown before", "Drawn",
                                           "Comparison", "Result",       "Table cell"};

std::vector<std::string> pressCells(const PressWords &w) {
    return {w.step,           w.shownBefore,      orDash(w.drawn), orDash(w.comparison),
            orDash(w.result), orDash(w.tableCell)};
}

// A rule of dashes under the first `header` rows, as wide as each column.
void withRule(std::vector<std::vector<std::string>> &rows, std::size_t header) {
    std::vector<std::string> rule;
    for (std::size_t c = 0; c < rows.front().size(); ++c) {
        int width = 0;
        for (const auto &row : rows) {
            width = std::max(width, displayWidth(row[c]));
        }
        rule.push_back(std::string(static_cast<std::size_t>(width), '-'));
    }
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(header), rule);
}

void writeSummary(std::ostream &out, const TraceRun &run) {
    const TraceSummary s = summarize(run);
    out << "Outcome: " << s.outcome << '\n';
    out << "Step presses: " << s.stepPresses << (s.fullRun ? ", then one full run" : "") << '\n';
    out << "Comparisons: " << s.comparisons
        << " (a pair of positions compared again counts once)\n";
    out << "Alignments tried (Shift): " << (s.alignments.empty() ? "none" : joined(s.alignments));
    if (s.noFitShift) {
        if (*s.noFitShift == 0) {
            out << "; SearchLine is longer than InputLine";
        } else {
            out << "; at Shift " << *s.noFitShift << " SearchLine no longer fits";
        }
    }
    out << '\n';
    out << "Input cells never examined: " << s.neverExamined << " of " << run.input.size() << '\n';
    out << "Naive left-to-right search: "
        << countOf(s.naiveComparisons, "comparison", "comparisons") << '\n';
}

} // namespace

void writeLog(std::ostream &out, const TraceRun &run) {
    for (const Press &press : run.presses) {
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

void writeBadCharacterTable(std::ostream &out, const std::string &search) {
    const BadCharacterTable table = badCharacterTable(search);
    out << "Bad-character table: the shift after a mismatch of the row's character at search\n"
           "position j (\u2014 where the search line has that very character, which matches)\n";
    std::vector<std::vector<std::string>> rows(2);
    rows[0].push_back("Position j");
    rows[1].push_back("Search line");
    for (int j = 1; j <= table.columns(); ++j) {
        rows[0].push_back(std::to_string(j));
        rows[1].push_back(
            visibleChar(cp1251::byteNames(), search[static_cast<std::size_t>(j - 1)]));
    }
    for (int row = 0; row <= static_cast<int>(table.rows.size()); ++row) {
        std::vector<std::string> cells{table.rowName(row)};
        for (int j = 1; j <= table.columns(); ++j) {
            const std::optional<int> shift = table.cell(row, j);
            cells.push_back(shift ? std::to_string(*shift) : "\u2014");
        }
        rows.push_back(std::move(cells));
    }
    withRule(rows, 2);
    writeColumns(out, rows);
}

void writeTable(std::ostream &out, const TraceRun &run) {
    writeLines(out, run);
    out << '\n';
    writeBadCharacterTable(out, run.search);
    out << '\n';

    std::vector<std::vector<std::string>> rows{pressTitles};
    for (const PressWords &w : describePresses(run)) {
        rows.push_back(pressCells(w));
    }
    withRule(rows, 1);
    writeColumns(out, rows);
    out << '\n';
    writeSummary(out, run);
}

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
            if (next == c) {
                tex += "{}";
            }
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                tex += ' ';
            } else if (utf8.compare(i, 3, "\u2192") == 0) {
                tex += "$\\rightarrow$";
                i += 2;
            } else if (utf8.compare(i, 3, "\u2014") == 0) {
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
    out << "\\begin{tabular}{rlllll}\n\\toprule\n";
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
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char c : text) {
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
        out << line << "\r\n";
    };
    record({"step", "shown_before", "drawn", "input_pos", "search_pos", "input_char", "search_char",
            "equal", "comparisons", "new_comparisons", "result", "shift_after", "cmp_index_after",
            "shown_after", "table_cell"});

    const std::vector<PressWords> words = describePresses(run);
    for (std::size_t i = 0; i < run.presses.size(); ++i) {
        const Press &press = run.presses[i];
        const PressWords &w = words[i];
        std::string inputPos, searchPos, inputChar, searchChar, equal;
        if (!press.isRun && !press.comparisons.empty()) {
            const Comparison &c = press.comparisons.front();
            inputPos = std::to_string(c.inputPos);
            searchPos = std::to_string(c.searchPos);
            inputChar = toUtf8(cp1251::byteNames(),
                               run.input.substr(static_cast<std::size_t>(c.inputPos - 1), 1));
            searchChar = toUtf8(cp1251::byteNames(),
                                run.search.substr(static_cast<std::size_t>(c.searchPos - 1), 1));
            equal = c.equal ? "true" : "false";
        }
        record({w.step, w.shownBefore, w.drawn, inputPos, searchPos, inputChar, searchChar, equal,
                std::to_string(press.comparisons.size()), std::to_string(w.newComparisons),
                w.result, std::to_string(press.after.shift), std::to_string(press.after.cmpIndex),
                press.after.shown ? "true" : "false", w.tableCell});
    }
}
