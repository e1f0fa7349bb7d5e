// The page of one program of the web build: reads the settings from the
// page's address, starts the program (PROGRAM.js, PROGRAM.wasm) and serves
// its web host (graph/pc/hosts/web/web.cpp through its pchost.js): the canvas, the
// keys, the speaker, the pace, standard output and the end.
'use strict';

const PcPage = (() => {
  const Width = 320, Height = 200, ShownHeight = 240;  // 4:3: each pixel 1.2 times as tall as wide
  const TextKey = 0x1000000;
  const $ = (id) => document.getElementById(id);

  // The page's settings: the environment variables of the same meaning.
  const variables = { keys: 'PCHOST_KEYS', view: 'PCHOST_VIEW' };
  // hashes=1 is for the tests alone (a fingerprint per frame in pcweb.hashes):
  // no setting of the page's, so never named as the nearest one.
  const flagNames = ['trace', 'hashes'];
  const shownNames = ['keys', 'view', 'trace'];

  const utf8 = new TextEncoder();
  const strictUtf8 = new TextDecoder('utf-8', { fatal: true });

  // The text of UTF-8 bytes, or null when they are not UTF-8.
  function textOf(bytes) {
    try {
      return strictUtf8.decode(bytes);
    } catch {
      return null;
    }
  }

  // A part of the address (a name or a value) as bytes: + is a space and
  // %XY the byte XY, as forms encode them; a % without two hex digits stands.
  function percentDecoded(part) {
    const bytes = [];
    for (let i = 0; i < part.length; ++i) {
      const c = part[i];
      if (c === '%' && /^[0-9a-fA-F]{2}$/.test(part.slice(i + 1, i + 3))) {
        bytes.push(parseInt(part.slice(i + 1, i + 3), 16));
        i += 2;
      } else bytes.push(...utf8.encode(c === '+' ? ' ' : c));
    }
    return Uint8Array.from(bytes);
  }

  // Bytes as the program's messages show a value: in quotes, control
  // characters escaped (\n, \x1b, the C1 ones as \xc2\x9b), bytes that are
  // not UTF-8 as \xff, and cut to 60 bytes with "..." (not inside a character).
  function quoted(bytes) {
    const Shown = 60;
    let cut = Math.min(bytes.length, Shown);
    while (cut < bytes.length && cut > 0 && (bytes[cut] & 0xc0) === 0x80) --cut;
    const hex = (b) => `\\x${b.toString(16).padStart(2, '0')}`;
    const named = { 10: '\\n', 9: '\\t', 13: '\\r', 34: '\\"', 92: '\\\\' };
    let out = '"';
    for (let i = 0; i < cut;) {
      const b = bytes[i];
      if (b < 0x80) {
        out += named[b] || (b < 0x20 || b === 0x7f ? hex(b) : String.fromCharCode(b));
        ++i;
        continue;
      }
      const n = b >= 0xf0 ? 4 : b >= 0xe0 ? 3 : b >= 0xc0 ? 2 : 1;
      const ch = n > 1 && i + n <= cut ? textOf(bytes.subarray(i, i + n)) : null;
      const c1 = ch !== null && ch.codePointAt(0) < 0xa0;
      out += ch === null ? hex(b) : c1 ? hex(b) + hex(bytes[i + 1]) : ch;
      i += ch === null ? 1 : n;
    }
    return `${out}"${cut < bytes.length ? '...' : ''}`;
  }

  // A name as a message shows it: as it is when plain, else quoted.
  function shownName(bytes) {
    const text = textOf(bytes);
    return text !== null && /^[A-Za-z0-9_.-]{1,60}$/.test(text) ? text : quoted(bytes);
  }

  // Edits (insert, delete, replace a character) from a to b, in any case.
  function distance(a, b) {
    a = a.toLowerCase();
    b = b.toLowerCase();
    let row = Array.from({ length: b.length + 1 }, (_, j) => j);
    for (let i = 1; i <= a.length; ++i) {
      const next = [i];
      for (let j = 1; j <= b.length; ++j)
        next[j] = Math.min(row[j] + 1, next[j - 1] + 1, row[j - 1] + (a[i - 1] === b[j - 1] ? 0 : 1));
      row = next;
    }
    return row[b.length];
  }

  // The runtime writes each ENV string into the program's environment one
  // byte per UTF-16 unit: UTF-8 text goes in as a string of its bytes (the
  // page tests catch a runtime that would encode it again).
  const asBytes = (text) => Array.from(utf8.encode(text), (b) => String.fromCharCode(b)).join('');

  // The settings of the address, or one line naming what is wrong. A value
  // is UTF-8 text without NUL; its setting's own grammar is the program's
  // to check, with the program's message.
  function readQuery(search) {
    const env = {}, flags = { trace: false, hashes: false };
    for (const pair of search.replace(/^\?/, '').split('&')) {
      if (!pair) continue;
      const eq = pair.indexOf('=');
      const rawName = percentDecoded(eq < 0 ? pair : pair.slice(0, eq));
      const rawValue = percentDecoded(eq < 0 ? '' : pair.slice(eq + 1));
      const name = textOf(rawName), value = textOf(rawValue);
      if (!Object.hasOwn(variables, name) && !flagNames.includes(name)) {
        const far = (known) => distance(name ?? '', known);
        const near = shownNames.reduce((best, known) => (far(known) < far(best) ? known : best));
        return { error: `${shownName(rawName)} is not a setting; did you mean ${near}?` };
      }
      if (value === null) return { error: `${name}: ${quoted(rawValue)} is not UTF-8 text` };
      if (value.includes('\0')) return { error: `${name}: ${quoted(rawValue)} holds a NUL character` };
      if (Object.hasOwn(variables, name)) env[variables[name]] = asBytes(value);
      else {
        if (value !== '0' && value !== '1') return { error: `${name}: ${quoted(rawValue)} is not 0 or 1` };
        flags[name] = value === '1';
      }
    }
    return { env, flags };
  }

  // The host's messages name environment variables and the terminal; the
  // page's reader knows the query's names and the page.
  function inQueryTerms(line) {
    for (const [name, variable] of Object.entries(variables))
      for (const end of [':', '=']) line = line.split(variable + end).join(name + end);
    return line.split('unset it for keys from the terminal').join('leave it out for keys typed on the page');
  }

  function say(text) { $('status').textContent = text; }

  function output(text) {
    const area = $('output');
    area.value += text + '\n';
    area.scrollTop = area.scrollHeight;
  }

  // --- the picture --------------------------------------------------------

  let canvas, context, image, pixels32, display = 0, dac = 0, snapshot = 0, snapshotDac = 0;
  let fresh = false, graphics = false;

  // The largest whole multiple of 320 x 240 that fits the screen's area.
  function fit() {
    const area = $('screen');
    const scale = Math.max(1, Math.floor(Math.min(area.clientWidth / Width, area.clientHeight / ShownHeight)));
    canvas.style.width = `${Width * scale}px`;
    canvas.style.height = `${ShownHeight * scale}px`;
  }

  const lut = new Uint32Array(256);  // the DAC's colours as the canvas's pixels
  const rgb8 = (c6) => Math.floor(((c6 & 63) * 255 + 31) / 63);

  function draw() {
    fresh = false;
    if (!graphics) {
      context.fillStyle = '#000';
      context.fillRect(0, 0, Width, Height);
      return;
    }
    const heap = Module.HEAPU8;
    for (let i = 0; i < 256; ++i) {
      const c = snapshotDac + 3 * i;
      lut[i] = 0xff000000 | rgb8(heap[c + 2]) << 16 | rgb8(heap[c + 1]) << 8 | rgb8(heap[c]);
    }
    for (let i = 0; i < Width * Height; ++i) pixels32[i] = lut[heap[snapshot + i]];
    context.putImageData(image, 0, 0);
  }

  // At the display's rate, the newest whole frame, if there is one.
  function paint() {
    if (fresh) draw();
    requestAnimationFrame(paint);
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else $('screen').requestFullscreen();
  }

  function screenshot() {
    canvas.toBlob((blob) => {
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = `${pcweb.program}.png`;
      link.click();
      URL.revokeObjectURL(link.href);
    }, 'image/png');
  }

  // --- the speaker ----------------------------------------------------------

  let audio = null, hz = 0;

  // Browsers start sound only after a gesture on the page.
  function startAudio() {
    if (audio || pcweb.status !== undefined) return;
    const AudioContext = window.AudioContext || window.webkitAudioContext;
    if (!AudioContext) return;
    const ctx = new AudioContext();
    const gain = ctx.createGain();
    gain.gain.value = 0;
    gain.connect(ctx.destination);
    const wave = ctx.createOscillator();
    wave.type = 'square';
    wave.connect(gain);
    wave.start();
    audio = { ctx, gain, wave };
    ctx.resume();
    $('sound').hidden = true;
    setTone(hz);
  }

  // A square wave whose loudness ramps over 2 ms, so that it starts and stops without a click.
  function setTone(to) {
    hz = to;
    if (!audio) return;
    const t = audio.ctx.currentTime, level = audio.gain.gain;
    level.cancelScheduledValues(t);
    level.setValueAtTime(level.value, t);
    if (hz) audio.wave.frequency.setValueAtTime(hz, t);
    level.linearRampToValueAtTime(hz ? 0.15 : 0, t + 0.002);
  }

  // --- keys -----------------------------------------------------------------

  // The keys that type no character: the program's table of PC keys
  // (graph/pc/core/pc_keys.hpp), named as KeyboardEvent.key names them,
  // each as the web host takes it: its character, or its scan code * 256.
  const pcKeys = new Map();
  const keys = [];  // typed, not yet taken by the program; the program's queue holds 15 of them

  // The key as the web host takes it (see pchost_web_next_key), or null for none.
  function keyOf(e) {
    if (pcKeys.has(e.key)) return pcKeys.get(e.key);
    const ctrl = e.ctrlKey && !e.altKey;  // Ctrl+Alt is AltGr on some layouts: a character
    if (ctrl && /^[a-zA-Z]$/.test(e.key)) return e.key.toLowerCase().charCodeAt(0) - 96;
    if (!ctrl && !e.metaKey && [...e.key].length === 1) return TextKey + e.key.codePointAt(0);
    return null;
  }

  function onKey(e) {
    startAudio();
    if (e.altKey && e.key === 'Enter') {
      toggleFullscreen();
      e.preventDefault();
      return;
    }
    if (pcweb.status !== undefined) return;
    const key = keyOf(e);
    if (key === null) return;
    e.preventDefault();
    if (keys.length < 64) keys.push(key);
    if (waitingForKey) waitingForKey();
  }

  // --- the pace ---------------------------------------------------------------

  // Nested timers wait at least 4 ms, too long for a 5 ms pause; a message
  // to ourselves comes back within microseconds and still lets the browser
  // paint and take input between two looks at the clock.
  const channel = new MessageChannel();
  let waiting = 0, step = null, waitingForKey = null;  // the wait under way: its number and next look
  channel.port1.onmessage = (e) => { if (e.data === waiting && step) step(); };

  function wait(ms, forKey, wakeUp) {
    const deadline = performance.now() + ms, id = ++waiting;
    const again = () => channel.port2.postMessage(id);
    step = () => {
      const now = performance.now();
      if (now >= deadline || (forKey && keys.length)) {
        step = waitingForKey = null;
        return quietExit(wakeUp);
      }
      // A long wait sleeps on a timer until shortly before its deadline.
      if (deadline - now > 8) setTimeout(() => { if (id === waiting && step) again(); }, deadline - now - 6);
      else again();
    };
    // A key ends a wait for keys at once; the look it asks for replaces none.
    waitingForKey = forKey ? () => { if (step) step(); } : null;
    again();
  }

  // --- the program's end ----------------------------------------------------------

  const isExit = (e) => e && e.name === 'ExitStatus';

  // Runs f, in which the program may end: the runtime ends an exit by throwing.
  function quietExit(f) {
    try {
      return f();
    } catch (e) {
      if (!isExit(e)) throw e;
    }
  }

  // The program's main, to its end. The runtime would drop main's status
  // once main has been suspended, so the page calls main and then exit.
  async function runMain() {
    let status;
    try {
      status = await quietExit(() => Module.ccall('main', 'number', ['number', 'number'], [0, 0], { async: true }));
    } catch (e) {
      if (!isExit(e)) throw e;  // an exit while suspended: onExit has been told
    }
    if (status !== undefined && pcweb.status === undefined) quietExit(() => Module._exit(status));
  }

  let lastError = '';

  function ended(status) {
    if (pcweb.status !== undefined) return;
    pcweb.status = status;
    setTone(0);
    document.body.classList.add('ended');
    if (status !== 0 && lastError) say(inQueryTerms(lastError));
    else say(`The program has ended (exit status ${status}).`);
  }

  // --- the web host's side ------------------------------------------------------------

  // The trace's first lines, for the tests; every line goes to the console.
  const TraceKept = 1000;
  const pcweb = {
    program: '', status: undefined, trace: [], hashes: [], frameTimes: [], frames: 0,
    hashing: false,
    open(displayAt, dacAt, snapshotAt, snapshotDacAt, keyTable) {
      display = displayAt; dac = dacAt; snapshot = snapshotAt; snapshotDac = snapshotDacAt;
      for (const item of keyTable.split(',')) {
        const [name, ch, scan] = item.split(' ');
        pcKeys.set(name, Number(ch) || Number(scan) * 256);
      }
      return pcweb.hashing ? 1 : 0;
    },
    mode(m) {
      graphics = m === 0x13;
      fresh = true;
      if (graphics) say('Running. Any key ends the program.');
    },
    frame(high, low) {
      fresh = true;
      if (++pcweb.frames <= 10000) pcweb.frameTimes.push(performance.now());
      if (pcweb.hashing) pcweb.hashes.push(high.toString(16).padStart(8, '0') + low.toString(16).padStart(8, '0'));
    },
    present() { draw(); },
    tone: setTone,
    nowMs: () => performance.now() - pcweb.startMs,
    nextKey: () => (keys.length ? keys.shift() : -1),
    wait,
    close() { setTone(0); },
    // Tests: the display memory and the DAC as they stand (also after the end).
    screen() {
      const heap = Module.HEAPU8;
      return { pixels: Array.from(heap.subarray(display, display + Width * Height)),
               dac: Array.from(heap.subarray(dac, dac + 768)) };
    },
    // Tests: the key table as the program gave it, [name, character, scan code] each.
    keyTable: () => [...pcKeys].map(([name, key]) => [name, key & 0xff, key >> 8]),
    // Tests: the state of the sound, and the speaker's pitch.
    sound: () => ({ state: audio ? audio.ctx.state : 'waiting for a gesture', hz }),
    startMs: 0,
  };

  function start(program) {
    pcweb.program = program;
    window.pcweb = pcweb;
    canvas = $('canvas');
    context = canvas.getContext('2d');
    image = context.createImageData(Width, Height);
    pixels32 = new Uint32Array(image.data.buffer);
    fit();
    window.addEventListener('resize', fit);
    document.addEventListener('fullscreenchange', fit);
    $('fullscreen').onclick = toggleFullscreen;
    $('screenshot').onclick = screenshot;
    document.addEventListener('keydown', onKey);
    document.addEventListener('pointerdown', startAudio);
    draw();

    const query = readQuery(location.search);
    if (query.error) {
      say(query.error);
      document.body.classList.add('ended');
      return;
    }
    pcweb.hashing = query.flags.hashes;
    const trace = { bytes: [] };
    window.Module = {
      pcweb,
      canvas,
      print: output,
      printErr(text) {
        output(text);
        console.error(text);
        if (text.startsWith('pchost: ')) lastError = text;
      },
      preRun: [() => {
        for (const [variable, value] of Object.entries(query.env)) ENV[variable] = value;
        if (query.flags.trace) {
          // Trace lines go to the console, as PCHOST_TRACE's file.
          FS.createDevice('/dev', 'trace', null, (byte) => {
            if (byte !== 10) { trace.bytes.push(byte); return; }
            const line = new TextDecoder().decode(Uint8Array.from(trace.bytes));
            console.log(line);
            if (pcweb.trace.length < TraceKept) pcweb.trace.push(line);
            trace.bytes = [];
          });
          ENV.PCHOST_TRACE = '/dev/trace';
        }
        pcweb.startMs = performance.now();
      }],
      noInitialRun: true,
      onRuntimeInitialized: runMain,
      onExit: ended,
      onAbort(what) {
        output(`aborted: ${what}`);
        ended(-1);
      },
    };
    say('Loading…');
    const script = document.createElement('script');
    script.src = `${program}.js`;
    script.onerror = () => say(`cannot load ${program}.js`);
    document.body.appendChild(script);
    requestAnimationFrame(paint);
  }

  return { start };
})();
