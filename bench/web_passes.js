// Passes a second of the WebAssembly build in Node: each demo replayed from
// its start, every pass with its frame taken, as the page does, again and
// again for about a second; the same work as bench/web_passes.cpp natively.
//
//   node bench/web_passes.js SITE DEMO...
'use strict';
const fs = require('fs');
const path = require('path');

(async () => {
    const [site, ...demos] = process.argv.slice(2);
    const core = require(path.resolve(site, 'core.js'));
    const game = await core.makegame(require(path.resolve(site, 'ports.js')),
                                     { wasmBinary: fs.readFileSync(path.join(site, 'ports.wasm')) });
    let passes = 0, seconds = 0;
    for (const demo of demos) {
        const text = fs.readFileSync(demo);
        const begin = process.hrtime.bigint();
        let spent = 0;
        do {
            const error = game.readdemo(text, demo);
            if (error)
                throw new Error(error);
            while (game.forward()) {
                game.frame();
                ++passes;
            }
            spent = Number(process.hrtime.bigint() - begin) / 1e9;
        } while (spent < 1 / demos.length);
        seconds += spent;
    }
    console.log(`wasm: ${Math.round(passes / seconds)} passes a second (${passes} passes in ${seconds.toFixed(2)} s)`);
})();
