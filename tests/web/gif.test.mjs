// A GIF recording of threebody as a browser plays it: as long as the run,
// and ending on the same screen. (That it plays the run's frames, image by
// image, is the native tests' one check, testing/gif_plays.)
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
  // The run: from the first pause to the switch back to text mode.
  const trace = readFileSync(`${folder}/t`, 'utf8').split('\n');
  const at = (line) => Number(line.split(' ')[0]);
  const pauses = trace.filter((l) => / delay /.test(l)).map(at);
  const end = at(trace.find((l) => / mode 3$/.test(l)));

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
    let ms = 0, last;
    for (let i = 0; i < count; ++i) {
      const { image } = await decoder.decode({ frameIndex: i });
      ms += image.duration / 1000;
      if (i === count - 1) last = pixels(image);
      image.close();
    }
    const shot = new Image();
    shot.src = 's.png';
    await shot.decode();
    return { count, ms, same: JSON.stringify(last) === JSON.stringify(pixels(shot)) };
  });
  assert.ok(played.count > 1, 'an animation');
  assert.ok(Math.abs(played.ms - (end - pauses[0])) < 10, `${played.ms} ms played for ${end - pauses[0]} ms run`);
  assert.ok(played.same, 'the last image is the screen at the end');
});
