// The page's side of the browser build: the saved files in IndexedDB, and what the game
// reports to the page.

// Mounts IndexedDB over each folder and reads in what it holds, then calls `done`.
Module.frostleafMount = function (folders, done) {
  folders.forEach(function (folder) {
    var path = '';
    folder.split('/').forEach(function (part) {
      if (!part) return;
      path += '/' + part;
      try { FS.mkdir(path); } catch (e) { /* already there */ }
    });
    FS.mount(IDBFS, {}, folder);
  });
  FS.syncfs(true, function (err) {
    if (err) console.error('FROSTLEAF cannot read the saved files from IndexedDB: ' + err);
    done();
  });
};

// Writes the folders out to IndexedDB after a save (a file already renamed into place, so
// what gets stored is always a whole file). Saves while a write is under way are taken by
// one more write after it.
(function () {
  var busy = false, again = false;
  function sync() {
    if (busy) { again = true; return; }
    busy = true;
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) console.error('FROSTLEAF cannot store the saved files in IndexedDB: ' + err);
      Module.frostleafSyncs = (Module.frostleafSyncs || 0) + 1;
      if (again) { again = false; sync(); }
    });
  }
  Module.frostleafSyncFiles = sync;
  Module.frostleafSyncPending = function () { return busy || again; };
})();

// Browsers let sound start only in answer to a player's gesture. SDL asks once, on the first
// key, mouse button or touch start; but a touch counts as a gesture only where it ends, so on
// a handheld the first tap asked too early and the sound stayed held for good. The page asks
// again at every gesture until the sound runs.
(function () {
  var gestures = ['touchend', 'pointerup', 'mousedown', 'keydown'];
  function resume() {
    var context = Module.SDL2 && Module.SDL2.audioContext;
    if (!context) return;
    if (context.state === 'suspended') context.resume();
    else gestures.forEach(function (name) { document.removeEventListener(name, resume, true); });
  }
  gestures.forEach(function (name) { document.addEventListener(name, resume, true); });
})();
