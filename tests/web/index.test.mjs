// The site's index page: every program's page, each with its picture.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { openSite } from './browser.mjs';
import { site } from './native.mjs';

let browser;
before(async () => { browser = await openSite(site); });
after(async () => { await browser.close(); });

test('the index links each page with its picture', async () => {
  const page = await browser.open('index');
  await page.waitForFunction(() => [...document.images].every((i) => i.complete), { polling: 50 });
  const entries = await page.evaluate(() => [...document.querySelectorAll('li a')].map((a) => ({
    href: a.getAttribute('href'), name: a.querySelector('.name').textContent,
    picture: a.querySelector('img') && [a.querySelector('img').naturalWidth, a.querySelector('img').naturalHeight],
  })));
  assert.deepEqual(entries, ['threebody', 'gallery'].map((name) => ({ href: `${name}.html`, name, picture: [320, 200] })));
  await page.click('a[href="gallery.html"]');
  await page.waitForFunction(() => window.pcweb && pcweb.frames > 0, { polling: 50 });
});
