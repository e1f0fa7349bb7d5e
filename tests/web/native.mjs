// The native build's pictures, headless, as the pages are compared with them.
import { execFileSync } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export const site = process.env.PCGRAPH_WEB_SITE;

// Runs the native program (THREEBODY or GALLERY) headless with the settings
// given, in a fresh folder; returns that folder.
export function runNative(program, settings) {
  const folder = mkdtempSync(join(tmpdir(), `pcgraph-native-${program}-`));
  execFileSync(process.env[program.toUpperCase()], [], {
    cwd: folder, stdio: ['ignore', 'ignore', 'inherit'], env: { ...process.env, PCHOST: 'headless', ...settings },
  });
  return folder;
}

// The fingerprints of PNG pictures, as testing/fingerprint.hpp's Fingerprint.
export function fingerprints(files) {
  return execFileSync(process.env.FINGERPRINTS, files, { maxBuffer: 1 << 24 }).toString().trim().split('\n');
}

export const frameFile = (folder, n) => join(folder, `frame-${String(n).padStart(6, '0')}.png`);
