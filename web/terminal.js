// SPDX-License-Identifier: MIT
// The page's terminal: xterm.js at 80x25, and the device that the program's standard streams
// are (src/console/terminal/web/web_terminal.cpp calls Module.tty). The device only carries
// bytes, as a pseudo-terminal in raw mode does: the program echoes, edits its lines and
// converts to and from Shift-JIS itself. Keys go to it as UTF-8; what it writes is UTF-8 with
// the escape sequences of its screens, and goes to xterm.js unchanged.
'use strict';

(function () {
  // "bpconsult cells" (style.css) is the installed Japanese monospace font with its line
  // height set to its em box, so that a row is as high as the font size and the frame's side
  // pieces join from row to row; the other names are there where none of its sources is.
  const FONT_FAMILY = '"bpconsult cells", "Noto Sans Mono CJK JP", "Source Han Code JP", ' +
    '"MS Gothic", "Osaka-Mono", monospace';
  const CATCH_UP_MS = 50;

  class PageTty {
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
      if (this.ended !== null) return;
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
        let timer = null;
        this.wake = () => {
          if (timer !== null) clearTimeout(timer);
          this.wake = null;
          resolve();
        };
        if (ms >= 0) timer = setTimeout(this.wake, ms);
      });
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
      this.watchers = this.watchers.filter((check) => !check());
      const waiting = this.ended === null && this.reading && this.keys.length === 0 &&
          this.writesInFlight === 0;
      if (waiting && !this.waiting) this.onWait();
      this.waiting = waiting;
    }
  }

  // The frame pieces as the page shows them: the corner and the side edge are frame pieces
  // wherever they stand (no text of the program uses them); the top and bottom edge, 一, is
  // one where it stands beside another piece of a frame, not in a word such as 一患者.
  const CORNER = '\u203b';
  const SIDE = '\uff5c';
  const EDGE = '\u4e00';

  // The screen's rows as text for a screen reader: frame pieces and runs of blanks dropped.
  function screenRows(terminal) {
    const buffer = terminal.buffer.active;
    const cell = buffer.getNullCell();
    const rows = [];
    for (let y = 0; y < terminal.rows; y += 1) {
      const line = buffer.getLine(buffer.viewportY + y);
      const chars = [];
      for (let x = 0; x < terminal.cols; x += 1) {
        line.getCell(x, cell);
        if (cell.getWidth() === 0) continue;
        chars.push(cell.getChars() || ' ');
      }
      const frame = (c) => c === CORNER || c === EDGE;
      const text = chars.map((c, i) => {
        if (c === CORNER || c === SIDE) return ' ';
        if (c === EDGE && (frame(chars[i - 1]) || frame(chars[i + 1]))) return ' ';
        return c;
      }).join('');
      rows.push(text.replace(/\s+/g, ' ').trim());
    }
    return rows;
  }

  // The keys that the program asks for at its wait, from what the screen shows there: the
  // answers listed on the cursor's row, the menu's letters, w at the return prompt, and
  // Return anywhere else. Each is [label, bytes, name for a screen reader].
  const RETURN = ['Enter', '\r', 'Enter'];
  const BACKSPACE = ['\u232b', '\x7f', '一文字消す'];
  function keysFor(rows, cursorRow) {
    const row = rows[cursorRow] ?? '';
    const answers = /\(((?:[a-z][a-z-]*\.\s*)+)\)/.exec(row);
    if (answers) {
      const words = answers[1].trim().split(/\s+/);
      return [...words.map((word) => [word, word, word]), BACKSPACE, RETURN];
    }
    const letters = rows.map((text) => /^([a-z]) ([^ -~].*)$/.exec(text)).filter(Boolean);
    if (letters.length >= 3) {
      return letters.map(([, letter, label]) => [letter, letter, `${letter} ${label}`]);
    }
    if (/(^| )w( |$)/.test(row)) return [['w', 'w', 'w']];
    return [RETURN];
  }

  // Blink (SGR 5) as blinking: xterm.js's DOM renderer draws it as plain text, so each span
  // whose cells blink gets a class that style.css animates.
  function markBlink(terminal, start, end) {
    const buffer = terminal.buffer.active;
    const cell = buffer.getNullCell();
    const rows = terminal.element.querySelectorAll('.xterm-rows > div');
    for (let y = start; y <= end && y < rows.length; y += 1) {
      const line = buffer.getLine(buffer.viewportY + y);
      let x = 0;
      for (const span of rows[y].children) {
        const first = x;
        let chars = 0;
        const length = span.textContent.length;
        while (chars < length && x < terminal.cols) {
          line.getCell(x, cell);
          x += 1;
          if (cell.getWidth() === 0) continue;
          chars += Math.max(cell.getChars().length, 1);
          if (cell.getWidth() === 2) x += 1;
        }
        line.getCell(first, cell);
        span.classList.toggle('blink', cell.isBlink() !== 0);
      }
    }
  }

  // The font size at which the 80x25 grid and the controls fit the viewport: with the
  // introduction above them where that leaves the grid at least COMFORTABLE pixels a row,
  // else without it (the page then starts scrolled to the terminal). LEGIBLE is the smallest
  // size at which Japanese reads well; below it, in a narrow portrait screen, the page says so.
  const COMFORTABLE = 16;
  const LEGIBLE = 12;
  const LARGEST = 28;
  function fontSizeFor(elements, terminal) {
    const {intro, console: section, bar, keys, box} = elements;
    // The visual viewport, which the phone's keyboard shortens; not while the visitor has
    // zoomed in, which must not shrink the text again.
    const view = window.visualViewport;
    const height = view && Math.abs(view.scale - 1) < 0.01 ? view.height : window.innerHeight;
    const px = (style, name) => parseFloat(style[name]) || 0;
    const boxStyle = getComputedStyle(box);
    const boxExtra = (side) => px(boxStyle, `padding${side}`) + px(boxStyle, `border${side}Width`);
    const sectionStyle = getComputedStyle(section);
    const mainStyle = getComputedStyle(section.parentElement);
    // Beside the terminal (style.css, a short landscape screen) or under it.
    const beside = sectionStyle.display === 'grid';
    const sideWidth = beside ? bar.offsetWidth + px(sectionStyle, 'columnGap') : 0;
    const width = document.documentElement.clientWidth - px(mainStyle, 'paddingLeft') -
        px(mainStyle, 'paddingRight') - boxExtra('Left') - boxExtra('Right') - sideWidth;
    const gap = px(sectionStyle, 'rowGap');
    const under = beside ? 0 : bar.offsetHeight + gap + (keys.hidden ? 0 : keys.offsetHeight + gap);
    const around = under + boxExtra('Top') + boxExtra('Bottom') + px(mainStyle, 'paddingBottom') +
        px(mainStyle, 'paddingTop');
    const size = (rowsHeight) => Math.min(LARGEST,
        Math.floor(Math.min(width / (terminal.cols / 2), rowsHeight / terminal.rows)));
    const introHeight = intro.offsetHeight + px(getComputedStyle(intro), 'marginBottom');
    const withIntro = size(height - around - introHeight);
    const without = size(height - around);
    // The introduction stays in view where it costs the grid nothing (a narrow screen).
    if (withIntro >= COMFORTABLE || withIntro >= without) {
      return {size: Math.max(6, withIntro), introShown: true};
    }
    return {size: Math.max(6, without), introShown: false};
  }

  function start() {
    const status = document.getElementById('status');
    const restart = document.getElementById('restart');
    const explain = document.getElementById('explain');
    const keys = document.getElementById('keys');
    const screenText = document.getElementById('screen-text');
    const box = document.getElementById('terminal');
    const elements = {
      intro: document.getElementById('intro'), console: document.getElementById('console'),
      bar: status.parentElement, keys, box,
    };
    const touch = window.matchMedia('(pointer: coarse)').matches || navigator.maxTouchPoints > 0;
    keys.hidden = !touch;

    const terminal = new Terminal({
      cols: 80,
      rows: 25,
      fontFamily: FONT_FAMILY,
      fontSize: 16,
      lineHeight: 1,
      letterSpacing: 0,
      scrollback: 0,
      cursorBlink: false,
      convertEol: false,
      theme: {background: '#000000', foreground: '#c0c0c0'},
    });
    terminal.open(box);
    const input = terminal.textarea;
    input.setAttribute('aria-label', 'プログラムへのキー入力');
    // On a touch screen the row of keys types; the on-screen keyboard comes only when asked
    // for (the keyboard key), so that it does not cover the screen unasked.
    if (touch) input.setAttribute('inputmode', 'none');
    terminal.onRender(({start: first, end}) => markBlink(terminal, first, end));
    terminal.onData((data) => send(data));
    // Tab moves the focus on through the page, as everywhere, so that the terminal is no trap
    // for a visitor on the keyboard alone; the program asks for no Tab.
    terminal.attachCustomKeyEventHandler((event) =>
      !(event.key === 'Tab' && !event.ctrlKey && !event.altKey && !event.metaKey));

    // The status line: the end or a failure stays; the lost focus and the narrow screen are
    // said while they hold.
    let ending = '';
    let narrow = false;
    let focused = true;
    let explainLater = false;
    const showStatus = () => {
      if (ending) status.textContent = ending;
      else if (explainLater) status.textContent = status.dataset.explainLater;
      else if (!focused && !touch) status.textContent = status.dataset.unfocused;
      else if (narrow) status.textContent = status.dataset.narrow;
      else status.textContent = '';
    };

    let fitted = 0;
    // Twice: the notice of a narrow screen, once said, takes room of its own.
    const fit = () => {
      let introShown = true;
      for (let pass = 0; pass < 2; pass += 1) {
        const fitting = fontSizeFor(elements, terminal);
        introShown = fitting.introShown;
        narrow = fitting.size < LEGIBLE;
        showStatus();
        if (fitting.size !== fitted) {
          fitted = fitting.size;
          terminal.options.fontSize = fitting.size;
        }
      }
      document.body.classList.toggle('compact', !introShown);
      return introShown;
    };
    // Where the introduction leaves too little room, the page shows the terminal from its
    // top, once the new size is laid out.
    const showConsole = () => requestAnimationFrame(() => {
      window.scrollTo(0, elements.console.getBoundingClientRect().top + window.scrollY);
    });
    let fitPending = false;
    const refit = () => {
      if (fitPending) return;
      fitPending = true;
      requestAnimationFrame(() => {
        fitPending = false;
        if (!fit()) showConsole();
      });
    };
    window.addEventListener('resize', refit);
    window.visualViewport?.addEventListener('resize', refit);
    window.addEventListener('orientationchange', refit);

    // The screen's text for a screen reader, row by row: at each wait the rows that changed
    // are written, and announced; a wait that only echoed keys typed on the cursor's row
    // waits for the next change, since a screen reader says typed keys itself.
    const rowElements = [];
    for (let y = 0; y < terminal.rows; y += 1) {
      rowElements.push(screenText.appendChild(document.createElement('p')));
    }
    let typedSinceWait = false;
    const showScreenText = () => {
      const rows = screenRows(terminal);
      const cursorRow = terminal.buffer.active.cursorY;
      const changed = rows.map((text, y) => text !== rowElements[y].textContent);
      const echoOnly = typedSinceWait && changed.every((c, y) => !c || y === cursorRow);
      typedSinceWait = false;
      if (!echoOnly) rows.forEach((text, y) => {
        if (changed[y]) rowElements[y].textContent = text;
      });
      return {rows, cursorRow};
    };

    let tty = null;
    const send = (data) => {
      typedSinceWait = true;
      tty?.type(data);
    };
    const showKeys = (list) => {
      keys.replaceChildren(...list.map(([label, bytes, name]) => {
        const button = document.createElement('button');
        button.type = 'button';
        button.textContent = label;
        button.dataset.bytes = bytes;
        if (name !== label) button.setAttribute('aria-label', name);
        return button;
      }));
      if (touch) {
        const keyboard = document.createElement('button');
        keyboard.type = 'button';
        keyboard.className = 'keyboard';
        keyboard.textContent = '\u2328';
        keyboard.setAttribute('aria-label', '画面のキーボードを出す');
        keyboard.dataset.keyboard = '';
        keys.append(keyboard);
      }
    };
    // A key is typed when it is pressed, as the keyboard's are; the terminal keeps the focus.
    keys.addEventListener('pointerdown', (event) => event.preventDefault());
    keys.addEventListener('click', (event) => {
      const button = event.target.closest('button');
      if (!button) return;
      if (button.dataset.keyboard !== undefined) {
        input.setAttribute('inputmode', 'text');
        terminal.focus();
        return;
      }
      send(button.dataset.bytes);
    });

    // Offline: the service worker keeps the page's files (sw.js). It is registered at the
    // program's first wait, so that its copies do not share the network with the first load.
    let offlineReady = null;
    const offline = new Promise((resolve) => {
      offlineReady = resolve;
    });
    const keepOffline = () => {
      if (!('serviceWorker' in navigator) || !window.isSecureContext) {
        offlineReady(null);
        return;
      }
      navigator.serviceWorker.register('sw.js').then(() => navigator.serviceWorker.ready)
          .then(offlineReady, () => offlineReady(null));
    };

    let waits = 0;
    const onWait = () => {
      const {rows, cursorRow} = showScreenText();
      if (touch) {
        const before = keys.offsetHeight;
        showKeys(keysFor(rows, cursorRow));
        if (keys.offsetHeight !== before) refit(); // the keys take another number of lines
      }
      if (waits++ === 0) keepOffline();
    };

    // The program's WebAssembly, fetched as the page starts (index.html preloads it) and
    // compiled once; each start of the program instantiates it afresh.
    const compiled = fetch('bpconsult.wasm').then((response) => {
      if (!response.ok) throw new Error(`bpconsult.wasm: ${response.status}`);
      // Compiled as it arrives where the server names its type, as WebAssembly needs.
      if (response.headers.get('Content-Type')?.startsWith('application/wasm')) {
        return WebAssembly.compileStreaming(response);
      }
      return response.arrayBuffer().then((bytes) => WebAssembly.compile(bytes));
    });

    const end = (code, message) => {
      if (tty.ended !== null) return;
      ending = message;
      tty.end(code);
      terminal.write('\x1b[?25l'); // no cursor once nothing is read
      keys.replaceChildren();
      restart.hidden = false;
      showStatus();
      showScreenText();
    };
    const run = () => {
      ending = '';
      explainLater = false;
      restart.hidden = true;
      terminal.reset();
      showStatus();
      const current = new PageTty(terminal, (code) => {
        status.dataset.exitCode = String(code);
      }, onWait);
      tty = current;
      window.bpconsult.tty = current;
      current.started = createProgram({
        tty: current,
        arguments: explain.checked ? ['--explain'] : [],
        onExit: (code) => {
          if (tty === current) end(code, status.dataset.ended);
        },
        onAbort: (what) => {
          if (tty === current) end(-1, `${status.dataset.failed} (${what})`);
        },
        instantiateWasm: (imports, receive) => {
          compiled.then((module) => WebAssembly.instantiate(module, imports)
              .then((instance) => receive(instance, module)))
              .catch((error) => end(-1, `${status.dataset.failed} (${error})`));
          return {};
        },
      });
      terminal.focus();
    };

    restart.addEventListener('click', run);

    // The program ends by exit(), which unwinds its stack with an ExitStatus; when the program
    // had been resumed after a wait, that reaches the page as the rejection of the wait's
    // promise. It is the normal end (onExit has run), not an error.
    window.addEventListener('unhandledrejection', (event) => {
      if (event.reason?.name === 'ExitStatus') event.preventDefault();
    });

    // The argument --explain, kept across visits. A change starts the program again with it
    // at once where nothing has been typed yet or the program has ended; otherwise at the
    // next start.
    const EXPLAIN_KEY = 'bpconsult.explain';
    try {
      explain.checked = localStorage.getItem(EXPLAIN_KEY) === '1';
    } catch {
      // no storage (a private window may refuse it): the box starts unchecked
    }
    explain.addEventListener('change', () => {
      try {
        localStorage.setItem(EXPLAIN_KEY, explain.checked ? '1' : '0');
      } catch {
        // kept for this visit only
      }
      if (tty.ended !== null || tty.received === 0) {
        run();
        return;
      }
      explainLater = true;
      restart.hidden = false;
      showStatus();
    });

    // Keys typed while the focus is elsewhere on the page go to the terminal, which takes the
    // focus back; so does a click on the page outside the controls.
    input.addEventListener('focus', () => {
      focused = true;
      showStatus();
    });
    input.addEventListener('blur', () => {
      focused = false;
      showStatus();
    });
    const KEYS = {Enter: '\r', Backspace: '\x7f', Escape: '\x1b'};
    document.addEventListener('keydown', (event) => {
      if (event.target === input || event.isComposing) return;
      // A control keeps the keys that work it.
      const control = event.target.closest?.('button, input, a, label');
      if (control && [' ', 'Enter', 'Tab'].includes(event.key)) return;
      const bytes = KEYS[event.key] ?? (event.key.length === 1 && !event.ctrlKey && !event.metaKey &&
          !event.altKey ? event.key : null);
      if (!touch) terminal.focus();
      if (bytes === null) return;
      event.preventDefault();
      send(bytes);
    });
    document.addEventListener('click', (event) => {
      if (event.target.closest('button, input, a, label, #keys') || touch) return;
      if (window.getSelection()?.toString()) return;
      terminal.focus();
    });

    window.bpconsult = {terminal, tty: null, restart: run, offline};
    fit();
    run();
    if (!fit()) showConsole();

  }

  // The cells are measured in the font: start once it is there (a local font, at once).
  document.fonts.load(`16px ${FONT_FAMILY}`, '\u3042A').catch(() => []).then(start);
})();
