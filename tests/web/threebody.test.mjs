// The three-body page in headless Chromium: its end, its pictures against the
// native build's, and its keys.
import assert from 'node:assert/strict';
import { rmSync } from 'node:fs';
import { after, before, test } from 'node:test';
import { ended, fingerprint, openSite } from './browser.mjs';
import { fingerprints, frameFile, runNative, site } from './native.mjs';

let browser;
before(async () => { browser = await openSite(site); });
after(async () => { await browser.close(); });

test('after ?keys=300:32 the page ends with status 0 and shows the native screen', async () => {
  const page = await browser.open('threebody', 'keys=300:32');
  assert.equal(await ended(page), 0);
  assert.equal(await page.$eval('#status', (e) => e.textContent), 'The program has ended (exit status 0).');
  const screen = await page.evaluate(() => pcweb.screen());
  const native = runNative('threebody', { PCHOST_KEYS: '300:32', PCHOST_SCREENSHOT: 's.png' });
  assert.equal(fingerprint(screen.pixels, screen.dac), fingerprints([`${native}/s.png`])[0]);
  rmSync(native, { recursive: true });
});

test('the first 2000 frames equal the native recording byte for byte', async () => {
  const page = await browser.open('threebody', 'keys=2000:32&hashes=1');
  assert.equal(await ended(page, 120000), 0);
  const web = await page.evaluate(() => pcweb.hashes);
  const native = runNative('threebody', { PCHOST_KEYS: '2000:32', PCHOST_RECORD: '.' });
  const recorded = fingerprints(Array.from({ length: 2001 }, (_, i) => frameFile(native, i + 1)));
  rmSync(native, { recursive: true });
  assert.equal(web.length, 2001, 'a frame per delay: 2000, and the one of the beep');
  const first = web.findIndex((h, i) => h !== recorded[i]);
  assert.equal(first, -1, `frame ${first + 1} differs`);
});

test('typed keys enter the queue with their codes, and the first ends the run', async () => {
  const page = await browser.open('threebody', 'trace=1');
  await page.waitForFunction(() => pcweb.frames > 10);
  await page.keyboard.press('a');
  await page.keyboard.press('Enter');
  await page.keyboard.press('ArrowUp');
  await page.keyboard.press('Tab');
  await page.keyboard.press('F1');
  await page.keyboard.down('Control');
  await page.keyboard.press('b');
  await page.keyboard.up('Control');
  await page.keyboard.press('Escape');
  assert.equal(await ended(page), 0);
  const trace = await page.evaluate(() => pcweb.trace.map((line) => line.replace(/^\d+ /, '')));
  assert.deepEqual(trace.filter((line) => line.startsWith('keyin')),
    ['keyin 97', 'keyin 13', 'keyin 0 72', 'keyin 9', 'keyin 0 59', 'keyin 2', 'keyin 27']);
  assert.deepEqual(trace.filter((line) => /^(getch|mode 3|exit)/.test(line)), ['getch 97', 'mode 3', 'exit 0']);
});

test('sound waits for a gesture on the page, then plays the beep of the end', async () => {
  const page = await browser.open('threebody', '');
  await page.waitForFunction(() => pcweb.frames > 10);
  assert.equal(await page.$eval('#sound', (e) => e.hidden), false, 'the page asks for a click');
  assert.equal((await page.evaluate(() => pcweb.sound())).state, 'waiting for a gesture');
  await page.mouse.click(100, 100);
  assert.equal(await page.$eval('#sound', (e) => e.hidden), true);
  await page.keyboard.press('x');
  await page.waitForFunction(() => pcweb.sound().hz === 1000, { polling: 5 });
  assert.equal(await ended(page), 0);
  assert.deepEqual(await page.evaluate(() => pcweb.sound()), { state: 'running', hz: 0 });
});

test('every key of the program\'s PC key table reaches it with its code', async () => {
  const page = await browser.open('threebody', 'trace=1');
  await page.waitForFunction(() => pcweb.frames > 10);
  // The table the program gave the page (graph/pc/core/pc_keys.hpp); each
  // key pressed in one go, so the program's queue of 15 drops the rest.
  const table = await page.evaluate(() => {
    for (const [name] of pcweb.keyTable()) document.dispatchEvent(new KeyboardEvent('keydown', { key: name }));
    return pcweb.keyTable();
  });
  assert.ok(table.some(([name, ch, scan]) => name === 'F12' && ch === 0 && scan === 134), 'F12 in the table');
  assert.equal(await ended(page), 0);
  const trace = await page.evaluate(() => pcweb.trace.map((line) => line.replace(/^\d+ /, '')));
  assert.deepEqual(trace.filter((line) => /^key(in|drop) /.test(line)).map((line) => line.replace(/^\w+ /, '')),
    table.map(([, ch, scan]) => (ch ? `${ch}` : `0 ${scan}`)));
});
