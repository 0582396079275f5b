// The time a hint takes in the browser: the page in headless Chromium from
// a local server, a level played along its walkthrough to a given pass, H,
// and the milliseconds from the press to the answer on the page (the
// worker's own search seconds beside them). The first hint also starts the
// page's worker, and is left out of the summary.
//
//   node bench/web_hints.js SITE [LEVEL:PASS...]
// (by default every 10th pass of every built-in level's walkthrough, 0 to
// 23).
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { servesite, launchchromium, demopasses } = require(path.resolve(__dirname, '../tests/web/localsite'));

const bits = { LEFT: 1, RIGHT: 2, W: 4, S: 8, A: 16, D: 32, LSHIFT: 64, E: 128, R: 256 };
function walkthrough(n) {
    const text = fs.readFileSync(path.join(__dirname, '..', 'demos', `level${String(n).padStart(2, '0')}.demo`), 'utf8');
    return demopasses(text).map((keys) => keys.reduce((a, name) => a | bits[name], 0));
}

(async () => {
    const site = path.resolve(process.argv[2]);
    let states = process.argv.slice(3).map((s) => s.split(':').map(Number));
    if (!states.length)
        for (let n = 0; n < 24; ++n)
            for (let at = 0; at < walkthrough(n).length; at += 10)
                states.push([n, at]);
    const { server, base } = await servesite(site);
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'ports-bench-'));
    const browser = await launchchromium(profile);
    const page = await browser.newPage();
    await page.goto(`${base}?clock=manual`);
    await page.waitForFunction(() => document.body.dataset.ready === 'yes');
    await page.evaluate(() => localStorage.setItem('ports.progress', '23'));
    await page.reload();
    await page.waitForFunction(() => document.body.dataset.ready === 'yes');
    const times = [];
    let first = true;
    for (const [n, at] of states) {
        // From the level select, the level played to the pass, and H.
        const item = `#levels li[data-level="${n}"]`;
        await page.$eval(item, (e) => { e.click(); e.click(); });
        await page.evaluate((keys) => keys.forEach((k) => window.portsPage.game.play(k)), walkthrough(n).slice(0, at));
        await page.keyboard.press('KeyH');
        await page.waitForFunction(() => window.portsPage.info().hint.state === 'found', { timeout: 600000 });
        const hint = (await page.evaluate(() => window.portsPage.info())).hint;
        const what = hint.kind === 1 ? `a way of ${hint.way.length} passes` : `kind ${hint.kind}`;
        console.log(`level ${n} pass ${at}: ${hint.took.toFixed(0)} ms (search ${(hint.seconds * 1000).toFixed(0)} ms), ` +
                    `${what}${first ? ', the worker started with it' : ''}`);
        if (!first)
            times.push(hint.took);
        first = false;
        await page.keyboard.press('Escape');
    }
    times.sort((a, b) => a - b);
    if (times.length)
        console.log(`hints: ${times.length}, median ${times[times.length >> 1].toFixed(0)} ms, ` +
                    `90th percentile ${times[Math.floor(times.length * 0.9)].toFixed(0)} ms, ` +
                    `longest ${times[times.length - 1].toFixed(0)} ms`);
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
})();
