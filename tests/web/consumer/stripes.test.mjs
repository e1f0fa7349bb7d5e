// A program of one's own, made a page by pcgraph_add_web_page (through
// add_subdirectory, or from the installed package of a web build), in headless
// Chromium: it runs to its end, with its own palette, pixels and output.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { ended, openSite } from '../browser.mjs';

let browser;
before(async () => { browser = await openSite(process.env.STRIPES_SITE); });
after(async () => { await browser.close(); });

test('the page of a program of one\'s own runs to its end', async () => {
  const steps = 50;
  const page = await browser.open('stripes', `keys=${steps}:32`);
  assert.equal(await ended(page), 0);
  const { pixels, dac } = await page.evaluate(() => pcweb.screen());
  for (let i = 0; i < 256; ++i)
    assert.deepEqual(dac.slice(3 * i, 3 * i + 3), [i % 64, 63 - (i % 64), i >> 2], `palette entry ${i}`);
  for (let y = 0; y < 200; ++y)
    for (let x = 0; x < 320; ++x) {
      const expected = y === 100 && x < steps ? 255 : (x ^ y) & 0x7f;
      if (pixels[y * 320 + x] !== expected) assert.fail(`pixel (${x}, ${y}): ${pixels[y * 320 + x]}, not ${expected}`);
    }
  const output = await page.evaluate(() => document.getElementById('output').value);
  assert.equal(output, `stripes: ${steps} steps\n`);
  assert.equal(await page.evaluate(() => document.title), 'stripes');
});

test('the folder of the page has an index of it, with no picture', async () => {
  const page = await browser.open('index');
  const entries = await page.evaluate(() => [...document.querySelectorAll('li a')].map((a) => ({
    href: a.getAttribute('href'), name: a.querySelector('.name').textContent, picture: !!a.querySelector('img') })));
  assert.deepEqual(entries, [{ href: 'stripes.html', name: 'stripes', picture: false }]);
});
