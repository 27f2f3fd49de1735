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
