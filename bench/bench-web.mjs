// The browser benchmark (`make bench-web`): loads build/web in headless Chromium as a phone would
// and prints each goal beside its figure, with the build's sizes. Every figure comes from this one
// run and one browser; a bare page (one canvas, one rectangle) measured under the same conditions
// is the floor each time is compared with: what the network, the throttling and the browser cost
// by themselves.
//
// Usage: node bench/bench-web.mjs [--chromium PATH] [--only WORD]
// --only measures the goals whose name holds WORD.
//
// To add a figure, add a row to `goals` below: `name`, `limit` and `unit` (the goal is figure <=
// limit, or >= with `atLeast: true`; with `perFloor: true` the limit is a ratio to the floor),
// and `measure(bench)`, which returns the figure and may
// return `floor` beside it ({ figure, floor }). `bench` offers `once(key, measure)` (rows that read
// the same load share it), `openPage(options)` (a phone tab on
// a fresh profile that has loaded the game: see below), `openFloor(options)`, `browser`, and the
// addresses `gameUrl` (the page players get) and `automationUrl` (the test variant, with
// `bingo.command`).
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

import { Browser, Tab, root, sleep, startServer, stopChildren } from "../web/test/chromium.mjs";

// Chromium's "Slow 4G" (what its DevTools and Lighthouse's mobile run use): 562.5 ms of latency a
// request, 1.44 Mbit/s down, 675 kbit/s up; and a phone's CPU, 4 times slower than this machine's.
const slow4g = { offline: false, latency: 562.5, downloadThroughput: (1.44e6 / 8), uploadThroughput: (675e3 / 8) };
const phoneCpuSlowdown = 4;
const phone = { width: 390, height: 844, scale: 3 };

const goals = [
  {
    name: "bytes over the wire, first visit",
    limit: 1500, unit: "KB",
    async measure(bench) {
      const { page, floor } = await throttledFirstVisit(bench);
      return { figure: page.bytes / 1000, floor: floor.bytes / 1000, details: page.byFile };
    },
  },
  {
    name: "first frame, 4x CPU slow-down and slow 4G",
    limit: 5, unit: "s",
    async measure(bench) {
      const { page, floor } = await throttledFirstVisit(bench);
      return { figure: page.firstFrameMs / 1000, floor: floor.firstFrameMs / 1000, timeline: page.timeline };
    },
  },
  {
    name: "first frame unthrottled, 390x844@3",
    limit: 0.5, unit: "s",
    async measure(bench) {
      const pages = [];
      for (let run = 0; run < 3; ++run) pages.push(await bench.openPage(phone));
      pages.sort((a, b) => a.firstFrameMs - b.firstFrameMs);
      const floor = await bench.openFloor(phone);
      return { figure: pages[1].firstFrameMs / 1000, floor: floor.firstFrameMs / 1000, timeline: pages[1].timeline };
    },
  },
  {
    name: "repeat visit from the service worker",
    limit: 0.3, unit: "s",
    async measure(bench) {
      const page = await bench.openPage({ ...phone, visits: 4 });
      if (!page.fromServiceWorker) throw new Error("the repeat visits did not come from the service worker");
      const floor = await bench.openFloor(phone);
      const middle = page.repeatFirstFrameMs.indexOf(median(page.repeatFirstFrameMs));
      return { figure: median(page.repeatFirstFrameMs) / 1000, floor: floor.firstFrameMs / 1000,
               timeline: page.repeatTimelines[middle] };
    },
  },
  // The frames the game runs and the CPU it costs, each as a ratio to a bare canvas page in the
  // same browser. Frames a second: at least 0.8 of a bare page that fills its whole canvas every
  // frame at the game's pace (the cheapest drawing a frame can have: what is left is the game's
  // own work). At most 60 a second, whatever rate the browser offers (headless Chromium offers
  // about 120 to a page that draws little). CPU at rest: at most twice a bare page that drew once
  // and plays sound as the game does (its music plays on at rest): the browser's own cost of an
  // open tab that sounds; twice, not equal, because the game mixes several sounds in WebAssembly
  // and checks reminders once a second.
  {
    name: "frames a second in play, 390x844@3",
    limit: 0.8, perFloor: true, unit: "fps", atLeast: true,
    async measure(bench) {
      return bench.once("play and game over", () => playAndGameOver(bench)).then((m) => m.play);
    },
  },
  {
    name: "frames a second, game-over panel opening",
    limit: 0.8, perFloor: true, unit: "fps", atLeast: true,
    async measure(bench) {
      return bench.once("play and game over", () => playAndGameOver(bench)).then((m) => m.opening);
    },
  },
  {
    name: "frames a second, game-over confetti",
    limit: 0.8, perFloor: true, unit: "fps", atLeast: true,
    async measure(bench) {
      return bench.once("play and game over", () => playAndGameOver(bench)).then((m) => m.confetti);
    },
  },
  {
    name: "frames a second at most (floor: offered)",
    limit: 61, unit: "fps",
    async measure(bench) {
      return bench.once("play and game over", () => playAndGameOver(bench)).then((m) => m.most);
    },
  },
  {
    name: "CPU at rest, menu (all Chromium's processes)",
    limit: 2, perFloor: true, unit: "%",
    async measure(bench) {
      return restingCpuBesideFloor(bench, []);
    },
  },
  {
    name: "CPU at rest, game over +5 s",
    limit: 2, perFloor: true, unit: "%",
    async measure(bench) {
      return restingCpuBesideFloor(bench, ["scene 2", "advance 135", "tap watchVideoPopup/Body/noThanksButton", "advance 5"]);
    },
  },
];

// --- frames and CPU -----------------------------------------------------------------------------

const restSettleMs = 3000;
const restSampleMs = 20000;

// The page's animation frames a second over `ms`: what the browser offers a page.
async function animationFramesPerSecond(tab, ms) {
  await tab.evaluate(`(function () {
    window.benchFrames = 0;
    (function tick() { window.benchFrames++; requestAnimationFrame(tick); })();
  })()`);
  const start = Date.now();
  await sleep(ms);
  const frames = await tab.evaluate("window.benchFrames");
  return (frames * 1000) / (Date.now() - start);
}

// The frames the game ran a second in each second of `seconds` (the last may be a part of one).
async function gameFramesEachSecond(tab, seconds) {
  const counts = [];
  let before = await tab.evaluate("bingo.framesRun()");
  let start = Date.now();
  for (let second = 0; second < seconds; ++second) {
    await sleep(1000 * Math.min(1, seconds - second));
    const now = Date.now();
    const after = await tab.evaluate("bingo.framesRun()");
    counts.push(((after - before) * 1000) / (now - start));
    before = after;
    start = now;
  }
  return counts;
}

const mean = (values) => values.reduce((sum, value) => sum + value, 0) / values.length;

// The floor of the frame rates: a bare page filling its whole canvas in every animation frame,
// at most 60 a second as the game's frames are (the same pacing: a frame due every 1/60 s, one
// that comes up to 2 ms early counts). The frames it filled a second over `ms`.
async function redrawingFloorFramesPerSecond(tab, ms) {
  await tab.evaluate(`(function () {
    var canvas = document.querySelector("canvas"), context = canvas.getContext("2d"), shade = 0, due = 0;
    window.benchFilled = 0;
    (function draw(now) {
      if (now !== undefined && now + 2 >= due) {
        due = Math.max(due + 1000 / 60, now);
        context.fillStyle = "hsl(" + (shade++ % 360) + ",60%,40%)";
        context.fillRect(0, 0, canvas.width, canvas.height);
        window.benchFilled++;
      }
      requestAnimationFrame(draw);
    })();
  })()`);
  const start = Date.now();
  await sleep(ms);
  const frames = await tab.evaluate("window.benchFilled");
  return (frames * 1000) / (Date.now() - start);
}

// A game in play (the game's frames a second 6 s after the game screen opened, over 5 s) and the
// game-over panel: its first 3 s (it pops in over the game with its advert, whose pictures are
// rasterised as they come) and the 1.5 s after (its confetti falls, and lies still by 4.9 s), each
// beside the bare page redrawing every frame; and the most of those three rates (one second alone
// may hold a frame more: a frame that comes a little early runs), beside the animation frames the
// browser offers a bare page that draws nothing.
async function playAndGameOver(bench) {
  const page = await bench.openPage({ ...phone, url: bench.automationUrl, keepOpen: true });
  try {
    await page.tab.waitFor(`(function () { try { return JSON.parse(bingo.command("tree playBtn")).tree.visible; } catch (e) { return false; } })()`,
                           "the menu", 30);
    await page.tab.command("scene 2");
    await sleep(6000);
    const play = await gameFramesEachSecond(page.tab, 5);
    for (const line of ["advance 135", "tap watchVideoPopup/Body/noThanksButton"]) await page.tab.command(line);
    const opening = await gameFramesEachSecond(page.tab, 3);
    const confetti = await gameFramesEachSecond(page.tab, 1.5);
    const floorPage = await bench.openPage({ ...phone, url: bench.floorUrl, keepOpen: true });
    try {
      const offered = await animationFramesPerSecond(floorPage.tab, 3000);
      const floor = await redrawingFloorFramesPerSecond(floorPage.tab, 5000);
      return { play: { figure: mean(play), floor }, opening: { figure: mean(opening), floor },
               confetti: { figure: mean(confetti), floor },
               most: { figure: Math.max(mean(play), mean(opening), mean(confetti)), floor: offered } };
    } finally {
      await bench.close(floorPage);
    }
  } finally {
    await bench.close(page);
  }
}

// The bare page's sound: the game's music plays on while its screen rests, through SDL's browser
// driver, which fills a script processor's buffers of 2048 frames; the floor plays a quiet tone
// the same way.
const floorSound = `(function () {
  var context = new AudioContext(), node = context.createScriptProcessor(2048, 0, 2), phase = 0;
  node.onaudioprocess = function (event) {
    for (var channel = 0; channel < 2; ++channel) {
      var samples = event.outputBuffer.getChannelData(channel);
      for (var i = 0; i < samples.length; ++i) samples[i] = 0.01 * Math.sin(phase + i * 0.0627);
    }
    phase += samples.length * 0.0627;
  };
  node.connect(context.destination);
  window.benchSound = node;
})()`;

// The game's page at rest after `commands` (on its menu first) beside the bare page playing sound, twice each, one after the other
// (the machine's load drifts): the mean of each.
async function restingCpuBesideFloor(bench, commands) {
  const figures = [];
  const floors = [];
  for (let round = 0; round < 2; ++round) {
    floors.push(await restingCpu(bench, bench.floorUrl, []));
    figures.push(await restingCpu(bench, bench.automationUrl, commands));
  }
  const byProcess = (samples) => {
    const types = new Map();
    for (const sample of samples)
      for (const [type, percent] of sample.byType) types.set(type, (types.get(type) || 0) + percent / samples.length);
    return [...types.entries()].filter(([, percent]) => percent >= 0.05).sort((a, b) => b[1] - a[1])
      .map(([type, percent]) => `${type} ${percent.toFixed(1)}%`).join(", ");
  };
  return { figure: mean(figures.map((sample) => sample.total)), floor: mean(floors.map((sample) => sample.total)),
           processes: `the game's page: ${byProcess(figures)}; the bare page: ${byProcess(floors)}` };
}

// The CPU of every Chromium process (the page's, the GPU's, the browser's) over `restSampleMs`,
// in percent of a core, once the page has loaded, taken `commands` and been left alone: the total
// and by kind of process.
async function restingCpu(bench, url, commands) {
  const page = await bench.openPage({ ...phone, url, keepOpen: true });
  try {
    if (url === bench.floorUrl) {
      await page.tab.evaluate(floorSound);
    } else {
      await page.tab.waitFor(`(function () { try { return JSON.parse(bingo.command("tree playBtn")).tree.visible; } catch (e) { return false; } })()`,
                             "the menu", 30);
      for (const line of commands) await page.tab.command(line);
    }
    await sleep(restSettleMs);
    const cpu = async () => new Map((await bench.browser.send("SystemInfo.getProcessInfo")).processInfo
      .map((process) => [process.id, process]));
    const before = await cpu();
    const start = Date.now();
    await sleep(restSampleMs);
    const seconds = (Date.now() - start) / 1000;
    const byType = new Map();
    let total = 0;
    // A process that started meanwhile counts whole; one that ended counts for nothing.
    for (const [id, process] of await cpu()) {
      const percent = (100 * (process.cpuTime - (before.get(id)?.cpuTime || 0))) / seconds;
      const type = process.type.split(".")[0];
      byType.set(type, (byType.get(type) || 0) + percent);
      total += percent;
    }
    return { total, byType };
  } finally {
    await bench.close(page);
  }
}

// One throttled first visit serves both of its rows; the bytes go on being counted for a while
// after the first frame, as the service worker caches the files.
function throttledFirstVisit(bench) {
  return bench.once("throttled first visit", async () => ({
    page: await bench.openPage({ ...phone, throttled: true, settleMs: 4000 }),
    floor: await bench.openFloor({ ...phone, throttled: true }),
  }));
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function parseArguments(words) {
  const parsed = { chromium: "chromium", only: "" };
  for (let index = 0; index < words.length; index += 2) {
    const name = words[index].replace(/^--/, "");
    if (!(name in parsed) || words[index + 1] === undefined) {
      console.error(`bench-web: unknown option ${words[index]}`);
      process.exit(2);
    }
    parsed[name] = words[index + 1];
  }
  return parsed;
}

// --- loading a page as a phone does ---------------------------------------------------------------

// Counts the bytes each request of a tab (and of the service worker it starts) took on the wire.
class WireCounter {
  constructor(browser) {
    this.byUrl = new Map();
    this.sessions = new Set();
    this.fromServiceWorker = new Map();
    this.urls = new Map();
    browser.listeners.push((message) => {
      if (!this.sessions.has(message.sessionId)) return;
      const params = message.params || {};
      if (message.method === "Network.requestWillBeSent") this.urls.set(params.requestId, params.request.url);
      if (message.method === "Network.responseReceived")
        this.fromServiceWorker.set(params.response.url, params.response.fromServiceWorker);
      if (message.method === "Network.loadingFinished") {
        const url = this.urls.get(params.requestId) || params.requestId;
        this.byUrl.set(url, (this.byUrl.get(url) || 0) + params.encodedDataLength);
      }
    });
  }

  async watch(browser, sessionId) {
    this.sessions.add(sessionId);
    await browser.send("Network.enable", {}, sessionId);
  }

  total() {
    let bytes = 0;
    for (const value of this.byUrl.values()) bytes += value;
    return bytes;
  }
}

class Bench {
  constructor(browser, gameUrl, automationUrl, floorUrl) {
    Object.assign(this, { browser, gameUrl, automationUrl, floorUrl });
    this.measured = new Map();
  }

  // `measure()`'s answer, measured at the first call with this key only: rows that read the same
  // load share it.
  once(key, measure) {
    if (!this.measured.has(key)) this.measured.set(key, measure());
    return this.measured.get(key);
  }

  // Opens `url` in a tab of a fresh profile (nothing cached, no service worker) and waits for the
  // "bingo-first-frame" mark. Options: width, height, scale; throttled (slow 4G and the phone's
  // CPU); settleMs (how long to go on counting bytes after the first frame and, on the game's
  // page, the program's second part); visits (loads of the
  // same page in the same profile: the later ones come from the service worker once it controls
  // the page). Answers { firstFrameMs, bytes, byFile, repeatFirstFrameMs, fromServiceWorker, tab }.
  async openPage({ width, height, scale, throttled = false, settleMs = 0, visits = 1, url = this.gameUrl,
                   keepOpen = false }) {
    const { browserContextId } = await this.browser.send("Target.createBrowserContext");
    const tab = await Tab.open(this.browser, width, height, scale, "about:blank", browserContextId);
    const counter = new WireCounter(this.browser);
    try {
      await counter.watch(this.browser, tab.sessionId);
      // The service worker's own requests (it caches the page's files when it installs).
      this.browser.listeners.push((message) => {
        if (message.method === "Target.attachedToTarget" && message.sessionId === tab.sessionId &&
            message.params.targetInfo.type === "service_worker")
          counter.watch(this.browser, message.params.sessionId).catch(() => {});
      });
      await tab.send("Target.setAutoAttach", { autoAttach: true, waitForDebuggerOnStart: false, flatten: true });
      if (throttled) {
        await tab.send("Network.emulateNetworkConditions", slow4g);
        await tab.send("Emulation.setCPUThrottlingRate", { rate: phoneCpuSlowdown });
      }
      const firstFrameMs = await this.visit(tab, url);
      // Every byte of the first visit counts: the program's second part, fetched after the first
      // frame, has come before the time to settle begins.
      if (settleMs > 0 && url !== this.floorUrl)
        await tab.waitFor(`performance.getEntriesByName("bingo-deferred-loaded").length > 0`,
                          "the program's second part", 60);
      if (settleMs > 0) await sleep(settleMs);
      const timeline = await tab.evaluate(timelineOfPage);
      const bytes = counter.total();
      const byFile = new Map(counter.byUrl);
      const repeatFirstFrameMs = [];
      const repeatTimelines = [];
      if (visits > 1) {
        await tab.waitFor("navigator.serviceWorker.controller !== null", "the service worker to control the page", 30);
        for (let visit = 1; visit < visits; ++visit) {
          repeatFirstFrameMs.push(await this.visit(tab, url));
          repeatTimelines.push(await tab.evaluate(timelineOfPage));
        }
      }
      const wasmUrl = new URL("bingo.wasm", url).href;
      return { firstFrameMs, bytes, byFile, repeatFirstFrameMs, repeatTimelines, tab, timeline, browserContextId,
               fromServiceWorker: counter.fromServiceWorker.get(wasmUrl) === true };
    } finally {
      if (!keepOpen) await this.browser.send("Target.disposeBrowserContext", { browserContextId }).catch(() => {});
    }
  }

  // Lets go of a page opened with `keepOpen`.
  close(page) {
    return this.browser.send("Target.disposeBrowserContext", { browserContextId: page.browserContextId }).catch(() => {});
  }

  // The same for the bare page: the floor of the same conditions.
  openFloor(options) {
    return this.openPage({ ...options, url: this.floorUrl });
  }

  // One navigation; the first frame's time from the start of the navigation, in milliseconds.
  async visit(tab, url) {
    await tab.send("Page.navigate", { url });
    await tab.waitFor(`(function () {
      var nav = performance.getEntriesByType("navigation")[0];
      return nav && nav.name.indexOf(${JSON.stringify(url)}) === 0 && performance.getEntriesByName("bingo-first-frame").length > 0;
    })()`, `the first frame of ${url}`, 120);
    return tab.evaluate(`performance.getEntriesByName("bingo-first-frame")[0].startTime`);
  }
}

// When the program's files had arrived and the game reached each of its marks, in milliseconds from
// the start of the navigation.
const timelineOfPage = `(function () {
  var at = {};
  performance.getEntriesByType("resource").forEach(function (entry) {
    var name = entry.name.split("/").pop();
    if (/^bingo\\.(js|wasm|deferred\\.wasm|data)$/.test(name)) at[name + " loaded"] = Math.round(entry.responseEnd);
  });
  ["bingo-main", "bingo-started", "bingo-first-frame", "bingo-deferred-loaded"].forEach(function (name) {
    var mark = performance.getEntriesByName(name)[0];
    if (mark) at[name] = Math.round(mark.startTime);
  });
  return at;
})()`;

// The bare page: one canvas drawn once, marked the way the game marks its first frame.
function writeFloorPage(folder) {
  fs.writeFileSync(path.join(folder, "index.html"), `<!doctype html>
<html><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1"></head>
<body style="margin:0"><canvas id="c" style="width:100vw;height:100vh"></canvas><script>
requestAnimationFrame(function () {
  var canvas = document.getElementById("c");
  canvas.width = innerWidth * devicePixelRatio; canvas.height = innerHeight * devicePixelRatio;
  var context = canvas.getContext("2d"); context.fillStyle = "#3b1d8f"; context.fillRect(0, 0, 100, 100);
  performance.mark("bingo-first-frame");
});
</script></body></html>
`);
}

// --- the build's sizes ------------------------------------------------------------------------------

function printSizes(folder) {
  const files = fs.readdirSync(folder).filter((name) => !/\.(br|gz)$/.test(name)).sort();
  const size = (file) => (fs.existsSync(file) ? fs.statSync(file).size : 0);
  const rows = files.map((name) => {
    const file = path.join(folder, name);
    return [name, size(file), size(`${file}.gz`), size(`${file}.br`)];
  });
  const totals = rows.reduce((sum, row) => sum.map((value, index) => (index ? value + row[index] : "total")), ["", 0, 0, 0]);
  const kb = (bytes) => `${(bytes / 1000).toFixed(1)} KB`.padStart(11);
  console.log("bench-web: build/web, bytes of each file as built, gzipped and brotli-compressed (make web)");
  console.log(`  ${"file".padEnd(24)}${"raw".padStart(11)}${"gzip".padStart(11)}${"brotli".padStart(11)}`);
  for (const row of [...rows, totals]) console.log(`  ${String(row[0]).padEnd(24)}${kb(row[1])}${kb(row[2])}${kb(row[3])}`);
}

function printPacked() {
  const assets = path.join(root, "build", "web-assets");
  const sum = (folder) => fs.existsSync(folder)
    ? fs.readdirSync(folder).reduce((total, name) => total + fs.statSync(path.join(folder, name)).size, 0) : 0;
  const sprites = sum(path.join(root, "assets", "sprites"));
  const sounds = fs.existsSync(path.join(assets, "sounds")) ? fs.readdirSync(path.join(assets, "sounds")) : [];
  const calls = sounds.filter((name) => name.startsWith("call"))
    .reduce((total, name) => total + fs.statSync(path.join(assets, "sounds", name)).size, 0);
  const allSounds = sum(path.join(assets, "sounds"));
  const fonts = sum(path.join(assets, "fonts"));
  const kb = (bytes) => `${(bytes / 1000).toFixed(1)} KB`;
  console.log(`bench-web: bingo.data holds the sprites (${kb(sprites)} of SVG), the sounds (${kb(allSounds)} of Ogg ` +
              `Vorbis, ${kb(calls)} of them the spoken calls) and the fonts (${kb(fonts)})`);
}

// --- the run -----------------------------------------------------------------------------------------

async function main() {
  const options = parseArguments(process.argv.slice(2));
  const gameFolder = path.join(root, "build", "web");
  const automationFolder = path.join(root, "build", "web-automation");
  if (!fs.existsSync(path.join(gameFolder, "index.html")) || !fs.existsSync(path.join(automationFolder, "index.html"))) {
    console.error("bench-web: build/web is missing; run `make web` first");
    process.exit(2);
  }
  printSizes(gameFolder);
  printPacked();
  const floorFolder = fs.mkdtempSync(path.join(os.tmpdir(), "bingo-bench-floor-"));
  writeFloorPage(floorFolder);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "bingo-bench-web-"));
  const [gameUrl, automationUrl, floorUrl] = await Promise.all(
    [gameFolder, automationFolder, floorFolder].map((folder) => startServer(folder)));
  const browser = new Browser(options.chromium, profile);
  const results = [];
  try {
    await browser.send("Browser.getVersion");
    const bench = new Bench(browser, gameUrl, automationUrl, floorUrl);
    for (const goal of goals.filter((row) => row.name.includes(options.only))) {
      try {
        results.push({ goal, ...(await goal.measure(bench)) });
      } catch (error) {
        results.push({ goal, error: error.message });
      }
    }
  } finally {
    stopChildren();
    await sleep(300);
    fs.rmSync(profile, { recursive: true, force: true });
    fs.rmSync(floorFolder, { recursive: true, force: true });
  }

  const number = (value) => (value >= 100 ? value.toFixed(0) : value >= 10 ? value.toFixed(1) : value.toFixed(2));
  console.log("bench-web: goals, measured in headless Chromium (floor: a bare page under the same conditions)");
  console.log(`  ${"goal".padEnd(46)}${"figure".padStart(12)}${"goal".padStart(14)}${"floor".padStart(12)}` +
              `${"x floor".padStart(9)}   met`);
  let allMet = true;
  for (const { goal, figure, floor, error } of results) {
    if (error) {
      allMet = false;
      console.log(`  ${goal.name.padEnd(46)}  not measured: ${error}`);
      continue;
    }
    const compared = goal.perFloor ? figure / floor : figure;
    const met = goal.atLeast ? compared >= goal.limit : compared <= goal.limit;
    allMet &&= met;
    const ratio = floor > 0 ? `${(figure / floor).toFixed(1)}x` : "";
    console.log(`  ${goal.name.padEnd(46)}${`${number(figure)} ${goal.unit}`.padStart(12)}` +
                `${`${goal.atLeast ? ">=" : "<="} ${goal.limit}${goal.perFloor ? "x floor" : ` ${goal.unit}`}`.padStart(14)}` +
                `${floor !== undefined ? `${number(floor)} ${goal.unit}` : ""}`.padStart(12) +
                `${ratio.padStart(9)}   ${met ? "yes" : "NO"}`);
  }
  for (const { goal, processes } of results.filter((result) => result.processes))
    console.log(`bench-web: ${goal.name}, by process: ${processes}`);
  for (const { goal, timeline } of results.filter((result) => result.timeline)) {
    console.log(`bench-web: ${goal.name}, milliseconds from the start of the navigation: ` +
                Object.entries(timeline).sort((a, b) => a[1] - b[1]).map(([name, ms]) => `${name} ${ms}`).join(", "));
  }
  const bytes = results.find((result) => result.details);
  if (bytes) {
    console.log("bench-web: first visit, bytes on the wire by address");
    for (const [url, size] of [...bytes.details.entries()].sort((a, b) => b[1] - a[1]))
      console.log(`  ${new URL(url, gameUrl).pathname.padEnd(30)}${`${(size / 1000).toFixed(1)} KB`.padStart(12)}`);
  }
  console.log(`bench-web: ${allMet ? "every goal met" : "some goals not met"}`);
}

main().catch((error) => {
  console.error(`bench-web: ${error.stack || error.message}`);
  stopChildren();
  process.exit(1);
});
