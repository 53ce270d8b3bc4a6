// The page's side of the web backend, run before the game: the save folders kept in the
// browser's IndexedDB, the pace of frames, and the query string read as the command line.
(function () {
  'use strict';
  var pre = Module['preRun'] || [];
  Module['preRun'] = typeof pre === 'function' ? [pre] : pre;

  // Saves live under /save; the game finds them through the XDG folders it uses on Linux.
  var kRoot = '/save';
  var refused = false, mount = null;
  var syncing = false, again = false, warned = false;

  function refuse(why) {
    refused = true;
    mount = null;
    console.warn('runner: this browser keeps no saves (' + why + '): the record lasts until the page closes');
    if (Module['onStorageRefused']) Module['onStorageRefused'](why);
  }

  function countFiles(path) {
    var n = 0;
    FS.readdir(path).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var full = path + '/' + name;
      n += FS.isDir(FS.stat(full).mode) ? countFiles(full) : 1;
    });
    return n;
  }

  Module['preRun'].push(function () {
    ENV['XDG_DATA_HOME'] = kRoot + '/data';
    ENV['XDG_CONFIG_HOME'] = kRoot + '/config';
    FS.mkdir(kRoot);
    try {
      FS.mount(IDBFS, {}, kRoot);
    } catch (e) {
      refuse(String(e));
      return;
    }
    // The copies run when we say, never from inside a frame: the game's fsync would otherwise
    // start one and wait for it, which only a resumable caller may do. So the mount itself
    // shows no syncfs and we call IndexedDB's directly.
    mount = FS.lookupPath(kRoot).node.mount;
    mount.type = Object.assign({}, IDBFS, { syncfs: undefined });
    addRunDependency('runner-storage');
    IDBFS.syncfs(mount, true, function (err) {
      if (err) {
        // A private window or a browser that forbids storage: a plain folder in memory.
        try { FS.unmount(kRoot); } catch (e) { /* not mounted */ }
        refuse(String(err && err.message || err));
      } else {
        console.log('runner: saves kept in IndexedDB, ' + countFiles(kRoot) + ' files from before');
      }
      removeRunDependency('runner-storage');
    });
  });

  // Copies the save folders to IndexedDB. One copy at a time: one asked for meanwhile runs
  // after it, so the last state always lands. Each copy is one IndexedDB transaction and the
  // game replaces files by rename, so what is stored is always a whole old or a whole new file.
  Module['runnerSyncStorage'] = function () {
    if (refused || !mount) return;
    if (syncing) { again = true; return; }
    syncing = true;
    IDBFS.syncfs(mount, false, function (err) {
      syncing = false;
      if (err && !warned) {
        warned = true;
        refuse('saving failed: ' + String(err && err.message || err));
      } else if (!err) {
        console.log('runner: saves copied to IndexedDB');
      }
      if (again && !refused) { again = false; Module['runnerSyncStorage'](); }
    });
  };
  Module['runnerStorageRefused'] = function () { return refused; };

  // Frames: one per animation frame when playing; scripted runs go by timers at 60 per
  // second (a browser without a screen still runs those); a hidden page is woken by timers.
  Module['runnerPace'] = 'frame';
  Module['runnerWakeSoon'] = false;
  var waiting = null, token = 0, nextDue = 0;
  function wakeIf(t) {
    return function () { if (t === token && waiting) { var w = waiting; waiting = null; w(); } };
  }
  Module['runnerWake'] = function () { wakeIf(token)(); };
  Module['runnerNextFrame'] = function () {
    return new Promise(function (resolve) {
      waiting = resolve;
      var wake = wakeIf(++token);
      if (Module['runnerWakeSoon']) {
        Module['runnerWakeSoon'] = false;
        setTimeout(wake, 0);
      } else if (Module['runnerPace'] === 'timer') {
        var now = performance.now();
        nextDue = Math.max(nextDue + 1000 / 60, now);
        setTimeout(wake, nextDue - now);
      } else {
        requestAnimationFrame(wake);
      }
    });
  };

  // "?scene=1&level=3&seed=7&frames=600" is "--scene=1 --level=3 --seed=7 --frames=600"; a key
  // alone is a flag. "trace" writes the trace to the console. "autoplay" is the page's own.
  Module['runnerArguments'] = function (search) {
    var args = [];
    new URLSearchParams(search).forEach(function (value, key) {
      if (key === 'autoplay') return;
      if (key === 'trace') { args.push('--trace=/dev/stdout'); return; }
      args.push(value === '' ? '--' + key : '--' + key + '=' + value);
    });
    return args;
  };
})();
