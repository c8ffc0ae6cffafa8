// SPDX-License-Identifier: MIT
// The page: xterm.js at 80x25 with the program's device (page_tty.js), fitted (fit.js), its
// text as a reading view and for screen readers, the keys for a touch screen (screen_text.js),
// the options, the loading, and the service worker that keeps the page offline.
import {fontSizeFor, LEGIBLE} from './fit.js';
import {PageTty} from './page_tty.js';
import {keysFor, screenBlocks, screenRows} from './screen_text.js';
import {Terminal} from './xterm.js';

// "bpconsult cells" (style.css): the Japanese monospace font with its line box set to its em
// box, so that the frame's side pieces join; the grid is fitted to whichever font draws.
const FONT_FAMILY = '"bpconsult cells", "Noto Sans Mono CJK JP", "Source Han Code JP", ' +
  '"MS Gothic", "Osaka-Mono", monospace';

// The console's colours, each at least 4.5:1 on black, the hues kept.
const PALETTE = {
  black: '#000000', red: '#ff5c5c', green: '#4fc94f', yellow: '#d7c32a', blue: '#7c9dff',
  magenta: '#e07ce0', cyan: '#3fc7c7', white: '#c0c0c0',
  brightBlack: '#808080', brightRed: '#ff8a8a', brightGreen: '#8ae28a', brightYellow: '#fce94f',
  brightBlue: '#a9bfff', brightMagenta: '#f0a8f0', brightCyan: '#8ae2e2', brightWhite: '#ffffff',
};

// The characters of the screen's cells, row by row ('' in the second column of a wide one).
function screenCells(terminal) {
  const buffer = terminal.buffer.active;
  const cell = buffer.getNullCell();
  const screen = [];
  for (let y = 0; y < terminal.rows; y += 1) {
    const line = buffer.getLine(buffer.viewportY + y);
    const row = [];
    for (let x = 0; x < terminal.cols; x += 1) {
      line.getCell(x, cell);
      row.push(cell.getWidth() === 0 ? '' : cell.getChars() || ' ');
    }
    screen.push(row);
  }
  return screen;
}

// The blocks of screen_text.js as elements: headings, paragraphs and tables with their head.
function blockElement(block) {
  const element = (name, text) => {
    const node = document.createElement(name);
    if (text !== undefined) node.textContent = text;
    return node;
  };
  if (block.heading !== undefined) return element('h2', block.heading);
  if (block.text !== undefined) return element('p', block.text);
  const table = element('table');
  const head = table.createTHead().insertRow();
  for (const text of block.table.head) head.append(element('th', text));
  const body = table.createTBody();
  for (const cells of block.table.rows) {
    const row = body.insertRow();
    for (const text of cells) row.insertCell().textContent = text;
  }
  return table;
}

// A frame's side piece in a span of its own, marked, which style.css stretches to its row:
// the font's glyph ends a device pixel or more short of the row at many sizes and device
// pixel ratios (the baseline snaps to a pixel), which leaves a seam between rows. xterm.js
// draws a run of cells alike in one span; a run with the piece is parted around it, each part
// with the run's classes and style.
const SIDE = '\uff5c';
function markSides(row) {
  for (const span of [...row.children]) {
    const text = span.textContent;
    if (!text.includes(SIDE)) continue;
    if (text === SIDE) {
      span.classList.add('side');
      continue;
    }
    span.replaceWith(...text.split(/(\uff5c)/).filter((part) => part !== '').map((part) => {
      const piece = span.cloneNode(false);
      piece.textContent = part;
      if (part === SIDE) piece.classList.add('side');
      return piece;
    }));
  }
}

// The rows xterm.js has drawn, marked for style.css: the side pieces, and blink (SGR 5) as
// blinking (xterm.js's DOM renderer draws it as plain text, so each span whose cells blink
// gets a class that style.css animates).
function markRows(terminal, start, end) {
  const buffer = terminal.buffer.active;
  const cell = buffer.getNullCell();
  const rows = terminal.element.querySelectorAll('.xterm-rows > div');
  for (let y = start; y <= end && y < rows.length; y += 1) {
    markSides(rows[y]);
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

// The room that the page leaves the grid, for fit.js: the width, the height with the
// introduction out of view, and the introduction's height.
function roomFor({intro, console: section, bar, keys, box}) {
  // The visual viewport (the phone's keyboard shortens it), unless pinched to zoom.
  const view = window.visualViewport;
  const height = view && Math.abs(view.scale - 1) < 0.01 ? view.height : window.innerHeight;
  const px = (style, name) => parseFloat(style[name]) || 0;
  const boxStyle = getComputedStyle(box);
  const boxExtra = (side) => px(boxStyle, `padding${side}`) + px(boxStyle, `border${side}Width`);
  const sectionStyle = getComputedStyle(section);
  const mainStyle = getComputedStyle(section.parentElement);
  // Beside the terminal (style.css, a phone held sideways) or under it.
  const beside = sectionStyle.display === 'grid';
  const sideWidth = beside ? bar.offsetWidth + px(sectionStyle, 'columnGap') : 0;
  const width = document.documentElement.clientWidth - px(mainStyle, 'paddingLeft') -
    px(mainStyle, 'paddingRight') - boxExtra('Left') - boxExtra('Right') - sideWidth;
  const gap = px(sectionStyle, 'rowGap');
  const under = beside ? 0 : bar.offsetHeight + gap + (keys.hidden ? 0 : keys.offsetHeight + gap);
  const around = under + boxExtra('Top') + boxExtra('Bottom') + px(mainStyle, 'paddingBottom') +
    px(mainStyle, 'paddingTop');
  return {
    width,
    height: height - around,
    intro: intro.offsetHeight + px(getComputedStyle(intro), 'marginBottom'),
  };
}

// A check box kept across visits in the browser's local storage.
function keptBox(box, key) {
  try {
    box.checked = localStorage.getItem(key) === '1';
  } catch {
    // no storage (a private window may refuse it): the box starts unchecked
  }
  box.addEventListener('change', () => {
    try {
      localStorage.setItem(key, box.checked ? '1' : '0');
    } catch {
      // kept for this visit only
    }
  });
}

function start() {
  const $ = (id) => document.getElementById(id);
  const status = $('status');
  const restart = $('restart');
  const explain = $('explain');
  const tutor = $('tutor');
  const stillBox = $('still');
  const readingButton = $('reading');
  const keys = $('keys');
  const screenText = $('screen-text');
  const typed = $('typed');
  const box = $('terminal');
  const elements = {intro: $('intro'), console: $('console'), bar: status.parentElement, keys, box};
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
    theme: {background: '#000000', foreground: '#c0c0c0', ...PALETTE},
  });
  terminal.open(box);
  const input = terminal.textarea;
  input.setAttribute('aria-label', 'プログラムへのキー入力');
  // On a touch screen the page's keys type; the phone's keyboard comes only from the keyboard
  // key, and goes with the focus or that key again.
  const keyboardShown = () => input.getAttribute('inputmode') === 'text' && document.activeElement === input;
  const hideKeyboard = () => {
    if (touch) input.setAttribute('inputmode', 'none');
  };
  hideKeyboard();
  input.addEventListener('blur', hideKeyboard);
  // The size whose rows xterm.js has drawn last, and those who wait for the grid drawn at the
  // size fitted (laidOut).
  let drawnSize = 0;
  let layoutWatchers = [];
  const checkLayout = () => {
    if (fitPending || drawnSize !== terminal.options.fontSize) return;
    for (const done of layoutWatchers) done();
    layoutWatchers = [];
  };
  terminal.onRender(({start: first, end}) => {
    markRows(terminal, first, end);
    drawnSize = terminal.options.fontSize;
    checkLayout();
  });
  // xterm.js also redraws rows of its own accord (the focus gone or back): they are marked
  // again (marked rows are left as they are, so this comes to rest).
  new MutationObserver(() => markRows(terminal, 0, terminal.rows - 1))
    .observe(box.querySelector('.xterm-rows'), {childList: true, subtree: true});
  terminal.onData((data) => send(data));
  // (The grid is not drawn while the reading view hides it; what is written is still parsed.)
  terminal.onWriteParsed(() => showTyped());
  // Tab moves on through the page (the program asks for none); Ctrl+C with text selected is
  // the browser's copy, which xterm.js fills with the selection.
  terminal.attachCustomKeyEventHandler((event) => {
    const plain = !event.ctrlKey && !event.altKey && !event.metaKey;
    if (event.key === 'Tab' && plain) return false;
    const copy = event.ctrlKey && !event.altKey && event.key.toLowerCase() === 'c';
    return !(copy && terminal.hasSelection());
  });

  // The status line: the end or a failure stays; the rest is said while it holds.
  let ending = '';
  let narrow = false;
  let focused = true;
  let optionsLater = false;
  let notice = '';
  let loadingShare = null; // the part of the program loaded, until its first wait
  const showStatus = () => {
    if (ending) status.textContent = ending;
    else if (loadingShare !== null) status.textContent = `${status.dataset.loading}${loadingShare}`;
    else if (notice) status.textContent = notice;
    else if (optionsLater) status.textContent = status.dataset.optionsLater;
    else if (!focused && !touch && !reading) status.textContent = status.dataset.unfocused;
    else if (narrow && touch) status.textContent = status.dataset.narrow;
    else status.textContent = '';
  };

  // The status line and the keys take room from the grid: where their size changes (a notice
  // said, another row of keys), the grid is fitted again.
  new ResizeObserver(() => refit()).observe(elements.bar);
  new ResizeObserver(() => refit()).observe(keys);

  // The reading view in place of the grid: on request, and where the rows would be below
  // LEGIBLE without touch (a large zoom, a small window) until the visitor chooses.
  let reading = false;
  let readingChosen = null;
  const showReading = (on) => {
    reading = on;
    document.body.classList.toggle('reading', on);
    readingButton.setAttribute('aria-pressed', String(on));
    showStatus();
  };
  readingButton.addEventListener('click', () => {
    readingChosen = !reading;
    showReading(readingChosen);
    refit();
  });

  let fitted = 16;
  // The cell per pixel of font size, as last measured from the grid drawn.
  let cell = null;
  const measureCell = () => {
    const screen = box.querySelector('.xterm-screen')?.getBoundingClientRect();
    if (!screen || screen.width === 0) return;
    cell = {width: screen.width / terminal.cols / fitted, height: screen.height / terminal.rows / fitted};
  };
  const setSize = (size) => {
    if (size === fitted) return;
    fitted = size;
    terminal.options.fontSize = size;
  };
  // Solved from the cell measured at the size in use, again at the new one (cells are rounded
  // to device pixels); twice, since the notice of a narrow screen takes room of its own.
  const fit = () => {
    let introShown = true;
    for (let pass = 0; pass < 2; pass += 1) {
      for (let solve = 0; solve < 3; solve += 1) {
        measureCell();
        if (!cell) break;
        const room = roomFor(elements);
        const fitting = fontSizeFor(room, cell, terminal, window.devicePixelRatio || 1);
        introShown = fitting.introShown;
        narrow = fitting.size * cell.height < LEGIBLE;
        setSize(fitting.size);
      }
      if (readingChosen === null) showReading(narrow && !touch);
      showStatus();
    }
    document.body.classList.toggle('compact', !introShown && !reading);
    return introShown || reading;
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
      checkLayout();
    });
  };
  window.addEventListener('resize', refit);
  window.visualViewport?.addEventListener('resize', refit);
  window.addEventListener('orientationchange', refit);

  // The screen's text for a screen reader and the reading view: at each wait the blocks are
  // written again where they changed, and announced; a wait that only echoed keys typed on
  // the cursor's row waits for the next change, since a screen reader says typed keys itself.
  let tty = null;
  let typedSinceWait = false;
  // The reading view's line of what is typed: the cursor's row from where the cursor stood
  // at the last wait that changed the screen (the program's echo lands there), for the eye
  // only (a screen reader says typed keys itself).
  let answerFrom = null;
  const showTyped = () => {
    const buffer = terminal.buffer.active;
    const reading = tty !== null && tty.ended === null && answerFrom !== null;
    const sameRow = reading && buffer.cursorY === answerFrom.row && buffer.cursorX >= answerFrom.column;
    typed.hidden = !reading;
    typed.textContent = sameRow ?
      buffer.getLine(buffer.viewportY + answerFrom.row).translateToString(false, answerFrom.column, buffer.cursorX) : '';
  };
  let shownRows = [];
  let shownBlocks = '';
  const showScreenText = () => {
    const cells = screenCells(terminal);
    const rows = screenRows(cells);
    const cursorRow = terminal.buffer.active.cursorY;
    const echoOnly = typedSinceWait && rows.every((text, y) => text === shownRows[y] || y === cursorRow);
    typedSinceWait = false;
    if (!echoOnly) {
      const buffer = terminal.buffer.active;
      answerFrom = {row: cursorRow, column: buffer.cursorX};
      shownRows = rows;
      const blocks = screenBlocks(cells);
      const key = JSON.stringify(blocks);
      if (key !== shownBlocks) screenText.replaceChildren(...blocks.map(blockElement));
      shownBlocks = key;
    }
    return {rows, cursorRow};
  };

  const send = (data) => {
    typedSinceWait = true;
    if (notice === status.dataset.restarted) {
      notice = '';
      showStatus();
    }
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
      keyboard.setAttribute('aria-label', '画面のキーボードを出す・しまう');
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
      if (keyboardShown()) {
        input.blur();
        return;
      }
      input.setAttribute('inputmode', 'text');
      terminal.focus();
      return;
    }
    send(button.dataset.bytes);
  });

  // Offline: the service worker keeps the page's files (sw.js). It is registered at the
  // program's first wait, so that its copies do not share the network with the first load.
  // Where it replaces the worker that served this page, a new version is ready: the page says
  // so, with a control that loads it.
  let offlineReady = null;
  const offline = new Promise((resolve) => {
    offlineReady = resolve;
  });
  // The browser looks for a new worker as the page loads, which may take over before the
  // program's first wait: the page listens from its start.
  const workers = window.isSecureContext ? navigator.serviceWorker : undefined;
  const servedBy = workers?.controller;
  workers?.addEventListener('controllerchange', () => {
    if (!servedBy) return;
    notice = status.dataset.updated;
    $('reload').hidden = false;
    showStatus();
  });
  const keepOffline = () => {
    if (!workers) {
      offlineReady(null);
      return;
    }
    navigator.serviceWorker.register('sw.js').then(() => navigator.serviceWorker.ready)
      .then(offlineReady, () => offlineReady(null));
  };
  $('reload').addEventListener('click', () => location.reload());

  let waits = 0;
  const onWait = () => {
    const {rows, cursorRow} = showScreenText();
    if (touch) {
      showKeys(keysFor(rows, cursorRow, {tutor: tty.args.includes('--tutor')}));
    }
    if (waits++ === 0) {
      loadingShare = null;
      box.removeAttribute('aria-busy');
      showStatus();
      keepOffline();
    }
  };

  // The program's WebAssembly, fetched as the page starts (index.html preloads it) and
  // compiled once as it arrives; each start of the program instantiates it afresh. The
  // status line counts the bytes as they come, against the size that web/finish_site.mjs
  // wrote into the page, in steps of a tenth (each change is said to a screen reader).
  const expected = Number(status.dataset.wasmBytes) || 0;
  const loading = (bytes) => {
    if (waits > 0) return;
    const share = expected ? ` ${Math.min(90, 10 * Math.floor((10 * bytes) / expected))}%` : '';
    if (share === loadingShare) return;
    loadingShare = share;
    showStatus();
  };
  const wasmMissing = typeof WebAssembly !== 'object';
  const compiled = wasmMissing ? Promise.reject(new Error('no WebAssembly')) :
    fetch('bpconsult.wasm').then((response) => {
      if (!response.ok) throw new Error(`bpconsult.wasm: ${response.status}`);
      let received = 0;
      const counted = response.body.pipeThrough(new TransformStream({
        transform(chunk, controller) {
          received += chunk.length;
          loading(received);
          controller.enqueue(chunk);
        },
      }));
      const wasm = new Response(counted, {headers: {'Content-Type': 'application/wasm'}});
      return WebAssembly.compileStreaming(wasm);
    });
  // A failure is reported by the start that waits for it (instantiateWasm, below).
  compiled.catch(() => {});

  const end = (code, message) => {
    if (tty.ended !== null) return;
    ending = message;
    tty.end(code);
    terminal.write('\x1b[?25l'); // no cursor once nothing is read
    keys.replaceChildren();
    box.removeAttribute('aria-busy');
    showStatus();
    showScreenText();
    showTyped();
  };
  // A failure to load or compile the program: a new start cannot help, a new load may.
  const failedToLoad = (error) => {
    console.error(error);
    end(-1, wasmMissing ? status.dataset.noWasm : status.dataset.unloaded);
    $('reload').hidden = wasmMissing;
  };
  const run = () => {
    // A program that still runs (a new start on request, or with other options) is left
    // where it waits.
    tty?.abandon();
    ending = '';
    optionsLater = false;
    restart.hidden = true;
    terminal.reset();
    terminal.write('\x1b[?25h'); // the cursor, hidden at the end of the run before
    showStatus();
    loading(0);
    const args = tutor.checked ? ['--tutor'] : explain.checked ? ['--explain'] : [];
    const current = new PageTty(terminal, (code) => {
      status.dataset.exitCode = String(code);
    }, onWait);
    current.args = args;
    tty = current;
    window.bpconsult.tty = current;
    // Without WebAssembly the program's glue could only abort (and throw on the way, as it
    // builds its error from WebAssembly): the page says why at once.
    if (wasmMissing) {
      compiled.catch(failedToLoad);
      return;
    }
    current.started = createProgram({
      tty: current,
      arguments: args,
      onExit: (code) => {
        if (tty !== current) return;
        end(code, status.dataset.ended);
        restart.hidden = false;
      },
      onAbort: (what) => {
        if (tty !== current) return;
        console.error(what);
        end(-1, status.dataset.failed);
        restart.hidden = false;
      },
      instantiateWasm: (imports, receive) => {
        compiled.then((module) => WebAssembly.instantiate(module, imports)
          .then((instance) => receive(instance, module)))
          .catch((error) => {
            if (tty === current) failedToLoad(error);
          });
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

  // The options --explain and --tutor, kept across visits. A change starts the program again
  // with them at once where nothing has been typed yet or the program has ended; otherwise
  // at the next start.
  keptBox(explain, 'bpconsult.explain');
  keptBox(tutor, 'bpconsult.tutor');
  for (const option of [explain, tutor]) {
    option.addEventListener('change', () => {
      if (tty.ended !== null || tty.received === 0) {
        run();
        return;
      }
      optionsLater = true;
      restart.hidden = false;
      showStatus();
    });
  }
  // Blinking text stands still where the visitor asks, as where the system asks for less
  // motion.
  keptBox(stillBox, 'bpconsult.still');
  const still = () => document.body.classList.toggle('still', stillBox.checked);
  stillBox.addEventListener('change', still);
  still();

  // Keys typed while the focus is elsewhere on the page go to the terminal, which takes the
  // focus back; so does a click on the page outside the controls. Keys that work a control
  // (Space, Return, Tab) and keys that type nothing (Shift, Ctrl, arrows, Escape, ...) are
  // left to the page.
  input.addEventListener('focus', () => {
    focused = true;
    showStatus();
  });
  input.addEventListener('blur', () => {
    focused = false;
    showStatus();
  });
  const KEYS = {Enter: '\r', Backspace: '\x7f'};
  document.addEventListener('keydown', (event) => {
    if (event.target === input || event.isComposing || event.defaultPrevented) return;
    if (event.ctrlKey || event.metaKey || event.altKey) return;
    const control = event.target.closest?.('button, input, a, label, select, textarea');
    if (control && [' ', 'Enter', 'Tab'].includes(event.key)) return;
    const bytes = KEYS[event.key] ?? (event.key.length === 1 ? event.key : null);
    if (bytes === null) return;
    event.preventDefault();
    if (!touch && !reading) terminal.focus();
    send(bytes);
  });
  document.addEventListener('click', (event) => {
    if (event.target.closest('button, input, a, label, #keys, #screen-text') || touch || reading) return;
    if (window.getSelection()?.toString()) return;
    terminal.focus();
  });

  // Back, then forward, loads the page again: the program starts from its title, and the
  // page says so.
  if (performance.getEntriesByType('navigation')[0]?.type === 'back_forward') {
    notice = status.dataset.restarted;
  }

  // For the page's tests: resolves once the grid is fitted to the page's last change and
  // drawn at that size.
  const laidOut = () => new Promise((resolve) => {
    layoutWatchers.push(resolve);
    checkLayout();
  });
  window.bpconsult = {terminal, tty: null, restart: run, offline, laidOut};
  fit();
  run();
  if (!fit()) showConsole();
}

// The cells are measured in the font: start once it is there (a local font, at once).
document.fonts.load(`16px ${FONT_FAMILY}`, '\u3042A').catch(() => []).then(start);
