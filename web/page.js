// The page of one program of the web build: starts the program
// (PROGRAM.js, PROGRAM.wasm), which reads its settings from the page's
// address (graph/pc/hosts/web/query.cpp), and serves
// its web host (graph/pc/hosts/web/web.cpp through its pchost.js): the canvas, the
// keys, the speaker, the pace, standard output and the end.
'use strict';

const PcPage = (() => {
  const Width = 320, Height = 200, ShownHeight = 240;  // 4:3: each pixel 1.2 times as tall as wide
  const TextKey = 0x1000000;
  const $ = (id) => document.getElementById(id);

  // The page's names of the settings that take a value, and their
  // environment variables, as the program gives them (pchost_web_query_names).
  const variables = new Map();

  // The host's messages name environment variables and the terminal; the
  // page's reader knows the query's names and the page.
  function inQueryTerms(line) {
    for (const [name, variable] of variables)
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

  let canvas, context, image, pixels32, display = 0, dac = 0, snapshot = 0, colours = 0;
  let fresh = false, graphics = false, running = false;

  // The screen at 4:3, as large as the program's rule says for the screen's area.
  function fit() {
    if (!running) return;
    const area = $('screen');
    const scale = Module._pchost_web_scale(area.clientWidth, area.clientHeight);
    canvas.style.width = `${Width * scale}px`;
    canvas.style.height = `${ShownHeight * scale}px`;
  }

  function draw() {
    fresh = false;
    if (!graphics) {
      context.fillStyle = '#000';
      context.fillRect(0, 0, Width, Height);
      return;
    }
    // The program converts the DAC's colours to the canvas's pixels.
    const heap = Module.HEAPU8, lut = Module.HEAPU32.subarray(colours >> 2, (colours >> 2) + 256);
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

  // The program's pacing rule (graph/pc/present/pace.hpp) says how long to
  // sleep on a timer and until when to wait precisely; the page only keeps
  // the clock. A timer sleeps without using the processor, but wakes a
  // millisecond or so late (and nested timers wait at least 4 ms); a
  // message to ourselves comes back within microseconds and still lets the
  // browser paint and take input between two looks at the clock.
  const channel = new MessageChannel();
  let waiting = 0, step = null, waitingForKey = null;  // the wait under way: its number and next look
  channel.port1.onmessage = (e) => { if (e.data === waiting && step) step(); };

  // Resumes the program with `value`, once per wait.
  function resume(id, wakeUp, value) {
    if (id !== waiting) return;
    ++waiting;
    step = waitingForKey = null;
    quietExit(() => wakeUp(value));
  }

  // The timer for timerMs (none when 0), then looks at the clock until
  // untilMs have passed; the program learns when the timer woke.
  function sleep(timerMs, untilMs, wakeUp) {
    const start = performance.now(), id = ++waiting;
    let woke = 0;
    const precisely = () => {
      step = () => {
        if (performance.now() - start >= untilMs) resume(id, wakeUp, woke);
        else channel.port2.postMessage(id);
      };
      channel.port2.postMessage(id);
    };
    if (timerMs > 0) {
      setTimeout(() => {
        if (id !== waiting) return;
        woke = performance.now() - start;
        precisely();
      }, timerMs);
    } else precisely();
  }

  // Until ms have passed or a key comes.
  function waitKey(ms, wakeUp) {
    const id = ++waiting;
    if (keys.length) {
      channel.port2.postMessage(id);
      step = () => resume(id, wakeUp);
      return;
    }
    waitingForKey = () => resume(id, wakeUp);
    setTimeout(() => resume(id, wakeUp), ms);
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
    open(displayAt, dacAt, snapshotAt, coloursAt, keyTable, hashing) {
      display = displayAt; dac = dacAt; snapshot = snapshotAt; colours = coloursAt;
      pcweb.hashing = hashing;
      for (const item of keyTable.split(',')) {
        const [name, ch, scan] = item.split(' ');
        pcKeys.set(name, Number(ch) || Number(scan) * 256);
      }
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
    sleep,
    waitKey,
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
        // Trace lines go to the console, as PCHOST_TRACE's file (the
        // address's trace=1 names this device).
        FS.createDevice('/dev', 'trace', null, (byte) => {
          if (byte !== 10) { trace.bytes.push(byte); return; }
          const line = new TextDecoder().decode(Uint8Array.from(trace.bytes));
          console.log(line);
          if (pcweb.trace.length < TraceKept) pcweb.trace.push(line);
          trace.bytes = [];
        });
        pcweb.startMs = performance.now();
      }],
      noInitialRun: true,
      // The program reads the settings of the address before its main runs.
      onRuntimeInitialized() {
        const error = Module.ccall('pchost_web_query', 'string', ['string'], [location.search]);
        if (error) {
          say(error);
          document.body.classList.add('ended');
          return;
        }
        for (const item of Module.ccall('pchost_web_query_names', 'string', [], []).split(',')) {
          const [name, variable] = item.split(' ');
          variables.set(name, variable);
        }
        running = true;
        fit();
        runMain();
      },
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
