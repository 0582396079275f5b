// Every walkthrough in demos/ and the whole game's demo, replayed by the
// WebAssembly build in Node as fast as it goes: each ends with the line the
// native game ends the same replay with, and matches every one of its check
// lines. A demo with one check line changed stops there with the game's
// message.
//
//   PORTS_SITE=build/web/site PORTS_FRAMEDUMP=build/tests/onscreen/framedump \
//   PORTS_DEMOS=demos node --test tests/web/walkthroughs.test.js
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');

const site = process.env.PORTS_SITE, framedump = process.env.PORTS_FRAMEDUMP, demos = process.env.PORTS_DEMOS;
const core = require(path.resolve(site, 'core.js'));
const createPorts = require(path.resolve(site, 'ports.js'));

let game;
test.before(async () => {
    game = await core.makegame(createPorts, { wasmBinary: fs.readFileSync(path.join(site, 'ports.wasm')) });
});

// The native game's closing line of the same replay (framedump replays a
// demo as the game does and ends with the line --timedemo prints, the time
// aside).
function nativeline(file) {
    const out = fs.mkdtempSync(path.join(os.tmpdir(), 'ports-web-'));
    try {
        const lines = execFileSync(framedump, [file, path.join(out, 'last.bmp')], { encoding: 'utf8' }).trim().split('\n');
        return lines[lines.length - 1];
    } finally {
        fs.rmSync(out, { recursive: true, force: true });
    }
}

// The check lines of a demo file, as its format writes them: "= PASS HASH".
function checklines(text) {
    return text.split('\n').map((line, i) => ({ line: i + 1, m: /^= ([0-9]+) ([0-9a-f]{16})\r?$/.exec(line) }))
        .filter((c) => c.m).map((c) => ({ line: c.line, pass: Number(c.m[1]), hash: c.m[2] }));
}

const files = fs.readdirSync(demos).filter((f) => f.endsWith('.demo')).sort();

test('the demos are there', () => {
    assert.ok(files.includes('fullgame.demo'));
    assert.ok(files.filter((f) => /^level[0-9]{2}\.demo$/.test(f)).length >= 24);
});

for (const file of files) {
    test(`${file} replays to the native game's closing line`, () => {
        const full = path.join(demos, file), text = fs.readFileSync(full, 'utf8');
        const checks = checklines(text);
        assert.ok(checks.length > 0, 'a walkthrough has check lines');
        game.usebuiltin();
        assert.strictEqual(game.readdemo(text, full), '');
        const line = game.replayall();
        assert.strictEqual(line, nativeline(full));
        assert.strictEqual(game.position(), checks[checks.length - 1].pass);
        const matched = checks.length === 1 ? '1 check matched' : `${checks.length} checks matched`;
        assert.ok(line.endsWith(`, ${matched}`), line);
    });
}

test('a demo whose check line differs stops there with the game\'s message', () => {
    const full = path.join(demos, 'fullgame.demo'), lines = fs.readFileSync(full, 'utf8').split('\n');
    const checks = checklines(lines.join('\n'));
    const changed = checks[3];
    const hash = changed.hash.replace(/^./, (c) => (c === '0' ? '1' : '0'));
    lines[changed.line - 1] = `= ${changed.pass} ${hash}`;
    game.usebuiltin();
    assert.strictEqual(game.readdemo(lines.join('\n'), 'changed.demo'), '');
    assert.strictEqual(game.replayall(),
        `changed.demo:${changed.line}: the game differs from the recording after pass ${changed.pass}`);
    assert.strictEqual(game.position(), changed.pass);
});
