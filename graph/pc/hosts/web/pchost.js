// The web host's calls into the page (web.cpp): each passes on to
// the page's object Module.pcweb (web/page.js), which holds the canvas, the
// keys, the sound and the pace.
mergeInto(LibraryManager.library, {
  pchost_web_open: function (display, dac, snapshot, colours, keys, hashing) {
    Module.pcweb.open(display, dac, snapshot, colours, UTF8ToString(keys), hashing !== 0);
  },
  pchost_web_mode: function (mode) { Module.pcweb.mode(mode); },
  pchost_web_frame: function (high, low) { Module.pcweb.frame(high >>> 0, low >>> 0); },
  pchost_web_present: function () { Module.pcweb.present(); },
  pchost_web_tone: function (hz) { Module.pcweb.tone(hz >>> 0); },
  pchost_web_now_ms: function () { return Module.pcweb.nowMs(); },
  pchost_web_next_key: function () { return Module.pcweb.nextKey(); },
  pchost_web_close: function () { Module.pcweb.close(); },
  // The program's stack is suspended here and resumed when the page calls back.
  pchost_web_sleep__deps: ['$Asyncify'],
  pchost_web_sleep: function (timerMs, untilMs) {
    return Asyncify.handleSleep(function (wakeUp) { Module.pcweb.sleep(timerMs, untilMs, wakeUp); });
  },
  pchost_web_wait_key__deps: ['$Asyncify'],
  pchost_web_wait_key: function (ms) {
    return Asyncify.handleSleep(function (wakeUp) { Module.pcweb.waitKey(ms, wakeUp); });
  },
});
