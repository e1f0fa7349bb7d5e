// The page itself: the screen's size and the settings of its address.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { ended, openSite } from './browser.mjs';
import { site } from './native.mjs';

let browser;
before(async () => { browser = await openSite(site); });
after(async () => { await browser.close(); });

test('the canvas is 4:3 at the largest whole multiple of 320 x 240 that fits', async () => {
  const cases = [
    { what: 'a small window', width: 400, height: 400 },
    { what: 'a laptop', width: 1366, height: 768 },
    { what: 'a full HD screen', width: 1920, height: 1080 },
    { what: 'a tall phone', width: 390, height: 844 },
  ];
  for (const c of cases) {
    const page = await browser.open('threebody', '', { width: c.width, height: c.height });
    await page.waitForFunction(() => pcweb.frames > 0, { timeout: 60000 });  // the program has scaled it
    const box = await page.evaluate(() => {
      const canvas = document.getElementById('canvas').getBoundingClientRect();
      const area = document.getElementById('screen').getBoundingClientRect();
      return { w: canvas.width, h: canvas.height, areaW: area.width, areaH: area.height };
    });
    const scale = box.w / 320;
    assert.ok(Number.isInteger(scale) && scale >= 1, `${c.what}: width ${box.w}`);
    assert.equal(box.h, 240 * scale, `${c.what}: 4:3`);
    const fits = (k) => 320 * k <= box.areaW && 240 * k <= box.areaH;
    assert.ok(scale === 1 || fits(scale), `${c.what}: fits`);
    assert.ok(!fits(scale + 1), `${c.what}: largest`);
    await page.close();
  }
});

test('a bad setting in the address shows one line instead of the program', async () => {
  const cases = [
    // The program refuses it, and the page names the setting as its address does.
    { what: 'keys not a list', query: 'keys=x', status: 2,
      line: 'pchost: keys: item 1 "x" is not N:C (N >= 1, C 1..255) or N:0:S (S 1..255)' },
    // Values are UTF-8 text: the program sees the characters, not one byte of each.
    { what: 'a dotless i before 0:32', query: 'keys=%C4%B10:32', status: 2,
      line: 'pchost: keys: item 1 "ı0:32" is not N:C (N >= 1, C 1..255) or N:0:S (S 1..255)' },
    { what: 'a u with breve before emory', query: 'view=%C5%ADemory', status: 2,
      line: 'pchost: view: "ŭemory" is not drawn or memory' },
    { what: 'an escape character', query: 'keys=%1B%5B31m', status: 2,
      line: 'pchost: keys: item 1 "\\x1b[31m" is not N:C (N >= 1, C 1..255) or N:0:S (S 1..255)' },
    { what: 'a C1 control', query: 'view=%C2%9B31m', status: 2,
      line: 'pchost: view: "\\xc2\\x9b31m" is not drawn or memory' },
    // The program's advice in the page's terms: the query's name, keys typed on the page.
    { what: 'keys empty', query: 'keys=', status: 2,
      line: 'pchost: keys: empty; give keys as N:C items, e.g. keys=1000:32, ' +
        'or leave it out for keys typed on the page',
      own: 'pchost: PCHOST_KEYS: empty; give keys as N:C items, e.g. PCHOST_KEYS=1000:32, ' +
        'or unset it for keys from the terminal' },
    // What no setting can take: the page refuses it, shown as the program would.
    { what: 'a NUL inside', query: 'keys=10:32%00garbage', line: 'keys: "10:32\\x00garbage" holds a NUL character' },
    { what: 'a byte that is not UTF-8', query: 'keys=%FF', line: 'keys: "\\xff" is not UTF-8 text' },
    { what: 'a C1 control and a NUL', query: 'keys=%C2%9B%00', line: 'keys: "\\xc2\\x9b\\x00" holds a NUL character' },
    { what: 'a long value, cut at 60 bytes between characters', query: `view=${'%C3%A9'.repeat(40)}%FF`,
      line: `view: "${'é'.repeat(30)}"... is not UTF-8 text` },
    { what: 'trace not 0 or 1', query: 'trace=yes', line: 'trace: "yes" is not 0 or 1' },
    { what: 'a setting misspelt', query: 'key=1:32', line: 'key is not a setting; did you mean keys?' },
    { what: 'a setting in capitals', query: 'View=memory', line: 'View is not a setting; did you mean view?' },
    { what: 'a setting that is not a word', query: 'trace%0A=1',
      line: '"trace\\n" is not a setting; did you mean trace?' },
  ];
  for (const c of cases) {
    const page = await browser.open('threebody', c.query);
    await page.waitForFunction(() => document.body.classList.contains('ended'), { timeout: 30000 });
    assert.equal(await page.$eval('#status', (e) => e.textContent), c.line, c.what);
    assert.equal(await page.evaluate(() => pcweb.frames), 0, `${c.what}: nothing ran`);
    if (c.status !== undefined) {
      assert.equal(await page.evaluate(() => pcweb.status), c.status, `${c.what}: exit status`);
      // Standard error holds the program's own line, in its environment's terms.
      const own = c.own ?? c.line.replace(/^pchost: (\w+)/, (_, name) => `pchost: PCHOST_${name.toUpperCase()}`);
      assert.equal((await page.$eval('#output', (e) => e.value)).trim(), own, `${c.what}: standard error shown`);
    }
    await page.close();
  }
});

// The page keeps the trace's first thousand lines (what the tests read) and
// no more, however long the run; the console has every line.
test('the trace in memory is bounded, the console has the rest', async () => {
  const page = await browser.open('threebody', 'keys=1500:32&trace=1');
  let logged = 0;
  page.on('console', (message) => { if (/^\d+ \w/.test(message.text())) ++logged; });
  assert.equal(await ended(page), 0);
  assert.equal(await page.evaluate(() => pcweb.trace.length), 1000);
  assert.ok(logged > 1000, `${logged} lines on the console`);
  await page.close();
});

test('a value percent-encoded as forms encode it runs as typed', async () => {
  const page = await browser.open('threebody', 'keys=+5%3A32+&trace=1');
  assert.equal(await ended(page), 0);
  const trace = await page.evaluate(() => pcweb.trace.map((line) => line.replace(/^\d+ /, '')));
  const key = trace.indexOf('keyin 32');
  assert.ok(key > 0, 'the key entered');
  assert.equal(trace.slice(0, key).filter((line) => line.startsWith('delay')).length, 5, 'after the fifth pause');
});
