// The page in headless Chromium, served on 127.0.0.1: its frames pixel for
// pixel the native game's, a walkthrough typed on the keyboard, share links
// good and bad, a bad level file, a record kept over a reload, and demos
// replayed as --timedemo does. The page runs on a clock the test drives
// (?clock=manual), never on the real 100 ms timer, so that a busy machine
// changes nothing; waits are for what is checked, with a generous deadline.
//
//   PORTS_SITE=build/web/site PORTS_FRAMEDUMP=build/tests/onscreen/framedump \
//   PORTS_GAME=build/game PORTS_DEMOS=demos node --test tests/web/browser.test.js
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync, spawnSync } = require('child_process');
const { servesite, launchchromium, demopasses } = require('./localsite');

const site = path.resolve(process.env.PORTS_SITE);
const framedump = path.resolve(process.env.PORTS_FRAMEDUMP), nativegame = path.resolve(process.env.PORTS_GAME);
const demos = path.resolve(process.env.PORTS_DEMOS);
const deadline = 60000;

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'ports-browser-'));
// Files served beside the site for one test: /extra/NAME.
const extra = {};
let server, browser, base;

test.before(async () => {
    ({ server, base } = await servesite(site, extra));
    browser = await launchchromium(path.join(work, 'profile'));
});

test.after(async () => {
    if (browser)
        await browser.close();
    if (server)
        server.close();
    fs.rmSync(work, { recursive: true, force: true });
});

async function open(query, hash) {
    const page = await browser.newPage();
    await page.setViewport({ width: 1000, height: 800 });
    await page.goto(`${base}${query || ''}${hash || ''}`);
    await page.waitForFunction(() => document.body.dataset.ready === 'yes', { timeout: deadline });
    return page;
}

const info = (page) => page.evaluate(() => window.portsPage.info());
const tick = (page, n) => page.evaluate((k) => window.portsPage.tick(k), n);
const text = (page, id) => page.$eval(`#${id}`, (e) => e.textContent);

// The canvas as RGB bytes, row by row.
async function canvaspixels(page) {
    const pixels = await page.evaluate(() => {
        const c = document.getElementById('frame');
        return Array.from(c.getContext('2d').getImageData(0, 0, c.width, c.height).data);
    });
    const rgb = Buffer.alloc(pixels.length / 4 * 3);
    for (let i = 0, j = 0; i < pixels.length; i += 4, j += 3)
        rgb[j] = pixels[i], rgb[j + 1] = pixels[i + 1], rgb[j + 2] = pixels[i + 2];
    return rgb;
}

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

// The native game's frames of a demo, every pass: frames[n] is the file of pass n.
function nativeframes(args, name) {
    const dir = fs.mkdtempSync(path.join(work, name));
    execFileSync(framedump, [args[0], path.join(dir, 'f%d.bmp'), ...args.slice(1)], { encoding: 'utf8' });
    return (n) => path.join(dir, `f${n}.bmp`);
}

function samepixels(page, file, what) {
    return canvaspixels(page).then((got) => {
        const want = bmppixels(file);
        assert.strictEqual(want.rgb.length, got.length, `${what}: the frame's size`);
        let differ = 0;
        for (let i = 0; i < got.length; ++i)
            differ += got[i] !== want.rgb[i] ? 1 : 0;
        assert.strictEqual(differ, 0, `${what}: bytes that differ from the native frame`);
    });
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

test('frames of chosen passes are the native game\'s, pixel for pixel', async () => {
    const cases = [
        // Both ports opened on level 0: the view through them fills the frame.
        { tokens: ['0', '-', 'W', '-*4', 'LSHIFT+D', '-*16'], passes: [0, 2, 7, 23] },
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
        assert.strictEqual((await info(page)).cell, 10);
        let at = 0;
        for (const pass of c.passes) {
            await tick(page, pass - at);
            at = pass;
            assert.strictEqual((await info(page)).position, pass);
            await samepixels(page, frames(pass), `${c.demo || c.tokens.join(' ')}, pass ${pass}`);
        }
        await page.close();
    }
});

test('a walkthrough typed on the keyboard reaches the exit, and its record outlives a reload', async () => {
    const walkthrough = fs.readFileSync(path.join(demos, 'level05.demo'), 'utf8');
    const passes = demopasses(walkthrough);
    const last = /^= ([0-9]+) ([0-9a-f]{16})$/m.exec(walkthrough.split('\n').filter((l) => l.startsWith('=')).pop());
    assert.strictEqual(Number(last[1]), passes.length);

    let page = await open('?clock=manual');
    await page.evaluate(() => localStorage.setItem('ports.progress', '5'));
    await page.reload();
    await page.waitForFunction(() => document.body.dataset.ready === 'yes', { timeout: deadline });
    assert.strictEqual((await info(page)).screen, 'select');
    await page.keyboard.press('Enter');
    let now = await info(page);
    assert.strictEqual(now.screen, 'play');
    assert.strictEqual(now.level, 5);

    await typepasses(page, passes);
    now = await info(page);
    assert.strictEqual(now.position, passes.length);
    assert.strictEqual(now.statehash, last[2], 'the state of the walkthrough\'s last check line');
    assert.match(now.cue, new RegExp(`^Level complete in ${passes.length} steps`));

    // The record, kept in the browser, is there after a reload.
    await page.reload();
    await page.waitForFunction(() => document.body.dataset.ready === 'yes', { timeout: deadline });
    const best = await page.$eval('#levels li[data-level="5"]', (e) => e.dataset.best);
    assert.strictEqual(best, String(passes.length));
    await page.keyboard.press('ArrowLeft');   // the select opens on level 6, reached now
    await page.keyboard.press('Enter');
    assert.strictEqual((await info(page)).level, 5);
    assert.match((await info(page)).status, new RegExp(`best ${passes.length}`));
    await page.close();
});

test('a share link opens its level ready to play', async () => {
    let page = await open('?clock=manual&cell=10');
    const code = await page.evaluate(() => window.portsPage.sharecode(0, 1));
    await page.close();
    page = await open('?clock=manual&cell=10', `#level=${code}`);
    const now = await info(page);
    assert.strictEqual(now.screen, 'play');
    assert.strictEqual(now.levelcount, 1);
    assert.strictEqual(now.builtin, false);
    assert.strictEqual(await page.$eval('#message', (e) => e.hidden), true);
    await samepixels(page, nativeframes(['0'], 'share-')(0), 'the shared level 0 at its start');
    await page.close();
});

test('a bad or damaged share link is refused with its message, in the page and by --levels', async () => {
    let page = await open();
    const code = await page.evaluate(() => window.portsPage.sharecode(4, 1));
    await page.close();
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
        page = await open('?clock=manual', c.hash);
        assert.strictEqual(await text(page, 'message'), c.message, c.hash);
        const now = await info(page);
        assert.strictEqual(now.screen, 'select');
        assert.strictEqual(now.builtin, true);
        await page.close();
    }
});

test('a bad level file opened in the page gives the messages --levels gives', async () => {
    const good = fs.readFileSync(path.join(demos, '..', 'levels', 'builtin.txt'), 'utf8').split('\n');
    // A level's row cut short, an unknown cell, and a second Start.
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
    assert.strictEqual((await info(page)).builtin, true);
    await page.close();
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
        await page.close();
    }
});

// The passes of level n's walkthrough, as keys held.
function walkthroughpasses(n) {
    return demopasses(fs.readFileSync(path.join(demos, `level${String(n).padStart(2, '0')}.demo`), 'utf8'));
}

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
    const page = await open('?clock=manual&touch');
    await page.keyboard.press('Home');
    await page.keyboard.press('Enter');
    assert.strictEqual((await info(page)).level, 0);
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
        await page.keyboard.press('Backspace');
        await tick(page, 1);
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

    // Held: back a move on the press, then a pass a pass from the next pass on.
    await page.keyboard.down('Backspace');
    await expect(13, 'Backspace pressed');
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
    await page.click('button[aria-label="step back"]');
    await tick(page, 1);
    await expect(10, 'the step back button');
    await page.click('button[aria-label="step forward"]');
    await tick(page, 1);
    assert.strictEqual((await info(page)).position, 11);
    assert.strictEqual((await info(page)).statehash, right.statehash);
    await page.close();
});

// The frame cells whose middle differs from their corner: those a hint's
// trail washes (every other cell is one colour).
function washedcells(page) {
    return page.evaluate(() => {
        const c = document.getElementById('frame'), size = window.portsPage.info().cell;
        const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        const at = (x, y) => (y * c.width + x) * 4;
        const washed = [];
        for (let y = 0; y < c.height / size; ++y)
            for (let x = 0; x < c.width / size; ++x) {
                const half = Math.floor(size / 2);
                const corner = at(x * size, y * size), middle = at(x * size + half, y * size + half);
                if ([0, 1, 2].some((i) => data[corner + i] !== data[middle + i]))
                    washed.push({ cell: y * (c.width / size) + x, corner: Array.from(data.slice(corner, corner + 3)),
                                  middle: Array.from(data.slice(middle, middle + 3)) });
            }
        return washed;
    });
}

// The cue of a way on, as the desktop game words it: its passes and its
// first four moves (runs of passes with the same keys), each key as the line
// of keys names it, port B's first.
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

test('H finds the way on from a state along a walkthrough, shows its trail and its keys, and plays it in the viewer', async () => {
    const passes = walkthroughpasses(5), asked = 20;
    const page = await open('?clock=manual&cell=10');
    await page.evaluate(() => localStorage.setItem('ports.progress', '5'));
    await page.reload();
    await page.waitForFunction(() => document.body.dataset.ready === 'yes', { timeout: deadline });
    await page.keyboard.press('Enter');
    assert.strictEqual((await info(page)).level, 5);
    await typepasses(page, passes.slice(0, asked));
    const there = await info(page);
    assert.strictEqual(there.position, asked);

    // A move stops the search, whether it is still looking or has found it.
    await page.keyboard.press('KeyH');
    assert.strictEqual((await info(page)).cue, 'Looking for the shortest way on from here (H again stops)');
    await typepasses(page, [['LEFT']]);
    assert.strictEqual((await info(page)).hint.state, 'none');
    assert.doesNotMatch((await info(page)).cue, /way on/);
    await page.keyboard.press('Backspace');
    await tick(page, 1);
    assert.strictEqual((await info(page)).statehash, there.statehash);

    await page.keyboard.press('KeyH');
    await page.waitForFunction(() => window.portsPage.info().hint.state === 'found', { timeout: deadline });
    const hint = (await info(page)).hint;
    assert.strictEqual(hint.from, asked);
    assert.ok(hint.way.length > 0 && hint.way.length <= passes.length - asked,
              `a way of ${hint.way.length} passes, where the walkthrough has ${passes.length - asked} to go`);
    assert.strictEqual((await info(page)).cue, waycue(hint.way));
    assert.strictEqual(hint.trail.length, hint.way.length);

    // The trail over the frame: the cells the way passes through but the
    // player's own, washed faintly in the player's green (80 of 255).
    const player = (await info(page)).playercell;
    const washed = await washedcells(page);
    assert.deepStrictEqual(washed.map((w) => w.cell), [...new Set(hint.trail)].filter((c) => c !== player).sort((a, b) => a - b));
    const green = [0, 255, 0], alpha = 80 / 255;
    for (const w of washed)
        assert.ok(w.middle.every((v, i) => Math.abs(v - (green[i] * alpha + w.corner[i] * (1 - alpha))) <= 3),
                  `cell ${w.cell}: ${w.middle} over ${w.corner}`);

    // The game goes on; passes with no key held keep the hint.
    await tick(page, 3);
    assert.strictEqual((await info(page)).position, asked + 3);
    assert.strictEqual((await info(page)).cue, waycue(hint.way));

    // H again: the way in the viewer from where it was asked, its trail the
    // player's cells pass by pass; it reaches the exit, and then the game is
    // back where the hint was asked.
    await page.keyboard.press('KeyH');
    let now = await info(page);
    assert.strictEqual(now.screen, 'viewer');
    assert.strictEqual(now.statehash, there.statehash);
    const cells = [];
    for (let pass = 1; pass <= hint.way.length; ++pass) {
        await tick(page, 1);
        now = await info(page);
        assert.strictEqual(now.position, pass);
        cells.push(now.playercell);
    }
    assert.deepStrictEqual(cells, hint.trail);
    assert.ok(now.levelend > 0, 'the way reaches the exit');
    for (let n = 0; n < 100 && now.screen === 'viewer'; ++n) {
        await tick(page, 1);
        now = await info(page);
    }
    assert.strictEqual(now.screen, 'play');
    assert.strictEqual(now.position, asked);
    assert.strictEqual(now.statehash, there.statehash);
    assert.strictEqual(now.cue, waycue(hint.way));

    // Played, the way takes the player's own game to the exit too, a run
    // played with a hint: its record is kept apart, never as the best.
    const kept = () => page.evaluate(() => ['ports.records', 'ports.hinted'].map((k) => JSON.parse(localStorage.getItem(k) || '{}')));
    const [best] = await kept();
    await typepasses(page, hint.way.map((t) => (t === '-' ? [] : t.split('+'))));
    now = await info(page);
    assert.strictEqual(now.position, asked + hint.way.length);
    const steps = asked + hint.way.length;
    assert.strictEqual(now.cue, `Level complete in ${steps} steps with a hint (par ${passes.length}): ` +
                                'your first record of it with a hint.');
    const hash = await page.evaluate(() => window.portsPage.game.levelhash(5));
    assert.deepStrictEqual(await kept(), [best, { [hash]: steps }]);
    await page.close();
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
    const page = await open('?clock=manual&cell=10&levels=extra/trap.txt');
    await page.keyboard.press('Enter');
    let now = await info(page);
    assert.strictEqual(now.builtin, false);
    assert.strictEqual(now.screen, 'play');

    // The step onto the hole, two passes falling, one standing in the cage:
    // the nearest state with a way on is the one before the step, 4 back.
    await typepasses(page, [['RIGHT'], [], [], []]);
    await page.keyboard.press('KeyH');
    await page.waitForFunction(() => window.portsPage.info().hint.state === 'found', { timeout: deadline });
    now = await info(page);
    assert.strictEqual(now.hint.back, 4);
    assert.deepStrictEqual(now.hint.trail, []);
    assert.strictEqual(now.cue, 'No way on from here: step back 4 steps (Backspace) to where there is one');
    assert.deepStrictEqual(await washedcells(page), []);

    // A tap of Backspace goes back there, and from there H finds the way.
    await page.keyboard.press('Backspace');
    assert.strictEqual((await info(page)).position, 0);
    assert.strictEqual((await info(page)).hint.state, 'none');
    await page.keyboard.press('KeyH');
    await page.waitForFunction(() => window.portsPage.info().hint.state === 'found', { timeout: deadline });
    now = await info(page);
    // Five cells left to the Exit, a cell a pass.
    assert.strictEqual(now.hint.way.length, 5);
    assert.ok(now.hint.way.every((keys) => keys.split('+').includes('LEFT')), now.hint.way.join(' '));
    assert.strictEqual(now.cue, waycue(now.hint.way));
    await page.close();
});
