// SPDX-License-Identifier: MIT
// The target console's stream cut into its pieces: characters (a single byte, a double-byte
// pair, or a lead byte without its trail byte), C0 controls, and escape sequences whole. The
// parser gives meaning to none of them: what a piece does is the ConsoleState's to know
// (console_state.h), and what a terminal of today is to get for it a mender's.
//
// One table drives it: for each state and each class of byte, the action and the next state,
// and whether the byte is then taken again in the new state (a piece cut short by a byte that
// cannot belong to it is dropped or ended, and the byte read as usual). Its state is kept
// from one byte to the next, so that a piece may arrive in several writes.
#pragma once

#include <string>
#include <string_view>

namespace bpconsult {

// What the parser finds, in the order of the stream.
class ConsoleEvents {
 public:
  // One character: one byte, two (a lead byte and its trail byte), or a lead byte alone.
  virtual void print(std::string_view sjis) = 0;
  // A C0 control other than ESC.
  virtual void execute(unsigned char control) = 0;
  // ESC [ parameters and intermediates, then the final byte: the whole sequence.
  virtual void csi_dispatch(std::string_view sequence) = 0;
  // ESC, intermediates, then the final byte: the whole sequence.
  virtual void esc_dispatch(std::string_view sequence) = 0;

 protected:
  ConsoleEvents() = default;
  ConsoleEvents(const ConsoleEvents&) = default;
  ConsoleEvents& operator=(const ConsoleEvents&) = default;
  ~ConsoleEvents() = default;
};

class ConsoleParser {
 public:
  // Reads one byte; the events it completes go to events.
  void take(unsigned char byte, ConsoleEvents& events);
  // True when no piece is begun: every byte so far belongs to a piece that has been given.
  bool between_pieces() const { return state_ == State::kGround; }

  enum class State : unsigned char { kGround, kLead, kEscape, kEscapeIntermediate, kCsi };

 private:
  State state_ = State::kGround;
  char lead_ = 0;
  std::string sequence_;  // the escape sequence being read, ESC included
};

}  // namespace bpconsult
