// The pace of the three-body page in headless Chromium: frames per second
// over 2000 frames of delay(5), at least 190 wanted. A measurement, not a
// test: the figure depends on the machine and what else runs on it.
//   node tests/web/pace.mjs [SITE]     (SITE: build/web)
import { resolve } from 'node:path';
import { ended, openSite } from './browser.mjs';

const Frames = 2000, Wanted = 190;
const browser = await openSite(resolve(process.argv[2] || 'build/web'));
try {
  const page = await browser.open('threebody', `keys=${Frames}:32`);
  await ended(page, 120000);
  const times = await page.evaluate(() => pcweb.frameTimes);
  const fps = (Frames * 1000) / (times[Frames] - times[0]);
  console.log(`threebody in headless Chromium: ${fps.toFixed(1)} frames per second over ${Frames} frames ` +
              `(${(1000 / fps).toFixed(3)} ms each; at least ${Wanted} wanted)`);
  process.exitCode = fps >= Wanted ? 0 : 1;
} finally {
  await browser.close();
}
