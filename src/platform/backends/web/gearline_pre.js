// Runs before the game's main(): takes the lock that makes two tabs one player, mounts the
// data folder on IndexedDB and reads it in, fetches the script that the page's address names
// (?script=NAME, relative to the page), and builds the command line from the address:
// ?touch, ?seed=N, ?scene=NAME, ?scene-set=classic, ?slow-loads=S and ?stats as the desktop's
// options of those names.

Module['arguments'] = Module['arguments'] || [];
Module['print'] = function (line) { console.log(line); };
Module['printErr'] = function (line) {
  console.error(line);
  if (/^gearline: /.test(line) && Module['showStatus']) Module['showStatus'](line.slice(10));
};

(function () {
  var DATA = '/data';
  var syncing = false, again = false;

  // One write to IndexedDB at a time; a save made during one is written by the next.
  function syncOut() {
    if (Module['gearlineTabLock'] === 'busy') return;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      if (err) console.error('gearline: cannot write the saved data to IndexedDB: ' + err);
      syncing = false;
      if (again) { again = false; syncOut(); return; }
      if (Module['_gearline_web_data_synced']) Module['_gearline_web_data_synced']();
    });
  }
  Module['gearlineSyncOut'] = syncOut;
  Module['gearlineSyncIdle'] = function () { return !syncing && !again; };

  // The Web Locks API: the lock is held while the tab lives and let go by the browser when it
  // closes or crashes, so no stale holder ever blocks a later tab.
  function takeTabLock() {
    if (!navigator.locks || !navigator.locks.request) return Promise.resolve('none');
    return new Promise(function (resolve) {
      navigator.locks.request('gearline-data', { ifAvailable: true }, function (lock) {
        if (!lock) { resolve('busy'); return; }
        resolve('held');
        return new Promise(function () {});  // held for the life of the page
      });
    });
  }

  function fetchScript(name, args) {
    var url;
    try { url = new URL(name, location.href); } catch (e) { url = null; }
    var path = '/page' + (url ? decodeURIComponent(url.pathname) : '/' + name);
    args.push('--script', path);
    if (!url || url.origin !== location.origin) return Promise.resolve();
    return fetch(url.href).then(function (r) {
      if (!r.ok) throw new Error('the server answered ' + r.status);
      return r.text();
    }).then(function (text) {
      FS.mkdirTree(path.slice(0, path.lastIndexOf('/')) || '/');
      FS.writeFile(path, text);
    }, function (e) {
      // The runner reports the missing file in its own words.
      console.error('gearline: cannot fetch the script ' + name + ': ' + e.message);
    });
  }

  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    var params = new URLSearchParams(location.search);
    var args = Module['arguments'];
    args.push('--data-dir', DATA);
    if (params.has('touch')) args.push('--touch');
    var seed = params.get('seed');
    if (seed && /^[0-9]+$/.test(seed)) args.push('--seed', seed);
    var scene = params.get('scene');
    if (scene) args.push('--scene', scene);
    var sceneSet = params.get('scene-set');
    if (sceneSet) args.push('--scene-set', sceneSet);
    var slowLoads = params.get('slow-loads');
    if (slowLoads && /^[0-9.]+$/.test(slowLoads)) args.push('--slow-loads', slowLoads);
    if (params.has('stats')) args.push('--stats');
    addRunDependency('gearline-start');
    FS.mkdir(DATA);
    takeTabLock().then(function (state) {
      Module['gearlineTabLock'] = state;
      if (state === 'busy') return;  // the other tab's data is not this one's to read
      FS.mount(IDBFS, {}, DATA);
      return new Promise(function (resolve) {
        FS.syncfs(true, function (err) {
          if (err) console.error('gearline: cannot read the saved data from IndexedDB: ' + err);
          resolve();
        });
      });
    }).then(function () {
      var script = params.get('script');
      return script ? fetchScript(script, args) : null;
    }).then(function () {
      removeRunDependency('gearline-start');
    });
  });
})();
