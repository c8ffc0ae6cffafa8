// SPDX-License-Identifier: MIT
#include "app/decision_table.h"

#include <algorithm>
#include <iterator>

#include "app/value_format.h"
#include "app/vocabulary.h"
#include "console/screen/target_console.h"

namespace bpconsult {
namespace {

using enum Word;

// Frame numbers count from 1, which leaves 0 free to mark a cell that no frame decides. They come
// out in rising order, and decision_tables relies on that to find the first frame that holds.
std::vector<int> frames_of(const AnswerSpace& space, std::size_t c) {
  std::vector<int> frames;
  for (std::size_t i = 0; i < space.frame_count(); ++i) {
    if (space.concludes(static_cast<int>(i + 1)) == c) frames.push_back(static_cast<int>(i + 1));
  }
  return frames;
}

// True when every condition of the frame allows the cell's value of the place it reads.
bool holds_in(const AnswerSpace& space, const DecisionTable& table, int frame,
              const TableCell& cell) {
  // Place k of reads goes with list k of allowed. A frame that reads nothing passes the loop and
  // holds in each cell.
  const std::vector<RecordSlot>& reads = space.reads(frame);
  for (std::size_t k = 0; k < reads.size(); ++k) {
    // The table collects the slots of all its conclusion's frames, so the search succeeds for a
    // frame of that conclusion; another frame could index the cell past its end. With slots X and
    // Y, a frame that reads Y looks at cell[1], an index into the domain of Y.
    const auto at = std::find(table.slots.begin(), table.slots.end(), reads[k]);
    const Value& value = space.domain(reads[k])[cell[at - table.slots.begin()]];
    const std::vector<Value>& allowed = space.allowed(frame, k);
    if (std::find(allowed.begin(), allowed.end(), value) == allowed.end()) return false;
  }
  return true;
}

// Text padded with blanks to a width in columns.
std::string padded(std::string text, int width) {
  const int columns = text_columns(text);
  if (columns < width) text.append(static_cast<std::size_t>(width - columns), ' ');
  return text;
}

std::string value_name(const AnswerSpace& space, RecordSlot slot, std::size_t value) {
  return typed_text(space.domain(slot)[value]);
}

std::string pair_name(const AnswerSpace& space, RecordSlot slot, std::size_t value) {
  return typed_pair(space.attribute(slot), space.domain(slot)[value]);
}

// Joins the names with the separator between them; an empty list gives the text of table_none, so
// a line of the checks is not left blank.
template <typename T, typename F>
std::string joined(const std::vector<T>& items, Word separator, F name) {
  std::string shown;
  for (const T& item : items) {
    if (!shown.empty()) shown += sjis_text(separator);
    shown += name(item);
  }
  return shown.empty() ? std::string(sjis_text(table_none)) : shown;
}

void write_table(std::string& out, const AnswerSpace& space, const DecisionTable& table) {
  out.append("\n").append(sjis_text(trace_heading_mark)).append(" ");
  out.append(space.conclusion(table.conclusion)).append("\n");
  // Both the number of places down and the index of the one across. Needs a table with at least
  // one slot, which decision_tables ensures; with exactly one, down is empty and the table has a
  // single row.
  const std::size_t across = table.slots.size() - 1;
  const std::vector<RecordSlot> down(table.slots.begin(), std::prev(table.slots.end()));
  out.append(sjis_text(table_rows_are));
  out += joined(down, table_rows_by, [&](RecordSlot s) { return std::string(space.attribute(s)); });
  out.append(sjis_text(explain_record_separator)).append(sjis_text(table_columns_are));
  out.append(space.attribute(table.slots[across])).append("\n");
  // Each place down takes a column as wide as its name and its widest value.
  std::vector<int> widths;
  for (RecordSlot slot : table.slots) {
    int width = text_columns(space.attribute(slot));
    for (std::size_t v = 0; v < space.domain(slot).size(); ++v) {
      width = std::max(width, text_columns(value_name(space, slot, v)));
    }
    widths.push_back(width + 2);
  }
  std::string heading = "    ";
  for (std::size_t k = 0; k < across; ++k)
    heading += padded(std::string(space.attribute(down[k])), widths[k]);
  heading += "| ";
  const RecordSlot last = table.slots[across];
  for (std::size_t v = 0; v < space.domain(last).size(); ++v) {
    heading += padded(value_name(space, last, v), widths[across]);
  }
  while (!heading.empty() && heading.back() == ' ') heading.pop_back();
  out += heading + "\n";
  const std::size_t row_length = space.domain(last).size();
  // The last place changes fastest in cells, so row_length neighbours share their other values and
  // make one row: with 3 values across, cells 0 to 2 are the first row and 3 to 5 the second.
  for (std::size_t at = 0; at < table.cells.size(); at += row_length) {
    std::string row = "    ";
    for (std::size_t k = 0; k < across; ++k) {
      row += padded(value_name(space, down[k], table.cells[at][k]), widths[k]);
    }
    row += "| ";
    for (std::size_t v = 0; v < row_length; ++v) {
      const int frame = table.frames[at + v];
      row += padded(frame == 0 ? std::string(sjis_text(table_gap_mark)) : std::to_string(frame),
                    widths[across]);
    }
    while (!row.empty() && row.back() == ' ') row.pop_back();
    out += row + "\n";
  }
}

}  // namespace

// Builds one table per conclusion that has something to read: first the slots, in the order the
// frames first read them, then each combination of their values with the frame that decides it.
// cells and frames run in step, so frames[i] belongs to cells[i].
std::vector<DecisionTable> decision_tables(const AnswerSpace& space) {
  std::vector<DecisionTable> tables;
  for (std::size_t c = 0; c < space.conclusion_count(); ++c) {
    DecisionTable table;
    table.conclusion = c;
    for (int frame : frames_of(space, c)) {
      for (const RecordSlot& slot : space.reads(frame)) {
        if (std::find(table.slots.begin(), table.slots.end(), slot) == table.slots.end()) {
          table.slots.push_back(slot);
        }
      }
    }
    // Skipped tables make a position in the result differ from the conclusion's number, so each
    // table carries its own.
    if (table.slots.empty()) continue;
    TableCell cell(table.slots.size(), 0);
    for (;;) {
      table.cells.push_back(cell);
      int decides = 0;
      for (int frame : frames_of(space, c)) {
        if (holds_in(space, table, frame, cell)) {
          decides = frame;
          break;
        }
      }
      table.frames.push_back(decides);
      // Counts up like an odometer, the last place first; a place past its domain returns to 0 and
      // carries to the one before it. Domains of 2 and 3 values give (0,0), (0,1), (0,2), (1,0) up
      // to (1,2), six cells, after which k reaches 0.
      std::size_t k = table.slots.size();
      while (k > 0 && ++cell[k - 1] == space.domain(table.slots[k - 1]).size()) cell[--k] = 0;
      if (k == 0) break;
    }
    tables.push_back(std::move(table));
  }
  return tables;
}

TableChecks check_tables(const AnswerSpace& space, const std::vector<DecisionTable>& tables) {
  TableChecks checks;
  for (const DecisionTable& table : tables) {
    const std::vector<int> frames = frames_of(space, table.conclusion);
    for (std::size_t i = 0; i < table.cells.size(); ++i) {
      if (table.frames[i] == 0) checks.gaps.emplace_back(table.conclusion, table.cells[i]);
      for (int frame : frames) {
        // Frames before the deciding one are known not to hold, and in a gap none does, so only
        // later frames need the test.
        if (frame <= table.frames[i] || table.frames[i] == 0) continue;
        // Kept once per pair, however many cells show it: frame 5 holding where 2 decides gives
        // {5, 2}.
        const Overlap overlap{frame, table.frames[i]};
        if (holds_in(space, table, frame, table.cells[i]) &&
            std::find(checks.overlaps.begin(), checks.overlaps.end(), overlap) ==
                checks.overlaps.end()) {
          checks.overlaps.push_back(overlap);
        }
      }
    }
    for (int frame : frames) {
      // Such a frame either holds in no cell or loses each cell where it holds to an earlier
      // frame.
      if (std::find(table.frames.begin(), table.frames.end(), frame) == table.frames.end()) {
        checks.unreached.push_back(frame);
      }
      const std::vector<RecordSlot>& reads = space.reads(frame);
      for (std::size_t k = 0; k < reads.size(); ++k) {
        const std::vector<Value>& domain = space.domain(reads[k]);
        const std::vector<Value>& allowed = space.allowed(frame, k);
        if (std::all_of(domain.begin(), domain.end(), [&](const Value& v) {
              return std::find(allowed.begin(), allowed.end(), v) != allowed.end();
            })) {
          // The allowed values cover the whole domain, so this condition cannot fail and rules
          // nothing out.
          checks.allow_all.push_back({frame, reads[k]});
        }
      }
    }
    // For each place and value, the other places that change no cell while it holds.
    for (std::size_t s = 0; s < table.slots.size(); ++s) {
      for (std::size_t v = 0; v < space.domain(table.slots[s]).size(); ++v) {
        IdleRegion region{table.conclusion, table.slots[s], v, {}};
        for (std::size_t t = 0; t < table.slots.size(); ++t) {
          if (t == s) continue;
          bool changes = false;
          for (std::size_t i = 0; i < table.cells.size() && !changes; ++i) {
            if (table.cells[i][s] != v) continue;
            // Compares cell i with the cells that differ from it at most in place t. They share
            // value v as well, since t is not s. Frame numbers are compared, so two frames
            // concluding the same value still count as a change.
            for (std::size_t j = 0; j < table.cells.size() && !changes; ++j) {
              bool neighbour = true;
              for (std::size_t k = 0; k < table.slots.size(); ++k) {
                neighbour = neighbour && (k == t || table.cells[j][k] == table.cells[i][k]);
              }
              changes = neighbour && table.frames[j] != table.frames[i];
            }
          }
          if (!changes) region.idle.push_back(table.slots[t]);
        }
        if (!region.idle.empty()) checks.idle.push_back(std::move(region));
      }
    }
  }
  return checks;
}

std::string decision_table_text(const AnswerSpace& space) {
  std::string out = std::string(sjis_text(table_title)) + "\n";
  const std::vector<DecisionTable> tables = decision_tables(space);
  for (const DecisionTable& table : tables) write_table(out, space, table);
  const TableChecks checks = check_tables(space, tables);
  out.append("\n").append(sjis_text(table_checks_heading)).append("\n");
  const auto line = [&out](Word lead, const std::string& shown) {
    out.append(sjis_text(lead)).append(shown).append("\n");
  };
  line(table_gap, joined(checks.gaps, explain_record_separator, [&](const auto& gap) {
         std::string cell;
         for (const DecisionTable& table : tables) {
           if (table.conclusion != gap.first) continue;
           for (std::size_t k = 0; k < table.slots.size(); ++k) {
             cell += (k == 0 ? "" : ", ") + pair_name(space, table.slots[k], gap.second[k]);
           }
         }
         return cell;
       }));
  line(table_overlap, joined(checks.overlaps, explain_record_separator, [](const Overlap& o) {
         return frame_name(o.frame) + " " + std::string(sjis_text(trace_arrow_back)) + " " +
                frame_name(o.before);
       }));
  line(table_unreached, joined(checks.unreached, list_separator, frame_name));
  line(table_allows_all,
       joined(checks.allow_all, explain_record_separator, [&](const LooseCondition& l) {
         return frame_name(l.frame) + " " + std::string(space.attribute(l.slot));
       }));
  // The text of table_none stands on this line only when the list is empty; otherwise each region
  // follows on a line of its own.
  out.append(sjis_text(table_unused))
      .append(checks.idle.empty() ? sjis_text(table_none) : "")
      .append("\n");
  for (const IdleRegion& region : checks.idle) {
    out += "    " + pair_name(space, region.slot, region.value) + " " +
           std::string(sjis_text(table_region_when)) +
           joined(region.idle, list_separator,
                  [&](RecordSlot s) { return std::string(space.attribute(s)); }) +
           "\n";
  }
  return out;
}

std::string decision_tables(const Knowledge& knowledge) {
  // The temporary AnswerSpace lives until the text is built, and the text holds no reference to
  // it.
  return decision_table_text(AnswerSpace(knowledge));
}

}  // namespace bpconsult
