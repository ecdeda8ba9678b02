// The saved game lives in the browser's storage (IndexedDB): read in before the game starts.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir("/saves");
  FS.mount(IDBFS, {}, "/saves");
  addRunDependency("klipso-saves");
  FS.syncfs(true, function (error) {
    if (error) console.error("klipso: the saved game could not be read from the browser: " + error);
    removeRunDependency("klipso-saves");
  });
});
