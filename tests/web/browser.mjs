// The web build's folder served on the loopback, and Debian's Chromium,
// headless, driven by puppeteer-core (which brings no browser of its own).
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import puppeteer from 'puppeteer-core';

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.png': 'image/png',
  '.gif': 'image/gif' };

function serve(folder) {
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    const file = join(folder, path);
    try {
      if (!file.startsWith(folder) || !statSync(file).isFile()) throw new Error('no file');
      response.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream' });
      response.end(readFileSync(file));
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function chromium() {
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch { /* next */ }
  }
  throw new Error('no chromium on PATH (Debian: apt-get install chromium)');
}

// Opens the site folder (the web build's pages) for a session of tests.
export async function openSite(folder) {
  const server = await serve(folder);
  const profile = mkdtempSync(join(tmpdir(), 'pcgraph-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
    '--autoplay-policy=no-user-gesture-required'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');  // Chromium's sandbox refuses root
  const browser = await puppeteer.launch({ executablePath: chromium(), headless: true, args, protocolTimeout: 120000 });
  const base = `http://127.0.0.1:${server.address().port}`;
  return {
    browser,
    // A new tab showing PROGRAM.html?query.
    async open(program, query = '', viewport = { width: 1024, height: 768 }) {
      const page = await browser.newPage();
      await page.setViewport(viewport);
      page.on('pageerror', (e) => console.error(`page error: ${e.message}`));
      // Every request that failed or was answered with an error (a missing icon).
      page.failedRequests = [];
      page.on('requestfailed', (r) => page.failedRequests.push(r.url()));
      page.on('response', (r) => { if (r.status() >= 400) page.failedRequests.push(`${r.url()} ${r.status()}`); });
      await page.goto(`${base}/${program}.html${query ? '?' + query : ''}`);
      return page;
    },
    async close() {
      await browser.close();
      server.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Waits for the program of the page to end; its exit status.
export async function ended(page, timeout = 60000) {
  await page.waitForFunction(() => window.pcweb && window.pcweb.status !== undefined, { timeout, polling: 50 });
  return page.evaluate(() => window.pcweb.status);
}

// FNV-1a of the colour indexes and the 8-bit palette, as testing/fingerprint.hpp's Fingerprint.
export function fingerprint(pixels, dac) {
  let h = 14695981039346656037n;
  const add = (b) => { h = ((h ^ BigInt(b)) * 1099511628211n) & 0xffffffffffffffffn; };
  for (const p of pixels) add(p);
  for (const c of dac) add(Math.floor(((c & 63) * 255 + 31) / 63));
  return h.toString(16).padStart(16, '0');
}
