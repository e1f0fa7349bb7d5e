// The page itself: the screen's size and the settings of its address.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { openSite } from './browser.mjs';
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
    { what: 'keys not a list', query: 'keys=x', status: 2, stderr: 'pchost: PCHOST_KEYS: item 1 "x"',
      line: 'pchost: keys: item 1 "x" is not N:C (N >= 1, C 1..255) or N:0:S (S 1..255)' },
    { what: 'trace not 0 or 1', query: 'trace=yes', line: 'trace: "yes" is not 0 or 1' },
    { what: 'an unknown setting', query: 'speed=2', line: 'unknown setting "speed" (the page takes keys, view and trace)' },
  ];
  for (const c of cases) {
    const page = await browser.open('threebody', c.query);
    await page.waitForFunction(() => document.body.classList.contains('ended'), { timeout: 30000 });
    assert.equal(await page.$eval('#status', (e) => e.textContent), c.line, c.what);
    assert.equal(await page.evaluate(() => pcweb.frames), 0, `${c.what}: nothing ran`);
    if (c.status !== undefined) {
      assert.equal(await page.evaluate(() => pcweb.status), c.status, `${c.what}: exit status`);
      assert.ok((await page.$eval('#output', (e) => e.value)).startsWith(c.stderr), `${c.what}: standard error shown`);
    }
    await page.close();
  }
});
