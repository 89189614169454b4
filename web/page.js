// The page's side of the browser build, run before the program starts (emcc --pre-js).
//
// - Storage: /data (the game's data folder) lives in IndexedDB. It is loaded before main() runs
//   and saved after every frame that wrote to it, and when the page is hidden or closed; one save
//   runs at a time and one more follows if anything changed meanwhile. Without IndexedDB, or when
//   it refuses to open, the game plays from memory and the page says that progress will not be
//   kept on this device.
// - Options: the query of the address goes to the program, which takes only ?seed, ?mode and
//   ?scene from it.
// - Input: the canvas takes touches without the browser scrolling; pinch zoom stays the
//   browser's. The browser's back gesture is the game's back key (Escape). The first touch or key
//   starts sound (browsers allow an audio context to run no sooner).
// - Back on the menu leaves the game where the tab has a page to go back to; where the game is
//   the tab's first page, a screen says that it can be closed and offers the menu again.
// - A screen reader hears the game through a polite live region (Module.bingoAnnounce).
// - Notifications: asked for once, after a game, with a sentence that says what they are for.
// - Log lines go to the console method of their level; figures for the benchmark are
//   performance marks ("bingo-main", "bingo-started", "bingo-first-frame",
//   "bingo-deferred-loaded").
// - The program's second part (bingo.deferred.wasm) is fetched after the first frame.

var Module = typeof Module !== "undefined" ? Module : {};

(function () {
  var storedFolder = "/data";
  var dirty = false;
  var saving = false;
  var saveAgain = false;
  var storageWorks = true;

  function element(id) {
    return document.getElementById(id);
  }

  // -- the address and the log -----------------------------------------------------------------
  Module.arguments = [typeof location !== "undefined" ? location.search : ""];

  Module.canvas = element("canvas");
  // "[time] [level] text", as the game's log writes its lines; other lines (SDL's) are warnings.
  var consoleByLevel = { trace: "debug", debug: "debug", info: "info", warning: "warn", error: "error",
                         critical: "error" };
  Module.print = function (text) { console.info(text); };
  Module.printErr = function (text) {
    var level = /^\[[^\]]*\] \[([a-z]+)\] /.exec(text);
    console[(level && consoleByLevel[level[1]]) || "warn"](text);
  };

  // -- notes over the game -----------------------------------------------------------------------
  // A short line at the top of the page, over the score for a while: the player closes it with a
  // tap, or it goes by itself after 15 s.
  function showNote(text) {
    var note = element("note");
    if (!note) return;
    note.querySelector("span").textContent = text;
    note.hidden = false;
    setTimeout(function () { note.hidden = true; }, 15000);
  }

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
    if (!storageWorks) return;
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

  function playWithoutStorage(reason) {
    storageWorks = false;
    console.warn("bingo: " + reason + "; the game plays on, but keeps nothing");
    showNote("Your progress will not be kept on this device: this browser lets the game store nothing.");
  }

  Module.bingoSaveIfChanged = function () {
    if (dirty) persist();
  };
  Module.bingoSaveNow = persist;
  Module.bingoSaved = function () {
    return !storageWorks || (!saving && !dirty);
  };

  Module.preRun = Module.preRun || [];
  // The server the page came from (index.html asks it while the program downloads): main() reads
  // Module.bingoServerOrigin, so the answer is awaited before main, not asked from it.
  Module.preRun.push(function () {
    Module.bingoServerOrigin = "";
    if (!Module.bingoServerProbe) return;
    addRunDependency("bingo-server-probe");
    Module.bingoServerProbe.then(function (origin) {
      Module.bingoServerOrigin = origin;
      removeRunDependency("bingo-server-probe");
    });
  });
  Module.preRun.push(function () {
    FS.mkdir(storedFolder);
    if (typeof indexedDB === "undefined" || !indexedDB) {
      playWithoutStorage("this browser has no IndexedDB");
      return;
    }
    FS.mount(IDBFS, {}, storedFolder);
    addRunDependency("bingo-stored-data");
    FS.syncfs(true, function (error) {
      if (error) {
        // IndexedDB is there but refuses (a private window, storage turned off): play from memory.
        FS.unmount(storedFolder);
        playWithoutStorage("the stored data could not be opened (" + error + ")");
      } else {
        watchWrites();
      }
      performance.mark("bingo-main");
      removeRunDependency("bingo-stored-data");
    });
  });
  window.addEventListener("pagehide", function () {
    if (dirty) persist();
  });

  // -- start-up and failure ----------------------------------------------------------------------
  Module.bingoStarted = function () {
    performance.mark("bingo-started");
    document.body.classList.add("started");
    if (Module.bingoRunning) Module.bingoRunning();
  };
  var firstFrameShown = false;
  Module.postMainLoop = function () {
    if (firstFrameShown) return;
    firstFrameShown = true;
    performance.mark("bingo-first-frame");
    loadDeferredProgram();
  };
  Module.bingoFailed = function (message) {
    element("status").textContent = message;
    document.body.classList.add("failed");
  };
  Module.onAbort = function (reason) {
    Module.bingoFailed("The game stopped: " + reason);
  };

  // -- the program's second part ------------------------------------------------------------------
  // The program comes in two parts (scripts/build-web): bingo.wasm holds what the game runs to
  // start and show its menu, bingo.deferred.wasm the rest, fetched and compiled once the first
  // frame is on the screen, so that it does not share the network with the first part. Its
  // functions take their places in the program's table when it is instantiated. Should the game
  // need one of them sooner (a tap on the menu while the rest is still on its way), the program
  // waits for it there: the rest is fetched and compiled at once, synchronously, and the call goes
  // on; nothing the player did is lost.
  var deferredFile = "bingo.deferred.wasm";
  var deferredLoaded = false;
  function instantiateDeferred(module) {
    if (deferredLoaded) return;
    new WebAssembly.Instance(module, { primary: Module["asm"] });
    deferredLoaded = true;
    performance.mark("bingo-deferred-loaded");
  }
  function loadDeferredProgram() {
    if (typeof WebAssembly.compileStreaming !== "function") return;
    WebAssembly.compileStreaming(fetch(deferredFile, { credentials: "same-origin" }))
      .then(instantiateDeferred)
      .catch(function (error) {
        // The first call that needs it fetches it again (Module.loadSplitModule).
        console.warn("bingo: the program's second part did not load in the background (" + error + ")");
      });
  }
  Module.loadSplitModule = function () {
    if (deferredLoaded) return;
    console.info("bingo: the program's second part is needed before it arrived; fetching it now");
    var request = new XMLHttpRequest();
    request.open("GET", deferredFile, false);
    // A synchronous request cannot answer an ArrayBuffer: the bytes come as characters.
    request.overrideMimeType("text/plain; charset=x-user-defined");
    request.send();
    if (request.status !== 200) throw new Error(deferredFile + ": HTTP " + request.status);
    var text = request.responseText;
    var bytes = new Uint8Array(text.length);
    for (var index = 0; index < text.length; ++index) bytes[index] = text.charCodeAt(index) & 0xff;
    instantiateDeferred(new WebAssembly.Module(bytes));
  };

  // -- back and quitting -------------------------------------------------------------------------
  // The browser's back gesture: one history entry of our own is kept on top; going back from it
  // is the back key, and the entry is put back so the next back gesture is one too. Whether the
  // tab had a page before the game is kept in the entries, so that a reload still knows.
  var quitting = false;
  var firstPage = history.length <= 1;
  function sendBack() {
    ["keydown", "keyup"].forEach(function (type) {
      window.dispatchEvent(new KeyboardEvent(type, { key: "Escape", code: "Escape", keyCode: 27, bubbles: true }));
    });
  }
  if (window.history && history.pushState) {
    var state = history.state;
    if (state && state.bingo === "game") {
      firstPage = !!state.firstPage;
    } else {
      if (state && state.bingo === "base") firstPage = !!state.firstPage;
      history.replaceState({ bingo: "base", firstPage: firstPage }, "");
      history.pushState({ bingo: "game", firstPage: firstPage }, "");
    }
    window.addEventListener("popstate", function () {
      if (quitting) return;
      history.pushState({ bingo: "game", firstPage: firstPage }, "");
      sendBack();
    });
  }

  // True when the page leaves; false when it cannot and shows its closing screen instead (the
  // game runs on under it).
  Module.bingoQuit = function () {
    persist();
    if (!firstPage) {
      element("status").textContent = "Thanks for playing!";
      document.body.classList.add("failed");
      quitting = true;
      history.go(-2);
      return true;
    }
    element("closed").hidden = false;
    element("closed-menu").focus();
    return false;
  };

  // -- sound -------------------------------------------------------------------------------------
  // SDL's audio context starts suspended; every touch or key resumes it until it runs.
  function resumeAudio() {
    var context = Module["SDL2"] && Module["SDL2"].audioContext;
    if (context && context.state !== "running" && context.resume) context.resume();
  }
  ["pointerup", "touchend", "keydown", "mousedown"].forEach(function (type) {
    window.addEventListener(type, resumeAudio, true);
  });

  // -- the spoken calls ---------------------------------------------------------------------------
  // Not packed with the program: each language's 125 calls are a file of their own,
  // calls-<language>.data (the clips one after another) with calls-<language>.json (their names
  // and sizes, in that order), fetched once the game runs in that language and written to the
  // sound folder. English, the authored language, stands in where a language's cannot be had.
  var callsFetched = {};
  Module.bingoFetchCalls = function (language, folder) {
    if (callsFetched[language]) return;
    callsFetched[language] = true;
    function get(file, read) {
      return fetch(file).then(function (response) {
        if (!response.ok) throw new Error(file + ": HTTP " + response.status);
        return read(response);
      });
    }
    Promise.all([get("calls-" + language + ".json", function (response) { return response.json(); }),
                 get("calls-" + language + ".data", function (response) { return response.arrayBuffer(); })])
      .then(function (parts) {
        var offset = 0;
        parts[0].forEach(function (clip) {
          FS.writeFile(folder + "/" + clip[0], new Uint8Array(parts[1], offset, clip[1]));
          offset += clip[1];
        });
        Module["_bingo_sounds_added"]();
      })
      .catch(function (error) {
        callsFetched[language] = false;
        console.warn("bingo: the spoken calls in '" + language + "' could not be loaded (" + error + ")");
        if (language !== "en") Module.bingoFetchCalls("en", folder);
      });
  };

  // -- what a screen reader hears ------------------------------------------------------------------
  // Sentences said in one frame go out together: a live region reads a change, not each write.
  var pendingSentences = [];
  Module.bingoAnnounce = function (sentence) {
    if (pendingSentences.length === 0) {
      setTimeout(function () {
        var region = element("announcer");
        if (region) region.textContent = pendingSentences.join(". ");
        pendingSentences = [];
      }, 0);
    }
    pendingSentences.push(sentence);
    if (/^Game over/.test(sentence)) offerReminders();
  };

  // -- reminders ------------------------------------------------------------------------------------
  // Asked once, after a game, in words: a permission prompt on the first tap explains nothing.
  function offerReminders() {
    if (typeof Notification === "undefined" || Notification.permission !== "default") return;
    try {
      if (localStorage.getItem("bingo-reminders-offered")) return;
      localStorage.setItem("bingo-reminders-offered", "1");
    } catch (error) {
      // Without local storage the offer may come again after a reload; it is still asked at most
      // once a visit.
      if (offerReminders.made) return;
    }
    offerReminders.made = true;
    element("reminders").hidden = false;
  }
  function answerReminders(allow) {
    element("reminders").hidden = true;
    if (!allow) return;
    try {
      Notification.requestPermission();
    } catch (error) {
      // Older browsers take a callback and throw on no arguments; the game does without.
    }
  }

  // The page's buttons (index.html holds them above this script).
  function onClick(id, action) {
    var button = element(id);
    if (button) button.addEventListener("click", action);
  }
  onClick("note-close", function () { element("note").hidden = true; });
  onClick("closed-menu", function () {
    element("closed").hidden = true;
    Module.canvas.focus();
  });
  onClick("reminders-yes", function () { answerReminders(true); });
  onClick("reminders-no", function () { answerReminders(false); });
})();
