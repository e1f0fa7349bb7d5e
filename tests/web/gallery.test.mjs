// The gallery page in headless Chromium: it runs, cycles its palette over a
// still picture, ends, and draws what the native build draws.
import assert from 'node:assert/strict';
import { rmSync } from 'node:fs';
import { after, before, test } from 'node:test';
import { ended, fingerprint, openSite } from './browser.mjs';
import { fingerprints, runNative, site } from './native.mjs';

let browser;
before(async () => { browser = await openSite(site); });
after(async () => { await browser.close(); });

test('the gallery cycles its palette, ends with status 0 and shows the native picture', async () => {
  const page = await browser.open('gallery', 'keys=60:32');
  await page.waitForFunction(() => pcweb.frames >= 10, { polling: 20 });
  const early = await page.evaluate(() => pcweb.screen());
  await page.waitForFunction(() => pcweb.frames >= 30, { polling: 20 });
  const later = await page.evaluate(() => pcweb.screen());
  assert.deepEqual(later.pixels, early.pixels, 'the picture stands');
  assert.notDeepEqual(later.dac, early.dac, 'the colours turn');
  assert.equal(await ended(page), 0);
  const screen = await page.evaluate(() => pcweb.screen());
  const native = runNative('gallery', { PCHOST_KEYS: '60:32', PCHOST_SCREENSHOT: 's.png' });
  assert.equal(fingerprint(screen.pixels, screen.dac), fingerprints([`${native}/s.png`])[0]);
  rmSync(native, { recursive: true });
});
