// The site's index page: every program's page, each with its picture.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { ended, openSite } from './browser.mjs';
import { site } from './native.mjs';

// The short examples, each with the keys that end it.
const examples = {
  plot: '2:32', cycling: '30:32', wireframe: '70:32', arrows: '2:0:77,3:0:80,5:27',
  orbit: '400:32', lissajous: '721:32', palette: '2:32',
};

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
  assert.deepEqual(entries, ['threebody', 'gallery', ...Object.keys(examples)].map((name) => ({ href: `${name}.html`, name, picture: [320, 200] })));
  await page.click('a[href="gallery.html"]');
  await page.waitForFunction(() => window.pcweb && pcweb.frames > 0, { polling: 50 });
  assert.deepEqual(page.failedRequests, [], 'every request of the index and a page, the icon too, answered');
});

test('each example\'s page runs to its end on its keys', async () => {
  for (const [name, keys] of Object.entries(examples)) {
    const page = await browser.open(name, `keys=${keys}`);
    assert.equal(await ended(page), 0, name);
    assert.ok(await page.evaluate(() => pcweb.frames > 0), `${name} showed no frame`);
    await page.close();
  }
});
