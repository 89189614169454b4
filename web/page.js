// The page's side of the browser build, run before the program starts (emcc --pre-js).
//
// - Storage: /data (the game's data folder) lives in IndexedDB. It is loaded before main() runs
//   and saved after every frame or automation command that wrote to it, and when the page is
//   hidden or closed; one save runs at a time and one more follows if anything changed meanwhile.
// - Options: a link may choose only ?seed=N, ?mode=NAME and ?scene=N.
// - Input: the canvas takes touches without the browser scrolling or zooming; the browser's back
//   gesture is the game's back key (Escape); the first tap starts audio and, once, asks whether
//   the game may show notifications.
// - Automation: `bingo.command(line)` runs one automation command and returns its JSON answer.

var Module = typeof Module !== "undefined" ? Module : {};

(function () {
  var storedFolder = "/data";
  var dirty = false;
  var saving = false;
  var saveAgain = false;

  // -- options from the address ------------------------------------------------------------
  var query = new URLSearchParams(typeof location !== "undefined" ? location.search : "");
  var args = [];
  if (/^[0-9]{1,19}$/.test(query.get("seed") || "")) args.push("--seed", query.get("seed"));
  if (/^[a-z-]{1,20}$/.test(query.get("mode") || "")) args.push("--mode", query.get("mode"));
  if (/^[0-9]$/.test(query.get("scene") || "")) args.push("--scene", query.get("scene"));
  Module.arguments = args;

  Module.canvas = document.getElementById("canvas");
  Module.print = function (text) { console.log(text); };
  Module.printErr = function (text) { console.warn(text); };

  // -- storage ---------------------------------------------------------------------------------
  function underStoredFolder(path) {
    return typeof path === "string" && (path === storedFolder || path.indexOf(storedFolder + "/") === 0);
  }

  // Every change the game makes to its files passes through these; each marks the folder dirty.
  function watchWrites() {
    var byStream = ["write", "ftruncate"];
    var byPath = ["truncate", "unlink", "rename", "rmdir", "mkdir", "mknod"];
    byStream.forEach(function (name) {
      var original = FS[name];
      FS[name] = function (stream) {
        var path = typeof stream === "number" ? (FS.getStream(stream) || {}).path : stream && stream.path;
        if (underStoredFolder(path)) dirty = true;
        return original.apply(this, arguments);
      };
    });
    byPath.forEach(function (name) {
      var original = FS[name];
      FS[name] = function (path, second) {
        var text = typeof path === "string" ? path : path && path.path;
        if (underStoredFolder(text) || underStoredFolder(second)) dirty = true;
        return original.apply(this, arguments);
      };
    });
  }

  function persist() {
    if (saving) {
      saveAgain = true;
      return;
    }
    saving = true;
    dirty = false;
    FS.syncfs(false, function (error) {
      saving = false;
      if (error) console.warn("bingo: saving the game's data failed: " + error);
      if (saveAgain || dirty) {
        saveAgain = false;
        persist();
      }
    });
  }

  Module.bingoSaveIfChanged = function () {
    if (dirty) persist();
  };
  Module.bingoSaveNow = persist;

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(storedFolder);
    FS.mount(IDBFS, {}, storedFolder);
    addRunDependency("bingo-stored-data");
    FS.syncfs(true, function (error) {
      if (error) console.warn("bingo: the stored data could not be loaded (" + error + "); starting afresh");
      watchWrites();
      Module.bingoMainAt = performance.now();
      removeRunDependency("bingo-stored-data");
    });
  });
  window.addEventListener("pagehide", function () {
    if (dirty) persist();
  });

  // -- start-up and failure ----------------------------------------------------------------------
  // Times from the start of navigation, for the browser test's figures.
  Module.bingoStarted = function () {
    Module.bingoStartedAt = performance.now();
    document.body.classList.add("started");
  };
  Module.postMainLoop = function () {
    if (Module.bingoFirstFrameAt === undefined) Module.bingoFirstFrameAt = performance.now();
  };
  Module.bingoFailed = function (message) {
    var status = document.getElementById("status");
    if (status) status.textContent = message;
    document.body.classList.add("failed");
  };
  Module.bingoQuit = function () {
    var status = document.getElementById("status");
    if (status) status.textContent = "Thanks for playing!";
    document.body.classList.add("failed");
    persist();
    quitting = true;
    history.go(-2);
  };
  Module.onAbort = function (reason) {
    Module.bingoFailed("The game stopped: " + reason);
  };

  // -- input -----------------------------------------------------------------------------------
  // The browser's back gesture: one history entry of our own is kept on top; going back from it
  // is the back key, and the entry is put back so the next back gesture is one too.
  var quitting = false;
  function sendBack() {
    ["keydown", "keyup"].forEach(function (type) {
      window.dispatchEvent(new KeyboardEvent(type, { key: "Escape", code: "Escape", keyCode: 27, bubbles: true }));
    });
  }
  if (window.history && history.pushState) {
    history.replaceState({ bingo: "base" }, "");
    history.pushState({ bingo: "game" }, "");
    window.addEventListener("popstate", function () {
      if (quitting) return;
      history.pushState({ bingo: "game" }, "");
      sendBack();
    });
  }

  var askedForNotifications = false;
  function onFirstTap() {
    if (askedForNotifications) return;
    askedForNotifications = true;
    if (typeof Notification !== "undefined" && Notification.permission === "default") {
      try {
        Notification.requestPermission();
      } catch (error) {
        // Older browsers take a callback and throw on no arguments; the game does without.
      }
    }
  }
  window.addEventListener("pointerup", onFirstTap, { once: true });

  // -- automation --------------------------------------------------------------------------------
  window.bingo = {
    command: function (line) {
      var answer = Module.ccall("bingo_command", "string", ["string"], [String(line)]);
      Module.bingoSaveIfChanged();
      return answer;
    },
    // A point in canvas units (as `tree` reports it) in CSS pixels of the page, as [x, y].
    canvasToPage: function (x, y) {
      var point = JSON.parse(Module.ccall("bingo_canvas_to_page", "string", ["number", "number"], [x, y]));
      var box = Module.canvas.getBoundingClientRect();
      return [box.left + point[0], box.top + point[1]];
    },
    ready: function () {
      return Module.bingoFirstFrameAt !== undefined;
    },
    firstFrameMs: function () {
      return Module.bingoFirstFrameAt;
    },
    saved: function () {
      return !saving && !dirty;
    },
  };
})();
