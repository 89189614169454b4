// Records which of the program's functions run while the game starts and shows its menu, for
// scripts/build-web to split the program in two by it (wasm-split --profile): what runs here is
// the part downloaded before the first frame, the rest follows once the game runs (web/page.js).
//
// `folder` holds a build whose bingo.wasm is instrumented (emcc -sSPLIT_MODULE=1). The game runs in
// headless Chromium at a phone's size three times: a first visit (nothing stored), a return visit
// (what the first stored) and a seeded one, each for `seconds` on the menu after its first frame;
// the profiles are merged into `output`.
//
// Usage: node web/startup-profile.mjs FOLDER OUTPUT [--seconds N] [--chromium PATH]
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

import { Browser, Tab, sleep, startServer, stopChildren } from "./test/chromium.mjs";

const [folder, output, ...rest] = process.argv.slice(2);
const options = { seconds: 4, chromium: "chromium" };
for (let index = 0; index < rest.length; index += 2) options[rest[index].replace(/^--/, "")] = rest[index + 1];
if (!folder || !output) {
  console.error("usage: node web/startup-profile.mjs FOLDER OUTPUT [--seconds N] [--chromium PATH]");
  process.exit(2);
}

// The instrumented program writes its profile into memory on request.
const readProfile = `(function () {
  var write = Module.asm.__write_profile, size = write(0, 0), at = Module._malloc(size);
  write(at, size);
  var profile = Array.from(HEAPU8.subarray(at, at + size));
  Module._free(at);
  return profile;
})()`;

async function main() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "bingo-startup-profile-"));
  const url = await startServer(folder);
  const browser = new Browser(options.chromium, profile);
  const visits = [];
  try {
    const tab = await Tab.open(browser, 390, 844, 3);
    // A first visit, a return visit, and a seeded game's start (links and tests give ?seed).
    for (const [visit, query] of [["first", ""], ["return", ""], ["seeded", "?seed=7"]]) {
      await tab.send("Page.navigate", { url: url + query });
      await tab.waitFor(`performance.getEntriesByName("bingo-first-frame").length > 0 && typeof wasmMemory === "object"`,
                        `the first frame of the ${visit} visit`, 120);
      await sleep(Number(options.seconds) * 1000);
      const file = path.join(profile, `${visit}.profile`);
      fs.writeFileSync(file, Buffer.from(await tab.evaluate(readProfile)));
      // What the visit stored must be in IndexedDB before the next one.
      await tab.waitFor("Module.bingoSaved()", "the stored data to be saved", 30);
      visits.push(file);
    }
    execFileSync("wasm-split", ["--merge-profiles", ...visits, "-o", output]);
  } finally {
    stopChildren();
    await sleep(300);
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(`startup-profile: ${error.message}`);
  stopChildren();
  process.exit(1);
});
