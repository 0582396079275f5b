// The time from opening the page to its first picture (the level select's,
// or the frame of a shared level), in headless Chromium from a local
// server: the page marks it 'ports-first-frame'. Each is measured five
// times in a fresh tab, and the median told.
//
//   node bench/web_firstframe.js SITE
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { servesite, launchchromium } = require(path.resolve(__dirname, '../tests/web/localsite'));

(async () => {
    const site = path.resolve(process.argv[2]);
    const { server, base } = await servesite(site);
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'ports-bench-'));
    const browser = await launchchromium(profile);
    const measure = async (url) => {
        const times = [];
        for (let i = 0; i < 5; ++i) {
            const page = await browser.newPage();
            await page.goto(url);
            await page.waitForFunction(() => performance.getEntriesByName('ports-first-frame').length > 0);
            times.push(await page.evaluate(() => performance.getEntriesByName('ports-first-frame')[0].startTime));
            await page.close();
        }
        return times.sort((a, b) => a - b)[2];
    };
    // Level 0's link, from the page's own share box.
    const first = await browser.newPage();
    await first.goto(base);
    await first.waitForFunction(() => document.body.dataset.ready === 'yes');
    await first.click('#share');
    const link = await first.$eval('#sharelink', (e) => e.value);
    await first.close();
    console.log(`first frame: level select ${(await measure(base)).toFixed(0)} ms, ` +
                `shared level ${(await measure(link)).toFixed(0)} ms (median of 5)`);
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
})();
