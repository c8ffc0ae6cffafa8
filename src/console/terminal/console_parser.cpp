// SPDX-License-Identifier: MIT
#include "console/terminal/console_parser.h"

#include <array>
#include <cstddef>

#include "console/control_codes.h"

namespace bpconsult {
namespace {

using State = ConsoleParser::State;

// The classes of byte that the states tell apart.
enum Class : unsigned char {
  kControl,       // 00-1A, 1C-1F
  kEsc,           // 1B
  kIntermediate,  // 20-2F: a sequence's intermediate byte
  kParameter,     // 30-3F: a control sequence's parameter byte
  kBracket,       // 5B: ESC [ begins a control sequence; a final or trail byte elsewhere
  kFinal,         // 40-7E but 5B: a sequence's final byte, or a character
  kDelete,        // 7F
  kTrailOnly,     // 80, A0-DF: a character of its own, or a trail byte after a lead byte
  kLeadByte,      // 81-9F, E0-FC: begins a double-byte character (and may end one)
  kNoTrail,       // FD-FF: a character of its own, which never ends a double-byte one
  kClassCount,
};

constexpr Class class_of(unsigned byte) {
  if (byte == static_cast<unsigned char>(kEscape)) return kEsc;
  if (byte < 0x20) return kControl;
  if (byte < 0x30) return kIntermediate;
  if (byte < 0x40) return kParameter;
  if (byte == static_cast<unsigned char>(kCsiIntroducer)) return kBracket;
  if (byte < 0x7F) return kFinal;
  if (byte == 0x7F) return kDelete;
  if ((byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC)) return kLeadByte;
  if (byte >= 0xFD) return kNoTrail;
  return kTrailOnly;
}

constexpr std::array<Class, 256> kClasses = [] {
  std::array<Class, 256> classes{};
  for (unsigned byte = 0; byte < classes.size(); ++byte) classes[byte] = class_of(byte);
  return classes;
}();

enum class Action : unsigned char {
  kIgnore,       // the byte shows nothing
  kPrint,        // the byte is a character
  kHoldLead,     // the byte waits for its trail byte
  kPrintPair,    // the lead byte held and this one are a character
  kPrintLead,    // the lead byte held is a character alone
  kExecute,      // the byte is a control
  kBegin,        // ESC: a sequence begins
  kCollect,      // the byte belongs to the sequence
  kEscDispatch,  // the byte ends an escape sequence
  kCsiDispatch,  // the byte ends a control sequence
  kDrop,         // the sequence is cut short: it shows nothing
};

struct Transition {
  Action action;
  State next;
  bool again = false;  // the byte is then taken in the next state
};

constexpr std::size_t kStateCount = 5;

// Rows: the states in their order; columns: the classes in theirs.
constexpr Transition kTable[kStateCount][kClassCount] = {
    // kGround
    {{Action::kExecute, State::kGround},
     {Action::kBegin, State::kEscape},
     {Action::kPrint, State::kGround},
     {Action::kPrint, State::kGround},
     {Action::kPrint, State::kGround},
     {Action::kPrint, State::kGround},
     {Action::kIgnore, State::kGround},
     {Action::kPrint, State::kGround},
     {Action::kHoldLead, State::kLead},
     {Action::kPrint, State::kGround}},
    // kLead: every byte from 40 up but 7F and FD-FF ends the character
    {{Action::kPrintLead, State::kGround, true},
     {Action::kPrintLead, State::kGround, true},
     {Action::kPrintLead, State::kGround, true},
     {Action::kPrintLead, State::kGround, true},
     {Action::kPrintPair, State::kGround},
     {Action::kPrintPair, State::kGround},
     {Action::kPrintLead, State::kGround, true},
     {Action::kPrintPair, State::kGround},
     {Action::kPrintPair, State::kGround},
     {Action::kPrintLead, State::kGround, true}},
    // kEscape
    {{Action::kDrop, State::kGround, true},
     {Action::kDrop, State::kGround, true},
     {Action::kCollect, State::kEscapeIntermediate},
     {Action::kEscDispatch, State::kGround},
     {Action::kCollect, State::kCsi},
     {Action::kEscDispatch, State::kGround},
     {Action::kDrop, State::kGround, true},
     {Action::kDrop, State::kGround, true},
     {Action::kDrop, State::kGround, true},
     {Action::kDrop, State::kGround, true}},
    // kEscapeIntermediate
    {{Action::kDrop, State::kGround, true},
     {Action::kDrop, State::kGround, true},
     {Action::kCollect, State::kEscapeIntermediate},
     {Action::kEscDispatch, State::kGround},
     {Action::kEscDispatch, State::kGround},
     {Action::kEscDispatch, State::kGround},
     {Action::kDrop, State::kGround, true},
     {Action::kDrop, State::kGround, true},
     {Action::kDrop, State::kGround, true},
     {Action::kDrop, State::kGround, true}},
    // kCsi
    {{Action::kDrop, State::kGround, true},
     {Action::kDrop, State::kGround, true},
     {Action::kCollect, State::kCsi},
     {Action::kCollect, State::kCsi},
     {Action::kCsiDispatch, State::kGround},
     {Action::kCsiDispatch, State::kGround},
     {Action::kDrop, State::kGround, true},
     {Action::kDrop, State::kGround, true},
     {Action::kDrop, State::kGround, true},
     {Action::kDrop, State::kGround, true}},
};

}  // namespace

void ConsoleParser::take(unsigned char byte, ConsoleEvents& events) {
  for (;;) {
    const Transition& step = kTable[static_cast<std::size_t>(state_)][kClasses[byte]];
    const char ch = static_cast<char>(byte);
    switch (step.action) {
      case Action::kIgnore:
        break;
      case Action::kPrint:
        events.print(std::string_view(&ch, 1));
        break;
      case Action::kHoldLead:
        lead_ = ch;
        break;
      case Action::kPrintPair: {
        const char pair[] = {lead_, ch};
        events.print(std::string_view(pair, 2));
        break;
      }
      case Action::kPrintLead:
        events.print(std::string_view(&lead_, 1));
        break;
      case Action::kExecute:
        events.execute(byte);
        break;
      case Action::kBegin:
        sequence_.assign(1, ch);
        break;
      case Action::kCollect:
        sequence_ += ch;
        break;
      case Action::kEscDispatch:
        sequence_ += ch;
        events.esc_dispatch(sequence_);
        sequence_.clear();
        break;
      case Action::kCsiDispatch:
        sequence_ += ch;
        events.csi_dispatch(sequence_);
        sequence_.clear();
        break;
      case Action::kDrop:
        sequence_.clear();
        break;
    }
    state_ = step.next;
    if (!step.again) return;
  }
}

}  // namespace bpconsult
