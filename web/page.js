// The page: the browser's half of the game's platform. The game and all its
// screens run in the module (web/page.cpp); here is only what a browser
// gives: the canvas's paint and text, keys, touch and gamepads as the
// game's inputs, the page's storage, a worker for searches, Web Audio,
// files opened, dropped and downloaded, share links, and the clock.
(function () {
    'use strict';
    const params = new URLSearchParams(location.search);
    const $ = (id) => document.getElementById(id);
    const passms = 100;                  // ten passes a second

    let m = null;                        // the module
    const canvas = $('frame'), context = canvas.getContext('2d', { alpha: false });
    // ?cell=N: the game's own frame, 80 x 60 cells of N pixels, as the
    // desktop game draws it (for the tests that hold the two side by side),
    // its cells no larger than the screen holds, or the game's own 10.
    const fittingcell = Math.max(10, Math.floor(Math.min(screen.width / 80, screen.height / 60)));
    const forcedcell = Math.min(Math.max(parseInt(params.get('cell'), 10) || 0, 0), fittingcell);

    // ---- Strings in and out of the module

    function text(pointer) { return m.UTF8ToString(pointer); }
    // Calls f with a pointer to the bytes (a string as UTF-8, ended by a
    // NUL) and their length.
    function withbytes(data, f) {
        const bytes = typeof data === 'string' ? new TextEncoder().encode(data) : data;
        const pointer = m._malloc(bytes.length + 1);
        try {
            m.HEAPU8.set(bytes, pointer);
            m.HEAPU8[pointer + bytes.length] = 0;
            return f(pointer, bytes.length);
        } finally {
            m._free(pointer);
        }
    }

    // ---- Messages

    function say(line) {
        const box = $('message');
        box.textContent = line;
        box.hidden = line === '';
        fitcanvas();
    }

    // ---- The canvas's paint

    const rgb = (r, g, b) => `rgb(${r},${g},${b})`;
    const family = '"DejaVu Sans", sans-serif';
    const fonts = {};
    function font(size, bold) {
        const key = `${size}${bold ? 'b' : ''}`;
        if (!fonts[key]) {
            context.font = `${bold ? 'bold ' : ''}${size}px ${family}`;
            const metrics = context.measureText('Hg');
            fonts[key] = {
                css: context.font,
                ascent: Math.round(metrics.fontBoundingBoxAscent || size * 0.93),
                height: Math.ceil((metrics.fontBoundingBoxAscent || size * 0.93) +
                                  (metrics.fontBoundingBoxDescent || size * 0.24)),
            };
        }
        return fonts[key];
    }

    // The symbols look's shapes for each code (ports_symbols()), painted at
    // each size once and kept.
    let shapes = [];
    const symbolcells = new Map();
    function paintsymbol(size, code, fill, ink) {
        const cell = document.createElement('canvas');
        cell.width = cell.height = size;
        const c = cell.getContext('2d');
        c.fillStyle = fill;
        c.fillRect(0, 0, size, size);
        for (const [kind, cut, radius, width, height, letter, ...xy] of shapes[code] || []) {
            c.fillStyle = cut ? fill : ink;
            const px = (i) => xy[2 * i] * size, py = (i) => xy[2 * i + 1] * size;
            c.beginPath();
            if (kind === 0) {                        // a polygon
                for (let i = 0; i < xy.length / 2; ++i)
                    c.lineTo(px(i), py(i));
                c.closePath();
                c.fill();
            } else if (kind === 1) {                 // a disc
                c.arc(px(0), py(0), radius * size, 0, 2 * Math.PI);
                c.fill();
            } else if (kind === 2) {                 // a ring
                c.arc(px(0), py(0), radius * size, 0, 2 * Math.PI);
                c.arc(px(0), py(0), Math.max(0, radius - width) * size, 0, 2 * Math.PI, true);
                c.fill();
            } else if (kind === 3) {                 // a line with square ends
                const dx = px(1) - px(0), dy = py(1) - py(0), length = Math.hypot(dx, dy);
                if (length > 0) {
                    const nx = -dy / length * width * size / 2, ny = dx / length * width * size / 2;
                    c.moveTo(px(0) + nx, py(0) + ny);
                    c.lineTo(px(1) + nx, py(1) + ny);
                    c.lineTo(px(1) - nx, py(1) - ny);
                    c.lineTo(px(0) - nx, py(0) - ny);
                    c.closePath();
                    c.fill();
                }
            } else if (kind === 4) {                 // a capital letter, its ink as high as asked
                const em = height * size / 0.73;
                c.font = `bold ${em}px ${family}`;
                const box = c.measureText(letter);
                const up = box.actualBoundingBoxAscent, down = box.actualBoundingBoxDescent;
                const left = box.actualBoundingBoxLeft, right = box.actualBoundingBoxRight;
                c.fillText(letter, px(0) - (right - left) / 2, py(0) + (up - down) / 2);
            }
        }
        return cell;
    }

    const painter = {
        fill(x, y, w, h, r, g, b, opacity) {
            context.globalAlpha = opacity / 255;
            context.fillStyle = rgb(r, g, b);
            context.fillRect(x, y, w, h);
            context.globalAlpha = 1;
        },
        line(x0, y0, x1, y1, r, g, b) {
            context.strokeStyle = rgb(r, g, b);
            context.lineWidth = 1;
            context.beginPath();
            context.moveTo(x0 + 0.5, y0 + 0.5);
            context.lineTo(x1 + 0.5, y1 + 0.5);
            context.stroke();
        },
        symbolcell(x, y, size, code, fr, fg, fb, ir, ig, ib) {
            const key = `${code} ${size} ${fr} ${fg} ${fb} ${ir} ${ig} ${ib}`;
            let cell = symbolcells.get(key);
            if (!cell) {
                if (symbolcells.size > 512)
                    symbolcells.clear();
                cell = paintsymbol(size, code, rgb(fr, fg, fb), rgb(ir, ig, ib));
                symbolcells.set(key, cell);
            }
            context.drawImage(cell, x, y);
        },
        textwidth(size, bold, words) {
            context.font = font(size, bold).css;
            return Math.ceil(context.measureText(words).width);
        },
        lineheight(size, bold) { return font(size, bold).height; },
        text(x, y, size, bold, r, g, b, words) {
            const f = font(size, bold);
            context.font = f.css;
            context.fillStyle = rgb(r, g, b);
            context.textBaseline = 'alphabetic';
            context.fillText(words, x, y + f.ascent);
        },
    };

    // The canvas as large as its place on the page, in the screen's own
    // pixels; or the game's frame at ?cell=N.
    function fitcanvas() {
        if (!m)
            return;
        let width, height;
        if (forcedcell) {
            width = 80 * forcedcell;
            height = 60 * forcedcell;
            canvas.style.position = 'static';
            canvas.style.width = `${width}px`;
            canvas.style.height = `${height}px`;
        } else {
            const ratio = window.devicePixelRatio || 1, box = $('stage').getBoundingClientRect();
            width = Math.max(1, Math.round(box.width * ratio));
            height = Math.max(1, Math.round(box.height * ratio));
        }
        if (canvas.width !== width || canvas.height !== height) {
            canvas.width = width;
            canvas.height = height;
            m._ports_resize(width, height);
            if (clock.manual)
                draw();
        }
    }

    // ---- Sound: the five samples, with Web Audio, from the first key or touch.
    const soundnames = ['boulderdrop', 'dead', 'finish', 'port', 'shoot'];
    const sound = {
        context: null,
        buffers: [],
        start() {
            if (this.context)
                return;
            const Context = window.AudioContext || window.webkitAudioContext;
            if (!Context)
                return;
            this.context = new Context();
            soundnames.forEach((name, i) => {
                fetch(`wavs/${name}.wav`)
                    .then((r) => r.arrayBuffer())
                    .then((bytes) => this.context.decodeAudioData(bytes))
                    .then((buffer) => { this.buffers[i] = buffer; })
                    .catch(() => {});
            });
        },
        play(i) {
            if (!this.context || !this.buffers[i])
                return;
            const source = this.context.createBufferSource();
            source.buffer = this.buffers[i];
            source.connect(this.context.destination);
            source.start();
        },
    };

    // ---- The page's storage: every value a text the module checks.
    const storage = {
        get(name) {
            try {
                return localStorage.getItem(name);
            } catch (e) {
                return null;
            }
        },
        set(name, value) {
            try {
                localStorage.setItem(name, value);
                return true;
            } catch (e) {
                return false;                    // full, or refused
            }
        },
        remove(name) {
            try {
                localStorage.removeItem(name);
            } catch (e) {
                // Refused: nothing to do.
            }
        },
    };
    // What an earlier page kept as JSON (the records and hinted records by
    // level hash, counted in passes, and the best runs in one object)
    // becomes the texts the module reads, which counts them again in steps;
    // what is not JSON is left for the module to set aside.
    function carryover() {
        for (const name of ['ports.records', 'ports.hinted']) {
            const value = storage.get(name);
            if (value === null || !value.startsWith('{'))
                continue;
            try {
                const kept = JSON.parse(value);
                storage.set(name, Object.entries(kept).map(([hash, passes]) => `${hash} ${passes} passes\n`).join(''));
            } catch (e) {
                // Left as it is: the module sets it aside.
            }
        }
        const runs = storage.get('ports.runs');
        if (runs !== null) {
            try {
                for (const [hash, demo] of Object.entries(JSON.parse(runs)))
                    if (/^[0-9a-f]{16}$/.test(hash) && typeof demo === 'string')
                        storage.set(`ports.run.${hash}`, demo);
            } catch (e) {
                // A value that is no JSON holds no run.
            }
            storage.remove('ports.runs');
        }
    }

    // ---- Searches: each in a worker with an instance of the game of its
    // own, ended when the search is stopped or has answered.
    const workers = new Map();
    function searchstart(id, kind, words, states) {
        const worker = new Worker('hint.js');
        workers.set(id, worker);
        const heard = (line) => {
            m && withbytes(line, (p) => m._ports_searchsaid(id, p));
            wake();
        };
        worker.onmessage = (event) => {
            if (event.data.progress !== undefined) {
                heard(event.data.progress);
                return;
            }
            worker.terminate();
            workers.delete(id);
            heard(event.data.verdict);
        };
        worker.onerror = (event) => {
            event.preventDefault();
            worker.terminate();
            workers.delete(id);
            heard(`failed ${event.message || 'the worker stopped'}`);
        };
        worker.postMessage({ kind, text: words, states: states.buffer }, [states.buffer]);
    }
    function searchstop(id) {
        const worker = workers.get(id);
        if (worker) {
            worker.terminate();
            workers.delete(id);
        }
    }

    // ---- Files: a level set saved by the editor is a download.
    function download(name, words) {
        const link = document.createElement('a');
        link.href = URL.createObjectURL(new Blob([words], { type: 'text/plain' }));
        link.download = name.split('/').pop() || 'levels.txt';
        document.body.append(link);
        link.click();
        link.remove();
        setTimeout(() => URL.revokeObjectURL(link.href), 1000);
    }

    // The module's calls into the page (web/adapter.cpp).
    const pagehalf = Object.assign({}, painter, {
        playsample: (i) => sound.play(i),
        say: (line) => { $('result').textContent = line; },
        complain: (line) => {
            console.warn(line);
            say($('message').hidden ? line : `${$('message').textContent}\n${line}`);
        },
        searchstart,
        searchstop,
        download,
        copy: (words) => {
            // A share code copied as a link to this page.
            const link = words.startsWith('#level=') ? location.href.split('#')[0].split('?')[0] + words : words;
            if (navigator.clipboard)
                navigator.clipboard.writeText(link).catch(() => {});
        },
        storageget: (name) => storage.get(name),
        storageset: (name, value) => storage.set(name, value),
        storageremove: (name) => storage.remove(name),
    });

    // ---- Keys, as the inputs of the game's bindings
    const keycodes = {
        ArrowLeft: 'LEFT', ArrowRight: 'RIGHT', ArrowUp: 'UP', ArrowDown: 'DOWN', Escape: 'ESC', Enter: 'ENTER',
        NumpadEnter: 'KP-ENTER', Backspace: 'BACKSPACE', Space: 'SPACE', Home: 'HOME', End: 'END', PageUp: 'PGUP',
        PageDown: 'PGDN', ShiftLeft: 'LSHIFT', ShiftRight: 'RSHIFT', ControlLeft: 'LCTRL', ControlRight: 'RCTRL',
        Tab: 'TAB', Minus: 'MINUS', Equal: 'EQUALS', NumpadAdd: 'KP-PLUS', NumpadSubtract: 'KP-MINUS',
        NumpadMultiply: 'KP-ASTERISK', NumpadDivide: 'KP-SLASH', NumpadDecimal: 'KP-DEL', Delete: 'DEL',
        Insert: 'INSERT', Backquote: 'TILDE', BracketLeft: 'OPENBRACE', BracketRight: 'CLOSEBRACE',
        Semicolon: 'SEMICOLON', Quote: 'QUOTE', Backslash: 'BACKSLASH', Comma: 'COMMA', Period: 'STOP',
        Slash: 'SLASH', AltLeft: 'ALT', AltRight: 'ALTGR', MetaLeft: 'LWIN', MetaRight: 'RWIN',
        ContextMenu: 'MENU', Pause: 'PAUSE', CapsLock: 'CAPSLOCK', NumLock: 'NUMLOCK', ScrollLock: 'SCRLOCK',
    };
    const inputs = {};
    function input(name) {
        if (!(name in inputs))
            inputs[name] = withbytes(name, (p) => m._ports_inputnamed(p));
        return inputs[name];
    }
    function inputofkey(code) {
        if (keycodes[code])
            return input(keycodes[code]);
        const named = /^Key([A-Z])$/.exec(code) || /^Digit([0-9])$/.exec(code) || /^(F[0-9]{1,2})$/.exec(code);
        if (named)
            return input(named[1]);
        const pad = /^Numpad([0-9])$/.exec(code);
        return pad ? input(`KP-${pad[1]}`) : -1;
    }
    function fromfield(event) {
        const t = event.target;
        return t && (t.tagName === 'INPUT' || t.tagName === 'TEXTAREA' || t.isContentEditable);
    }
    // Keys the game takes are the game's: they neither scroll the page nor
    // go back in its history; the browser keeps its own with Ctrl, Alt or
    // Meta (but Ctrl with the editor's letters, which are the game's).
    function gamekey(event) {
        return !event.altKey && !event.metaKey && (!event.ctrlKey || /^Key[SZYNDT]$/.test(event.code));
    }
    window.addEventListener('keydown', (event) => {
        sound.start();
        if (!m || fromfield(event))
            return;
        const i = inputofkey(event.code);
        const character = event.key.length === 1 ? event.key.codePointAt(0) : 0;
        if (i < 0 && character === 0)
            return;
        m._ports_keydown(i, event.ctrlKey ? 1 : 0, event.shiftKey ? 1 : 0, character, event.repeat ? 1 : 0);
        if (gamekey(event) && event.key !== 'F11' && event.key !== 'F12')
            event.preventDefault();
        wake();
    });
    window.addEventListener('keyup', (event) => {
        if (!m)
            return;
        const i = inputofkey(event.code);
        if (i >= 0)
            m._ports_keyup(i, event.ctrlKey ? 1 : 0);
    });
    window.addEventListener('blur', () => m && m._ports_forget());

    // ---- The pointer, in the canvas's pixels
    function pointerat(event) {
        const box = canvas.getBoundingClientRect();
        return [Math.floor((event.clientX - box.left) * canvas.width / box.width),
                Math.floor((event.clientY - box.top) * canvas.height / box.height)];
    }
    canvas.addEventListener('pointerdown', (event) => {
        sound.start();
        canvas.focus();
        const [x, y] = pointerat(event);
        m && m._ports_click(x, y, event.button === 2 ? 2 : 1);
        wake();
    });
    canvas.addEventListener('pointermove', (event) => {
        const [x, y] = pointerat(event);
        m && m._ports_pointer(x, y, event.buttons & 3);
        if (event.buttons & 3)
            wake();                      // a stroke of the editor's
    });
    canvas.addEventListener('pointerup', (event) => {
        const [x, y] = pointerat(event);
        m && m._ports_pointer(x, y, event.buttons & 3);
        wake();
    });
    canvas.addEventListener('contextmenu', (event) => event.preventDefault());

    // ---- The touch buttons: made by the module for the screen on top, each
    // an action's input, drawn in the game's own shapes. A button is held
    // as long as it is touched; Port B is held until it is touched again or
    // the level changes.
    let touchshown = '';
    function touchwanted() {
        return params.has('touch') || (window.matchMedia && window.matchMedia('(pointer: coarse)').matches);
    }
    function buildtouch() {
        m._ports_touchscreen(touchwanted() ? 1 : 0);
        const buttons = touchwanted() ? text(m._ports_touchbuttons()) : '[]';
        if (buttons === touchshown)
            return;
        touchshown = buttons;
        const bar = $('touch');
        bar.textContent = '';
        const groups = {};
        for (const b of JSON.parse(buttons)) {
            if (!groups[b.group]) {
                groups[b.group] = document.createElement('div');
                groups[b.group].className = 'group';
                bar.append(groups[b.group]);
            }
            const button = document.createElement('button');
            button.type = 'button';
            button.textContent = b.symbol;
            button.title = b.what;
            button.setAttribute('aria-label', b.what);
            button.dataset.action = b.action;
            if (b.colour)
                button.style.color = b.colour;
            if (b.toggle)
                button.classList.toggle('on', b.on);
            const i = b.input;
            button.addEventListener('pointerdown', (event) => {
                event.preventDefault();
                sound.start();
                if (b.toggle) {
                    m._ports_touchtoggle(i);
                } else {
                    button.classList.add('down');
                    if (button.setPointerCapture)
                        button.setPointerCapture(event.pointerId);
                    m._ports_keydown(i, 0, b.shift ? 1 : 0, 0, 0);
                }
                wake();
                if (clock.manual)
                    draw();
            });
            const up = () => {
                if (!b.toggle && button.classList.contains('down'))
                    m._ports_keyup(i, 0);
                button.classList.remove('down');
            };
            button.addEventListener('pointerup', up);
            button.addEventListener('pointercancel', up);
            button.addEventListener('contextmenu', (event) => event.preventDefault());
            groups[b.group].append(button);
        }
        bar.hidden = bar.childElementCount === 0;
        fitcanvas();
    }

    // ---- Gamepads, through the Gamepad API, as the desktop's joystick: the
    // buttons named after an Xbox-style pad, the left stick and the d-pad as
    // directions; a held direction repeats.
    const padbuttons = ['PAD-A', 'PAD-B', 'PAD-X', 'PAD-Y', 'PAD-LB', 'PAD-RB', null, null, 'PAD-BACK', 'PAD-START',
                        'PAD-LSTICK', 'PAD-RSTICK', 'PAD-UP', 'PAD-DOWN', 'PAD-LEFT', 'PAD-RIGHT', 'PAD-GUIDE'];
    const paddown = new Map(), padheld = new Map();
    const repeatafter = 4;
    function pollpads() {
        if (!navigator.getGamepads)
            return;
        const now = new Set();
        for (const pad of navigator.getGamepads()) {
            if (!pad)
                continue;
            pad.buttons.forEach((b, i) => {
                if (b.pressed && padbuttons[i])
                    now.add(padbuttons[i]);
            });
            const [x, y] = [pad.axes[0] || 0, pad.axes[1] || 0];
            if (x < -0.5) now.add('PAD-LEFT');
            if (x > 0.5) now.add('PAD-RIGHT');
            if (y < -0.5) now.add('PAD-UP');
            if (y > 0.5) now.add('PAD-DOWN');
        }
        for (const name of new Set([...paddown.keys(), ...now])) {
            const i = input(name);
            if (now.has(name) && !paddown.has(name)) {
                m._ports_keydown(i, 0, 0, 0, 0);
                paddown.set(name, true);
                padheld.set(name, 0);
                wake();
            } else if (now.has(name)) {
                const held = padheld.get(name) + 1;
                padheld.set(name, held);
                if (/UP|DOWN|LEFT|RIGHT/.test(name) && held > repeatafter)
                    m._ports_keydown(i, 0, 0, 0, 1);
            } else {
                m._ports_keyup(i, 0);
                paddown.delete(name);
                padheld.delete(name);
            }
        }
    }

    // ---- Share links, and files opened or dropped
    function sharebox(shown) {
        $('sharebox').hidden = !shown;
        if (shown) {
            const code = text(m._ports_sharecode());
            const base = location.href.split('#')[0].split('?')[0];
            $('sharelink').value = code ? `${base}#level=${code}` : '';
            $('sharelink').select();
        } else {
            canvas.focus();              // the keys are the game's again
        }
        fitcanvas();
    }
    $('share').addEventListener('click', () => sharebox(true));
    $('closeshare').addEventListener('click', () => sharebox(false));
    $('sharebox').addEventListener('keydown', (event) => {
        if (event.key === 'Escape') {
            event.preventDefault();
            event.stopPropagation();
            sharebox(false);
        }
    });
    $('copylink').addEventListener('click', () => {
        const done = () => sharebox(false);
        $('sharelink').select();
        if (navigator.clipboard)
            navigator.clipboard.writeText($('sharelink').value).then(done, () => {
                document.execCommand('copy');
                done();
            });
        else {
            document.execCommand('copy');
            done();
        }
    });
    $('builtin').addEventListener('click', () => {
        say('');
        if (location.hash)
            history.replaceState(null, '', location.pathname + location.search);
        m._ports_openbuiltin();
        shown();
    });

    async function openfile(file) {
        const bytes = new Uint8Array(await file.arrayBuffer());
        const head = new TextDecoder().decode(bytes.subarray(0, 16));
        const problems = head.startsWith('ports-demo')
            ? withbytes(file.name, (n) => withbytes(bytes, (p, length) => text(m._ports_opendemo(p, length, n, 1))))
            : withbytes(file.name, (n) => withbytes(bytes, (p, length) => text(m._ports_openlevels(p, length, n))));
        say(problems);
        shown();
    }
    for (const id of ['levelfile', 'demofile'])
        $(id).addEventListener('change', (event) => {
            const file = event.target.files[0];
            event.target.value = '';
            canvas.focus();
            if (file)
                openfile(file);
        });
    window.addEventListener('dragover', (event) => event.preventDefault());
    window.addEventListener('drop', (event) => {
        event.preventDefault();
        const file = event.dataTransfer && event.dataTransfer.files[0];
        if (file)
            openfile(file);
    });
    // A link's level: false when the address has none.
    function openshared() {
        if (!location.hash.startsWith('#level='))
            return false;
        const problems = withbytes(location.hash.slice(7), (p) => text(m._ports_opencode(p)));
        say(problems);
        if (problems)
            m._ports_openbuiltin();
        shown();
        return true;
    }
    window.addEventListener('hashchange', () => m && openshared());

    // Only files served beside the page: a relative path of this site.
    async function fetchsite(name) {
        const url = new URL(name, location.href);
        if (url.origin !== location.origin || /^[a-z][a-z0-9+.-]*:|^\/\//i.test(name))
            throw new Error(`${name}: only files served beside the page are read`);
        const response = await fetch(url);
        if (!response.ok)
            throw new Error(`${name}: ${response.status} ${response.statusText}`);
        return new Uint8Array(await response.arrayBuffer());
    }

    // ---- The clock: a pass every 100 ms while the page is seen and
    // something on it moves; or, for the tests, passes on demand.
    const clock = { manual: params.get('clock') === 'manual', timer: 0, next: 0, still: false };
    function draw() {
        buildtouch();
        $('builtin').hidden = m._ports_builtin() !== 0;
        const title = text(m._ports_title());
        if (document.title !== title)
            document.title = title;
    }
    function pass() {
        pollpads();
        const done = m._ports_pass();
        clock.still = (done & 4) !== 0;
        if (done & 1)
            shown();
        draw();
        return done;
    }
    function run() {
        clock.timer = 0;
        if (document.hidden)
            return;                      // until the page is seen again
        const now = performance.now();
        let passes = 0;
        for (; now >= clock.next && passes < 5; ++passes) {
            pass();
            clock.next += passms;
        }
        if (now - clock.next > 1000)
            clock.next = now + passms;   // after the tab slept: no rush to catch up
        // A screen that stands still waits for the next input (a gamepad
        // keeps the clock going: it is polled, not heard), once a pass has
        // taken the input that woke it: one that came before the next pass
        // was due waits for that pass.
        const pads = navigator.getGamepads && Array.from(navigator.getGamepads()).some((p) => p);
        if (passes > 0 && clock.still && workers.size === 0 && !pads)
            return;
        clock.timer = setTimeout(run, Math.max(0, clock.next - performance.now()));
    }
    function wake() {
        if (clock.manual || clock.timer || document.hidden || !m)
            return;
        clock.next = Math.max(clock.next, performance.now());
        clock.timer = setTimeout(run, 0);
    }
    document.addEventListener('visibilitychange', wake);
    window.addEventListener('resize', () => {
        fitcanvas();
        wake();
    });

    // The first picture of the game on the screen, marked for the measure
    // of the time it takes.
    let firstshown = false;
    function shown() {
        if (!firstshown) {
            firstshown = true;
            performance.mark('ports-first-frame');
        }
    }

    // What a test may ask of the page.
    const page = {
        tick(n) {
            for (let i = 0; i < (n === undefined ? 1 : n); ++i)
                pass();
        },
        info() { return JSON.parse(text(m._ports_info())); },
        // The searches whose workers have not answered yet.
        searches() { return workers.size; },
    };

    // ---- Installing: the site plays with no network once opened.
    let installer = null;
    window.addEventListener('beforeinstallprompt', (event) => {
        event.preventDefault();
        installer = event;
        $('install').hidden = false;
    });
    $('install').addEventListener('click', async () => {
        if (!installer)
            return;
        installer.prompt();
        await installer.userChoice;
        installer = null;
        $('install').hidden = true;
    });
    if ('serviceWorker' in navigator && location.protocol !== 'file:')
        navigator.serviceWorker.register('sw.js').catch(() => {});

    async function begin() {
        carryover();
        await document.fonts.load(`15px ${family}`).catch(() => {});
        await document.fonts.load(`bold 15px ${family}`).catch(() => {});
        m = await window.createPorts({ page: pagehalf });
        shapes = JSON.parse(text(m._ports_symbols()));
        const box = $('stage').getBoundingClientRect(), ratio = window.devicePixelRatio || 1;
        m._ports_begin(forcedcell ? 80 * forcedcell : Math.round(box.width * ratio),
                       forcedcell ? 60 * forcedcell : Math.round(box.height * ratio), forcedcell);
        fitcanvas();
        window.portsPage = page;
        // The walkthroughs of the built-in levels, for W on the level select.
        await Promise.all(Array.from({ length: 24 }, (_, n) => {
            const name = `demos/level${String(n).padStart(2, '0')}.demo`;
            return fetchsite(name).then((bytes) => withbytes(bytes, (p, length) => m._ports_walkthrough(n, p, length)),
                                        () => {});
        }));
        m._ports_openbuiltin();
        const demo = params.get('demo'), levels = params.get('levels');
        try {
            if (levels) {
                const bytes = await fetchsite(levels);
                const problems = withbytes(levels, (n) => withbytes(bytes, (p, length) =>
                    text(m._ports_openlevels(p, length, n))));
                if (problems) {
                    say(problems);
                    $('result').textContent = problems;
                }
            }
            if (demo) {
                const bytes = await fetchsite(demo);
                const problems = params.has('fast')
                    ? withbytes(demo, (n) => withbytes(bytes, (p, length) => {
                        const error = text(m._ports_readdemo(p, length, n));
                        return error || (($('result').textContent = text(m._ports_replayall())), '');
                    }))
                    : withbytes(demo, (n) => withbytes(bytes, (p, length) =>
                        text(m._ports_opendemo(p, length, n, forcedcell ? 0 : 1))));
                if (problems) {
                    say(problems);
                    $('result').textContent = problems;
                }
            } else {
                openshared();
            }
        } catch (e) {
            say(e.message);
            $('result').textContent = e.message;
        }
        canvas.focus();
        pass();
        if (!clock.manual)
            wake();
        document.body.dataset.ready = 'yes';
    }
    begin().catch((e) => say(`The game could not start: ${e.message}`));
})();
