#!/usr/bin/env node
// SPDX-License-Identifier: MIT
// Reports what a first visit to the page costs, in Debian's Chromium (headless) with an empty
// profile each time (no cache, no service worker): the bytes sent over the wire by a static
// server on 127.0.0.1 that serves the precompressed .br and .gz twins of the files, and by one
// that serves the files as they are; the time from the start of the navigation to the first
// text of the title on the screen and to the title complete (the program waits for its first
// key), without throttling and with a slow mobile profile (1.6 Mbps down, 750 kbps up, 150 ms
// round trip, by CDP's Network.emulateNetworkConditions), and, served compressed, on
// Chromium's "Slow 3G" profile (400 kbps, 2 s round trip); and the latency from a key to its
// echo in the terminal's rows, typed at the first question. Goals: at most 350 kB sent in all
// when compressed, the first title within 2.5 s on the slow profile.
//
// Usage: tools/bench_web_load.mjs [RUNS] [SITE]   (after the web preset and npm ci in web/;
// SITE defaults to build/web/site)
import {openBrowser, serve, siteDir} from '../tests/web/page.mjs';

const runs = Number(process.argv[2] ?? 3);
const site = process.argv[3] ?? siteDir;
const SLOW = {offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8};
// Chromium's own "Slow 3G" preset: 400 kbps each way, 2 s round trip.
const SLOW_3G = {offline: false, latency: 2000, downloadThroughput: 400e3 / 8, uploadThroughput: 400e3 / 8};

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const kB = (bytes) => `${(bytes / 1000).toFixed(1)} kB`;
const ms = (value) => `${value.toFixed(0)} ms`;

// The time of the first text in the terminal's rows, from the start of the navigation.
function watchFirstText() {
  const observer = new MutationObserver(() => {
    const rows = document.querySelector('.xterm-rows');
    if (!rows || rows.textContent.trim() === '') return;
    window.firstTextAt = performance.now();
    observer.disconnect();
  });
  observer.observe(document, {subtree: true, childList: true, characterData: true});
}

// One cold load; resolves to {firstText, title, bytes, later}: bytes sent until the title is
// complete, and later the bytes that the service worker fetched for its cache after that.
async function coldLoad(server, conditions, measure) {
  const browser = await openBrowser();
  try {
    const {page, context} = browser;
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    if (conditions) await cdp.send('Network.emulateNetworkConditions', conditions);
    await page.addInitScript(watchFirstText);
    server.log.length = 0;
    await page.goto(server.url, {waitUntil: 'commit'});
    await page.waitForFunction(() => window.bpconsult !== undefined, null, {timeout: 120_000});
    const title = await page.evaluate(() => window.bpconsult.tty.settled().then(() => performance.now()));
    // The rows are drawn at the next animation frame after the program's write.
    const firstText = await (await page.waitForFunction(() => window.firstTextAt)).jsonValue();
    const sent = () => server.log.reduce((sum, [, , bytes]) => sum + bytes, 0);
    const bytes = sent();
    // The service worker, where the page has one, fills its cache once the program runs.
    await page.evaluate(() => (navigator.serviceWorker?.controller || !window.bpconsult.offline)
      ? null : window.bpconsult.offline);
    const result = {firstText, title, bytes, later: sent() - bytes};
    if (measure) result.echo = await measure(page);
    return result;
  } finally {
    await browser.close();
  }
}

// The time from a keydown to the first change of the terminal's rows, for keys typed at the
// first question: a letter, then Backspace, again and again.
async function keyToEcho(page) {
  const latencies = [];
  let typed = 2;
  await page.keyboard.type('wa');
  await page.evaluate((n) => window.bpconsult.tty.settled(n), typed);
  for (let i = 0; i < 40; i += 1) {
    await page.evaluate(() => {
      const rows = document.querySelector('.xterm-rows');
      window.echoed = new Promise((resolve) => {
        let pressed;
        window.addEventListener('keydown', () => {
          pressed = performance.now();
        }, {capture: true, once: true});
        const observer = new MutationObserver(() => {
          if (pressed === undefined) return;
          observer.disconnect();
          resolve(performance.now() - pressed);
        });
        observer.observe(rows, {subtree: true, childList: true, characterData: true});
      });
    });
    await page.keyboard.press(i % 2 === 0 ? 'u' : 'Backspace');
    typed += 1;
    latencies.push(await page.evaluate(() => window.echoed));
    await page.evaluate((n) => window.bpconsult.tty.settled(n), typed);
  }
  return latencies;
}

console.log(`site: ${site}; ${runs} cold loads each, medians`);
for (const precompressed of [true, false]) {
  const server = await serve(site, {precompressed});
  try {
    const label = precompressed ? 'served compressed' : 'served as the files are';
    const profiles = [['no throttling', null], ['1.6 Mbps / 150 ms', SLOW]];
    if (precompressed) profiles.push(['slow 3G, 400 kbps / 2 s', SLOW_3G]);
    for (const [name, conditions] of profiles) {
      const results = [];
      for (let run = 0; run < runs; run += 1) {
        const measure = precompressed && !conditions && run === 0 ? keyToEcho : null;
        results.push(await coldLoad(server, conditions, measure));
      }
      const take = (key) => median(results.map((result) => result[key]));
      const total = median(results.map((result) => result.bytes + result.later));
      console.log(`${label}, ${name}: ${kB(total)} in all, ${kB(take('bytes'))} of them until ` +
                  `the title; first title ${ms(take('firstText'))}, program waiting at the title ` +
                  `${ms(take('title'))}`);
      const echo = results[0].echo;
      if (echo) {
        console.log(`key to echo, ${echo.length} keys: median ${median(echo).toFixed(1)} ms, ` +
                    `max ${Math.max(...echo).toFixed(1)} ms`);
      }
    }
  } finally {
    await server.stop();
  }
}
