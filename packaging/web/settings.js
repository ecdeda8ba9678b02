// The site's own settings for the page (klipso-settings.json beside it, as the desktop's
// --settings file: a scores server, say), read before the game starts; none is fine.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir("/site");
  addRunDependency("klipso-settings");
  fetch("klipso-settings.json", { cache: "no-cache", credentials: "same-origin" })
    .then(function (response) { return response.ok ? response.arrayBuffer() : null; })
    .then(function (bytes) { if (bytes) FS.writeFile("/site/settings.json", new Uint8Array(bytes)); })
    .catch(function (error) { console.error("klipso: the site's settings could not be read: " + error); })
    .finally(function () { removeRunDependency("klipso-settings"); });
});
