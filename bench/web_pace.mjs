// The pace of the web pages in headless Chromium: frames per second, median
// and worst frame interval of threebody (delay(5), 200 asked) over 2000
// frames and of the gallery (delay(40), 25 asked) over 600. Goals: threebody
// at least 199 frames a second, the gallery within 0.5 % of its 25; exit
// status 1 when one is missed (a loaded machine may miss them). On a fresh clone:
//   scripts/web --build-only && npm ci --prefix tests/web && node bench/web_pace.mjs [SITE]
// (SITE: build/web; the page driver and its npm packages are tests/web's.)
import { resolve } from 'node:path';
import { ended, openSite } from '../tests/web/browser.mjs';

const runs = [
  { program: 'threebody', frames: 2000, asked: 200, ok: (fps) => fps >= 199, goal: 'at least 199' },
  { program: 'gallery', frames: 600, asked: 25, ok: (fps) => Math.abs(fps - 25) <= 0.125, goal: '25 within 0.5 %' },
];

const browser = await openSite(resolve(process.argv[2] || 'build/web'));
let missed = false;
try {
  for (const run of runs) {
    const page = await browser.open(run.program, `keys=${run.frames}:32`);
    await ended(page, 30000 + (run.frames * 2000) / run.asked);
    const times = (await page.evaluate(() => pcweb.frameTimes)).slice(0, run.frames + 1);
    await page.close();
    const gaps = times.slice(1).map((t, i) => t - times[i]).sort((a, b) => a - b);
    const fps = (run.frames * 1000) / (times[run.frames] - times[0]);
    const ok = run.ok(fps);
    missed ||= !ok;
    console.log(`${run.program}: ${fps.toFixed(2)} frames/s over ${run.frames} frames (${run.asked} asked; goal ` +
                `${run.goal}${ok ? '' : ', MISSED'}); interval median ${gaps[gaps.length >> 1].toFixed(3)} ms, ` +
                `worst ${gaps[gaps.length - 1].toFixed(3)} ms`);
  }
} finally {
  await browser.close();
}
process.exitCode = missed ? 1 : 0;
