// The web page in headless chromium (Debian's, on SwiftShader), driven by
// puppeteer-core: the loader to the menu on a phone-sized screen, a level
// driven by touch, the game's own screenshot beside the native window's, a
// save that survives a browser restart, and the second tab's notice.
//
//   node browser_test.cjs WEB_DIR NATIVE_BUSGAME
//
// Serves WEB_DIR on 127.0.0.1 itself. Prints one line per check and the
// figures (load time, frame time); exits 1 when a check fails.
// BUSGAME_WEB_SHOTS=DIR keeps pictures of the menu and of a level with the
// touch controls there.
"use strict";
const puppeteer = require("puppeteer-core");
const http = require("node:http");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { spawnSync } = require("node:child_process");

const [webDir, nativeExe] = process.argv.slice(2);
const chromium = process.env.BUSGAME_CHROMIUM || "/usr/bin/chromium";
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "busgame-web-test-"));
// A phone held sideways: 844x390 CSS pixels.
const PHONE = { width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true };
// 9 mm in CSS pixels (96 of them to the inch).
const NINE_MM = (9 / 25.4) * 96;
let failures = 0;
const shots = process.env.BUSGAME_WEB_SHOTS;
async function picture(game, name) {
  if (shots) await game.page.screenshot({ path: path.join(shots, name) });
}

function check(ok, what, detail = "") {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}${detail ? ": " + detail : ""}`);
  if (!ok) failures++;
}

function serve(dir) {
  const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm" };
  const server = http.createServer((req, res) => {
    let name = decodeURIComponent(new URL(req.url, "http://page").pathname);
    if (name === "/") name = "/index.html";
    const file = path.join(path.resolve(dir), path.normalize(name));
    if (!file.startsWith(path.resolve(dir))) return res.writeHead(403).end();
    fs.readFile(file, (err, data) => {
      if (err) return res.writeHead(404).end();
      res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
      res.end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

async function launch(profile) {
  const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--no-first-run", "--disable-quic", "--autoplay-policy=no-user-gesture-required"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return puppeteer.launch({ executablePath: chromium, headless: "new", args, userDataDir: profile, protocolTimeout: 240000 });
}

// A tab of the game with the given `busgame play` options; collects the
// trace lines the game prints (with --trace -) and its other output.
async function openGame(browser, base, extraArgs, viewport = PHONE) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const game = { page, trace: [], output: [], started: Date.now() };
  current = game;
  page.on("console", (m) => {
    const text = m.text();
    if (text.startsWith("{\"f\":")) game.trace.push(JSON.parse(text));
    else game.output.push(text);
  });
  page.on("pageerror", (e) => game.output.push("page error: " + e.message));
  const query = extraArgs ? "?args=" + encodeURIComponent(extraArgs) : "";
  await page.goto(base + "/" + query);
  return game;
}

let current = null;  // the tab waited on, whose output a failure shows
async function until(what, test, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() > end) {
      if (current) await current.page.screenshot({ path: path.join(scratch, "timed-out.png") }).catch(() => {});
      throw new Error("timed out waiting for " + what + (current ? "; the tab printed:\n  " + current.output.slice(-12).join("\n  ") : "") +
        "\n  screen: " + JSON.stringify(current && current.lastScreen) + "\n  files in " + scratch);
    }
    await new Promise((r) => setTimeout(r, 100));
  }
}

const screen = async (game) => (game.lastScreen = await game.page.evaluate(() => window.busgamePage.screen));
const pageState = (game) => game.page.evaluate(() => window.busgamePage.state);
const sceneEvent = (game, name) => game.trace.find((e) => e.ev === "scene" && e.name === name);
async function buttonNamed(game, caption, seconds = 60) {
  return until(`the "${caption}" button`, async () => {
    const s = await screen(game);
    return s && s.buttons.find((b) => b.caption === caption && b.enabled);
  }, seconds);
}

// Touches through the DevTools protocol, as a phone's screen sends them:
// each event lists every finger down.
class Fingers {
  constructor(cdp) { this.cdp = cdp; this.down = new Map(); }
  points() { return [...this.down].map(([id, p]) => ({ x: p.x, y: p.y, id })); }
  async put(id, x, y) {
    this.down.set(id, { x, y });
    await this.cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: this.points() });
  }
  async lift(id) {
    this.down.delete(id);
    await this.cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: this.points() });
  }
  async tap(id, rect) {
    await this.put(id, rect.x + rect.w / 2, rect.y + rect.h / 2);
    await new Promise((r) => setTimeout(r, 120));
    await this.lift(id);
  }
}
const centreOf = (r) => ({ x: r.x + r.w / 2, y: r.y + r.h / 2, w: 0, h: 0 });

// Shares of a few colour classes in each cell of a grid over the picture.
function regionShares(rgba, width, height, grid = 4) {
  const classes = (r, g, b) => {
    const max = Math.max(r, g, b), min = Math.min(r, g, b);
    if (max - min < 24) return max < 90 ? 0 : max < 180 ? 1 : 2;  // dark, grey, light
    if (b >= r && b >= g) return 3;  // blue: sky, buttons
    if (g >= r) return 4;           // green: grass
    return r - b > 60 && g > 120 ? 5 : 6;  // yellow (bus, titles); red and the rest
  };
  const cells = [];
  for (let cy = 0; cy < grid; cy++)
    for (let cx = 0; cx < grid; cx++) {
      const counts = new Array(7).fill(0);
      let n = 0;
      for (let y = Math.floor((cy * height) / grid); y < Math.floor(((cy + 1) * height) / grid); y += 2)
        for (let x = Math.floor((cx * width) / grid); x < Math.floor(((cx + 1) * width) / grid); x += 2) {
          const i = (y * width + x) * 4;
          counts[classes(rgba[i], rgba[i + 1], rgba[i + 2])]++;
          n++;
        }
      cells.push(counts.map((c) => c / n));
    }
  return cells;
}

// The RGBA pixels of a PNG, decoded by the browser.
async function pixels(page, png) {
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = "data:image/png;base64," + b64;
    await img.decode();
    const c = document.createElement("canvas");
    c.width = img.width;
    c.height = img.height;
    const ctx = c.getContext("2d");
    ctx.drawImage(img, 0, 0);
    return { width: img.width, height: img.height, data: Array.from(ctx.getImageData(0, 0, img.width, img.height).data) };
  }, png.toString("base64"));
}

async function main() {
  const server = await serve(webDir);
  const base = `http://127.0.0.1:${server.address().port}`;
  const profile = path.join(scratch, "profile");
  let browser = await launch(profile);
  try {
    // 1. The loader, then the menu, on a phone; every button a finger can hit.
    const menu = await openGame(browser, base, "--trace -");
    await until("the loader", async () => sceneEvent(menu, "Loader"), 60);
    const loaderAt = (Date.now() - menu.started) / 1000;
    await until("the menu", async () => sceneEvent(menu, "Menu"), 60);
    const play = await buttonNamed(menu, "Play");
    const menuAt = (Date.now() - menu.started) / 1000;
    await picture(menu, "menu.png");
    check(true, "the loader leads to the menu", `loader shown ${loaderAt.toFixed(1)} s after opening, menu ${menuAt.toFixed(1)} s`);
    const buttons = (await screen(menu)).buttons;
    const small = buttons.filter((b) => Math.min(b.w, b.h) < NINE_MM);
    check(small.length === 0 && buttons.length >= 5, "every menu button is at least 9 mm on the phone",
      small.length ? small.map((b) => `"${b.caption}" ${b.w.toFixed(0)}x${b.h.toFixed(0)} px`).join(", ")
        : `smallest ${Math.min(...buttons.map((b) => b.h)).toFixed(1)} CSS px high (9 mm = ${NINE_MM.toFixed(1)})`);
    const canvas = await menu.page.evaluate(() => {
      const c = document.getElementById("canvas");
      return { w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight };
    });
    check(canvas.cssW === PHONE.width && canvas.cssH === PHONE.height && canvas.w === PHONE.width * 2 &&
      canvas.h === PHONE.height * 2, "the canvas fills the screen at its pixel ratio", JSON.stringify(canvas));

    // 2. A second tab is told the game is open elsewhere, and starts nothing.
    const second = await openGame(browser, base, "--trace -");
    await until("the second tab's notice", async () => (await pageState(second)) === "elsewhere", 30);
    const notice = await second.page.evaluate(() => {
      const n = document.getElementById("elsewhere");
      return n.classList.contains("shown") ? n.innerText : "";
    });
    await new Promise((r) => setTimeout(r, 1500));
    check(notice.includes("open in another tab") && second.trace.length === 0,
      "a second tab says the game is open elsewhere", JSON.stringify(notice.split("\n")[0]));
    await second.page.close();

    // 3. A save: the menu writes a new player's progress store; it is in
    // IndexedDB when the browser comes back.
    await until("the saved store", async () => menu.page.evaluate(() => window.busgamePage.saves > 0), 30);
    const saved = await menu.page.evaluate(() => window.busgamePage.lastSave);
    await menu.page.close();
    await browser.close();
    browser = await launch(profile);
    const again = await openGame(browser, base, "--trace -");
    await buttonNamed(again, "Play", 60);
    const loaded = await again.page.evaluate(() => window.busgamePage.loaded);
    check(saved && loaded && loaded["progress.json"] === saved, "a save survives closing the browser",
      `saved ${String(saved).replace(/\s+/g, "")}, loaded ${JSON.stringify(loaded && Object.keys(loaded))}`);

    // "Rate us" opens its page in a new tab (this machine reaches no web
    // page: the tab is there with the address, and that is what counts).
    const rate = new Fingers(await again.page.target().createCDPSession());
    const opened = browser.waitForTarget((t) => t.url().startsWith("https://www.example.com/busgame/store"), { timeout: 20000 })
      .catch(() => null);
    await rate.tap(1, await buttonNamed(again, "Rate us"));
    check((await opened) !== null, '"Rate us" opens its page in a new tab');
    // A phone held upright is asked to turn.
    await again.page.setViewport({ ...PHONE, width: PHONE.height, height: PHONE.width, isLandscape: false });
    const turn = await again.page.evaluate(() => {
      const n = document.getElementById("turn");
      return getComputedStyle(n).display === "flex" ? n.innerText.trim() : "";
    });
    check(turn.includes("Turn your phone"), "a phone held upright is asked to turn", JSON.stringify(turn));
    await again.page.close();

    // 4. A level driven by touch: Skip, the engine, then the accelerator and
    // a steering pad held together; the bus moves and the HUD shows its speed.
    const level = await openGame(browser, base, "--mode route --level 0 --trace - --trace-poses");
    const touch = new Fingers(await level.page.target().createCDPSession());
    await touch.tap(1, await buttonNamed(level, "Skip"));
    await until("the instructions to close", async () => {
      const s = await screen(level);
      return s && !s.buttons.some((b) => b.caption === "Skip");
    }, 20);
    // The software renderer draws a level at a few frames a second: a tap
    // that fell between two drawn frames is tried again, as a person would.
    await until("the engine", async () => {
      if (level.trace.find((e) => e.ev === "engine" && e.on)) return true;
      await touch.tap(1, await buttonNamed(level, "Engine"));
      await new Promise((r) => setTimeout(r, 1500));
      return level.trace.find((e) => e.ev === "engine" && e.on);
    }, 30);
    const pads = await until("the touch pads", async () => {
      const s = await screen(level);
      return s && s.pads.length === 4 && s.pads;
    }, 20);
    const pad = (name) => centreOf(pads.find((p) => p.pad === name));
    const poseBefore = level.trace.filter((e) => e.ev === "pose").pop();
    const gas = pad("accelerate"), right = pad("right");
    await touch.put(1, gas.x, gas.y);
    await touch.put(2, right.x, right.y);
    const speed = await until("the HUD's speed", async () => {
      const s = await screen(level);
      return s && Number(s.speed) >= 10 && s.speed;
    }, 30).catch(() => null);
    await picture(level, "level-touch.png");
    // A third finger taps the horn while the pedal is held.
    const horn = (await screen(level)).buttons.find((b) => b.caption === "Horn");
    if (horn) await touch.tap(3, horn);
    await new Promise((r) => setTimeout(r, 500));
    await touch.lift(2);
    await touch.lift(1);
    const poseAfter = level.trace.filter((e) => e.ev === "pose").pop();
    const moved = poseBefore && poseAfter ? Math.hypot(poseAfter.p[0] - poseBefore.p[0], poseAfter.p[2] - poseBefore.p[2]) : 0;
    check(speed !== null && moved > 2, "touch drives the bus", `HUD ${speed} km/h, moved ${moved.toFixed(1)} m`);
    const honked = level.trace.some((e) => e.ev === "audio" && e.op === "play" && /horn/i.test(e.obj + e.clip));
    check(!horn || honked, "a second finger's tap works while a pedal is held", horn ? "the horn sounded" : "no horn button");
    await level.page.close();

    // 5. The game's own screenshot of a bot frame, beside the native window's
    // (minutes of software rendering on two cores; BUSGAME_WEB_SKIP_SCREENSHOT=1
    // leaves it out).
    if (process.env.BUSGAME_WEB_SKIP_SCREENSHOT !== "1") {
      const shotArgs = ["--mode", "route", "--level", "0", "--bot", "--frames", "420", "--mute", "--size", "844x390"];
      const nativePng = path.join(scratch, "native.png");
      const native = spawnSync("xvfb-run", ["-a", "-s", "-screen 0 1280x720x24", nativeExe, "play", ...shotArgs,
        "--data-dir", path.join(scratch, "native-data"), "--screenshot", nativePng, "--verbose"], { encoding: "utf8" });
      if (native.status !== 0) throw new Error("the native window's screenshot run failed: " + native.stderr);
      const nativeLine = native.stderr.split("\n").find((l) => l.includes("steady frame time")) || "";
      const desk = { width: 844, height: 390, deviceScaleFactor: 1 };
      const shot = await openGame(browser, base, [...shotArgs, "--data-dir", "/shot", "--screenshot", "/shot.png", "--verbose"].join(" "), desk);
      await until("the screenshot run", async () => (await pageState(shot)) === "ended", 240);
      const webPng = Buffer.from(await shot.page.evaluate(() => Array.from(Module.FS.readFile("/shot.png"))));
      fs.writeFileSync(path.join(scratch, "web.png"), webPng);
      const a = await pixels(shot.page, fs.readFileSync(nativePng)), b = await pixels(shot.page, webPng);
      const sa = regionShares(a.data, a.width, a.height), sb = regionShares(b.data, b.width, b.height);
      const worst = Math.max(...sa.map((cell, i) => cell.reduce((d, v, k) => d + Math.abs(v - sb[i][k]), 0) / 2));
      check(a.width === b.width && a.height === b.height && worst < 0.2,
        "the web screenshot shows what the native one does", `largest colour-share difference in a region ${(worst * 100).toFixed(1)}%`);
      const frameLine = shot.output.find((l) => l.includes("steady frame time")) || "";
      console.log(`figure: chromium on SwiftShader: ${frameLine.replace(/^busgame play: /, "")}; ` +
        `native window on llvmpipe: ${nativeLine.replace(/^busgame play: /, "")}`);
      await shot.page.close();
    }
  } finally {
    await browser.close();
    server.close();
  }
  if (failures) {
    console.log(`${failures} check(s) failed; files in ${scratch}`);
    process.exit(1);
  }
  fs.rmSync(scratch, { recursive: true, force: true });
}

main().catch((e) => {
  console.log("FAIL " + (e && e.stack || e));
  process.exit(1);
});
