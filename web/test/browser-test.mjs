// The browser test (`make test-web`): serves build/web on a local port, opens it in headless
// Chromium at a phone's size and drives it over the DevTools protocol on a pipe (no framework,
// nothing downloaded). It checks that the menu draws with the play button where the object tree
// puts it, taps Play with a real touch, plays a seeded game through the page's automation hook,
// reloads the page and finds a setting written before the reload, and plays a game to its
// game-over panel. Screenshots and figures go to the output folder.
//
// Usage: node web/test/browser-test.mjs [--out FOLDER] [--chromium PATH] [--deadline SECONDS]
//                                       [--sizes 390x844,360x640]
// Exit code 0 when every check passed, 1 otherwise, with the reason on standard error. The whole
// run is bounded by the deadline (240 s by default): past it the browser is stopped and the test
// fails with a message.
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), "..", "..");
const options = parseArguments(process.argv.slice(2));
const children = [];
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

function stopChildren() {
  for (const child of children) {
    if (child.exitCode === null) child.kill("SIGKILL");
  }
}

function fail(message) {
  if (!failed) console.error(`browser-test: FAILED: ${message}`);
  failed = true;
  stopChildren();
  process.exit(1);
}

const deadline = setTimeout(() => fail(`not finished within ${options.deadline} s (the deadline)`),
                            options.deadline * 1000);

function check(condition, message) {
  if (!condition) throw new Error(message);
}

const sleep = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

// --- the local server ----------------------------------------------------------------------------

function startServer() {
  return new Promise((resolve, reject) => {
    const server = spawn("python3", [path.join(root, "scripts", "serve-web"), "--port", "0"],
                         { stdio: ["ignore", "pipe", "pipe"], env: { ...process.env, BINGO_SERVE_QUIET: "1" } });
    children.push(server);
    let text = "";
    server.stdout.on("data", (chunk) => {
      text += chunk;
      const found = /serving (http:\/\/\S+)/.exec(text);
      if (found) resolve(found[1]);
    });
    server.stderr.on("data", (chunk) => process.stderr.write(chunk));
    server.on("exit", (code) => reject(new Error(`the local server stopped (exit code ${code})`)));
  });
}

// --- the DevTools protocol on a pipe: JSON messages, each ended by a NUL byte -----------------------

class Browser {
  constructor(executable, profile) {
    this.process = spawn(executable, [
      "--headless=new", "--remote-debugging-pipe", "--no-first-run", "--no-default-browser-check",
      `--user-data-dir=${profile}`, "--mute-audio", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
      "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
      ...(process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : []), "about:blank",
    ], { stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"] });
    children.push(this.process);
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.stderr = "";
    this.process.stderr.on("data", (chunk) => { this.stderr = (this.stderr + chunk).slice(-4000); });
    this.process.on("exit", (code) => {
      for (const { reject } of this.pending.values())
        reject(new Error(`chromium exited (code ${code}): ${this.stderr.trim().split("\n").slice(-3).join(" | ")}`));
      this.pending.clear();
    });
    this.writer = this.process.stdio[3];
    let buffered = Buffer.alloc(0);
    this.process.stdio[4].on("data", (chunk) => {
      buffered = Buffer.concat([buffered, chunk]);
      let end;
      while ((end = buffered.indexOf(0)) >= 0) {
        const message = JSON.parse(buffered.subarray(0, end).toString("utf8"));
        buffered = buffered.subarray(end + 1);
        this.receive(message);
      }
    });
  }

  receive(message) {
    if (message.id !== undefined && this.pending.has(message.id)) {
      const { resolve, reject, method } = this.pending.get(message.id);
      this.pending.delete(message.id);
      if (message.error) reject(new Error(`${method}: ${message.error.message}`));
      else resolve(message.result);
      return;
    }
    for (const listener of this.listeners) listener(message);
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = { id, method, params, ...(sessionId ? { sessionId } : {}) };
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.writer.write(JSON.stringify(message) + "\0");
    });
  }
}

// One tab, emulating a phone of the given CSS size.
class Tab {
  constructor(browser, sessionId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.console = [];
    browser.listeners.push((message) => {
      if (message.sessionId !== sessionId) return;
      if (message.method === "Runtime.consoleAPICalled")
        this.console.push(message.params.args.map((arg) => arg.value ?? arg.description ?? "").join(" "));
      if (message.method === "Runtime.exceptionThrown")
        this.console.push(`exception: ${message.params.exceptionDetails.exception?.description ?? message.params.exceptionDetails.text}`);
    });
  }

  static async open(browser, width, height, scale) {
    const { targetId } = await browser.send("Target.createTarget", { url: "about:blank" });
    const { sessionId } = await browser.send("Target.attachToTarget", { targetId, flatten: true });
    const tab = new Tab(browser, sessionId);
    await tab.send("Runtime.enable");
    await tab.send("Page.enable");
    await tab.send("Emulation.setDeviceMetricsOverride", { width, height, deviceScaleFactor: scale, mobile: true });
    await tab.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
    return tab;
  }

  send(method, params = {}) {
    return this.browser.send(method, params, this.sessionId);
  }

  async evaluate(expression) {
    const { result, exceptionDetails } = await this.send("Runtime.evaluate", { expression, returnByValue: true });
    if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
    return result.value;
  }

  // One automation command through the page's hook; its JSON answer, which must be ok.
  async command(line) {
    const answer = JSON.parse(await this.evaluate(`bingo.command(${JSON.stringify(line)})`));
    check(answer.ok, `automation '${line}' failed: ${JSON.stringify(answer)}`);
    return answer;
  }

  // A tap that a popup opening in the meantime may cover: the next step handles the popup.
  async tapIfOpen(objectPath) {
    const answer = JSON.parse(await this.evaluate(`bingo.command(${JSON.stringify(`tap ${objectPath}`)})`));
    check(answer.ok || /covered by|is hidden|takes no taps/.test(answer.error || ""),
          `automation 'tap ${objectPath}' failed: ${JSON.stringify(answer)}`);
    return answer.ok;
  }

  async waitFor(expression, what, seconds = 30) {
    const until = Date.now() + seconds * 1000;
    for (;;) {
      try {
        const value = await this.evaluate(expression);
        if (value) return value;
      } catch (error) {
        // The page may be loading still.
      }
      if (Date.now() > until) throw new Error(`waited ${seconds} s for ${what}; console: ${this.console.slice(-8).join(" | ")}`);
      await sleep(50);
    }
  }

  async load(url) {
    await this.send("Page.navigate", { url });
    await this.waitFor("window.bingo !== undefined && bingo.ready()", "the game's first frame");
    return this.evaluate("bingo.firstFrameMs()");
  }

  async screenshot(file) {
    const { data } = await this.send("Page.captureScreenshot", { format: "png" });
    const bytes = Buffer.from(data, "base64");
    fs.writeFileSync(file, bytes);
    return decodePng(bytes);
  }

  async touch(x, y) {
    const point = [{ x, y, radiusX: 4, radiusY: 4, force: 1, id: 1 }];
    await this.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: point });
    await sleep(60);
    await this.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  }
}

// --- PNG decoding (8-bit RGB or RGBA, not interlaced: what Chromium writes) -------------------------

function decodePng(bytes) {
  let offset = 8;
  let width = 0, height = 0, channels = 0;
  const data = [];
  while (offset < bytes.length) {
    const length = bytes.readUInt32BE(offset);
    const type = bytes.toString("latin1", offset + 4, offset + 8);
    const body = bytes.subarray(offset + 8, offset + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      check(body[8] === 8 && body[12] === 0, "the screenshot is not an 8-bit, non-interlaced PNG");
      channels = { 2: 3, 6: 4 }[body[9]];
      check(channels, `unexpected PNG colour type ${body[9]}`);
    } else if (type === "IDAT") {
      data.push(body);
    }
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(width * height * 4);
  const previous = Buffer.alloc(stride);
  const row = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const left = x >= channels ? row[x - channels] : 0;
      const up = previous[x];
      const upLeft = x >= channels ? previous[x - channels] : 0;
      let value = line[x];
      if (filter === 1) value += left;
      else if (filter === 2) value += up;
      else if (filter === 3) value += (left + up) >> 1;
      else if (filter === 4) {
        const estimate = left + up - upLeft;
        const [a, b, c] = [Math.abs(estimate - left), Math.abs(estimate - up), Math.abs(estimate - upLeft)];
        value += a <= b && a <= c ? left : b <= c ? up : upLeft;
      }
      row[x] = value & 0xff;
    }
    for (let x = 0; x < width; ++x) {
      for (let c = 0; c < 3; ++c) pixels[(y * width + x) * 4 + c] = row[x * channels + c];
      pixels[(y * width + x) * 4 + 3] = channels === 4 ? row[x * channels + 3] : 255;
    }
    row.copy(previous);
  }
  return {
    width, height,
    at(x, y) {
      const index = (Math.round(y) * width + Math.round(x)) * 4;
      return [pixels[index], pixels[index + 1], pixels[index + 2]];
    },
    // The number of distinct colours on a coarse grid: a blank or one-colour page has one or two.
    colourCount() {
      const seen = new Set();
      for (let y = 0; y < height; y += 7)
        for (let x = 0; x < width; x += 7) seen.add(this.at(x, y).join(","));
      return seen.size;
    },
  };
}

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

// Installable on a home screen: Chromium finds nothing missing in the manifest, the icons or the
// service worker.
async function checkInstallable(tab) {
  await tab.waitFor("navigator.serviceWorker.controller !== null",
                    "the service worker", 15);
  const { installabilityErrors } = await tab.send("Page.getInstallabilityErrors");
  check(installabilityErrors.length === 0,
        `the page is not installable: ${installabilityErrors.map((error) => error.errorId).join(", ")}`);
}

async function menuAndGame(tab, baseUrl, size, report) {
  const firstFrame = await tab.load(`${baseUrl}?seed=7`);
  report.firstFrameMs[size] = Math.round(firstFrame);
  report.startedMs[size] = Math.round(await tab.evaluate("Module.bingoStartedAt"));
  report.mainMs[size] = Math.round(await tab.evaluate("Module.bingoMainAt"));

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

  // A real touch on Play: the first time, it opens the tutorial.
  await tab.touch(pageX, pageY);
  await tab.waitFor(`JSON.parse(bingo.command("tree howToPlayObj")).tree.visible === true`, "the tutorial after tapping Play", 10);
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
  await tab.screenshot(path.join(options.out, `game-${size}.png`));

  // The browser's back gesture is the back key: in a game it opens the pause page.
  await tab.evaluate("history.back()");
  await tab.waitFor(`JSON.parse(bingo.command("tree pausePanel")).tree.visible === true`,
                    "the pause page after the browser's back gesture", 10);
  await tab.command("tap ResumeBtn");
  await tab.command("advance 1");
  check(!(await tree(tab, "pausePanel")).visible, "the pause page stayed after RESUME");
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

// Seconds since the test started, for the log of its phases.
const startedAt = Date.now();
function phase(text) {
  console.log(`browser-test: ${((Date.now() - startedAt) / 1000).toFixed(1)} s: ${text}`);
}

async function main() {
  fs.mkdirSync(options.out, { recursive: true });
  const baseUrl = await startServer();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "bingo-browser-test-"));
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
        await menuAndGame(tab, baseUrl, size, report);
        if (index === 0) await checkInstallable(tab);
        if (index === 0) {
          phase(`${size}: a setting across a reload`);
          await settingSurvivesReload(tab, baseUrl);
          phase(`${size}: the page hidden and shown again`);
          await backgroundAndForeground(tab);
        }
        phase(`${size}: a whole game to its game-over panel`);
        await playToGameOver(tab, size);
      } catch (error) {
        await tab.screenshot(path.join(options.out, `failure-${size}.png`)).catch(() => {});
        throw new Error(`${size}: ${error.message}\n  page console: ${tab.console.slice(-10).join("\n    ")}`);
      }
    }
    phase("a whole game in German");
    await germanGame(browser, baseUrl, userAgent);
    console.log(`browser-test: passed; after navigation: main() at ${JSON.stringify(report.mainMs)} ms, set up at ` +
                `${JSON.stringify(report.startedMs)} ms, first frame at ${JSON.stringify(report.firstFrameMs)} ms; ` +
                `scores after 20 s ${JSON.stringify(report.scoreAfter20s)}; screenshots in ${options.out}`);
  } finally {
    clearTimeout(deadline);
    stopChildren();
    // Chromium may still be writing its profile as it dies.
    await sleep(300);
    try {
      fs.rmSync(profile, { recursive: true, force: true });
    } catch (error) {
      console.error(`browser-test: left ${profile} behind (${error.message})`);
    }
  }
}

main().catch((error) => fail(error.message));
