// The page in headless Chromium, served on 127.0.0.1: the desktop's screens
// on the browser's canvas. Its frames pixel for pixel the native game's, a
// walkthrough typed on the keyboard, share links good and bad, a bad level
// file, records kept over a reload, demos replayed as --timedemo does,
// stepping back and forward by keys and by touch, hints, the level's cells
// as large as a screen allows, the card, the settings, a gamepad, the site
// installed and played offline, a clock that stops when nothing moves, and
// a page that trusts nothing it stores or is given.
//
// The page runs on a clock the test drives (?clock=manual), not on the
// real 100 ms timer, so that a busy machine changes nothing, except where
// the page's own clock is what is tested; waits are for what is checked,
// with a generous deadline, never for a time. Each test has a browser
// profile of its own (an incognito context), or a site on an address of
// its own: its storage and its service worker start empty.
//
//   PORTS_SITE=build/web/site PORTS_FRAMEDUMP=build/tests/onscreen/framedump \
//   PORTS_GAME=build/game PORTS_DEMOS=demos node --test tests/web/browser.test.js
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { execFile, execFileSync, spawnSync } = require('child_process');
const { servesite, launchchromium, demopasses } = require('./localsite');

const site = path.resolve(process.env.PORTS_SITE);
const framedump = path.resolve(process.env.PORTS_FRAMEDUMP), nativegame = path.resolve(process.env.PORTS_GAME);
const demos = path.resolve(process.env.PORTS_DEMOS);
const generate = path.resolve(process.env.PORTS_GENERATE);
const source = path.resolve(__dirname, '..', '..');
const deadline = 60000;

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'ports-browser-'));
// Files served beside the site for one test: /extra/NAME.
const extra = {};
let server, browser, base;

test.before(async () => {
    ({ server, base } = await servesite(site, extra));
    browser = await launchchromium(path.join(work, 'profile'));
});

// The pages a test opened: closed after it, whether it passed or not.
const opened = new Set();
test.afterEach(async () => {
    for (const page of opened)
        await page.shut().catch(() => {});
    opened.clear();
});

test.after(async () => {
    if (browser)
        await browser.close();
    if (server)
        server.close();
    fs.rmSync(work, { recursive: true, force: true });
});

// The level 0 card of keys and colours, seen: a player who has started once.
const cardseen = { 'ports.settings': 'card seen\n' };

const ready = (page) => page.waitForFunction(() => document.body.dataset.ready === 'yes', { timeout: deadline });

// A page of the site in a profile of its own. storage: values put in its
// localStorage before the page first starts; before: a function run in
// the page before its own scripts, on every load. A site served on an
// address of its own (at) opens in the browser's own profile instead, where
// a site may be installed (not in a private one): its origin keeps its
// storage and its worker apart.
async function open(query = '', { hash = '', viewport = { width: 1000, height: 800 }, storage = {},
                                  before = null, at = base } = {}) {
    const context = at === base ? await browser.createBrowserContext() : browser.defaultBrowserContext();
    const page = await context.newPage();
    page.shut = () => (at === base ? context.close() : page.close());
    opened.add(page);
    // What it says on the console, and the addresses it asks for.
    page.said = [];
    page.on('console', (message) => page.said.push(message.text()));
    page.asked = [];
    page.on('request', (request) => page.asked.push(request.url()));
    await page.setViewport(viewport);
    await page.evaluateOnNewDocument((values) => {
        if (sessionStorage.getItem('test.seeded') === null) {
            for (const [name, value] of Object.entries(values))
                localStorage.setItem(name, value);
            sessionStorage.setItem('test.seeded', 'yes');
        }
    }, storage);
    if (before)
        await page.evaluateOnNewDocument(before);
    await page.goto(`${at}${query}${hash}`);
    await ready(page);
    return page;
}

async function close(page) {
    opened.delete(page);
    await page.shut();
}

async function reload(page) {
    await page.reload();
    await ready(page);
}

const info = (page) => page.evaluate(() => window.portsPage.info());
const tick = (page, n) => page.evaluate((k) => window.portsPage.tick(k), n);
const text = (page, id) => page.$eval(`#${id}`, (e) => e.textContent);
const stored = (page, name) => page.evaluate((n) => localStorage.getItem(n), name);

// A key pressed, and the pass that takes it (a screen takes the presses
// queued since the last pass at the top of the next).
async function press(page, key) {
    await page.keyboard.press(key);
    await tick(page, 1);
}

// The canvas as RGB bytes, row by row.
async function canvaspixels(page) {
    const url = await page.$eval('#frame', (c) => c.toDataURL('image/png'));
    return pngpixels(Buffer.from(url.slice(url.indexOf(',') + 1), 'base64'));
}

const pixel = (image, x, y) => Array.from(image.rgb.subarray((y * image.width + x) * 3, (y * image.width + x) * 3 + 3));

// An uncompressed BMP of 24 or 32 bits as RGB bytes, top row first.
function bmppixels(file) {
    const b = fs.readFileSync(file);
    const offset = b.readUInt32LE(10), width = b.readInt32LE(18), height = b.readInt32LE(22);
    const bytes = b.readUInt16LE(28) / 8, stride = Math.ceil(width * bytes / 4) * 4;
    const rgb = Buffer.alloc(width * Math.abs(height) * 3);
    for (let y = 0; y < Math.abs(height); ++y) {
        const row = offset + (height > 0 ? Math.abs(height) - 1 - y : y) * stride;
        for (let x = 0; x < width; ++x) {
            const p = row + x * bytes, q = (y * width + x) * 3;
            rgb[q] = b[p + 2], rgb[q + 1] = b[p + 1], rgb[q + 2] = b[p];
        }
    }
    return { width, height: Math.abs(height), rgb };
}

// A PNG of 8-bit RGB or RGBA (as Chromium's screenshots are) as RGB bytes.
function pngpixels(b) {
    let at = 8, width = 0, height = 0, channels = 0;
    const data = [];
    while (at < b.length) {
        const length = b.readUInt32BE(at), type = b.toString('latin1', at + 4, at + 8);
        const body = b.subarray(at + 8, at + 8 + length);
        if (type === 'IHDR') {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            assert.strictEqual(body[8], 8, 'a PNG of 8 bits a channel');
            assert.strictEqual(body[12], 0, 'a PNG not interlaced');
            channels = { 2: 3, 6: 4 }[body[9]];
            assert.ok(channels, `a PNG of RGB or RGBA, not of colour type ${body[9]}`);
        } else if (type === 'IDAT') {
            data.push(body);
        }
        at += 12 + length;
    }
    const raw = zlib.inflateSync(Buffer.concat(data)), stride = width * channels;
    const rows = Buffer.alloc(height * stride), rgb = Buffer.alloc(width * height * 3);
    for (let y = 0; y < height; ++y) {
        const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        for (let i = 0; i < stride; ++i) {
            const a = i >= channels ? rows[y * stride + i - channels] : 0, up = y > 0 ? rows[(y - 1) * stride + i] : 0;
            const c = i >= channels && y > 0 ? rows[(y - 1) * stride + i - channels] : 0;
            const p = a + up - c, pa = Math.abs(p - a), pb = Math.abs(p - up), pc = Math.abs(p - c);
            const predicted = [0, a, up, (a + up) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? up : c][filter];
            rows[y * stride + i] = (line[i] + predicted) & 255;
        }
        for (let x = 0; x < width; ++x)
            rows.copy(rgb, (y * width + x) * 3, y * stride + x * channels, y * stride + x * channels + 3);
    }
    return { width, height, rgb };
}

// The native game's frames of a demo, every pass: frames(n) is the file of
// pass n. args: framedump's, the output file left out.
function nativeframes(args, name) {
    const dir = fs.mkdtempSync(path.join(work, name));
    execFileSync(framedump, [args[0], path.join(dir, 'f%d.bmp'), ...args.slice(1)], { encoding: 'utf8' });
    return (n) => path.join(dir, `f${n}.bmp`);
}

// The colour of each cell of level n in the native game's frame after the
// passes of the tokens: level cell (x, y) is the frame's cell (x + 30,
// y + 20), ten pixels a side.
function nativecells(n, tokens = ['-']) {
    const frame = bmppixels(nativeframes([String(n), ...tokens], 'cells-')(tokens.length));
    return (x, y) => pixel(frame, (x + 30) * 10 + 5, (y + 20) * 10 + 5);
}

// Level n of the built-in set as its file gives it: its title and its rows
// of 20 cells, ' ' a Void cell.
function builtinlevel(n) {
    const lines = fs.readFileSync(path.join(source, 'levels', 'builtin.txt'), 'utf8').split('\n');
    const at = lines.map((l, i) => (l.startsWith('level ') ? i : -1)).filter((i) => i >= 0)[n];
    return { title: lines[at].slice(6), rows: lines.slice(at + 1, at + 21).map((l) => l.slice(1, 21)) };
}

async function samepixels(page, file, what) {
    const got = await canvaspixels(page), want = bmppixels(file);
    assert.deepStrictEqual([got.width, got.height], [want.width, want.height], `${what}: the frame's size`);
    let differ = 0;
    for (let i = 0; i < got.rgb.length; ++i)
        differ += got.rgb[i] !== want.rgb[i] ? 1 : 0;
    assert.strictEqual(differ, 0, `${what}: bytes that differ from the native frame`);
}

// The centre of each of the level's cells that are not Void, where the
// camera put them on the canvas, against the native game's colours.
async function samecells(page, n, what, tokens) {
    const now = await info(page), colour = nativecells(n, tokens), image = await canvaspixels(page);
    const { rows } = builtinlevel(n);
    let cells = 0;
    for (let y = 0; y < 20; ++y)
        for (let x = 0; x < 20; ++x) {
            if (rows[y][x] === ' ')
                continue;
            const half = now.cell >> 1, cx = now.levelleft + x * now.cell + half, cy = now.leveltop + y * now.cell + half;
            assert.deepStrictEqual(pixel(image, cx, cy), colour(x, y), `${what}: level cell (${x}, ${y})`);
            ++cells;
        }
    assert.ok(cells > 0);
}

const keyof = { LEFT: 'ArrowLeft', RIGHT: 'ArrowRight', W: 'KeyW', S: 'KeyS', A: 'KeyA', D: 'KeyD',
                LSHIFT: 'ShiftLeft', E: 'KeyE', R: 'KeyR' };

// Types the passes on the keyboard, a pass of the clock after each.
async function typepasses(page, passes) {
    let down = new Set();
    for (const keys of passes) {
        const now = new Set(keys.map((k) => keyof[k]));
        for (const key of down)
            if (!now.has(key))
                await page.keyboard.up(key);
        // Shift first, as a player holds it before the key it changes.
        for (const key of [...now].sort((a, b) => (b === 'ShiftLeft') - (a === 'ShiftLeft')))
            if (!down.has(key))
                await page.keyboard.down(key);
        down = now;
        await tick(page, 1);
    }
    for (const key of down)
        await page.keyboard.up(key);
}

// The passes of level n's walkthrough, as keys held.
function walkthroughpasses(n) {
    return demopasses(fs.readFileSync(path.join(demos, `level${String(n).padStart(2, '0')}.demo`), 'utf8'));
}

// Level n played from the level select, the select first chosen there.
async function playlevel(page, n) {
    let now = await info(page);
    assert.strictEqual(now.screen, 'select');
    for (; now.chosen !== n; now = await info(page))
        await press(page, now.chosen < n ? 'ArrowRight' : 'ArrowLeft');
    await press(page, 'Enter');
    now = await info(page);
    assert.strictEqual(now.screen, 'play');
    assert.strictEqual(now.level, n);
    return now;
}

test('frames of chosen passes are the native game\'s, pixel for pixel', async () => {
    const cases = [
        // Both ports opened on level 0: the view through them fills the frame.
        { tokens: ['0', '-', 'W', '-*4', 'LSHIFT+D', '-*16'], passes: [1, 2, 7, 23] },
        // The boulder's level, its walkthrough.
        { demo: 'level22.demo', passes: [1, 20, 42] },
    ];
    for (const c of cases) {
        let query, frames;
        if (c.demo) {
            frames = nativeframes([path.join(demos, c.demo)], 'frames-');
            query = `?demo=demos/${c.demo}&clock=manual&cell=10`;
        } else {
            frames = nativeframes(c.tokens, 'frames-');
            extra['tokens.demo'] = `ports-demo 1\nlevel ${c.tokens[0]}\n${c.tokens.slice(1).join(' ')}\n`;
            query = '?demo=extra/tokens.demo&clock=manual&cell=10';
        }
        const page = await open(query);
        let now = await info(page);
        assert.strictEqual(now.screen, 'viewer');
        assert.strictEqual(now.cell, 10);
        for (const pass of c.passes) {
            await tick(page, pass - now.position);
            now = await info(page);
            assert.strictEqual(now.position, pass);
            await samepixels(page, frames(pass), `${c.demo || c.tokens.join(' ')}, pass ${pass}`);
        }
        await close(page);
    }
});

test('a walkthrough typed on the keyboard reaches the exit, and its record outlives a reload', async () => {
    const walkthrough = fs.readFileSync(path.join(demos, 'level05.demo'), 'utf8');
    const passes = demopasses(walkthrough);
    const last = /^= ([0-9]+) ([0-9a-f]{16})$/m.exec(walkthrough.split('\n').filter((l) => l.startsWith('=')).pop());
    assert.strictEqual(Number(last[1]), passes.length);

    const page = await open('?clock=manual', { storage: { 'ports.progress': '5' } });
    assert.strictEqual((await info(page)).chosen, 5, 'the select opens on the highest level reached');
    await playlevel(page, 5);
    await typepasses(page, passes);
    let now = await info(page);
    assert.strictEqual(now.position, passes.length);
    assert.strictEqual(now.statehash, last[2], 'the state of the walkthrough\'s last check line');
    assert.match(now.cue, new RegExp(`^Level complete in ${passes.length} steps`));
    const hash = now.levelhash;
    assert.strictEqual(await stored(page, 'ports.records'), `${hash} ${passes.length}\n`);
    assert.strictEqual(await stored(page, 'ports.progress'), '6');

    // The record, kept in the browser, is there after a reload: on the
    // status line of the level, and as the best run B plays.
    await reload(page);
    now = await info(page);
    assert.strictEqual(now.screen, 'select');
    assert.strictEqual(now.chosen, 6, 'the select opens on level 6, reached now');
    now = await playlevel(page, 5);
    assert.match(now.status, new RegExp(`   best ${passes.length}   `));
    await press(page, 'Escape');
    assert.strictEqual((await info(page)).screen, 'select');
    await press(page, 'KeyB');
    now = await info(page);
    assert.strictEqual(now.screen, 'viewer');
    assert.strictEqual(now.length, passes.length);
    await tick(page, passes.length - now.position);
    assert.strictEqual((await info(page)).statehash, last[2]);
    await close(page);
});

// The share code of level n, as the page's share box gives it for the
// level chosen on the level select.
async function sharecode(n) {
    const page = await open('?clock=manual');
    for (let i = 0; i < n; ++i)
        await press(page, 'ArrowRight');
    await page.click('#share');
    const link = await page.$eval('#sharelink', (e) => e.value);
    await close(page);
    const m = /#level=([A-Za-z0-9_-]+)$/.exec(link);
    assert.ok(m && link.startsWith(base), link);
    return m[1];
}

test('a share link opens its level ready to play, a set of one level named in the page\'s title', async () => {
    const code = await sharecode(3);
    const page = await open('?clock=manual', { hash: `#level=${code}` });
    const now = await info(page);
    assert.strictEqual(now.screen, 'play');
    assert.strictEqual(now.levelcount, 1);
    assert.strictEqual(now.level, 0);
    assert.strictEqual(now.builtin, false);
    assert.strictEqual(now.card, false);
    assert.strictEqual(await page.$eval('#message', (e) => e.hidden), true);
    const { title } = builtinlevel(3);
    assert.strictEqual(await page.title(), `Ports: level 0: ${title}`);
    assert.match(now.status, new RegExp(`^Level 0: ${title}   steps ${now.position}`));
    // Its cells are built-in level 3's, after as many passes.
    await samecells(page, 3, 'the shared level', Array(now.position).fill('-'));
    // Back on the level select, the title is the game's again.
    await press(page, 'Escape');
    assert.strictEqual((await info(page)).screen, 'select');
    assert.strictEqual(await page.title(), 'Ports');
    await close(page);
});

test('the share box gives the keys back to the game when it closes, and Esc closes it', async () => {
    const page = await open('?clock=manual');
    await page.click('#share');
    assert.strictEqual(await page.$eval('#sharebox', (e) => e.hidden), false);
    await press(page, 'Escape');
    assert.strictEqual(await page.$eval('#sharebox', (e) => e.hidden), true);
    assert.strictEqual((await info(page)).screen, 'select', 'the Esc that closed the box is not the game\'s');
    await press(page, 'ArrowRight');
    assert.strictEqual((await info(page)).chosen, 1, 'the keys are the game\'s again');
    await close(page);
});

test('a bad or damaged share link is refused with its message, in the page and by --levels', async () => {
    const code = await sharecode(4);
    const damaged = code.slice(0, 9) + (code[9] === 'A' ? 'B' : 'A') + code.slice(10);
    const cases = [
        { hash: '#level=AAAA', message: 'share code: cut short: copy the whole link' },
        { hash: `#level=${damaged}`, message: 'share code: damaged (its checksum does not match): copy the whole link' },
        { hash: `#level=${code.slice(0, 5)}*${code.slice(6)}`,
          message: 'share code: character 6 is \'*\', which no code holds (only A-Z, a-z, 0-9, \'-\' and \'_\')' },
    ];
    for (const c of cases) {
        // The desktop game refuses the same code the same way.
        const native = spawnSync(nativegame, ['--levels', c.hash], { encoding: 'utf8' });
        assert.strictEqual(native.status, 2, c.hash);
        assert.strictEqual(native.stderr, `${c.message}\n`, c.hash);
        const page = await open('?clock=manual', { hash: c.hash });
        assert.strictEqual(await text(page, 'message'), c.message, c.hash);
        const now = await info(page);
        assert.strictEqual(now.screen, 'select');
        assert.strictEqual(now.builtin, true);
        assert.strictEqual(await page.title(), 'Ports');
        await close(page);
    }
});

test('a bad level file opened in the page gives the messages --levels gives', async () => {
    const good = fs.readFileSync(path.join(source, 'levels', 'builtin.txt'), 'utf8').split('\n');
    // A level's row cut short, an unknown cell.
    const bad = good.slice();
    const rows = bad.map((l, i) => (l.startsWith('|') ? i : -1)).filter((i) => i >= 0);
    bad[rows[3]] = bad[rows[3]].slice(0, 10) + '|';
    bad[rows[25]] = bad[rows[25]].slice(0, 5) + 'Q' + bad[rows[25]].slice(6);
    const file = path.join(work, 'bad levels.txt');
    fs.writeFileSync(file, bad.join('\n'));
    const native = spawnSync(nativegame, ['--levels', 'bad levels.txt'], { cwd: work, encoding: 'utf8' });
    assert.strictEqual(native.status, 2);
    const expected = native.stderr.trim();
    assert.ok(expected.split('\n').length >= 2, expected);

    const page = await open('?clock=manual');
    const input = await page.$('#levelfile');
    await input.uploadFile(file);
    await page.waitForFunction(() => !document.getElementById('message').hidden, { timeout: deadline });
    assert.strictEqual(await text(page, 'message'), expected);
    const now = await info(page);
    assert.strictEqual(now.builtin, true);
    assert.strictEqual(now.screen, 'select');
    await close(page);
});

test('demos replayed as fast as they go end with --timedemo\'s line, or its message', async () => {
    const full = path.join(demos, 'fullgame.demo');
    const native = (file) => {
        const out = execFileSync(framedump, [file, path.join(work, 'last.bmp')], { encoding: 'utf8' }).trim().split('\n');
        return out[out.length - 1];
    };
    const lines = fs.readFileSync(full, 'utf8').split('\n');
    const at = lines.findIndex((l, i) => i > 40 && l.startsWith('= '));
    const [, pass, hash] = lines[at].split(' ');
    const changed = lines.slice();
    changed[at] = `= ${pass} ${hash.replace(/^./, (c) => (c === 'f' ? '0' : 'f'))}`;
    extra['changed.demo'] = changed.join('\n');
    const cases = [
        { query: '?demo=demos/fullgame.demo&fast', result: native(full) },
        { query: '?demo=demos/level05.demo&levels=levels/builtin.txt&fast',
          result: native(path.join(demos, 'level05.demo')) },
        { query: '?demo=extra/changed.demo&fast',
          result: `extra/changed.demo:${at + 1}: the game differs from the recording after pass ${pass}` },
    ];
    for (const c of cases) {
        const page = await open(c.query);
        await page.waitForFunction(() => document.getElementById('result').textContent !== '', { timeout: deadline });
        assert.strictEqual(await text(page, 'result'), c.result, c.query);
        await close(page);
    }
});

// Types the passes and gives the state hash after each (hashes[0]: before
// the first), as the page's session tells it.
async function typehashes(page, passes) {
    const hashes = [(await info(page)).statehash];
    for (const keys of passes) {
        await typepasses(page, [keys]);
        hashes.push((await info(page)).statehash);
    }
    return hashes;
}

// The position a tap of Backspace goes back to, by the rule: over the
// passes at the end where no key was held, then over the last run of passes
// with the same keys.
function beforelastmove(passes, at) {
    const same = (a, b) => a.join('+') === b.join('+');
    while (at > 0 && passes[at - 1].length === 0)
        --at;
    const move = at > 0 ? passes[at - 1] : null;
    while (at > 0 && same(passes[at - 1], move))
        --at;
    return at;
}

test('a tap of Backspace goes back before the last move, Shift+Backspace forward again, held it steps back pass by pass, and the touch buttons do the same', async () => {
    // Level 0's walkthrough but its last pass: a pass with no key, a held
    // key, ten idle passes, Shift held with S, then Left held.
    const passes = walkthroughpasses(0).slice(0, -1);
    const page = await open('?clock=manual&touch', { storage: cardseen });
    await playlevel(page, 0);
    assert.strictEqual((await info(page)).position, 0);
    const hashes = await typehashes(page, passes);
    let at = passes.length;
    const expect = async (position, what) => {
        const now = await info(page);
        assert.strictEqual(now.position, position, what);
        assert.strictEqual(now.statehash, hashes[position], what);
    };

    // Back a move a tap, down to the level's start; the pass after a tap
    // plays nothing.
    const stops = [];
    for (let to = beforelastmove(passes, at); to < at; to = beforelastmove(passes, at)) {
        await press(page, 'Backspace');
        at = to;
        stops.push(at);
        await expect(at, `a tap of Backspace to pass ${at}`);
    }
    assert.deepStrictEqual(stops, [13, 12, 1, 0]);

    // Forward again, a move and the idle passes after it at a time.
    const forward = async () => {
        await page.keyboard.down('ShiftLeft');
        await page.keyboard.press('Backspace');
        await page.keyboard.up('ShiftLeft');
        await tick(page, 1);
    };
    for (const to of [1, 12, 13, passes.length]) {
        await forward();
        await expect(to, `Shift+Backspace to pass ${to}`);
    }
    await forward();
    await expect(passes.length, 'Shift+Backspace at the end of what is known');

    // Held: back a move on the pass of the press, then a pass a pass.
    await page.keyboard.down('Backspace');
    await tick(page, 1);
    await expect(13, 'the pass of the press');
    for (let to = 12; to >= 10; --to) {
        await tick(page, 1);
        await expect(to, 'Backspace held');
    }
    await page.keyboard.up('Backspace');

    // A new pass: what was stepped back over is gone.
    await typepasses(page, [['RIGHT']]);
    const right = await info(page);
    assert.strictEqual(right.length, 11);
    await forward();
    assert.strictEqual((await info(page)).position, 11);

    // The touch buttons do the same as the keys.
    assert.strictEqual(await page.$eval('#touch', (e) => e.hidden), false);
    await page.click('button[data-action="step-back"]');
    await tick(page, 1);
    await expect(10, 'the step back button');
    await page.click('button[data-action="step-forward"]');
    await tick(page, 1);
    assert.strictEqual((await info(page)).position, 11);
    assert.strictEqual((await info(page)).statehash, right.statehash);
    await close(page);
});

// The level cells whose middle differs from their corner on the canvas:
// those a hint's trail washes (every other cell is one colour).
async function washedcells(page) {
    const now = await info(page), image = await canvaspixels(page), washed = [];
    for (let y = 0; y < 20; ++y)
        for (let x = 0; x < 20; ++x) {
            const left = now.levelleft + x * now.cell, top = now.leveltop + y * now.cell, half = now.cell >> 1;
            if (left < 0 || top < 0 || left + now.cell > image.width || top + now.cell > image.height)
                continue;
            const corner = pixel(image, left, top), middle = pixel(image, left + half, top + half);
            if (corner.some((v, i) => v !== middle[i]))
                washed.push({ cell: [x, y], corner, middle });
        }
    return washed;
}

// The cue of a way on, as the game words it: its passes and its first four
// moves (runs of passes with the same keys), each by its keys' names.
function waycue(way) {
    const shown = { LEFT: 'Left', RIGHT: 'Right', LSHIFT: 'Left Shift' };
    const named = (token) => token.split('+').sort((a, b) => (b === 'LSHIFT') - (a === 'LSHIFT'))
        .map((key) => shown[key] || key).join('+');
    const moves = [];
    for (let i = 0; i < way.length;) {
        let n = 0;
        while (i + n < way.length && way[i + n] === way[i])
            ++n;
        moves.push(`${way[i] === '-' ? 'wait' : named(way[i])}${n > 1 ? ` x${n}` : ''}`);
        i += n;
    }
    const told = moves.slice(0, 4).join(', ') + (moves.length > 4 ? ', ...' : '');
    return `Way on in ${way.length} steps: ${told} (H again: watch it)`;
}

// Waits for the page's searches to answer, and takes the answer in a pass.
async function answered(page) {
    await page.waitForFunction(() => window.portsPage.searches() === 0, { timeout: deadline });
    await tick(page, 1);
}

test('H finds the way on from a state along a walkthrough, shows its trail and its keys, and plays it in the viewer', async () => {
    const passes = walkthroughpasses(5), asked = 20;
    const page = await open('?clock=manual', { storage: { 'ports.progress': '5' } });
    await playlevel(page, 5);
    await typepasses(page, passes.slice(0, asked));
    assert.strictEqual((await info(page)).position, asked);

    // A move stops the search while it is still looking (the pass of the
    // press plays no key, and keeps it).
    await press(page, 'KeyH');
    let now = await info(page);
    assert.strictEqual(now.cue, 'Looking for the shortest way on from here (H again stops)');
    assert.strictEqual(now.hint.state, 'looking');
    assert.strictEqual(now.position, asked + 1);
    const there = now;
    await typepasses(page, [['LEFT']]);
    now = await info(page);
    assert.strictEqual(now.hint.state, 'none');
    assert.doesNotMatch(now.cue, /way on/);
    await press(page, 'Backspace');
    assert.strictEqual((await info(page)).statehash, there.statehash);

    await press(page, 'KeyH');
    await answered(page);
    now = await info(page);
    const hint = now.hint, from = there.position;
    assert.strictEqual(hint.state, 'found');
    assert.strictEqual(hint.from, from);
    assert.ok(hint.way.length > 0 && hint.way.length <= passes.length - asked,
              `a way of ${hint.way.length} passes, where the walkthrough has ${passes.length - asked} to go`);
    assert.strictEqual(now.cue, waycue(hint.way));
    assert.strictEqual(hint.trail.length, hint.way.length);

    // The trail over the level: the cells the way passes through but the
    // player's own, marked in their middle in the player's green (170 of
    // 255).
    const key = ([x, y]) => `${x} ${y}`;
    const washed = await washedcells(page);
    const trail = [...new Set(hint.trail.map(key))].filter((c) => c !== key(now.player));
    assert.deepStrictEqual(washed.map((w) => key(w.cell)).sort(), trail.sort());
    const green = [0, 255, 0], alpha = 170 / 255;
    for (const w of washed)
        assert.ok(w.middle.every((v, i) => Math.abs(v - (green[i] * alpha + w.corner[i] * (1 - alpha))) <= 3),
                  `cell ${w.cell}: ${w.middle} over ${w.corner}`);

    // The game goes on; passes with no key held keep the hint.
    const position = now.position;
    await tick(page, 3);
    now = await info(page);
    assert.strictEqual(now.position, position + 3);
    assert.strictEqual(now.cue, waycue(hint.way));

    // H again: the way in the viewer from where it was asked, the player's
    // cells pass by pass the trail's; it reaches the exit, and then the game
    // is back where the hint was asked.
    await press(page, 'KeyH');
    now = await info(page);
    assert.strictEqual(now.screen, 'viewer');
    assert.strictEqual(now.statehash, there.statehash);
    const cells = [];
    for (let pass = 1; pass <= hint.way.length; ++pass) {
        await tick(page, 1);
        now = await info(page);
        assert.strictEqual(now.position, pass);
        cells.push(now.player);
    }
    assert.deepStrictEqual(cells, hint.trail);
    assert.ok(now.levelend > 0, 'the way reaches the exit');
    for (let n = 0; n < 100 && now.screen === 'viewer'; ++n) {
        await tick(page, 1);
        now = await info(page);
    }
    assert.strictEqual(now.screen, 'play');
    assert.strictEqual(now.position, from);
    assert.strictEqual(now.statehash, there.statehash);
    assert.strictEqual(now.cue, waycue(hint.way));

    // Played, the way takes the player's own game to the exit too, a run
    // played with a hint: its record is kept apart, never as the best.
    await typepasses(page, hint.way.map((t) => (t === '-' ? [] : t.split('+'))));
    now = await info(page);
    const steps = from + hint.way.length;
    assert.strictEqual(now.position, steps);
    assert.strictEqual(now.cue, `Level complete in ${steps} steps with a hint (par ${passes.length}): ` +
                                'your first record of it with a hint.');
    assert.strictEqual(await stored(page, 'ports.records'), null);
    assert.strictEqual(await stored(page, 'ports.hinted'), `${now.levelhash} ${steps}\n`);
    await close(page);
});

test('with no way on, H says how many steps back there is one, in a level set opened from a file', async () => {
    // A room with the Exit left of the Start and, right of it, a hole in the
    // floor over a cage of grates that a player who falls in never leaves.
    // The set is not the built-in one: the worker takes it over by its code.
    const rows = Array(20).fill('|                    |');
    rows[6] = '|  ##########        |';
    rows[7] = '|  #E....S..#        |';
    rows[8] = '|  #######.##        |';
    rows[9] = '|       #%.%#        |';
    rows[10] = '|       #%%%#        |';
    rows[11] = '|       #####        |';
    const level = `level Trap\n${rows.join('\n')}\n`;
    extra['trap.txt'] = `ports-levels 1\n${level}${level}`;
    const page = await open('?clock=manual&levels=extra/trap.txt');
    let now = await playlevel(page, 0);
    assert.strictEqual(now.builtin, false);
    assert.strictEqual(now.card, false, 'the card shows before the built-in level 0 only');

    // The step onto the hole, two passes falling, one standing in the cage:
    // the nearest state with a way on is the one before the step, 4 back.
    await typepasses(page, [['RIGHT'], [], [], []]);
    await press(page, 'KeyH');
    await answered(page);
    now = await info(page);
    assert.strictEqual(now.hint.state, 'found');
    assert.strictEqual(now.hint.back, 4);
    assert.deepStrictEqual(now.hint.trail, []);
    assert.strictEqual(now.cue, 'No way on from here: step back 4 steps (Backspace) to where there is one');
    assert.deepStrictEqual(await washedcells(page), []);

    // A tap of Backspace goes back there, and from there H finds the way.
    await press(page, 'Backspace');
    now = await info(page);
    assert.strictEqual(now.position, 0);
    assert.strictEqual(now.hint.state, 'none');
    await press(page, 'KeyH');
    await answered(page);
    now = await info(page);
    // Five cells left to the Exit, a cell a pass.
    assert.strictEqual(now.hint.way.length, 5);
    assert.ok(now.hint.way.every((keys) => keys.split('+').includes('LEFT')), now.hint.way.join(' '));
    assert.strictEqual(now.cue, waycue(now.hint.way));
    await close(page);
});

test('the level\'s cells measured on a screenshot: 40 pixels or more at 1366 x 768, 20 or more on a phone with the touch buttons, and the whole level on the screen', async () => {
    const { rows } = builtinlevel(0), colour = nativecells(0);
    const cases = [
        { viewport: { width: 1366, height: 768 }, query: '?clock=manual', least: 40 },
        { viewport: { width: 390, height: 844, hasTouch: true, isMobile: true }, query: '?clock=manual&touch', least: 20 },
    ];
    for (const c of cases) {
        const what = `${c.viewport.width} x ${c.viewport.height}`;
        const page = await open(c.query, { viewport: c.viewport, storage: cardseen });
        const select = await canvaspixels(page);
        const now = await playlevel(page, 0);
        const shot = pngpixels(await page.screenshot({ type: 'png' }));
        assert.deepStrictEqual([shot.width, shot.height], [c.viewport.width, c.viewport.height]);

        // The player's cell: every pixel of its colour on the screen.
        const green = colour(...now.player);
        let left = shot.width, top = shot.height, right = -1, bottom = -1;
        for (let y = 0; y < shot.height; ++y)
            for (let x = 0; x < shot.width; ++x)
                if (pixel(shot, x, y).every((v, i) => v === green[i])) {
                    left = Math.min(left, x), right = Math.max(right, x);
                    top = Math.min(top, y), bottom = Math.max(bottom, y);
                }
        const cell = right - left + 1;
        assert.strictEqual(bottom - top + 1, cell, `${what}: the player's cell is square`);
        assert.ok(cell >= c.least, `${what}: cells of ${cell} pixels, where ${c.least} or more are wanted`);
        assert.strictEqual(cell, now.cell);

        // Every cell of the level that is not Void on the screen, whole and
        // in its colour, and nothing of the page over it.
        const x0 = left - now.player[0] * cell, y0 = top - now.player[1] * cell;
        const edge = Math.max(2, cell >> 3);
        let lowest = 0;
        for (let y = 0; y < 20; ++y)
            for (let x = 0; x < 20; ++x) {
                if (rows[y][x] === ' ')
                    continue;
                const l = x0 + x * cell, t = y0 + y * cell;
                assert.ok(l >= 0 && t >= 0 && l + cell <= shot.width && t + cell <= shot.height,
                          `${what}: level cell (${x}, ${y}) at (${l}, ${t}) is on the screen`);
                for (const [dx, dy] of [[edge, edge], [cell - 1 - edge, edge], [cell >> 1, cell >> 1],
                                        [edge, cell - 1 - edge], [cell - 1 - edge, cell - 1 - edge]])
                    assert.deepStrictEqual(pixel(shot, l + dx, t + dy), colour(x, y),
                                           `${what}: level cell (${x}, ${y})`);
                lowest = Math.max(lowest, t + cell);
            }
        const bar = await page.$eval('#touch', (e) => (e.hidden ? null : e.getBoundingClientRect().top));
        if (c.viewport.hasTouch) {
            assert.notStrictEqual(bar, null, `${what}: the touch buttons show`);
            assert.ok(lowest <= bar, `${what}: the level ends at ${lowest}, above the touch buttons at ${bar}`);
            // The buttons of the level select are others, and the canvas's
            // size changes with them: it is painted again at once.
            await press(page, 'Escape');
            const back = await canvaspixels(page);
            assert.deepStrictEqual([back.width, back.height], [select.width, select.height]);
            assert.ok(back.rgb.equals(select.rgb), `${what}: the level select as it was before the level`);
        } else {
            assert.strictEqual(bar, null, `${what}: no touch buttons without touch`);
        }
        await close(page);
    }
});

// The pixels of each of the level's cells that are not Void, where the
// camera put them on the canvas, one buffer a cell, with the cell's
// character in the level file.
async function levelpicture(page, n) {
    const now = await info(page), image = await canvaspixels(page), { rows } = builtinlevel(n), cells = [];
    for (let y = 0; y < 20; ++y)
        for (let x = 0; x < 20; ++x) {
            if (rows[y][x] === ' ')
                continue;
            const picture = Buffer.alloc(now.cell * now.cell * 3);
            for (let dy = 0; dy < now.cell; ++dy) {
                const at = ((now.leveltop + y * now.cell + dy) * image.width + now.levelleft + x * now.cell) * 3;
                image.rgb.copy(picture, dy * now.cell * 3, at, at + now.cell * 3);
            }
            picture.kind = rows[y][x];
            cells.push(picture);
        }
    return cells;
}

test('the card of keys and colours shows at the first start of level 0 and with F1, and any key puts it away', async () => {
    const page = await open('?clock=manual');
    assert.strictEqual(await stored(page, 'ports.settings'), null);
    let now = await playlevel(page, 0);
    assert.strictEqual(now.card, true, 'the card at the first start of level 0');
    assert.match(await stored(page, 'ports.settings'), /^card seen$/m);
    // The game stands still under the card.
    await tick(page, 3);
    assert.strictEqual((await info(page)).position, 0);
    const under = await canvaspixels(page);
    await press(page, 'Space');
    now = await info(page);
    assert.strictEqual(now.card, false);
    assert.strictEqual(now.position, 1, 'the key put the card away and did nothing else');
    // The card covered much of the middle of the level.
    const bare = await canvaspixels(page);
    let differ = 0;
    for (let y = bare.height >> 2; y < bare.height * 3 >> 2; ++y)
        for (let x = bare.width >> 2; x < bare.width * 3 >> 2; ++x)
            differ += pixel(bare, x, y).some((v, i) => v !== pixel(under, x, y)[i]) ? 1 : 0;
    assert.ok(differ > bare.width * bare.height / 16, `${differ} pixels of the middle differ under the card`);

    // F1 shows it again while playing, and on the level select.
    await press(page, 'F1');
    assert.strictEqual((await info(page)).card, true);
    await press(page, 'KeyQ');
    assert.strictEqual((await info(page)).card, false);
    await press(page, 'Escape');
    assert.strictEqual((await info(page)).screen, 'select');
    await press(page, 'F1');
    assert.strictEqual((await info(page)).card, true);
    await press(page, 'Escape');
    now = await info(page);
    assert.strictEqual(now.card, false);
    assert.strictEqual(now.screen, 'select', 'Esc put the card away and did nothing else');

    // Only the first start shows it, this time and after a reload.
    assert.strictEqual((await playlevel(page, 0)).card, false);
    await reload(page);
    assert.strictEqual((await playlevel(page, 0)).card, false);
    await close(page);
});

// A key that puts the card of keys and colours away does nothing else; a
// level paused stands still (the page's clock stops), one under the card
// does not, for the card's flight moves.
test('a key that puts the card away does nothing else; a level paused stands still, one under the card does not', async () => {
    const page = await open('?clock=manual');
    let now = await playlevel(page, 0);
    assert.strictEqual(now.card, true);
    assert.strictEqual(now.still, false, 'the card\'s flight moves');
    await press(page, 'ArrowRight');
    now = await info(page);
    assert.strictEqual(now.card, false);
    assert.deepStrictEqual(now.player, nativeplayer(0, ['-'])[0], 'Right put the card away, and did not walk');
    await press(page, 'KeyP');
    assert.strictEqual((await info(page)).still, true, 'paused');
    await close(page);
});

test('symbols turned on in the settings change the level\'s pixels and are kept over a reload; the settings have no picture size here', async () => {
    const page = await open('?clock=manual', { storage: cardseen });
    await playlevel(page, 0);
    const plain = await levelpicture(page, 0);
    await press(page, 'Escape');
    await press(page, 'KeyO');
    let now = await info(page);
    assert.strictEqual(now.screen, 'settings');
    assert.deepStrictEqual(now.lines.slice(0, 2), ['Symbols over the cells: off', 'Sound: on']);
    assert.ok(now.lines.every((l) => !/^Picture/.test(l)), now.lines.join('\n'));
    assert.strictEqual(now.chosen, 0);
    await press(page, 'Enter');
    now = await info(page);
    assert.strictEqual(now.lines[0], 'Symbols over the cells: on');
    assert.strictEqual(now.symbols, true);
    assert.match(await stored(page, 'ports.settings'), /^symbols on$/m);
    await press(page, 'Escape');
    await playlevel(page, 0);
    const symbols = await levelpicture(page, 0);
    assert.strictEqual(symbols.length, plain.length);
    // Every cell changed but the open ones, black in both looks.
    const same = symbols.map((cell, i) => cell.equals(plain[i]));
    assert.deepStrictEqual(same, plain.map((cell) => cell.kind === '.'));
    assert.ok(same.includes(false));

    await reload(page);
    assert.strictEqual((await info(page)).symbols, true);
    await playlevel(page, 0);
    const again = await levelpicture(page, 0);
    assert.ok(again.every((cell, i) => cell.equals(symbols[i])), 'the level in the symbols look after a reload');
    await close(page);
});

// The player's cell after each pass of the native game, on level n with
// the passes of the tokens.
function nativeplayer(n, tokens) {
    const out = execFileSync(framedump, [String(n), path.join(work, 'player.bmp'), ...tokens], { encoding: 'utf8' });
    return out.split('\n').map((l) => /^pass ([0-9]+) level [0-9]+ player (-?[0-9]+) (-?[0-9]+)/.exec(l))
        .filter((m) => m).map((m) => [Number(m[2]), Number(m[3])]);
}

test('a key bound in the settings is kept in the page\'s storage and walks after a reload', async () => {
    const page = await open('?clock=manual', { storage: cardseen });
    await press(page, 'KeyO');
    let now = await info(page);
    const line = now.lines.findIndex((l) => l.startsWith('walk right: '));
    assert.ok(line > 0, now.lines.join('\n'));
    while (now.chosen !== line) {
        await press(page, 'ArrowDown');
        now = await info(page);
    }
    await press(page, 'Enter');
    assert.strictEqual((await info(page)).cue, 'Press the key for: walk right (Esc leaves it as it was)');
    await press(page, 'KeyL');
    now = await info(page);
    assert.strictEqual(now.cue, 'L: walk right');
    assert.match(now.lines[line], /^walk right: L\b/);
    assert.match(await stored(page, 'ports.keys'), /^walk-right L PAD-RIGHT$/m);

    // After a reload L walks right, and Right no longer does: as the native
    // game walks with Right, then stands.
    await reload(page);
    await playlevel(page, 0);
    const want = nativeplayer(0, ['RIGHT', '-']);
    await page.keyboard.down('KeyL');
    await tick(page, 1);
    await page.keyboard.up('KeyL');
    assert.deepStrictEqual((await info(page)).player, want[0], 'L held a pass');
    await page.keyboard.down('ArrowRight');
    await tick(page, 1);
    await page.keyboard.up('ArrowRight');
    assert.deepStrictEqual((await info(page)).player, want[1], 'Right held a pass');
    assert.notDeepStrictEqual(want[0], nativeplayer(0, ['-'])[0], 'a pass with Right held walks');
    await close(page);
});

// A gamepad of the Gamepad API's standard mapping, for the page to poll:
// window.testpad.buttons[i] is button i held, testpad.axes the sticks.
function gamepad() {
    const pad = { buttons: Array(17).fill(false), axes: [0, 0, 0, 0] };
    window.testpad = pad;
    navigator.getGamepads = () => [{
        id: 'test pad', index: 0, connected: true, mapping: 'standard', timestamp: 0, axes: pad.axes.slice(),
        buttons: pad.buttons.map((held) => ({ pressed: held, touched: held, value: held ? 1 : 0 })),
    }];
}

test('a gamepad chooses a level and plays its walkthrough, walking with the stick and the d-pad and firing with its buttons', async () => {
    // The keys of a demo as a standard pad's: the stick walks right, the
    // d-pad left, and the face buttons and the left shoulder fire.
    const buttons = { W: 3, S: 0, A: 2, D: 1, LSHIFT: 4, E: 5, LEFT: 14 };
    const walkthrough = fs.readFileSync(path.join(demos, 'level00.demo'), 'utf8');
    const passes = demopasses(walkthrough), last = /^= 19 ([0-9a-f]{16})$/m.exec(walkthrough);
    assert.ok(last && passes.length === 19 && passes[0].length === 0);
    assert.ok(passes.some((keys) => keys.includes('LEFT')) && passes.some((keys) => keys.includes('RIGHT')));

    const page = await open('?clock=manual', { storage: cardseen, before: gamepad });
    const hold = (keys) => page.evaluate((held, names) => {
        window.testpad.buttons = window.testpad.buttons.map((_, i) => held.some((k) => names[k] === i));
        window.testpad.axes[0] = held.includes('RIGHT') ? 1 : 0;
    }, keys, buttons);
    // A (confirm on the level select) plays the level chosen.
    await hold(['S']);
    await tick(page, 1);
    let now = await info(page);
    assert.strictEqual(now.screen, 'play');
    assert.strictEqual(now.level, 0);
    assert.strictEqual(now.position, 0);
    // The walkthrough's first pass holds nothing: A let go.
    for (const keys of passes) {
        await hold(keys);
        await tick(page, 1);
    }
    now = await info(page);
    assert.strictEqual(now.position, passes.length);
    assert.strictEqual(now.statehash, last[1], 'the state of the walkthrough\'s check line');
    assert.match(now.cue, /^Level complete in 19 steps/);
    await close(page);
});

// The site, served from a folder of its own on an address of its own (an
// origin whose service worker no other test shares).
async function siteof(folder) {
    const served = await servesite(folder, extra);
    served.stop = () => {
        served.server.close();
        served.server.closeAllConnections();
    };
    return served;
}

// Waits for the site's service worker to be active and in charge of the page.
const workerready = (page) => page.waitForFunction(async () => {
    const active = (await navigator.serviceWorker.ready).active;
    return active.state === 'activated' && navigator.serviceWorker.controller !== null;
}, { timeout: deadline });

test('the site is installable, and once its service worker is active a reload plays with no network', async () => {
    const own = await siteof(site);
    try {
        const page = await open('?clock=manual', { storage: cardseen, at: own.base });
        // The browser offers to install it (its manifest, icons and worker
        // are what an installable site needs).
        await page.waitForFunction(() => !document.getElementById('install').hidden, { timeout: deadline });
        await workerready(page);

        // No network: the server gone, and the browser offline.
        own.stop();
        await page.setOfflineMode(true);
        await assert.rejects(page.evaluate((url) => fetch(url, { mode: 'no-cors' }), base),
                             'the network is off for the page');
        await reload(page);
        assert.strictEqual(await page.$eval('#message', (e) => e.hidden), true);
        await playlevel(page, 0);
        await samecells(page, 0, 'level 0 offline', []);
        await typepasses(page, [['RIGHT']]);
        assert.deepStrictEqual((await info(page)).player, nativeplayer(0, ['RIGHT'])[0]);
        await close(page);
    } finally {
        own.stop();
    }
});

test('a site built again with a file changed has a service worker of a new name, whose cache replaces the old one', async () => {
    const copy = path.join(work, 'site-copy');
    fs.cpSync(site, copy, { recursive: true });
    const buildname = () => {
        execFileSync('cmake', [`-DSITE=${copy}`, `-DTEMPLATE=${path.join(source, 'web', 'sw.js.in')}`, '-P',
                               path.join(source, 'tools', 'sitecache.cmake')]);
        return /^const build = '(ports-[0-9a-f]{16})';$/m.exec(fs.readFileSync(path.join(copy, 'sw.js'), 'utf8'))[1];
    };
    const built = /^const build = '(ports-[0-9a-f]{16})';$/m.exec(fs.readFileSync(path.join(site, 'sw.js'), 'utf8'))[1];
    assert.strictEqual(buildname(), built, 'the same files make the same name');
    const own = await siteof(copy);
    try {
        const page = await open('?clock=manual', { storage: cardseen, at: own.base });
        await workerready(page);
        assert.deepStrictEqual(await page.evaluate(() => caches.keys()), [built]);

        fs.appendFileSync(path.join(copy, 'page.css'), '\n/* the site built again */\n');
        const rebuilt = buildname();
        assert.notStrictEqual(rebuilt, built);
        await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
        await page.waitForFunction((name) => caches.keys().then((names) => names.join() === name),
                                   { timeout: deadline }, rebuilt);
        assert.match(await page.evaluate(() => fetch('page.css').then((r) => r.text())), /the site built again/);
        await reload(page);
        await playlevel(page, 0);
        await close(page);
    } finally {
        own.stop();
    }
});

// Counts the timers the page's own scripts leave pending (timeouts,
// intervals, animation frames), and puts document.hidden in the test's
// hands: window.sethidden(yes).
function timers() {
    const pending = new Set();
    const ours = () => /\/(page|ports)\.js/.test(new Error().stack);
    const wrap = (set, clear, once) => {
        window[clear] = ((original) => (id) => {
            pending.delete(`${set} ${id}`);
            return original(id);
        })(window[clear]);
        window[set] = ((original) => function (f, ...rest) {
            if (!ours())
                return original(f, ...rest);
            const id = original(function (...args) {
                if (once)
                    pending.delete(`${set} ${id}`);
                return f.apply(this, args);
            }, ...rest);
            pending.add(`${set} ${id}`);
            return id;
        })(window[set]);
    };
    wrap('setTimeout', 'clearTimeout', true);
    wrap('setInterval', 'clearInterval', false);
    wrap('requestAnimationFrame', 'cancelAnimationFrame', true);
    window.pendingtimers = () => pending.size;
    let hidden = false;
    Object.defineProperty(Document.prototype, 'hidden', { configurable: true, get: () => hidden });
    Object.defineProperty(Document.prototype, 'visibilityState', { configurable: true,
                                                                   get: () => (hidden ? 'hidden' : 'visible') });
    window.sethidden = (yes) => {
        hidden = yes;
        document.dispatchEvent(new Event('visibilitychange'));
    };
}

test('no timer runs while the screen on top stands still or the page is hidden, on the page\'s own clock', async () => {
    const page = await open('', { storage: cardseen, before: timers });
    const settled = (f, arg) => page.waitForFunction(f, { timeout: deadline }, arg);
    // The level select stands still: no timer, until a key. A key pressed
    // right after the pass of another (before the next pass is due) acts
    // at that pass all the same.
    await settled(() => window.pendingtimers() === 0);
    await page.keyboard.press('ArrowRight');
    await settled(() => window.portsPage.info().chosen === 1);
    await page.keyboard.press('ArrowRight');
    await settled(() => window.portsPage.info().chosen === 2 && window.pendingtimers() === 0);
    // So do the settings.
    await page.keyboard.press('KeyO');
    await settled(() => window.portsPage.info().screen === 'settings' && window.pendingtimers() === 0);
    await page.keyboard.press('Escape');
    await settled(() => window.portsPage.info().screen === 'select' && window.pendingtimers() === 0);

    // Playing, the clock runs; hidden, it stops; seen again, it goes on.
    await page.keyboard.press('Home');
    await page.keyboard.press('Enter');
    await settled(() => window.portsPage.info().position >= 3 && window.pendingtimers() > 0);
    await page.evaluate(() => window.sethidden(true));
    await settled(() => window.pendingtimers() === 0);
    const stopped = (await info(page)).position;
    await page.evaluate(() => window.sethidden(false));
    await settled((p) => window.portsPage.info().position > p, stopped);
    await close(page);
});

test('the page trusts no value it stores: each bad one is set aside with a line on the console, never played', async () => {
    let page = await open('?clock=manual');
    const hash = (await info(page)).levelhash;
    assert.strictEqual((await info(page)).level, 0);
    await close(page);
    const walkthrough = (n) => fs.readFileSync(path.join(demos, `level${String(n).padStart(2, '0')}.demo`), 'utf8');
    const norun = 'Your best run of level 0 is missing or damaged; it is not played';
    const watch = async (p) => {
        await press(p, 'KeyB');
        return info(p);
    };
    const cases = [
        { what: 'a progress of 1000000000', storage: { 'ports.progress': '1000000000' }, aside: 'progress',
          check: async (p) => {
              assert.strictEqual((await info(p)).chosen, 0);
              await press(p, 'ArrowRight');
              await press(p, 'Enter');
              const now = await info(p);
              assert.strictEqual(now.screen, 'select');
              assert.strictEqual(now.cue, 'Level 1 is locked: complete level 0 first');
          } },
        { what: 'a best run of 100000000 passes',
          storage: { 'ports.records': `${hash} 19\n`, [`ports.run.${hash}`]: 'ports-demo 1\nlevel 0\n-*100000000\n' },
          aside: `run.${hash}`,
          check: async (p) => {
              const now = await watch(p);
              assert.strictEqual(now.screen, 'select');
              assert.strictEqual(now.cue, norun);
          } },
        { what: 'level 5\'s walkthrough kept as level 0\'s best run',
          storage: { 'ports.records': `${hash} 50\n`, [`ports.run.${hash}`]: walkthrough(5) }, aside: `run.${hash}`,
          check: async (p) => {
              const now = await watch(p);
              assert.strictEqual(now.screen, 'select');
              assert.strictEqual(now.cue, norun);
          } },
        { what: 'a record of 100000000 steps', storage: { 'ports.records': `${hash} 100000000\n` }, aside: 'records',
          check: async (p) => {
              assert.strictEqual((await watch(p)).cue, 'No best run of level 0 yet');
              await press(p, 'Escape');
              assert.doesNotMatch((await playlevel(p, 0)).status, /best/);
          } },
        // Lines each right, of levels that are no level here.
        { what: 'records of more than a megabyte',
          storage: { 'ports.records': Array.from({ length: 60000 },
                                                 (_, i) => `${(i + 1).toString(16).padStart(16, '0')} 19\n`).join('') },
          aside: 'records',
          check: async (p) => assert.strictEqual((await watch(p)).cue, 'No best run of level 0 yet') },
        // And the same kept right is played.
        { what: 'level 0\'s walkthrough kept as its best run',
          storage: { 'ports.records': `${hash} 19\n`, [`ports.run.${hash}`]: walkthrough(0) }, aside: null,
          check: async (p) => {
              const now = await watch(p);
              assert.strictEqual(now.screen, 'viewer');
              assert.strictEqual(now.length, 19);
          } },
    ];
    for (const c of cases) {
        page = await open('?clock=manual', { storage: { ...cardseen, ...c.storage } });
        await c.check(page);
        const lines = page.said.filter((l) => /set aside/.test(l));
        if (c.aside) {
            const value = c.storage[`ports.${c.aside}`];
            assert.strictEqual(await stored(page, `ports.${c.aside}`), null, c.what);
            assert.strictEqual(await stored(page, `ports.bad.${c.aside}`), value, c.what);
            assert.strictEqual(lines.length, 1, `${c.what}: ${lines.join(' | ')}`);
            assert.match(lines[0], new RegExp(`set aside as ports\\.bad\\.${c.aside.replace('.', '\\.')}$`), c.what);
        } else {
            assert.deepStrictEqual(lines, [], c.what);
        }
        await close(page);
    }
});

test('the page trusts no address: ?cell= is bounded, a ?levels= that is no level set leaves a page that plays, and files of another origin are never fetched', async () => {
    fs.mkdirSync(path.join(work, 'extra'), { recursive: true });
    extra['notaset.txt'] = 'ports-demo 1\nlevel 0\nRIGHT\n';
    fs.writeFileSync(path.join(work, 'extra', 'notaset.txt'), extra['notaset.txt']);
    const native = spawnSync(nativegame, ['--levels', 'extra/notaset.txt'], { cwd: work, encoding: 'utf8' });
    assert.strictEqual(native.status, 2);
    const elsewhere = (name) => `${name}: only files served beside the page are read`;
    const cases = [
        { query: '?cell=100000&demo=demos/level00.demo', viewer: true },
        { query: '?levels=extra/notaset.txt', message: native.stderr.trim() },
        { query: '?demo=http://example.org/x.demo', message: elsewhere('http://example.org/x.demo') },
        { query: '?levels=//example.org/x', message: elsewhere('//example.org/x') },
        { query: `?levels=${encodeURIComponent('/\\example.org/x')}`, message: elsewhere('/\\example.org/x') },
    ];
    for (const c of cases) {
        // On the page's own clock: the page plays.
        const page = await open(c.query, { storage: cardseen });
        if (c.viewer) {
            const [width, height, wide, high] = await page.evaluate(() => {
                const canvas = document.getElementById('frame');
                return [canvas.width, canvas.height, screen.width, screen.height];
            });
            assert.ok(width <= Math.max(800, wide) && height <= Math.max(600, high),
                      `${c.query}: a canvas of ${width} x ${height} on a screen of ${wide} x ${high}`);
            await page.waitForFunction(() => window.portsPage.info().screen === 'select', { timeout: deadline });
        } else {
            assert.strictEqual(await text(page, 'message'), c.message, c.query);
        }
        const now = await info(page);
        assert.strictEqual(now.screen, 'select', c.query);
        assert.strictEqual(now.builtin, true, c.query);
        await page.keyboard.press('Enter');
        await page.waitForFunction(() => window.portsPage.info().position >= 3, { timeout: deadline });
        assert.deepStrictEqual(page.asked.filter((url) => !url.startsWith(base)), [], c.query);
        await close(page);
    }
});

test('Tab on the level select comes to the level of the day, which the worker makes as tools/generate makes it; it plays to its exit and keeps its record', async () => {
    const page = await open('?clock=manual');
    const [year, month, day] = await page.evaluate(() => {
        const d = new Date();
        return [d.getFullYear(), d.getMonth() + 1, d.getDate()];
    });
    const date = `${year}-${String(month).padStart(2, '0')}-${String(day).padStart(2, '0')}`;
    const out = fs.mkdtempSync(path.join(work, 'day-'));
    // Made beside the page, not blocking the page's messages meanwhile.
    await new Promise((resolve, reject) => execFile(generate, ['--day', date, '--out', out],
                                                     (e) => (e ? reject(e) : resolve())));
    const title = /^level (.*)$/m.exec(fs.readFileSync(path.join(out, 'levels.txt'), 'utf8'))[1];
    const way = demopasses(fs.readFileSync(path.join(out, 'level00.demo'), 'utf8').replace(/^levels .*\n/m, ''));

    await press(page, 'Tab');
    let now = await info(page);
    assert.strictEqual(now.shelf, 'the lessons');
    assert.strictEqual(now.levelcount, 19);
    await press(page, 'Tab');
    assert.strictEqual((await info(page)).shelf, '', 'made in the worker meanwhile');
    await answered(page);
    now = await info(page);
    assert.strictEqual(now.shelf, 'the level of the day');
    assert.strictEqual(now.levelcount, 2);
    assert.strictEqual(now.title, title);

    await press(page, 'Enter');
    assert.strictEqual((await info(page)).screen, 'play');
    const hash = (await info(page)).levelhash;
    await typepasses(page, way);
    now = await info(page);
    assert.match(now.cue, new RegExp(`^Level complete in ${way.length} steps: your first record of it`));
    assert.match(await stored(page, 'ports.records'), new RegExp(`^${hash} ${way.length}$`, 'm'));
    await close(page);
});
