// SPDX-License-Identifier: MIT
#include "console/term/operators.h"

namespace bpconsult {
namespace {

using enum OperatorType;

// A conventional table. "-" is both infix (so that low-medium reads as the compound of low
// and medium) and prefix.
const std::vector<Operator> kStandardOperators{
    Operator{":-", 1200, kXfx}, Operator{"-->", 1200, kXfx}, Operator{":-", 1200, kFx},
    Operator{"?-", 1200, kFx},  Operator{";", 1100, kXfy},   Operator{"->", 1050, kXfy},
    Operator{",", 1000, kXfy},  Operator{"\\+", 900, kFy},   Operator{"=", 700, kXfx},
    Operator{"\\=", 700, kXfx}, Operator{"==", 700, kXfx},   Operator{"\\==", 700, kXfx},
    Operator{"@<", 700, kXfx},  Operator{"@>", 700, kXfx},   Operator{"@=<", 700, kXfx},
    Operator{"@>=", 700, kXfx}, Operator{"=..", 700, kXfx},  Operator{"is", 700, kXfx},
    Operator{"=:=", 700, kXfx}, Operator{"=\\=", 700, kXfx}, Operator{"<", 700, kXfx},
    Operator{">", 700, kXfx},   Operator{"=<", 700, kXfx},   Operator{">=", 700, kXfx},
    Operator{":", 200, kXfy},   Operator{"+", 500, kYfx},    Operator{"-", 500, kYfx},
    Operator{"/\\", 500, kYfx}, Operator{"\\/", 500, kYfx},  Operator{"*", 400, kYfx},
    Operator{"/", 400, kYfx},   Operator{"//", 400, kYfx},   Operator{"mod", 400, kYfx},
    Operator{"<<", 400, kYfx},  Operator{">>", 400, kYfx},   Operator{"**", 200, kXfx},
    Operator{"^", 200, kXfy},   Operator{"-", 200, kFy},     Operator{"+", 200, kFy},
    Operator{"\\", 200, kFy},
};

}  // namespace

// Derives the position from the type, so a table entry can't state one that contradicts its type.
// find() relies on this to tell entries of the same name apart.
OperatorPosition Operator::position() const {
  switch (type) {
    case kXfx:
    case kXfy:
    case kYfx:
      return OperatorPosition::kInfix;
    case kFy:
    case kFx:
      return OperatorPosition::kPrefix;
    case kXf:
    case kYf:
      return OperatorPosition::kPostfix;
  }
  return OperatorPosition::kInfix;
}

// A y on the left admits an equal priority, an x only a lower one. Infix "-" (500, yfx) allows 500
// on the left but 499 on the right, so a-b-c groups as (a-b)-c. For a prefix type the result means
// nothing, as there is no left operand.
int Operator::left_max() const {
  return (type == kYfx || type == kYf) ? priority : priority - 1;
}

// The mirror of left_max: "," (1000, xfy) allows 999 on the left and 1000 on the right, so a,b,c
// groups as a,(b,c).
int Operator::right_max() const {
  return (type == kXfy || type == kFy) ? priority : priority - 1;
}

// The table is copied from kStandardOperators on the first call and then shared, so the reference
// stays valid between calls.
const OperatorTable& OperatorTable::standard() {
  static const OperatorTable table(kStandardOperators);
  return table;
}

std::optional<Operator> OperatorTable::find(std::string_view name,
                                            OperatorPosition position) const {
  // The first match wins, so a later duplicate of the same name and position has no effect.
  for (const Operator& op : operators_) {
    if (op.name == name && op.position() == position) return op;
  }
  return std::nullopt;
}

std::optional<Operator> OperatorTable::infix(std::string_view name) const {
  return find(name, OperatorPosition::kInfix);
}
std::optional<Operator> OperatorTable::prefix(std::string_view name) const {
  return find(name, OperatorPosition::kPrefix);
}
// The standard table has no postfix entries, so there this finds nothing.
std::optional<Operator> OperatorTable::postfix(std::string_view name) const {
  return find(name, OperatorPosition::kPostfix);
}

}  // namespace bpconsult
