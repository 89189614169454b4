// What the browser test and the browser benchmark share: the local server (scripts/serve-web), the
// game server (bingo-server), Chromium driven over the DevTools protocol on a pipe (no framework,
// nothing downloaded), one tab of it emulating a phone, and a PNG decoder for its screenshots.
import { spawn } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";

export const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), "..", "..");

// Every process started here; `stopChildren` ends them.
const children = [];

export function stopChildren() {
  for (const child of children) {
    if (child.exitCode === null) child.kill("SIGKILL");
  }
}

export function check(condition, message) {
  if (!condition) throw new Error(message);
}

export const sleep = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

// --- the local server ----------------------------------------------------------------------------

// scripts/serve-web on a free port, serving `folder`; resolves to its address.
export function startServer(folder) {
  return new Promise((resolve, reject) => {
    const server = spawn("python3", [path.join(root, "scripts", "serve-web"), "--port", "0", "--root", folder],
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

// bingo-server (build/release) on a free loopback port with a fresh data folder, serving `folder`
// at /, so that a page loaded from it has the server as its own origin. Resolves to its address;
// the server's log is `server.log` in the data folder.
export function startGameServer(folder, dataFolder) {
  const binary = path.join(root, "build", "release", "bingo-server");
  const portFile = path.join(dataFolder, "port");
  const log = fs.openSync(path.join(dataFolder, "server.log"), "a");
  const server = spawn(binary, ["--host", "127.0.0.1", "--port", "0", "--port-file", portFile, "--data-dir", dataFolder,
                                "--web-root", folder, "--player-rate", "0", "--address-rate", "0"],
                       { stdio: ["ignore", log, log] });
  children.push(server);
  return new Promise((resolve, reject) => {
    server.on("error", (error) => reject(new Error(`cannot start ${binary}: ${error.message}`)));
    server.on("exit", (code) => reject(new Error(`bingo-server stopped (exit code ${code}): see ${dataFolder}/server.log`)));
    const poll = setInterval(() => {
      const port = fs.existsSync(portFile) ? Number(fs.readFileSync(portFile, "utf8")) : 0;
      if (port > 0) {
        clearInterval(poll);
        resolve(`http://127.0.0.1:${port}/`);
      }
    }, 20);
    server.on("exit", () => clearInterval(poll));
  });
}

// --- the DevTools protocol on a pipe: JSON messages, each ended by a NUL byte -----------------------

export class Browser {
  constructor(executable, profile) {
    this.process = spawn(executable, [
      "--headless=new", "--remote-debugging-pipe", "--no-first-run", "--no-default-browser-check",
      `--user-data-dir=${profile}`, "--mute-audio", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
      // Sound waits for a touch or key, as on a phone.
      "--autoplay-policy=user-gesture-required",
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
export class Tab {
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

  // `url` is the tab's first page (about:blank by default, so that the game has a page before it).
  static async open(browser, width, height, scale, url = "about:blank", browserContextId = undefined) {
    const { targetId } = await browser.send("Target.createTarget", { url, ...(browserContextId ? { browserContextId } : {}) });
    const { sessionId } = await browser.send("Target.attachToTarget", { targetId, flatten: true });
    const tab = new Tab(browser, sessionId);
    tab.targetId = targetId;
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

  // Keys pressed on a real keyboard, one after another: each character of `text` (letters, digits,
  // space and the shifted digit row), or a named key ("Backspace", "Enter").
  async typeKeys(text) {
    for (const character of text) await this.pressKey(keyOf(character));
  }

  async pressKey(key) {
    if (typeof key === "string") key = namedKeys[key];
    await this.send("Input.dispatchKeyEvent", { type: "keyDown", ...key });
    await this.send("Input.dispatchKeyEvent", { type: "keyUp", ...key, text: undefined });
  }

  async touch(x, y) {
    const point = [{ x, y, radiusX: 4, radiusY: 4, force: 1, id: 1 }];
    await this.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: point });
    await sleep(60);
    await this.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  }
}

const namedKeys = {
  Backspace: { key: "Backspace", code: "Backspace", windowsVirtualKeyCode: 8 },
  Enter: { key: "Enter", code: "Enter", windowsVirtualKeyCode: 13, text: "\r" },
};

const shiftedDigits = ")!@#$%^&*(";

// The key event of a typed character, as a US keyboard sends it.
function keyOf(character) {
  const shifted = shiftedDigits.indexOf(character);
  if (shifted >= 0)
    return { key: character, text: character, code: `Digit${shifted}`, windowsVirtualKeyCode: 48 + shifted, modifiers: 8 };
  if (character === " ") return { key: " ", text: " ", code: "Space", windowsVirtualKeyCode: 32 };
  if (/[0-9]/.test(character))
    return { key: character, text: character, code: `Digit${character}`, windowsVirtualKeyCode: character.charCodeAt(0) };
  check(/[A-Za-z]/.test(character), `no key for '${character}'`);
  const upper = character.toUpperCase();
  return { key: character, text: character, code: `Key${upper}`, windowsVirtualKeyCode: upper.charCodeAt(0),
           modifiers: character === upper ? 8 : 0 };
}

// --- PNG decoding (8-bit RGB or RGBA, not interlaced: what Chromium writes) -------------------------

export function decodePng(bytes) {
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
