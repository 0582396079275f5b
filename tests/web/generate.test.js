// The generator in the WebAssembly build against tools/generate natively:
// the same seed and wish make the same level set, byte for byte, whatever
// the machine; a bad seed or wish is refused with the same line.
//
//   PORTS_SITE=build/web/site PORTS_GENERATE=build/generate node --test tests/web/generate.test.js
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');

const site = process.env.PORTS_SITE, generate = process.env.PORTS_GENERATE;
const createPorts = require(path.resolve(site, 'ports.js'));

let m;
test.before(async () => {
    m = await createPorts({ wasmBinary: fs.readFileSync(path.join(site, 'ports.wasm')) });
});

// The module's answer for a seed and a wish.
function made(seed, wish) {
    const s = m._malloc(seed.length + 1), w = m._malloc(wish.length + 1);
    try {
        m.stringToUTF8(seed, s, seed.length + 1);
        m.stringToUTF8(wish, w, wish.length + 1);
        return m.UTF8ToString(m._ports_generate(s, w));
    } finally {
        m._free(s);
        m._free(w);
    }
}

// tools/generate's level set, or its line on standard error and its status.
function native(seed, wish) {
    const out = fs.mkdtempSync(path.join(os.tmpdir(), 'ports-generate-'));
    try {
        const run = spawnSync(generate, ['--seed', seed, '--wish', wish, '--out', out], { encoding: 'utf8' });
        const file = path.join(out, 'levels.txt');
        return { status: run.status, stderr: run.stderr.trim(), set: fs.existsSync(file) ? fs.readFileSync(file, 'utf8') : '' };
    } finally {
        fs.rmSync(out, { recursive: true, force: true });
    }
}

for (const [seed, wish] of [['1', 'ports:easy'], ['18446744073709551615', 'hazards:easy'], ['3', 'flight:easy'],
    ['3', 'ports:middle'], ['2', 'spawner:middle']]) {
    test(`seed ${seed}, wish ${wish}: the same level set in the browser's build as natively`, () => {
        const here = native(seed, wish);
        assert.strictEqual(here.status, 0, here.stderr);
        const there = made(seed, wish);
        assert.ok(there.startsWith('ports-levels 1\n'), there);
        assert.strictEqual(there, here.set);
    });
}

test('a bad seed or wish is refused with the line tools/generate gives', () => {
    for (const [seed, wish] of [['12a', 'ports'], ['1', 'fly'], ['1', 'ports:hardest']]) {
        const here = native(seed, wish);
        assert.strictEqual(here.status, 2);
        assert.strictEqual(`generate: ${made(seed, wish)}`, here.stderr);
    }
});
