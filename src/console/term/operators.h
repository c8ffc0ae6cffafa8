// SPDX-License-Identifier: MIT
// The operator table shared by the answer reader and the term writer.
#pragma once

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace bpconsult {

// x: an operand of lower priority than the operator; y: of equal or lower priority.
enum class OperatorType { kXfx, kXfy, kYfx, kFy, kFx, kXf, kYf };

enum class OperatorPosition { kInfix, kPrefix, kPostfix };

struct Operator {
  std::string_view name;
  int priority;  // 1 to 1200
  OperatorType type;

  OperatorPosition position() const;
  // The highest priority allowed for the left operand (infix, postfix) and for the right
  // operand (infix, prefix).
  int left_max() const;
  int right_max() const;
};

// The highest priority of a whole answer, and of an argument or a list element.
inline constexpr int kTopPriority = 1200;
inline constexpr int kArgumentPriority = 999;

// Operators by name and position. The reader and the writer both use standard(); tests may
// build a table of their own.
class OperatorTable {
 public:
  explicit OperatorTable(std::vector<Operator> operators) : operators_(std::move(operators)) {}
  static const OperatorTable& standard();

  [[nodiscard]] std::optional<Operator> infix(std::string_view name) const;
  [[nodiscard]] std::optional<Operator> prefix(std::string_view name) const;
  [[nodiscard]] std::optional<Operator> postfix(std::string_view name) const;

 private:
  std::optional<Operator> find(std::string_view name, OperatorPosition position) const;
  std::vector<Operator> operators_;
};

}  // namespace bpconsult
