// The pace of the web pages in headless Chromium: frames per second, median
// and worst frame interval of threebody (delay(5), 200 asked) over 2000
// frames and of the gallery (delay(40), 25 asked) over 600; beside
// threebody, in the same run and alternating with it, a minimal page
// (bench/web_minimal.html: a 320 x 200 indexed screen converted and
// presented 200 times a second, a timer then a spin of its last part).
// For each: Chromium's CPU (all its processes, in cores) while the page
// keeps its pace, and the first frame's time after navigation; medians of ROUNDS
// (default 5). Goals: threebody at least 199 frames a second, the gallery
// within 0.5 % of its 25, threebody's CPU within 1.2 times the minimal
// page's; exit status 1 when one is missed (a loaded machine may miss
// them). On a fresh clone:
//   scripts/web --build-only && npm ci --prefix tests/web && node bench/web_pace.mjs [SITE] [ROUNDS]
// (SITE: build/web; the page driver and its npm packages are tests/web's.)
import { copyFileSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { ended, openSite } from '../tests/web/browser.mjs';

const site = resolve(process.argv[2] || 'build/web');
const rounds = Number(process.argv[3]) || 5;
const CpuGoal = 1.2;

// The site and the minimal page, served together.
const folder = mkdtempSync(join(tmpdir(), 'pcgraph-web-pace-'));
for (const name of readdirSync(site)) copyFileSync(join(site, name), join(folder, name));
copyFileSync(join(dirname(fileURLToPath(import.meta.url)), 'web_minimal.html'), join(folder, 'minimal.html'));

// CPU seconds of the process `root` and all its descendants, from /proc.
const ticks = 100;  // USER_HZ
function treeCpu(root) {
  const parent = new Map(), cpu = new Map();
  for (const pid of readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parent.set(Number(pid), Number(f[1]));
      cpu.set(Number(pid), (Number(f[11]) + Number(f[12]) + Number(f[13]) + Number(f[14])) / ticks);
    } catch { /* gone */ }
  }
  let sum = 0;
  for (const [pid, seconds] of cpu) {
    for (let p = pid; p > 1; p = parent.get(p) ?? 0)
      if (p === root) { sum += seconds; break; }
  }
  return sum;
}

const median = (xs) => [...xs].sort((a, b) => a - b)[xs.length >> 1];

const runs = {
  threebody: { frames: 2000, asked: 200, ok: (fps) => fps >= 199, goal: 'at least 199',
    open: (b) => b.open('threebody', 'keys=2000:32'), times: () => pcweb.frameTimes,
    reached: (n) => (window.pcweb?.frames ?? 0) >= n, done: (page) => ended(page, 60000) },
  gallery: { frames: 600, asked: 25, ok: (fps) => Math.abs(fps - 25) <= 0.125, goal: '25 within 0.5 %',
    open: (b) => b.open('gallery', 'keys=600:32'), times: () => pcweb.frameTimes,
    reached: (n) => (window.pcweb?.frames ?? 0) >= n, done: (page) => ended(page, 60000) },
  minimal: { frames: 2000, asked: 200, ok: () => true, goal: 'none',
    open: (b) => b.open('minimal', 'frames=2000'), times: () => minimal.frameTimes,
    reached: (n) => (window.minimal?.frameTimes.length ?? 0) >= n,
    done: (page) => page.waitForFunction(() => window.minimal && minimal.done, { timeout: 60000, polling: 50 }) },
};
// The CPU is taken at the pace: from the 10th of the frames to the end, so
// that loading the page and compiling its program are not in it.

// One run of a page: frames a second, intervals, CPU in cores, first frame.
async function measure(browser, name) {
  const run = runs[name];
  const pid = browser.browser.process().pid;
  const page = await run.open(browser);
  await page.waitForFunction(run.reached, { timeout: 60000, polling: 10 }, run.frames / 10);
  const cpu0 = treeCpu(pid), wall0 = performance.now();
  await run.done(page);
  const cpu = (treeCpu(pid) - cpu0) / ((performance.now() - wall0) / 1000);
  const times = (await page.evaluate(run.times)).slice(0, run.frames + 1);
  await page.close();
  const gaps = times.slice(1).map((t, i) => t - times[i]).sort((a, b) => a - b);
  return { fps: (run.frames * 1000) / (times[run.frames] - times[0]), median: gaps[gaps.length >> 1],
           worst: gaps[gaps.length - 1], cpu, first: times[0] };
}

const browser = await openSite(folder);
let missed = false;
try {
  const results = { threebody: [], minimal: [], gallery: [] };
  for (let i = 0; i < rounds; ++i)
    for (const name of ['threebody', 'minimal']) results[name].push(await measure(browser, name));
  results.gallery.push(await measure(browser, 'gallery'));
  const summary = {};
  for (const [name, list] of Object.entries(results)) {
    const run = runs[name];
    const s = summary[name] = {};
    for (const key of ['fps', 'median', 'worst', 'cpu', 'first']) s[key] = median(list.map((r) => r[key]));
    const ok = run.ok(s.fps);
    missed ||= !ok;
    console.log(`${name}: ${s.fps.toFixed(2)} frames/s over ${run.frames} frames (${run.asked} asked; goal ` +
                `${run.goal}${ok ? '' : ', MISSED'}); interval median ${s.median.toFixed(3)} ms, worst ` +
                `${s.worst.toFixed(3)} ms; CPU ${s.cpu.toFixed(3)} cores; first frame ${s.first.toFixed(1)} ms ` +
                `after navigation (medians of ${list.length})`);
  }
  const ratio = summary.threebody.cpu / summary.minimal.cpu;
  const ok = ratio <= CpuGoal;
  missed ||= !ok;
  console.log(`threebody's CPU / the minimal page's: ${ratio.toFixed(2)} (goal at most ${CpuGoal}${ok ? '' : ', MISSED'})`);
} finally {
  await browser.close();
  rmSync(folder, { recursive: true, force: true });
}
process.exitCode = missed ? 1 : 0;
