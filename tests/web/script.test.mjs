// scripts/web's command line: help, bad arguments and a port taken each
// answer with a line and a status, before anything is built.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createServer } from 'node:net';
import { fileURLToPath } from 'node:url';
import { test } from 'node:test';

const script = fileURLToPath(new URL('../../scripts/web', import.meta.url));
const run = (args) => spawnSync(script, args, { encoding: 'utf8', timeout: 60000 });

test('scripts/web answers its arguments', async () => {
  const taken = createServer();
  await new Promise((resolve) => taken.listen(0, '127.0.0.1', resolve));
  const port = String(taken.address().port);
  const cases = [
    { args: ['--help'], status: 0, stdout: /^Usage: scripts\/web .*--port N/s },
    { args: ['-h', '--bogus'], status: 0, stdout: /^Usage: scripts\/web / },
    { args: ['--port'], status: 2, stderr: /^scripts\/web: --port needs a number/ },
    { args: ['--port', 'abc'], status: 2, stderr: /^scripts\/web: --port "abc" is not a port number/ },
    { args: ['--port=70000'], status: 2, stderr: /^scripts\/web: --port "70000" is not a port number/ },
    { args: ['--bogus'], status: 2, stderr: /^scripts\/web: unknown argument "--bogus"/ },
    { args: ['--port', port], status: 1, stderr: new RegExp(`^scripts/web: port ${port} is in use`) },
  ];
  try {
    for (const c of cases) {
      const r = run(c.args);
      const what = `scripts/web ${c.args.join(' ')}`;
      assert.equal(r.status, c.status, `${what}: exit status (${r.stderr})`);
      if (c.stdout) assert.match(r.stdout, c.stdout, what);
      else assert.equal(r.stdout, '', what);
      if (c.stderr) assert.match(r.stderr, c.stderr, what);
      else assert.equal(r.stderr, '', what);
      // One line, not a traceback or a build.
      if (c.status) assert.equal(r.stderr.trimEnd().split('\n').length, 1, `${what}: ${r.stderr}`);
    }
  } finally {
    taken.close();
  }
});
