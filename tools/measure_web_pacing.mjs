#!/usr/bin/env node
// SPDX-License-Identifier: MIT
// Reports how long the paced drawing of the main menu takes in the page, against its designed
// time, as tools/measure_menu_pacing.py does at a terminal: the page (build/web/site) is
// served on 127.0.0.1 and opened in Debian's Chromium; w at the return prompt, then again and
// again a key that is no menu letter, so that the menu is drawn afresh. Each drawing is timed
// from the write that holds the menu's control sequence to the write that holds the last byte
// of the second instruction line, as the program hands them to the page's terminal. Designed:
// every pair of bytes typed slowly is followed by a pause of 800 steps of 10 us (8 ms).
//
// Usage: tools/measure_web_pacing.mjs [RUNS]   (after the web preset and npm ci in web/)
import {readFileSync} from 'node:fs';
import {join} from 'node:path';

import {openBrowser, openProgram, root, serve, siteDir} from '../tests/web/page.mjs';

const runs = Number(process.argv[2] ?? 10);
const PAUSE_MS = 800 * 10e-3;
const TYPED = ['program_name', 'menu_label_a', 'menu_heading_reference', 'menu_label_b',
  'menu_label_c', 'menu_label_d', 'menu_label_e', 'menu_label_z', 'menu_instruction_key',
  'menu_instruction_care'];

function menuWords() {
  const words = {};
  const bytes = readFileSync(join(root, 'data/words_menu.sjis'));
  let start = 0;
  for (let i = 0; i <= bytes.length; i += 1) {
    if (i < bytes.length && bytes[i] !== 0x0a) continue;
    const line = bytes.subarray(start, i);
    start = i + 1;
    const tab = line.indexOf(0x09);
    if (line.length === 0 || line[0] === 0x23 || tab < 0) continue;
    words[line.subarray(0, tab).toString('latin1')] = line.subarray(tab + 1);
  }
  return words;
}

const words = menuWords();
let pauses = TYPED.reduce((sum, name) => sum + Math.floor(words[name].length / 2), 0);
if (words[TYPED.at(-1)].length % 2 === 0) pauses -= 1; // the last pair's pause comes after it
const designed = pauses * PAUSE_MS;
const menuSequence = Buffer.concat([Buffer.from([0x1b]), words.menu_mode_sequence]);
const lastLine = Buffer.from(new TextDecoder('shift_jis').decode(words[TYPED.at(-1)]), 'utf8');

const server = await serve(siteDir);
const browser = await openBrowser();
try {
  const {page} = browser;
  await openProgram(page, server.url);
  await page.evaluate(() => {
    window.bpconsult.tty.writeLog = [];
  });
  let typed = 0;
  for (let run = 0; run < runs; run += 1) {
    await page.keyboard.type(run === 0 ? 'w' : 'x');
    typed += 1;
    await page.evaluate((n) => window.bpconsult.tty.settled(n), typed);
  }
  const log = await page.evaluate(() =>
    window.bpconsult.tty.writeLog.map(([time, bytes]) => [time, Array.from(bytes)]));
  const stream = Buffer.concat(log.map(([, bytes]) => Buffer.from(bytes)));
  const ends = [];
  let offset = 0;
  for (const [time, bytes] of log) {
    offset += bytes.length;
    ends.push([offset, time]);
  }
  const arrival = (at) => ends.find(([end]) => end > at)[1];
  const durations = [];
  let position = 0;
  for (let run = 0; run < runs; run += 1) {
    const first = stream.indexOf(menuSequence, position);
    const last = stream.indexOf(lastLine, first) + lastLine.length - 1;
    durations.push(arrival(last) - arrival(first));
    position = last + 1;
  }
  const mean = durations.reduce((a, b) => a + b, 0) / durations.length;
  const sd = Math.sqrt(durations.reduce((a, b) => a + (b - mean) ** 2, 0) / durations.length);
  console.log(`designed: ${pauses} pauses of 8 ms = ${designed.toFixed(1)} ms`);
  console.log(`in the page, ${runs} draws: mean ${mean.toFixed(1)} ms (sd ${sd.toFixed(1)}, ` +
              `min ${Math.min(...durations).toFixed(1)}, max ${Math.max(...durations).toFixed(1)}); ` +
              `${((mean / designed - 1) * 100).toFixed(2)} % against the designed time`);
} finally {
  await browser.close();
  server.stop();
}
