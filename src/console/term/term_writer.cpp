// SPDX-License-Identifier: MIT
#include "console/term/term_writer.h"

#include <cmath>
#include <cstdio>
#include <string_view>

namespace bpconsult {
namespace {

// Turns a term into text by recursive descent, appending to one string that take() hands over at
// the end. The write method picks the form by kind, and the list and compound writers call it
// again for their parts with one more level of depth and the highest operator priority that place
// allows. Compounds compare their own operator's priority with that limit to decide on
// parentheses. One writer serves one term, since out_ is not cleared between calls.
class TermWriter {
 public:
  explicit TermWriter(const OperatorTable& operators) : operators_(operators) {}

  // Writes term in a place that allows priority up to `context`, at nesting `depth`.
  void write(const Term& term, int context, int depth) {
    // The top term has depth 1, so level 30 is still written in full and level 31 becomes the
    // dots. This also bounds the recursion, however deep the term is.
    if (depth > kMaxWriteDepth) {
      out_ += "...";
      return;
    }
    switch (term.kind()) {
      case TermKind::kWord:
      case TermKind::kString:
      case TermKind::kEndOfFile:
        out_ += term.text();
        return;
      case TermKind::kInteger:
        out_ += std::to_string(term.integer_value());
        return;
      case TermKind::kReal:
        write_real(term.real_value());
        return;
      case TermKind::kVariable:
        write_variable(term.variable_id());
        return;
      case TermKind::kList:
        write_list(term, depth);
        return;
      case TermKind::kCompound:
        write_compound(term, context, depth);
        return;
    }
  }

  std::string take() { return std::move(out_); }

 private:
  void write_real(double value) {
    char buffer[40];
    // Fifteen significant digits need not read back as the same double: 0.1 + 0.2 comes out as
    // 0.3. Sign, point and exponent fit easily in the buffer.
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    std::string_view text(buffer);
    out_ += text;
    // Keep a real recognisable as one: 2.0, not 2.
    if (std::isfinite(value) && text.find_first_of(".e") == std::string_view::npos) out_ += ".0";
  }

  void write_variable(std::uint32_t id) {
    char buffer[8];
    // Only the low 16 bits are shown, so ids 1 and 65537 both print as _0001; the text does not
    // identify a variable uniquely.
    std::snprintf(buffer, sizeof buffer, "_%04X", static_cast<unsigned>(id & 0xFFFFu));
    out_ += buffer;
  }

  void write_list(const Term& list, int depth) {
    out_ += '[';
    bool first = true;
    for (const Term& element : list.args()) {
      if (!first) out_ += ',';
      first = false;
      // Elements share one depth because a list is stored flat, so a long list is not cut off for
      // its length.
      write(element, kArgumentPriority, depth + 1);
    }
    if (!list.tail().is_empty_list()) {
      out_ += '|';
      write(list.tail(), kArgumentPriority, depth + 1);
    }
    out_ += ']';
  }

  // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the order of every write function
  void write_compound(const Term& term, int context, int depth) {
    const std::string& name = term.text();
    // The operator forms depend on arity as well as name: a name that is only infix, used with one
    // argument, falls through to the functor form. With one argument, prefix is tried before
    // postfix.
    if (term.arity() == 2) {
      if (auto op = operators_.infix(name)) {
        open(op->priority, context);
        write(term.args()[0], op->left_max(), depth + 1);
        out_ += ' ';
        out_ += name;
        out_ += ' ';
        write(term.args()[1], op->right_max(), depth + 1);
        close(op->priority, context);
        return;
      }
    }
    if (term.arity() == 1) {
      if (auto op = operators_.prefix(name)) {
        open(op->priority, context);
        out_ += name;
        out_ += ' ';
        write(term.args()[0], op->right_max(), depth + 1);
        close(op->priority, context);
        return;
      }
      if (auto op = operators_.postfix(name)) {
        open(op->priority, context);
        write(term.args()[0], op->left_max(), depth + 1);
        out_ += ' ';
        out_ += name;
        close(op->priority, context);
        return;
      }
    }
    out_ += name;
    out_ += '(';
    bool first = true;
    for (const Term& arg : term.args()) {
      if (!first) out_ += ',';
      first = false;
      write(arg, kArgumentPriority, depth + 1);
    }
    out_ += ')';
  }

  void open(int priority, int context) {
    // An operator of priority 500 is wrapped where 400 is allowed, but not where 500 is. close()
    // must get the same two numbers, or the parentheses will not balance.
    if (priority > context) out_ += '(';
  }
  void close(int priority, int context) {
    if (priority > context) out_ += ')';
  }

  // Held by reference, so the table must outlive the writer.
  const OperatorTable& operators_;
  std::string out_;
};

}  // namespace

std::string term_text(const Term& term, const OperatorTable& operators) {
  TermWriter writer(operators);
  writer.write(term, kTopPriority, 1);
  return writer.take();
}

}  // namespace bpconsult
