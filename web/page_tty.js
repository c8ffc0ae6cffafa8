// SPDX-License-Identifier: MIT
// The device that the program's standard streams are (src/console/terminal/web/web_terminal.cpp
// calls Module.tty). It only carries bytes, as a pseudo-terminal in raw mode does: the program
// echoes, edits its lines and converts to and from Shift-JIS itself. Keys go to it as UTF-8;
// what it writes is UTF-8 with the escape sequences of its screens, and goes to xterm.js
// unchanged.

const CATCH_UP_MS = 50;

export class PageTty {
  // onEnd(code) when the program has ended; onWait() each time it waits for a key with all
  // it wrote parsed.
  constructor(terminal, onEnd, onWait) {
    this.terminal = terminal;
    this.onEnd = onEnd;
    this.onWait = onWait;
    this.waiting = false;
    this.keys = []; // bytes typed, not yet read
    this.interruptKey = 0x03; // -1 while the program's modes have no interrupt key
    this.breakPending = false;
    this.wake = null; // ends the current wait, if any
    this.timer = null; // the time limit of the current wait, if any
    this.abandoned = false; // a new start has taken the terminal over
    this.reading = false; // the program waits in read() for a key
    this.received = 0; // bytes typed since the start
    this.writesInFlight = 0; // writes that xterm.js has not parsed yet
    this.ended = null; // the exit code, once the program has ended
    this.due = 0; // when the last sleep was due (performance.now())
    this.watchers = [];
    this.writeLog = null; // [time, bytes] of every write while measuring
    this.encoder = new TextEncoder();
  }

  // Keys from xterm.js (a string; Japanese from an input method comes whole).
  type(data) {
    if (this.ended !== null || this.abandoned) return;
    const bytes = this.encoder.encode(data);
    this.received += bytes.length;
    for (const byte of bytes) {
      if (byte === this.interruptKey) {
        // As a terminal does on a break, the keys not yet read are dropped with it.
        this.keys.length = 0;
        this.breakPending = true;
        break;
      }
      this.keys.push(byte);
    }
    if (this.wake) this.wake();
    this.notify();
  }

  // Waits until keys come or a break, or until the time is up (ms < 0: no limit).
  waitFor(ms) {
    return new Promise((resolve) => {
      this.wake = () => {
        clearTimeout(this.timer);
        this.timer = null;
        this.wake = null;
        resolve();
      };
      if (ms >= 0) this.timer = setTimeout(this.wake, ms);
    });
  }

  // For a new start while the program runs: the program stays in the wait it is in, for
  // good (no key, break or time limit ends it), and writes nothing more. Left alone, a
  // program paused between the characters it types would wake and type on over the new
  // start's screen.
  abandon() {
    this.abandoned = true;
    clearTimeout(this.timer);
    this.timer = null;
    this.wake = null;
    this.watchers = [];
  }

  takeBreak() {
    if (!this.breakPending) return false;
    this.breakPending = false;
    return true;
  }

  // Up to size bytes, waiting for the first; null for a break.
  async read(size) {
    for (;;) {
      if (this.takeBreak()) return null;
      if (this.keys.length > 0) return this.keys.splice(0, size);
      this.reading = true;
      this.notify();
      await this.waitFor(-1);
      this.reading = false;
    }
  }

  // 1 when keys are there, 0 when none came within ms, -1 for a break.
  async waitForKeys(ms) {
    const deadline = performance.now() + ms;
    for (;;) {
      if (this.takeBreak()) return -1;
      if (this.keys.length > 0) return 1;
      const left = ms < 0 ? -1 : deadline - performance.now();
      if (ms >= 0 && left <= 0) return 0;
      await this.waitFor(left);
    }
  }

  // Sleeps ms, or until a break (-1). The browser's timers fire late, by a millisecond or
  // more, and the page's drawing holds them up now and then; a run of short pauses, as the
  // slow typing makes, keeps to its total: a pause that follows the one before within
  // CATCH_UP_MS is counted from when that one was due.
  async sleep(ms) {
    const now = performance.now();
    const start = now - this.due < CATCH_UP_MS ? this.due : now;
    this.due = start + ms;
    for (;;) {
      if (this.takeBreak()) return -1;
      const left = this.due - performance.now();
      if (left <= 0) return 0;
      await this.waitFor(left);
    }
  }

  write(bytes) {
    if (this.abandoned) return;
    if (this.writeLog) this.writeLog.push([performance.now(), bytes]);
    this.writesInFlight += 1;
    this.terminal.write(bytes, () => {
      this.writesInFlight -= 1;
      this.notify();
    });
  }

  setInterruptKey(key) {
    this.interruptKey = key;
  }

  end(code) {
    if (this.ended !== null) return;
    this.ended = code;
    if (this.wake) this.wake();
    this.onEnd(code);
    this.notify();
  }

  // Resolves once the program waits for a key with every key read (or has ended), all it
  // wrote is on the screen, and at least `typed` bytes have been typed since the start.
  settled(typed = 0) {
    return new Promise((resolve) => {
      const check = () => {
        const idle = this.ended !== null || (this.reading && this.keys.length === 0);
        if (!idle || this.writesInFlight > 0 || this.received < typed) return false;
        resolve();
        return true;
      };
      if (!check()) this.watchers.push(check);
    });
  }

  notify() {
    if (this.abandoned) return;
    this.watchers = this.watchers.filter((check) => !check());
    const waiting = this.ended === null && this.reading && this.keys.length === 0 &&
        this.writesInFlight === 0;
    if (waiting && !this.waiting) this.onWait();
    this.waiting = waiting;
  }
}
