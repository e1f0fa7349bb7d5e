// A GIF recording of threebody as a browser plays it: at most an image a
// tick, none the same as the one before, as long as the run, and ending on
// the same screen.
import assert from 'node:assert/strict';
import { readFileSync, rmSync, writeFileSync } from 'node:fs';
import { after, before, test } from 'node:test';
import { openSite } from './browser.mjs';
import { runNative } from './native.mjs';

let folder, browser;
before(async () => {
  folder = runNative('threebody', { PCHOST_KEYS: '2001:32', PCHOST_RECORD: 'run.gif', PCHOST_SCREENSHOT: 's.png',
                                    PCHOST_TRACE: 't' });
  writeFileSync(`${folder}/blank.html`, '<!doctype html><title>blank</title>');
  browser = await openSite(folder);
});
after(async () => {
  await browser.close();
  rmSync(folder, { recursive: true });
});

test('Chromium plays the recording at the program\'s speed, to its last screen', async () => {
  // The ticks: the first pause, then each pause 20 ms or more after the last tick.
  const trace = readFileSync(`${folder}/t`, 'utf8').split('\n');
  const at = (line) => Number(line.split(' ')[0]);
  const pauses = trace.filter((l) => / delay /.test(l)).map(at);
  const end = at(trace.find((l) => / mode 3$/.test(l)));
  let ticks = 1;
  for (let last = pauses[0], i = 1; i < pauses.length; ++i) if (pauses[i] >= last + 20) { last = pauses[i]; ++ticks; }

  const page = await browser.open('blank');
  const played = await page.evaluate(async () => {
    const pixels = (image) => {
      const canvas = new OffscreenCanvas(320, 200);
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      return Array.from(context.getImageData(0, 0, 320, 200).data);
    };
    const data = new Uint8Array(await (await fetch('run.gif')).arrayBuffer());
    const decoder = new ImageDecoder({ data, type: 'image/gif' });
    await decoder.tracks.ready;
    await decoder.completed;
    const count = decoder.tracks.selectedTrack.frameCount;
    let ms = 0, last, repeats = 0;
    for (let i = 0; i < count; ++i) {
      const { image } = await decoder.decode({ frameIndex: i });
      ms += image.duration / 1000;
      const now = pixels(image);
      if (last && now.every((v, j) => v === last[j])) ++repeats;
      last = now;
      image.close();
    }
    const shot = new Image();
    shot.src = 's.png';
    await shot.decode();
    return { count, ms, repeats, same: JSON.stringify(last) === JSON.stringify(pixels(shot)) };
  });
  assert.ok(played.count >= 1 && played.count <= ticks, `${played.count} images for ${ticks} ticks`);
  assert.equal(played.repeats, 0, 'no image the same as the one before');
  assert.ok(Math.abs(played.ms - (end - pauses[0])) < 10, `${played.ms} ms played for ${end - pauses[0]} ms run`);
  assert.ok(played.same, 'the last image is the screen at the end');
});
