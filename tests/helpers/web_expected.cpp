// SPDX-License-Identifier: MIT
// The screens that the target console shows for a key script, for the page's test
// (tests/web/): the cells that xterm.js must hold at each wait of the program in the page.
//
//   web_expected PROGRAM [ARGUMENT...] < STEPS
//
// The program runs with the arguments given. Each line of STEPS is one step: the keys as a
// redirected input gives them to the program, a tab, and what the echo of those keys does on the
// target console. Both are UTF-8 text (converted to Shift-JIS here) with the escapes \r \n \b \e \t
// \\. For each step the program runs with every key so far on a redirected input, its raw Shift-JIS
// stream (with the echo put in where the keys were read) goes into the console model, and the
// model's screen is printed as one JSON line:
//   {"cursor": [row, column], "rows": [[[text, width, fg, bg, flags], ... 80], ... 25]}
// text is the UTF-8 the page's terminal gets for the cell ("" for the second cell of a
// character it draws two columns wide, whose width is then 0); fg and bg are -1 for the
// default colour or 0-7; flags has bit n set for SGR n (1 bold ... 9 crossed out).
// A step whose run is no continuation of the one before is reported and ends the helper
// with exit code 1.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "console/locale/cp932_conversion.h"
#include "support/console_model.h"
#include "support/process.h"
#include "support/tmux_session.h"

namespace {

using bpconsult::testing::CellAttr;
using bpconsult::testing::ConsoleModel;

std::string unescape(const std::string& text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      plain += text[i];
      continue;
    }
    switch (text[++i]) {
      case 'r':
        plain += '\r';
        break;
      case 'n':
        plain += '\n';
        break;
      case 'b':
        plain += '\b';
        break;
      case 'e':
        plain += '\x1b';
        break;
      case 't':
        plain += '\t';
        break;
      default:
        plain += text[i];
        break;
    }
  }
  return bpconsult::testing::sjis(plain);
}

std::string json_string(const std::string& utf8) {
  std::string quoted = "\"";
  for (unsigned char ch : utf8) {
    if (ch == '"' || ch == '\\') {
      quoted += '\\';
      quoted += static_cast<char>(ch);
    } else if (ch < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", ch);
      quoted += escape;
    } else {
      quoted += static_cast<char>(ch);
    }
  }
  return quoted + "\"";
}

// The UTF-8 the terminal layer sends for a character of the target console.
std::string glyph(const std::string& sjis_bytes) {
  if (sjis_bytes == bpconsult::testing::kFrameEdge) {
    return std::string(bpconsult::kHorizontalPieceGlyph);
  }
  if (sjis_bytes == bpconsult::testing::kFrameSide) {
    return std::string(bpconsult::kVerticalPieceGlyph);
  }
  return bpconsult::testing::utf8(sjis_bytes);
}

std::string cell_json(const std::string& text, int width, const CellAttr& attr) {
  std::string json = "[";
  json += json_string(text);
  for (long number :
       {long{width}, long{attr.foreground}, long{attr.background}, long{attr.flags}}) {
    json += ',';
    json += std::to_string(number);
  }
  json += ']';
  return json;
}

// A double-byte character takes its two columns: in one character two columns wide, or, where
// the terminal draws it in one (East Asian Width A in xterm.js), in that one and the blank the
// terminal layer writes after it, in the same rendition.
std::string screen_json(const ConsoleModel& model) {
  std::string json = "{\"cursor\":[" + std::to_string(model.row()) + "," +
                     std::to_string(std::min(model.column(), ConsoleModel::kColumns)) +
                     "],\"rows\":[";
  for (int row = 1; row <= ConsoleModel::kRows; ++row) {
    json += row > 1 ? ",[" : "[";
    for (int column = 1; column <= ConsoleModel::kColumns; ++column) {
      const ConsoleModel::Cell& cell = model.cell(row, column);
      const CellAttr attr = bpconsult::testing::apply_sgr(CellAttr{}, cell.attribute);
      if (column > 1) json += ",";
      if (cell.continuation) {
        const std::string shown = glyph(model.cell(row, column - 1).bytes);
        const bool wide = bpconsult::testing::terminal_width(
                              bpconsult::testing::first_code_point(shown), false) == 2;
        json += wide ? cell_json("", 0, attr) : cell_json(" ", 1, attr);
        continue;
      }
      const std::string shown = glyph(cell.bytes);
      const bool wide = cell.bytes.size() == 2 && column < ConsoleModel::kColumns &&
                        bpconsult::testing::terminal_width(
                            bpconsult::testing::first_code_point(shown), false) == 2;
      json += cell_json(shown, wide ? 2 : 1, attr);
    }
    json += "]";
  }
  return json + "]}";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: web_expected PROGRAM [ARGUMENT...] < STEPS\n";
    return 2;
  }
  const std::vector<std::string> command(argv + 1, argv + argc);
  std::string input;   // every key so far, as the redirected run reads them
  std::string raw;     // the redirected run's output for them
  std::string stream;  // that output with the echo of the keys put in where they were read
  bool started = false;
  std::string line;
  for (int step = 1; std::getline(std::cin, line); ++step) {
    const std::size_t tab = line.find('\t');
    const std::string keys = unescape(line.substr(0, tab));
    const std::string echo = tab == std::string::npos ? "" : unescape(line.substr(tab + 1));
    if (!keys.empty() || !started) {
      started = true;
      input += keys;
      bpconsult::testing::ProcessOptions options;
      options.input = input;
      const bpconsult::testing::ProcessResult run =
          bpconsult::testing::run_process(command, options);
      if (!run.exited || run.exit_code != 0 || run.out.compare(0, raw.size(), raw) != 0) {
        std::cerr << "web_expected: the run of the keys up to step " << step
                  << " is no continuation of the one before (exit code " << run.exit_code
                  << ", signal " << run.signal << ")\n";
        return 1;
      }
      stream += echo + run.out.substr(raw.size());
      raw = run.out;
    } else {
      stream += echo;
    }
    ConsoleModel model;
    model.feed(stream);
    std::cout << screen_json(model) << std::endl;
  }
  return 0;
}
