// The time a hint takes in the browser: the page in headless Chromium from
// a local server, a level played along its walkthrough to a given pass (its
// keys held on the keyboard, a pass of the page's clock each), H, and the
// milliseconds from the press to the answer on the page, its worker started
// for the question and ended after it.
//
//   node bench/web_hints.js SITE [LEVEL:PASS...]
// (by default every 10th pass of every built-in level's walkthrough, 0 to
// 23).
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { servesite, launchchromium, demopasses } = require(path.resolve(__dirname, '../tests/web/localsite'));

const keyof = { LEFT: 'ArrowLeft', RIGHT: 'ArrowRight', W: 'KeyW', S: 'KeyS', A: 'KeyA', D: 'KeyD',
                LSHIFT: 'ShiftLeft', E: 'KeyE', R: 'KeyR' };
function walkthrough(n) {
    const text = fs.readFileSync(path.join(__dirname, '..', 'demos', `level${String(n).padStart(2, '0')}.demo`), 'utf8');
    return demopasses(text);
}

// The passes' keys held on the keyboard, a pass of the clock each.
async function typepasses(page, passes) {
    let down = new Set();
    for (const keys of passes) {
        const now = new Set(keys.map((k) => keyof[k]));
        for (const key of down)
            if (!now.has(key))
                await page.keyboard.up(key);
        for (const key of [...now].sort((a, b) => (b === 'ShiftLeft') - (a === 'ShiftLeft')))
            if (!down.has(key))
                await page.keyboard.down(key);
        down = now;
        await page.evaluate(() => window.portsPage.tick(1));
    }
    for (const key of down)
        await page.keyboard.up(key);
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
    await page.evaluate(() => {
        localStorage.setItem('ports.progress', '23');
        localStorage.setItem('ports.settings', 'card seen\n');
    });
    await page.reload();
    await page.waitForFunction(() => document.body.dataset.ready === 'yes');
    const times = [];
    for (const [n, at] of states) {
        // From the level select: the level chosen and played to the pass.
        await page.keyboard.press('Home');
        for (let i = 0; i < n; ++i)
            await page.keyboard.press('ArrowRight');
        await page.keyboard.press('Enter');
        await page.evaluate(() => window.portsPage.tick(1));
        await typepasses(page, walkthrough(n).slice(0, at));
        const began = await page.evaluate(() => performance.now());
        await page.keyboard.press('KeyH');
        await page.evaluate(() => window.portsPage.tick(1));
        await page.waitForFunction(() => window.portsPage.searches() === 0, { timeout: 600000, polling: 5 });
        const ended = await page.evaluate(() => performance.now());
        await page.evaluate(() => window.portsPage.tick(1));
        const hint = (await page.evaluate(() => window.portsPage.info())).hint;
        const what = hint.state === 'found' && hint.way.length ? `a way of ${hint.way.length} passes`
            : hint.back >= 0 ? `no way on, ${hint.back} back` : hint.state;
        console.log(`level ${n} pass ${at}: ${(ended - began).toFixed(0)} ms, ${what}`);
        times.push(ended - began);
        await page.keyboard.press('Escape');
        await page.evaluate(() => window.portsPage.tick(1));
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
