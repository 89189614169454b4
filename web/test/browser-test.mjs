// The browser test (`make test-web`): serves build/web (the page players get) and
// build/web-automation (the test variant, with the automation hook) on local ports, opens them in
// headless Chromium at a phone's size and drives them over the DevTools protocol on a pipe (no
// framework, nothing downloaded).
//
// The page players get: sent compressed (brotli, with the wasm's own type), no automation hook in
// it, zoom allowed and the canvas filling the screen, labelled. The test variant: the menu draws
// with the play button where the object tree puts it and comes to rest (no frame, no animation
// frame asked for); a real touch on Play wakes it, opens the tutorial and starts sound (the audio
// context runs and the game's sound device is SDL's browser driver), and works before the
// program's second part has arrived; a seeded game through the
// automation hook, whose calls the live region announces; a setting across a reload; the page
// hidden and shown; back on the menu of a tab whose first page is the game keeps the page alive
// and gives the menu back, and leaves the game where the tab has a page before it; a game played
// without IndexedDB and with IndexedDB refusing to open (an error, a throw), with a note that says
// so; a game to its game-over panel; the daily game against bingo-server (which serves the test
// variant itself), sent to the day's board with a nickname typed on the keyboard and ranked there.
// Screenshots and figures go to the output folder.
//
// Usage: node web/test/browser-test.mjs [--out FOLDER] [--chromium PATH] [--deadline SECONDS]
//                                       [--sizes 390x844,360x640]
// Exit code 0 when every check passed, 1 otherwise, with the reason on standard error. The whole
// run is bounded by the deadline (240 s by default): past it the browser is stopped and the test
// fails with a message.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

import { Browser, Tab, check, root, sleep, startGameServer, startServer, stopChildren } from "./chromium.mjs";

const options = parseArguments(process.argv.slice(2));
let failed = false;

function parseArguments(words) {
  const parsed = { out: path.join(root, "build", "web-test"), chromium: "chromium", deadline: 240,
                   sizes: "390x844,360x640" };
  for (let index = 0; index < words.length; index += 2) {
    const name = words[index].replace(/^--/, "");
    if (!(name in parsed) || words[index + 1] === undefined) {
      console.error(`browser-test: unknown option ${words[index]}`);
      process.exit(2);
    }
    parsed[name] = name === "deadline" ? Number(words[index + 1]) : words[index + 1];
  }
  return parsed;
}

function fail(message) {
  if (!failed) console.error(`browser-test: FAILED: ${message}`);
  failed = true;
  stopChildren();
  process.exit(1);
}

const deadline = setTimeout(() => fail(`not finished within ${options.deadline} s (the deadline)`),
                            options.deadline * 1000);

// --- the game, through the object tree -------------------------------------------------------------

function* walk(node) {
  if (Array.isArray(node)) {
    for (const child of node) yield* walk(child);
    return;
  }
  yield node;
  for (const child of node.children || []) yield* walk(child);
}

async function tree(tab, objectPath = "") {
  return (await tab.command(objectPath ? `tree ${objectPath}` : "tree")).tree;
}

function centre(rect) {
  return [rect.x + rect.width / 2, rect.y + rect.height / 2];
}

// Daubs every called number on the visible card(s) and claims when a line may be complete.
async function playFor(tab, seconds, stopWhen = () => false) {
  const daubed = new Set();
  const step = 0.5;
  for (let played = 0; played < seconds; played += step) {
    await tab.command(`advance ${step}`);
    const everything = [...walk(await tree(tab))];
    if (stopWhen(everything)) return everything;
    // A ball shows its letter and its number ("B 12"); the card shows the number alone.
    const called = new Set(everything.filter((node) => node.visible && /numT\/Ball\/Number$/.test(node.path))
                                     .map((node) => (node.text || "").replace(/^[BINGO] /, "")));
    for (const cell of everything) {
      const found = /^(.*Board\/Card\/Grid\/\(\d,\d\)\/Button)\/Number$/.exec(cell.path || "");
      if (!found || !cell.visible || !called.has(cell.text) || daubed.has(found[1])) continue;
      if (await tab.tapIfOpen(found[1])) daubed.add(found[1]);
    }
    // Popups that stop play: the first-time powerup explanations and the extra-time offer, which
    // the player turns down (found by name, in any language).
    const dismiss = everything.find((node) => node.visible && node.interactable && (node.components || []).includes("Button") &&
      /\/(GotItButton|noThanksButton)$/.test(node.path || ""));
    if (dismiss) await tab.tapIfOpen(dismiss.path);
    const bingoButton = everything.find((node) => node.visible && /BingoBtn$/.test(node.path) && node.interactable);
    if (bingoButton && daubed.size >= 5 && Math.round(played / step) % 8 === 0) await tab.tapIfOpen(bingoButton.path);
  }
  return [...walk(await tree(tab))];
}

// --- the checks ----------------------------------------------------------------------------------------

// Waits (15 s at most) for a second in which the page runs no frame, then watches it for 2 s
// more: it must neither run a frame nor ask the browser for an animation frame (every request
// goes through window.requestAnimationFrame, counted here). Only the page's own counters are read
// meanwhile: an automation command would wake it. Answers the frames run so far.
async function checkComesToRest(tab, where) {
  await tab.evaluate(`(function () {
    if (window.animationFramesAsked !== undefined) return;
    var ask = window.requestAnimationFrame;
    window.animationFramesAsked = 0;
    window.requestAnimationFrame = function (callback) { window.animationFramesAsked++; return ask.call(window, callback); };
  })()`);
  const until = Date.now() + 15000;
  let before = await tab.evaluate("bingo.framesRun()");
  for (;;) {
    await sleep(1000);
    const after = await tab.evaluate("bingo.framesRun()");
    if (after === before) break;
    check(Date.now() < until, `${where} still ran ${after - before} frames a second 15 s on: it does not come to rest`);
    before = after;
  }
  const asked = await tab.evaluate("window.animationFramesAsked");
  await sleep(2000);
  const [frames, askedLater] = await tab.evaluate("[bingo.framesRun(), window.animationFramesAsked]");
  check(frames === before && askedLater === asked,
        `${where} at rest ran ${frames - before} frames and asked for ${askedLater - asked} animation frames in 2 s`);
  return frames;
}

// Installable on a home screen: Chromium finds nothing missing in the manifest, the icons or the
// service worker.
async function checkInstallable(tab) {
  await tab.waitFor("navigator.serviceWorker.controller !== null",
                    "the service worker", 15);
  const { installabilityErrors } = await tab.send("Page.getInstallabilityErrors");
  check(installabilityErrors.length === 0,
        `the page is not installable: ${installabilityErrors.map((error) => error.errorId).join(", ")}`);
}

// Answers where the play button is on the page.
async function menuAndGame(tab, baseUrl, size, report) {
  const firstFrame = await tab.load(`${baseUrl}?seed=7`);
  check(/^Bingo game\b/.test(await tab.evaluate(`document.getElementById("canvas").getAttribute("aria-label")`)),
        "the canvas has no label for a screen reader");
  report.firstFrameMs[size] = Math.round(firstFrame);
  report.startedMs[size] = Math.round(await tab.evaluate(`performance.getEntriesByName("bingo-started")[0].startTime`));
  report.mainMs[size] = Math.round(await tab.evaluate(`performance.getEntriesByName("bingo-main")[0].startTime`));

  // The menu opens 3 s after start-up; its buttons pop in.
  await tab.waitFor(`(function () { try { return JSON.parse(bingo.command("tree playBtn")).tree.visible; } catch (e) { return false; } })()`,
                    "the menu's play button", 20);
  await sleep(1500);
  const play = await tree(tab, "playBtn");
  const [canvasX, canvasY] = centre(play.rect);
  const [pageX, pageY] = await tab.evaluate(`bingo.canvasToPage(${canvasX}, ${canvasY})`);
  const scale = await tab.evaluate("window.devicePixelRatio");
  const shot = await tab.screenshot(path.join(options.out, `menu-${size}.png`));
  check(shot.colourCount() > 20, `the menu screenshot at ${size} is blank (${shot.colourCount()} colours)`);
  // The play button is the green one (sprite btn_green): both ends of it, left and right of its
  // label, are green where the tree says it is, and the menu's background (purple) around it.
  const samples = [[0.08, "green"], [0.92, "green"], [-0.1, "not green"], [1.1, "not green"]];
  for (const [fraction, expected] of samples) {
    const [x, y] = await tab.evaluate(`bingo.canvasToPage(${play.rect.x + fraction * play.rect.width}, ${canvasY})`);
    const [r, g, b] = shot.at(x * scale, y * scale);
    const green = g > r + 30 && g > b + 30;
    check(green === (expected === "green"),
          `the screenshot at ${size} is ${green ? "green" : "not green"} at (${Math.round(x)}, ${Math.round(y)}), ` +
          `${fraction * 100}% along the play button the tree reports: rgb(${r}, ${g}, ${b})`);
  }

  // The menu comes to rest: it asks for no animation frames and runs no frame. The touch on Play
  // below wakes it.
  const framesAtRest = await checkComesToRest(tab, `the menu at ${size}`);

  // A real touch on Play: the first time, it opens the tutorial; and sound starts.
  await tab.touch(pageX, pageY);
  await tab.waitFor(`bingo.framesRun() > ${framesAtRest}`, "a frame after the touch on the resting menu", 5);
  await tab.waitFor(`JSON.parse(bingo.command("tree howToPlayObj")).tree.visible === true`, "the tutorial after tapping Play", 10);
  await tab.waitFor(`Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state === "running"`,
                    "the audio context to run after the first touch", 10);
  const sounds = await tab.command("sounds");
  check(/"emscripten" driver/.test(sounds.device), `the game's sound device is ${JSON.stringify(sounds.device)}, not SDL's browser driver`);
  check(sounds.sounds.some((sound) => sound.clip === "bgMusic"), `no music plays on the menu: ${JSON.stringify(sounds.sounds)}`);
  await sleep(800);
  await tab.screenshot(path.join(options.out, `tutorial-${size}.png`));

  // Close the tutorial and play a seeded game for 20 s of game time through automation.
  await tab.command("tap howToPlayObj/Body/closeButton");
  await tab.command("set howtoplay 1");
  await tab.command("advance 0.5");
  await tab.command("tap playBtn");
  await tab.command("advance 5");
  const afterGame = await playFor(tab, 20);
  const score = afterGame.find((node) => /scoreTxt$/.test(node.path || ""));
  check(score && Number(score.text) > 0, `the seeded game scored nothing in 20 s (score '${score && score.text}')`);
  report.scoreAfter20s[size] = Number(score.text);
  // The spoken calls came (they are fetched once the game runs) and play.
  const played = (await tab.command("sounds")).sounds.map((sound) => sound.clip);
  check(played.some((clip) => /^call(50|75)_\d+$/.test(clip)), `no spoken call played in 20 s: ${played.join(", ")}`);
  // The calls reach a screen reader: the live region holds the latest sentences ("B 12", ...).
  const announced = await tab.evaluate(`document.getElementById("announcer").textContent`);
  check(/\b[BINGO] \d{1,2}\b/.test(announced), `the live region announced no call: '${announced}'`);
  check(await tab.evaluate(`document.getElementById("announcer").getAttribute("aria-live")`) === "polite",
        "the announcer is not a polite live region");
  await tab.screenshot(path.join(options.out, `game-${size}.png`));

  // The browser's back gesture is the back key: in a game it opens the pause page.
  await tab.evaluate("history.back()");
  await tab.waitFor(`JSON.parse(bingo.command("tree pausePanel")).tree.visible === true`,
                    "the pause page after the browser's back gesture", 10);
  await tab.command("tap ResumeBtn");
  await tab.command("advance 1");
  check(!(await tree(tab, "pausePanel")).visible, "the pause page stayed after RESUME");
  return [pageX, pageY];
}

// The page players get: compressed on the wire, no automation hook, zoom allowed, the canvas
// filling the screen.
async function shippedPage(tab, shippedUrl) {
  const responses = new Map();
  tab.browser.listeners.push((message) => {
    if (message.sessionId !== tab.sessionId) return;
    if (message.method === "Network.responseReceived") responses.set(message.params.requestId, message.params.response);
    if (message.method === "Network.loadingFinished" && responses.has(message.params.requestId))
      responses.get(message.params.requestId).wireBytes = message.params.encodedDataLength;
  });
  await tab.send("Network.enable");
  await tab.send("Page.navigate", { url: shippedUrl });
  await tab.waitFor(`performance.getEntriesByName("bingo-first-frame").length > 0 && location.port === ${JSON.stringify(new URL(shippedUrl).port)}`,
                    "the first frame of the page players get");
  await sleep(500);
  const wasm = [...responses.values()].find((response) => response.url.endsWith("/bingo.wasm"));
  check(wasm, "the page players get loaded no bingo.wasm");
  const header = (name) => Object.entries(wasm.headers).find(([key]) => key.toLowerCase() === name)?.[1];
  check(header("content-encoding") === "br", `bingo.wasm came with Content-Encoding ${header("content-encoding")}, not br`);
  check(header("content-type") === "application/wasm", `bingo.wasm came as ${header("content-type")}`);
  const rawWasm = fs.statSync(path.join(root, "build", "web", "bingo.wasm")).size;
  check(wasm.wireBytes < rawWasm / 2, `bingo.wasm took ${wasm.wireBytes} bytes on the wire, raw it is ${rawWasm}`);
  check(await tab.evaluate(`typeof window.bingo === "undefined" && typeof Module._bingo_command === "undefined"`),
        "the page players get has the automation hook");
  const viewport = await tab.evaluate(`document.querySelector('meta[name="viewport"]').content`);
  check(!/user-scalable\s*=\s*no|maximum-scale/.test(viewport), `the page blocks zoom: ${viewport}`);
  const filled = await tab.evaluate(`(function () {
    var box = document.getElementById("canvas").getBoundingClientRect();
    return box.left === 0 && box.top === 0 && box.width === innerWidth && box.height === innerHeight;
  })()`);
  check(filled, "the canvas does not fill the screen at rest");
}

// Back on the menu. A tab whose first page is the game cannot go back: the page says the game can
// be closed, stays alive (its frames go on) and brings the menu back. Where the tab has a page
// before the game, back on the menu leaves the game for it.
async function backOnTheMenu(browser, baseUrl, size) {
  const [width, height] = size.split("x").map(Number);
  const tab = await Tab.open(browser, width, height, 3, `${baseUrl}?seed=9`);
  try {
    await tab.waitFor("window.bingo !== undefined && bingo.ready()", "the game's first frame in a new tab");
    await tab.waitFor(`(function () { try { return JSON.parse(bingo.command("tree playBtn")).tree.visible; } catch (e) { return false; } })()`,
                      "the menu in a new tab", 20);
    await tab.evaluate("history.back()");
    await tab.waitFor(`!document.getElementById("closed").hidden`, "the closing screen after back on the menu", 10);
    await tab.screenshot(path.join(options.out, `closed-${size}.png`));
    await tab.evaluate(`document.getElementById("closed-menu").click()`);
    // Alive: its frame loop still runs when woken (a command wakes it; a resting menu runs none).
    const before = await tab.evaluate("bingo.framesRun()");
    await tab.command("frames 1");
    await sleep(1000);
    const after = await tab.evaluate("bingo.framesRun()");
    check(after > before, `the game's frame loop stood still after its closing screen (${before} frames, then ${after})`);
    check((await tree(tab, "playBtn")).visible, "the menu did not come back");
    // With a page before it, back on the menu leaves.
    await tab.load(`${baseUrl}?seed=10`);
    await tab.waitFor(`(function () { try { return JSON.parse(bingo.command("tree playBtn")).tree.visible; } catch (e) { return false; } })()`,
                      "the menu", 20);
    await tab.evaluate("history.back()");
    await tab.waitFor(`location.search === "?seed=9"`, "back on the menu to leave for the page before", 10);
  } finally {
    await browser.send("Target.closeTarget", { targetId: tab.targetId }).catch(() => {});
  }
}

// The program's second part (bingo.deferred.wasm) comes after the first frame; a player who taps
// Play before it has arrived is not lost: the game fetches it there and then, and the tap opens
// the tutorial. The background fetch is held back by the test until the tap has been sent. No
// automation runs before the touch (its code is in the second part too); the play button is
// where the first run of this size found it.
async function tapBeforeTheRest(browser, baseUrl, size, [pageX, pageY]) {
  const [width, height] = size.split("x").map(Number);
  const { browserContextId } = await browser.send("Target.createBrowserContext");
  const tab = await Tab.open(browser, width, height, 3, "about:blank", browserContextId);
  const held = [];
  let release;
  browser.listeners.push((message) => {
    if (message.sessionId !== tab.sessionId || message.method !== "Fetch.requestPaused") return;
    // The first request, the background fetch, is held; the program's own request when it waits
    // for the part is not.
    if (held.length === 0) held.push(message.params.requestId);
    else tab.send("Fetch.continueRequest", { requestId: message.params.requestId }).catch(() => {});
  });
  try {
    await tab.send("Fetch.enable", { patterns: [{ urlPattern: "*bingo.deferred.wasm*", requestStage: "Request" }] });
    // The held fetch goes on 1.5 s after the touch (or after 30 s, should the game need the part
    // sooner). The game, waiting for the second part meanwhile, asks for it again, and the browser
    // answers that request once the first is done. The page is busy until then: the release is
    // timed before anything more is asked of it.
    const letGo = () => tab.send("Fetch.continueRequest", { requestId: held[0] }).catch(() => {});
    release = setTimeout(letGo, 30000);
    await tab.send("Page.navigate", { url: `${baseUrl}?seed=14` });
    await tab.waitFor(`performance.getEntriesByName("bingo-first-frame").length > 0`, "the first frame", 30);
    const touchAt = Date.now() + 4500;
    for (let waited = 0; held.length === 0 && waited < 5000; waited += 50) await sleep(50);
    check(held.length === 1, "the program's second part was not fetched after the first frame");
    check(await tab.evaluate(`performance.getEntriesByName("bingo-deferred-loaded").length`) === 0,
          "the game needed its second part before its first frame (the split missed part of the start)");
    // The start-up scene hands over to the menu after 3 s; its buttons pop in.
    await sleep(touchAt - Date.now());
    clearTimeout(release);
    release = setTimeout(letGo, 1500);
    await tab.touch(pageX, pageY);
    await tab.waitFor(`performance.getEntriesByName("bingo-deferred-loaded").length > 0`,
                      "the program's second part, fetched when the tap needed it", 20);
    await tab.waitFor(`JSON.parse(bingo.command("tree howToPlayObj")).tree.visible === true`,
                      "the tutorial after tapping Play before the program's second part arrived", 10);
    check(tab.console.some((line) => /second part is needed before it arrived/.test(line)),
          "the program's second part came some other way than when the tap needed it");
    // The background fetch, done too, changes nothing: the game plays on.
    await tab.command("tap howToPlayObj/Body/closeButton");
    await tab.command("advance 1");
    check(!(await tree(tab, "howToPlayObj")).visible, "the tutorial did not close");
  } catch (error) {
    throw new Error(`a tap before the program's second part: ${error.message}\n  page console: ${tab.console.slice(-6).join("\n    ")}`);
  } finally {
    clearTimeout(release);
    await browser.send("Target.disposeBrowserContext", { browserContextId }).catch(() => {});
  }
}

// How a browser keeps the game from storing anything: no IndexedDB at all; IndexedDB that refuses
// to open the game's database (it is there at a later version than the game asks for, and the real
// IndexedDB answers the open with an error); IndexedDB whose open throws (storage turned off).
const storageRefusals = [
  { name: "without IndexedDB", seed: 11, playSeconds: 12,
    script: `Object.defineProperty(window, "indexedDB", { value: undefined, configurable: true });` },
  { name: "with IndexedDB refusing to open", seed: 12, playSeconds: 4,
    async before(tab, baseUrl) {
      // A page of the same origin that is not the game (which would open the database itself).
      await tab.send("Page.navigate", { url: `${baseUrl}manifest.webmanifest` });
      await tab.waitFor(`location.pathname.endsWith("manifest.webmanifest") && document.readyState === "complete"`,
                        "a page of the game's origin", 10);
      await tab.evaluate(`(function () {
        var request = indexedDB.open("/data", 1000000);
        request.onsuccess = function () { window.storedVersion = request.result.version; request.result.close(); };
        request.onerror = function () { window.storedVersion = String(request.error); };
      })()`);
      const version = await tab.waitFor("window.storedVersion", "the database at a later version", 10);
      check(version === 1000000, `the database at a later version could not be made (${version})`);
    } },
  { name: "with IndexedDB throwing on open", seed: 13, playSeconds: 4,
    script: `IDBFactory.prototype.open = function () { throw new DOMException("storage is turned off", "SecurityError"); };` },
];

// Each way: the game starts, says that progress will not be kept, and plays. Each in a profile of
// its own, so that the database left at a later version troubles no other page.
async function withoutStorage(browser, baseUrl, size) {
  const [width, height] = size.split("x").map(Number);
  for (const refusal of storageRefusals) {
    const { browserContextId } = await browser.send("Target.createBrowserContext");
    const tab = await Tab.open(browser, width, height, 3, "about:blank", browserContextId);
    try {
      if (refusal.script) await tab.send("Page.addScriptToEvaluateOnNewDocument", { source: refusal.script });
      if (refusal.before) await refusal.before(tab, baseUrl);
      await tab.load(`${baseUrl}?seed=${refusal.seed}`);
      check(await tab.evaluate(`!document.getElementById("note").hidden && /not be kept/.test(document.getElementById("note").textContent)`),
            `${refusal.name}: no note says that progress will not be kept`);
      await tab.command("advance 4");
      await tab.command("set howtoplay 1");
      await tab.command("tap playBtn");
      await tab.command("advance 5");
      const nodes = await playFor(tab, refusal.playSeconds);
      const score = nodes.find((node) => /scoreTxt$/.test(node.path || ""));
      check(score && Number(score.text) > 0, `${refusal.name}: the game scored nothing (score '${score && score.text}')`);
      await tab.screenshot(path.join(options.out, `${refusal.name.replace(/ /g, "-")}-${size}.png`));
    } catch (error) {
      throw new Error(`${refusal.name}: ${error.message}\n  page console: ${tab.console.slice(-6).join("\n    ")}`);
    } finally {
      await browser.send("Target.disposeBrowserContext", { browserContextId }).catch(() => {});
    }
  }
}

// A full-screen house advert closes from its corner button once that shows (after a countdown).
async function closeAdvert(tab, required = true) {
  for (let tries = 0; tries < 15; ++tries) {
    await tab.command("advance 1");
    const close = [...walk(await tree(tab))].find((node) => node.visible && /^HouseAdverts\/.*\/CloseButton$/.test(node.path || ""));
    if (close) {
      await tab.command(`tap ${close.path}`);
      await tab.command("advance 1");
      return;
    }
  }
  if (required) throw new Error("the full-screen advert showed no close button within 15 s");
}

// The page going to the background and back, as a phone does when the player switches apps.
async function setPageHidden(tab, hidden) {
  await tab.evaluate(`(function () {
    Object.defineProperty(document, "hidden", { value: ${hidden}, configurable: true });
    Object.defineProperty(document, "visibilityState", { value: "${hidden ? "hidden" : "visible"}", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  })()`);
}

// A hidden page is the app in the background: what it wrote is saved at once, and coming back to
// the foreground shows the app-open advert.
async function backgroundAndForeground(tab) {
  // The adverts are ready once the start-up scene has handed over to the menu.
  await tab.command("advance 4");
  await tab.command("set-string BrowserTestHidden saved-when-hidden");
  await setPageHidden(tab, true);
  await tab.waitFor("bingo.saved()", "the stored data to be saved when the page was hidden", 10);
  await setPageHidden(tab, false);
  await tab.waitFor(`JSON.parse(bingo.command("tree HouseAdverts/AppOpen")).tree.visible === true`,
                    "the app-open advert after the page came back", 10);
  await closeAdvert(tab);
}

async function settingSurvivesReload(tab, baseUrl) {
  await tab.command("set Music 0");
  await tab.command("set-string BrowserTestMark survives-reload");
  await tab.waitFor("bingo.saved()", "the stored data to be saved", 10);
  await tab.load(`${baseUrl}?seed=8`);
  const music = await tab.command("get Music");
  const mark = await tab.command("get BrowserTestMark");
  check(music.exists && music.int === 0, `Music read ${JSON.stringify(music)} after the reload, not 0`);
  check(mark.string === "survives-reload", `the string setting read ${JSON.stringify(mark)} after the reload`);
}

// From the menu (after a reload) or on with the game that is running.
async function playToGameOver(tab, size) {
  await tab.command("advance 4");
  // The game left in play before the reload is offered first: resume it, and play on from the
  // pause page it comes back on.
  const offer = JSON.parse(await tab.evaluate(`bingo.command("tree resumeOfferPopup")`));
  if (offer.ok && offer.tree.visible) {
    await tab.command("tap resumeOfferPopup/Dialog/ResumeBtn");
    await tab.command("advance 0.5");
    const paused = JSON.parse(await tab.evaluate(`bingo.command("tree pausePanel")`));
    check(paused.ok && paused.tree.visible, "the resumed game is not on its pause page");
    await tab.command("tap pausePanel/pausePage/ResumeBtn");
    await tab.command("advance 0.5");
  }
  // On a later visit the menu may ask for a rating first.
  const rate = JSON.parse(await tab.evaluate(`bingo.command("tree ratePopup")`));
  if (rate.ok && rate.tree.visible) {
    await tab.command("tap ratePopup/Dialog/MaybeLaterBtn");
    await tab.command("advance 1");
  }
  if (JSON.parse(await tab.evaluate(`bingo.command("tree playBtn")`)).ok) {
    await tab.command("tap playBtn");
    await tab.command("advance 5");
  }
  const over = (nodes) => nodes.some((node) => node.visible && /^gameOverPanel/.test(node.path || ""));
  const nodes = await playFor(tab, 200, over);
  check(over(nodes), "the game did not reach its game-over panel");
  // The interstitial advert covers the panel at a game over.
  await closeAdvert(tab, false);
  const panel = [...walk(await tree(tab))].find((node) => node.path === "gameOverPanel");
  check(panel && panel.visible, "the game-over panel is not shown after the advert");
  await tab.screenshot(path.join(options.out, `game-over-${size}.png`));
}

// A player whose browser asks for German: the consent form, the menu, the tutorial, a game, its
// pause page and its game-over panel are in German, and the calls are spoken in German.
async function germanGame(browser, baseUrl, userAgent) {
  const tab = await Tab.open(browser, 412, 915, 2);
  try {
    await tab.send("Storage.clearDataForOrigin", { origin: new URL(baseUrl).origin, storageTypes: "all" });
    await tab.send("Emulation.setUserAgentOverride", { userAgent, acceptLanguage: "de-DE,de" });
    await tab.load(`${baseUrl}?seed=9`);
    check((await tab.evaluate("navigator.languages[0]")) === "de-DE", "the page's navigator.languages is not German");
    const label = async (objectPath) => (await tree(tab, objectPath)).text;
    // A German player is in a consent region: the consent form comes first, in German.
    await tab.waitFor(`(function () { try { return JSON.parse(bingo.command("tree HouseConsentForm")).tree.visible; } catch (e) { return false; } })()`,
                      "the consent form", 20);
    await sleep(800);
    check((await label("HouseConsentForm/Panel/Title")) === "Deine Privatsphäre", "the consent form is not in German");
    await tab.screenshot(path.join(options.out, "de-consent.png"));
    await tab.command("tap HouseConsentForm/Panel/DoNotConsentButton");
    await tab.waitFor(`(function () { try { return JSON.parse(bingo.command("tree playBtn")).tree.visible; } catch (e) { return false; } })()`,
                      "the menu's play button", 20);
    await sleep(1500);
    check((await label("playBtn/Label")) === "SPIELEN", `the play button reads '${await label("playBtn/Label")}'`);
    await tab.screenshot(path.join(options.out, "de-menu.png"));
    await tab.command("tap playBtn");
    await tab.command("advance 1");
    check((await label("howToPlayObj/Body/Title")) === "SO WIRD GESPIELT", "the tutorial is not in German");
    await tab.screenshot(path.join(options.out, "de-tutorial.png"));
    await tab.command("tap howToPlayObj/Body/closeButton");
    await tab.command("set howtoplay 1");
    await tab.command("set Sound 1");
    await tab.command("advance 0.5");
    await tab.command("tap playBtn");
    await tab.command("advance 5");
    await playFor(tab, 20);
    check((await label("TopBar/TimeCaption")) === "ZEIT", "the game screen is not in German");
    await tab.screenshot(path.join(options.out, "de-game.png"));
    const calls = (await tab.command("sounds")).sounds.map((sound) => sound.clip).filter((clip) => /^call\d/.test(clip));
    check(calls.length > 0 && calls.every((clip) => /^call\d+_\d+_de$/.test(clip)),
          `the calls are not spoken in German: ${calls.slice(0, 5).join(", ")}`);
    // The player ends the game from the pause page: the confirmation and the game-over panel.
    await tab.command("tap TopBar/PauseButton");
    await tab.command("advance 0.5");
    check((await label("pausePanel/pausePage/Title")) === "PAUSE", "the pause page is not in German");
    await tab.command("tap pausePanel/pausePage/EndNowBtn");
    await tab.command("advance 0.5");
    await tab.command("tap EndNow_EndBtn");
    await tab.command("advance 1");
    await closeAdvert(tab, false);
    check((await label("gameOverPanel/panelParent/Title")) === "SPIEL VORBEI", "the game-over panel is not in German");
    await tab.screenshot(path.join(options.out, "de-game-over.png"));
  } catch (error) {
    await tab.screenshot(path.join(options.out, "failure-de.png")).catch(() => {});
    throw new Error(`German: ${error.message}\n  page console: ${tab.console.slice(-10).join("\n    ")}`);
  }
}

// Whether the object at `objectPath` exists and shows.
async function shown(tab, objectPath) {
  const answer = JSON.parse(await tab.evaluate(`bingo.command(${JSON.stringify(`tree ${objectPath}`)})`));
  return answer.ok && answer.tree.visible === true;
}

// Waits in real time, running a short frame now and then, for `expression` (answered by the page):
// the game's requests to the server come back between frames.
async function waitWithFrames(tab, expression, what, seconds = 20) {
  return tab.waitFor(`(function () { bingo.command("advance 0.05"); try { return ${expression}; } catch (e) { return false; } })()`,
                     what, seconds);
}

// One turn of a steady player, run in the page (it sees only the page's globals): plays on to the
// next call, half a second later daubs every called number of the card and claims each line once
// it is complete; turns the extra-time offer down. Answers with what changed.
function steadyPlayerTurn(turn) {
  const run = (line) => JSON.parse(bingo.command(line));
  const shows = (objectPath) => {
    const answer = run(`tree ${objectPath}`);
    return answer.ok && answer.tree.visible === true;
  };
  const tap = (objectPath) => {
    const answer = run(`tap ${objectPath}`);
    if (!answer.ok && !/covered by|is hidden|takes no taps/.test(answer.error || ""))
      throw new Error(`tap ${objectPath}: ${answer.error}`);
    return answer.ok;
  };
  try {
    for (let wait = 0; wait < 40; ++wait) {
      if (shows("gameOverPanel")) return { over: true };
      if (shows("watchVideoPopup")) {
        // "No thanks" shows a moment after the offer.
        for (let shown = 0; shown < 20 && !shows("watchVideoPopup/Body/noThanksButton"); ++shown) run("advance 0.5");
        tap("noThanksButton");
        run("advance 1");
        return {};
      }
      if (run("inspect GameController").state.newValues.length > turn.calls) break;
      run("advance 0.25");
    }
    const called = run("inspect GameController").state.newValues;
    run("advance 0.5");
    const card = run("inspect GameController").state.cards[0];
    for (const [index, cellPath] of Object.entries(turn.cells))
      if (card[index] && !card[index].occupied && called.includes(card[index].value)) tap(cellPath);
    const daubed = run("inspect GameController").state.cards[0].map((cell) => !cell || cell.occupied);
    const complete = turn.lines.map((line, index) => index)
      .filter((index) => !turn.claimed.includes(index) && turn.lines[index].every((cell) => daubed[cell]));
    const claimed = complete.length > 0 && tap(turn.bingo) ? turn.claimed.concat(complete) : turn.claimed;
    return { calls: called.length, claimed };
  } catch (error) {
    return { error: error.message };
  }
}

// The daily game against bingo-server, from the page it served itself (the page's own origin is
// the server): the menu's Daily tile deals the server's attempt; a steady player daubs every called
// number of the card half a second after its call, to the end; the first record goes to the board
// with a nickname typed on a real keyboard (SDL's text input in the page: a character that cannot
// be in a nickname is left out, Backspace takes one back, Enter sends); the record is accepted and
// ranked, the board page shows it, and the server's own board agrees.
async function dailyGameOnTheServer(browser, serverUrl, serverData) {
  const tab = await Tab.open(browser, 390, 844, 3);
  try {
    await tab.load(`${serverUrl}?seed=12`);
    // No tutorial and no first-use explanations of the powerups: they would stop play for a tap.
    for (const seen of ["howtoplay", "extraballPowerup", "freedaubPowerup", "balltimerPowerup"])
      await tab.command(`set ${seen} 1`);
    await tab.command("advance 4");
    await waitWithFrames(tab, `JSON.parse(bingo.command("tree dailyGameTile")).tree.visible`, "the menu's daily tile");
    await tab.command("tap dailyGameTile");
    await waitWithFrames(tab, `JSON.parse(bingo.command("buttons")).scene === 2 && ` +
                              `JSON.parse(bingo.command("inspect BoardProgressSender")).state.board.attemptInPlay !== null`,
                         "the server's daily attempt on the game screen");
    await tab.command("advance 1.5");
    const cells = new Map();
    for (const node of walk(await tree(tab))) {
      const found = /^\((\d),(\d)\)$/.exec(node.name || "");
      if (found && !/Card2/.test(node.path)) cells.set(Number(found[1]) * 5 + Number(found[2]), node.path);
    }
    check(cells.size === 25, `the card has ${cells.size} cells in the tree`);
    const bingoButton = [...walk(await tree(tab))].find((node) => node.visible && /BingoBtn$/.test(node.path || ""));
    check(bingoButton, "the game screen has no bingo button");
    // Rows, columns, diagonals and corners as cell indices; each is claimed once, when complete.
    const lines = [];
    for (let i = 0; i < 5; ++i) {
      lines.push([0, 1, 2, 3, 4].map((j) => i * 5 + j));
      lines.push([0, 1, 2, 3, 4].map((j) => j * 5 + i));
    }
    lines.push([0, 6, 12, 18, 24], [4, 8, 12, 16, 20], [0, 4, 20, 24]);

    // Each turn runs in the page in one go: a round trip to the page costs a frame, and frames under
    // SwiftShader are slow enough to hold the game up.
    const turn = { cells: Object.fromEntries(cells), lines, claimed: [], calls: 0, bingo: bingoButton.path };
    for (let step = 0; step < 1000 && !turn.over; ++step) {
      Object.assign(turn, await tab.evaluate(`(${steadyPlayerTurn.toString()})(${JSON.stringify(turn)})`));
      check(!turn.error, turn.error);
    }
    check(turn.over, "the daily game did not reach its game-over panel");
    await closeAdvert(tab, false);
    // The page's question about reminders (after a first game) is answered, out of the pictures' way.
    await tab.evaluate(`(function () { var no = document.getElementById("reminders-no"); if (no && !document.getElementById("reminders").hidden) no.click(); })()`);
    await waitWithFrames(tab, `JSON.parse(bingo.command("tree SendToBoardBtn")).tree.visible`, "the offer to send to today's board");
    await tab.command("tap SendToBoardBtn");
    await tab.command("advance 0.5");
    check(await shown(tab, "nicknamePrompt"), "no nickname prompt before the first record is sent");

    // The page's frames take the keys (SDL reads its events there), however many come in one frame.
    const promptHolds = async (expected, after) => {
      const holds = `JSON.parse(bingo.command("inspect NicknamePrompt")).state.typed === ${JSON.stringify(expected)}`;
      await tab.waitFor(holds, `'${expected}' in the prompt`, 10).catch(async () => {
        const typed = (await tab.command("inspect NicknamePrompt")).state.typed;
        throw new Error(`after ${after} the prompt holds '${typed}', not '${expected}'`);
      });
    };
    await tab.typeKeys("Pag$eX");
    await promptHolds("PageX", "typing 'Pag$eX' on the keyboard");
    await tab.pressKey("Backspace");
    await tab.typeKeys(" 7");
    await promptHolds("Page 7", "Backspace and ' 7'");
    await tab.screenshot(path.join(options.out, "server-nickname.png"));
    await tab.pressKey("Enter");
    await tab.waitFor(`JSON.parse(bingo.command("tree nicknamePrompt")).tree.visible === false`, "Enter to send the nickname", 10);
    await waitWithFrames(tab, `JSON.parse(bingo.command("inspect BoardSendRow")).state.board.state !== "waiting"`,
                         "the server's answer to the record");
    const row = (await tab.command("inspect BoardSendRow")).state;
    check(row.board.state === "accepted" && row.board.rank === 1, `the record was not ranked first: ${JSON.stringify(row)}`);
    await tab.screenshot(path.join(options.out, "server-game-over.png"));

    await tab.command("tap OpenBoardBtn");
    await waitWithFrames(tab, `JSON.parse(bingo.command("inspect LeaderboardPage")).state.today !== null`, "today's board on its page");
    await tab.command("advance 1");
    const today = (await tab.command("inspect LeaderboardPage")).state.today;
    const record = (await tab.command("records 1")).records[0];
    check(today.me === 1 && today.top.length === 1 && today.top[0].nickname === "Page 7" && today.top[0].score === record.total,
          `the board page shows ${JSON.stringify(today)}, not Page 7 first with ${record.total}`);
    await tab.screenshot(path.join(options.out, "server-board.png"));
    const board = await (await fetch(`${serverUrl}v1/daily/${record.date}/top`)).json();
    check(board.entries.length === 1 && board.entries[0].nickname === "Page 7" && board.entries[0].score === record.total,
          `the server's board is ${JSON.stringify(board)}`);
    return record.total;
  } catch (error) {
    await tab.screenshot(path.join(options.out, "failure-server.png")).catch(() => {});
    const log = fs.readFileSync(path.join(serverData, "server.log"), "utf8").trim().split("\n").slice(-10);
    throw new Error(`daily game on bingo-server: ${error.message}\n  page console: ${tab.console.slice(-10).join("\n    ")}` +
                    `\n  server log: ${log.join("\n    ")}`);
  } finally {
    await browser.send("Target.closeTarget", { targetId: tab.targetId }).catch(() => {});
  }
}

// Seconds since the test started, for the log of its phases.
const startedAt = Date.now();
function phase(text) {
  console.log(`browser-test: ${((Date.now() - startedAt) / 1000).toFixed(1)} s: ${text}`);
}

async function main() {
  fs.mkdirSync(options.out, { recursive: true });
  const baseUrl = await startServer(path.join(root, "build", "web-automation"));
  const shippedUrl = await startServer(path.join(root, "build", "web"));
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "bingo-browser-test-"));
  const serverData = fs.mkdtempSync(path.join(os.tmpdir(), "bingo-browser-test-server-"));
  const gameServerUrl = await startGameServer(path.join(root, "build", "web-automation"), serverData);
  const browser = new Browser(options.chromium, profile);
  const report = { firstFrameMs: {}, startedMs: {}, mainMs: {}, scoreAfter20s: {} };
  try {
    const { userAgent } = await browser.send("Browser.getVersion");
    const sizes = options.sizes.split(",").map((text) => text.split("x").map(Number));
    for (const [index, [width, height]] of sizes.entries()) {
      const size = `${width}x${height}`;
      // A fresh profile per size: the first visit shows the tutorial.
      const tab = await Tab.open(browser, width, height, 3);
      try {
        await tab.send("Storage.clearDataForOrigin", { origin: new URL(baseUrl).origin, storageTypes: "all" });
        phase(`${size}: menu, tap on Play, a seeded game of 20 s`);
        const playOnThePage = await menuAndGame(tab, baseUrl, size, report);
        if (index === 0) await checkInstallable(tab);
        if (index === 0) {
          phase(`${size}: back on the menu of a tab that opened on the game`);
          await backOnTheMenu(browser, baseUrl, size);
          phase(`${size}: a tap on Play before the program's second part has come`);
          await tapBeforeTheRest(browser, baseUrl, size, playOnThePage);
          phase(`${size}: games without IndexedDB, and with IndexedDB refusing`);
          await withoutStorage(browser, baseUrl, size);
          phase(`${size}: a setting across a reload`);
          await settingSurvivesReload(tab, baseUrl);
          phase(`${size}: the page hidden and shown again`);
          await backgroundAndForeground(tab);
        }
        phase(`${size}: a whole game to its game-over panel`);
        await playToGameOver(tab, size);
        if (index === 0) {
          phase(`${size}: the page players get`);
          await shippedPage(tab, shippedUrl);
        }
      } catch (error) {
        await tab.screenshot(path.join(options.out, `failure-${size}.png`)).catch(() => {});
        throw new Error(`${size}: ${error.message}\n  page console: ${tab.console.slice(-10).join("\n    ")}`);
      }
    }
    phase("a whole game in German");
    await germanGame(browser, baseUrl, userAgent);
    phase("the daily game against bingo-server, to its board");
    report.dailyBoardScore = await dailyGameOnTheServer(browser, gameServerUrl, serverData);
    console.log(`browser-test: passed; after navigation: main() at ${JSON.stringify(report.mainMs)} ms, set up at ` +
                `${JSON.stringify(report.startedMs)} ms, first frame at ${JSON.stringify(report.firstFrameMs)} ms; ` +
                `scores after 20 s ${JSON.stringify(report.scoreAfter20s)}; the daily game ranked on bingo-server's board ` +
                `with ${report.dailyBoardScore}; screenshots in ${options.out}`);
  } finally {
    clearTimeout(deadline);
    stopChildren();
    // Chromium may still be writing its profile as it dies.
    await sleep(300);
    try {
      fs.rmSync(profile, { recursive: true, force: true });
      fs.rmSync(serverData, { recursive: true, force: true });
    } catch (error) {
      console.error(`browser-test: left ${profile} behind (${error.message})`);
    }
  }
}

main().catch((error) => fail(error.message));
