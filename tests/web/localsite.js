// What the browser tests and the web benchmarks share: the built site served
// on 127.0.0.1, headless Chromium with a profile of its own, and the passes
// of a demo's text.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const puppeteer = require('puppeteer-core');

const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
                '.wav': 'audio/wav', '.demo': 'text/plain', '.txt': 'text/plain' };

// Serves the folder site on a free port of 127.0.0.1, and beside it
// /extra/NAME from extra[NAME] (files a test adds as it goes). Resolves to
// the server and the address of the site's root.
async function servesite(site, extra = {}) {
    site = path.resolve(site);
    const server = http.createServer((request, response) => {
        let url = decodeURIComponent(new URL(request.url, 'http://x').pathname);
        if (url === '/')
            url = '/index.html';
        let body = null;
        if (url.startsWith('/extra/') && url.slice(7) in extra) {
            body = extra[url.slice(7)];
        } else {
            const file = path.join(site, url);
            if (file.startsWith(site) && fs.existsSync(file) && fs.statSync(file).isFile())
                body = fs.readFileSync(file);
        }
        if (body === null) {
            response.writeHead(404);
            response.end();
            return;
        }
        response.writeHead(200, { 'Content-Type': types[path.extname(url)] || 'application/octet-stream' });
        response.end(body);
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    return { server, base: `http://127.0.0.1:${server.address().port}/` };
}

// Headless Chromium (PORTS_CHROMIUM, else Debian's) with its profile in the
// folder given, quiet: no updates, no sync, nothing fetched of its own.
function launchchromium(profile) {
    return puppeteer.launch({
        executablePath: process.env.PORTS_CHROMIUM || '/usr/bin/chromium',
        headless: true,
        userDataDir: profile,
        args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
               '--disable-background-networking', '--disable-component-update', '--disable-sync'],
    });
}

// The passes of a demo's text, each the names of the keys held, as its format
// writes them: tokens of key names joined by '+', or '-', each maybe '*N'.
function demopasses(demotext) {
    const passes = [];
    for (const line of demotext.split('\n').slice(2)) {
        if (/^\s*(#|=|$)/.test(line))
            continue;
        for (const token of line.trim().split(/\s+/)) {
            const [keys, count] = token.split('*');
            for (let i = 0; i < Number(count || 1); ++i)
                passes.push(keys === '-' ? [] : keys.split('+'));
        }
    }
    return passes;
}

module.exports = { servesite, launchchromium, demopasses };
