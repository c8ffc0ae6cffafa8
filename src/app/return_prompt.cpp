// SPDX-License-Identifier: MIT
#include "app/return_prompt.h"

#include "app/screen_routines.h"
#include "app/vocabulary.h"

namespace bpconsult {
namespace {

// Asks for one key at a time until it is w, and lets an optional handler decide whether another
// key is rung at.
constexpr int kReturnPromptKey = 'w';

}  // namespace

void return_to_menu_prompt(Console& console, const std::function<bool(int)>& on_key) {
  bool ring = true;
  for (;;) {
    if (ring) sound_bell(console.screen);
    show_text_at(console.screen, Sgr::yellow, {25, 10}, sjis_text(Word::return_prompt_text));
    const int key = console.reader.read_single_key();
    if (key == kReturnPromptKey) return;
    // Without a handler, the first test keeps the empty function from being called.
    ring = !on_key || !on_key(key);
  }
}

}  // namespace bpconsult
