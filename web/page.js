// The page: the level select, play and the demo viewer around the game's
// module, as the desktop game's screens are around its session. Every pass
// is the module's; here are the screens, the keys and buttons, the canvas,
// the sounds and what the browser keeps.
(function () {
    'use strict';
    const { makegame, Completed, Died, Restarted, NewLevel, Playing, Choosing, Viewing, HintLooking, HintWay,
            HintNoWay, HintFailed } = window.PortsCore;
    const params = new URLSearchParams(location.search);
    const $ = (id) => document.getElementById(id);

    // The game's own palette, by display code (platform/draw.cpp), and the
    // background; the browser tests hold the frames to the desktop game's.
    const palette = [
        [0, 0, 0], [255, 255, 255], [0, 0, 0], [0, 255, 0], [255, 0, 0], [0, 0, 255], [255, 200, 200],
        [200, 200, 255], [255, 255, 0], [128, 128, 128], [0, 0, 255], [255, 0, 255], [192, 192, 192],
        [93, 40, 11], [128, 128, 0], [0, 0, 0], [0, 0, 0],
    ];
    const background = [50, 50, 50];
    const playercode = 3;
    const css = (c) => `rgb(${c[0]},${c[1]},${c[2]})`;
    const colours = palette.map(css), dimcolours = palette.map((c) => css(c.map((v) => Math.floor(v / 3))));
    const passms = 100;                  // ten passes a second

    let game = null;
    let screen = 'none';                 // 'select', 'play', 'viewer'
    let setname = 'The built-in levels';

    // ---- What the browser keeps: the records and best runs of every level
    // (by its hash) and the highest built-in level reached.
    const store = {
        get(key, fallback) {
            try {
                const text = localStorage.getItem('ports.' + key);
                return text === null ? fallback : JSON.parse(text);
            } catch (e) {
                return fallback;
            }
        },
        set(key, value) {
            try {
                localStorage.setItem('ports.' + key, JSON.stringify(value));
            } catch (e) {
                // Storage full or refused: the game goes on without keeping it.
            }
        },
    };
    const isobject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);
    const hexhash = /^[0-9a-f]{16}$/;
    function loadrecords(key) {
        const kept = store.get(key, {}), good = {};
        if (isobject(kept))
            for (const [hash, passes] of Object.entries(kept))
                if (hexhash.test(hash) && Number.isInteger(passes) && passes > 0)
                    good[hash] = passes;
        return good;
    }
    const records = loadrecords('records');
    const hintedrecords = loadrecords('hinted');  // of runs played with a hint: never the best
    const runs = (() => { const r = store.get('runs', {}); return isobject(r) ? r : {}; })();
    let progress = (() => { const p = store.get('progress', 0); return Number.isInteger(p) && p > 0 ? p : 0; })();

    // ---- Messages
    function say(lines) {
        const box = $('message');
        box.textContent = Array.isArray(lines) ? lines.join('\n') : lines;
        box.hidden = box.textContent === '';
    }

    // ---- Sound: the five samples, with Web Audio, from the first key or click.
    const sound = {
        context: null,
        buffers: {},
        muted: params.has('mute'),
        start() {
            if (this.context)
                return;
            const Context = window.AudioContext || window.webkitAudioContext;
            if (!Context)
                return;
            this.context = new Context();
            for (const name of window.PortsCore.soundnames)
                fetch(`wavs/${name}.wav`)
                    .then((r) => r.arrayBuffer())
                    .then((bytes) => this.context.decodeAudioData(bytes))
                    .then((buffer) => { this.buffers[name] = buffer; })
                    .catch(() => {});
        },
        play(names) {
            if (this.muted || !this.context)
                return;
            for (const name of names) {
                const buffer = this.buffers[name];
                if (!buffer)
                    continue;
                const source = this.context.createBufferSource();
                source.buffer = buffer;
                source.connect(this.context.destination);
                source.start();
            }
        },
        toggle() {
            this.muted = !this.muted;
            $('mute').textContent = this.muted ? 'Sound: off' : 'Sound: on';
        },
    };

    // ---- The canvas: the frame, cell for cell, in whole pixels per cell.
    const canvas = $('frame'), context = canvas.getContext('2d', { alpha: false });
    let cell = 10, drawn = null;
    function fitcanvas() {
        const forced = parseInt(params.get('cell'), 10);
        const ratio = window.devicePixelRatio || 1;
        if (forced > 0) {
            cell = forced;
        } else {
            const main = document.querySelector('main');
            const room = window.innerHeight - $('bar').offsetHeight - 3 * $('status').offsetHeight -
                ($('touch').hidden ? 0 : $('touch').offsetHeight) - 16;
            const across = Math.floor(main.clientWidth * ratio / game.columns);
            const down = Math.floor(Math.max(room, 60) * ratio / game.rows);
            cell = Math.max(1, Math.min(across, down));
        }
        canvas.width = game.columns * cell;
        canvas.height = game.rows * cell;
        canvas.style.width = forced > 0 ? '' : `${canvas.width / ratio}px`;
        canvas.style.height = forced > 0 ? '' : `${canvas.height / ratio}px`;
        drawn = null;
    }
    // Display codes, columns x rows of them row by row, as cells of size
    // pixels on the background, each code in its fill (0 left as background).
    function paintcells(c, codes, columns, rows, size, fills, back) {
        c.fillStyle = back;
        c.fillRect(0, 0, columns * size, rows * size);
        for (let y = 0; y < rows; ++y)
            for (let x = 0; x < columns; ++x) {
                const code = codes[y * columns + x];
                if (code > 0) {
                    c.fillStyle = fills[code];
                    c.fillRect(x * size, y * size, size, size);
                }
            }
    }
    // The frame, and over it a hint's trail: the frame cells given, but the
    // one the player stands on, washed faintly in the player's colour, as
    // the desktop game washes them.
    let drawntrail = '';
    function drawframe(trail) {
        const codes = game.frame();
        const washed = trail && trail.length ? trail.filter((c) => c !== game.playercell()) : [];
        const trailkey = washed.join(',');
        if (drawn && drawn.length === codes.length && drawn.every((c, i) => c === codes[i]) && trailkey === drawntrail)
            return;
        paintcells(context, codes, game.columns, game.rows, cell, colours, css(background));
        if (washed.length) {
            const inset = Math.floor(cell / 5), seen = new Set();
            context.globalAlpha = 80 / 255;
            context.fillStyle = colours[playercode];
            for (const c of washed) {
                if (seen.has(c))
                    continue;
                seen.add(c);
                const x = c % game.columns, y = Math.floor(c / game.columns);
                context.fillRect(x * cell + inset, y * cell + inset, cell - 2 * inset, cell - 2 * inset);
            }
            context.globalAlpha = 1;
        }
        drawn = codes.slice();
        drawntrail = trailkey;
        shown();
    }
    // The first picture of the game on the screen (a frame, or the level
    // select's), marked for the measure of the time it takes.
    let firstshown = false;
    function shown() {
        if (!firstshown) {
            firstshown = true;
            performance.mark('ports-first-frame');
        }
    }

    function drawpicture(target, n, size, dim) {
        target.width = target.height = 20 * size;
        paintcells(target.getContext('2d', { alpha: false }), game.picture(n), 20, 20, size,
                   dim ? dimcolours : colours, dim ? css(background.map((v) => Math.floor(v / 3))) : css(background));
    }

    function show(which) {
        screen = which;
        $('select').hidden = which !== 'select';
        $('game').hidden = which !== 'play' && which !== 'viewer';
        $('viewerbar').hidden = which !== 'viewer';
        $('touch').hidden = which !== 'play' || !touchwanted();
        $('tolevels').hidden = which === 'select';
        $('share').hidden = which === 'viewer' || which === 'none';
        $('builtin').hidden = game.builtin();
        if (which !== 'select')
            fitcanvas();
        document.body.dataset.screen = which;
    }

    function touchwanted() {
        return params.has('touch') || (window.matchMedia && window.matchMedia('(pointer: coarse)').matches);
    }

    // ---- The level select
    let chosen = 0;
    function unlocked(n) { return !game.builtin() || n <= progress; }
    function toselect(level) {
        if (level !== undefined)
            chosen = Math.max(0, Math.min(level, game.levelcount() - 1));
        stophint();
        game.forgetinputs();
        $('sharebox').hidden = true;
        const list = $('levels');
        list.textContent = '';
        for (let n = 0; n < game.levelcount(); ++n) {
            const item = document.createElement('li'), picture = document.createElement('canvas');
            const open = unlocked(n), hash = game.levelhash(n), par = game.par(n);
            drawpicture(picture, n, 6, !open);
            const name = document.createElement('div');
            name.className = 'name';
            name.textContent = `${n}${game.title(n) ? ': ' + game.title(n) : ''}`;
            const facts = document.createElement('div');
            facts.className = 'facts';
            const said = [];
            if (!open)
                said.push('locked');
            else if (records[hash] || hintedrecords[hash])
                said.push('solved');
            if (open && records[hash])
                said.push(`best ${records[hash]}`);
            if (open && hintedrecords[hash])
                said.push(`with a hint ${hintedrecords[hash]}`);
            if (par)
                said.push(`par ${par}`);
            facts.textContent = said.join(' · ');
            item.append(picture, name, facts);
            item.className = open ? '' : 'locked';
            item.dataset.level = n;
            item.dataset.best = records[hash] || '';
            item.addEventListener('click', () => {
                if (n === chosen && unlocked(n))
                    startplay(n);
                choose(n);
            });
            list.append(item);
        }
        document.title = `Ports: ${setname}`;
        show('select');
        choose(chosen);
        shown();
    }
    function choose(n) {
        chosen = Math.max(0, Math.min(n, game.levelcount() - 1));
        for (const item of $('levels').children)
            item.classList.toggle('chosen', Number(item.dataset.level) === chosen);
        const item = $('levels').children[chosen];
        if (item && item.scrollIntoView)
            item.scrollIntoView({ block: 'nearest' });
    }
    function rowlength() {
        const items = $('levels').children;
        let n = 1;
        while (n < items.length && items[n].offsetTop === items[0].offsetTop)
            ++n;
        return n;
    }
    function selectpress(actions) {
        for (const a of actions) {
            if (a === game.action('choose-left')) choose(chosen - 1);
            else if (a === game.action('choose-right')) choose(chosen + 1);
            else if (a === game.action('choose-up')) choose(chosen - rowlength());
            else if (a === game.action('choose-down')) choose(chosen + rowlength());
            else if (a === game.action('choose-first')) choose(0);
            else if (a === game.action('choose-last')) choose(game.levelcount() - 1);
            else if (a === game.action('confirm') && unlocked(chosen)) startplay(chosen);
            else if (a === game.action('watch')) watchwalkthrough(chosen);
            else if (a === game.action('watch-best')) watchbest(chosen);
            else continue;
            return true;
        }
        return false;
    }

    // ---- Play: the desktop game's play screen, pass for pass.
    //
    // Step back (Backspace): a press goes back to just before the player's
    // last move instead of running a pass; held, it goes on stepping back
    // pass by pass from the next pass, faster the longer it is held. Step
    // forward (Shift+Backspace) goes forward again a move at a time, until a
    // new pass is played.
    const playing = { paused: false, rewound: false, rewinding: false, rewindheld: 0 };
    function startplay(n) {
        say('');
        stophint();
        game.keeprecords(records, hintedrecords);
        game.forgetinputs();
        game.start(n);
        playing.paused = playing.rewound = playing.rewinding = false;
        playing.rewindheld = 0;
        show('play');
        $('sharebox').hidden = true;
        drawplay();
    }
    function rewind(passes) {
        while (passes-- > 0 && game.back()) {
        }
    }
    function playpress(actions, repeat) {
        const is = (name) => actions.includes(game.action(name));
        if (is('back') && !repeat) {
            toselect(game.level());
            return true;
        }
        if (repeat)
            return actions.length > 0;
        if (is('mute'))
            sound.toggle();
        if (is('pause'))
            playing.paused = !playing.paused;
        if (is('step-back')) {
            game.backmove();
            playing.rewound = playing.rewinding = true;
            playing.rewindheld = 0;
        }
        if (is('step-forward')) {
            game.forwardmove();
            playing.rewound = true;      // instead of a pass, as a step back
            playing.rewinding = false;
        }
        if (is('hint'))
            askhint();
        if (screen === 'play' && game.position() < hinting.from)
            stophint();                  // stepped back past where the hint was asked (not watching it)
        return actions.length > 0;
    }
    function playpass() {
        if (game.held('back', control)) {
            toselect(game.level());
            return;
        }
        if (playing.rewound || (playing.rewinding && game.held('step-back', control))) {
            if (!playing.rewound && game.held('step-back', control)) {
                ++playing.rewindheld;
                rewind(playing.rewindheld <= 5 ? 1 : 1 << Math.min(5, Math.floor((playing.rewindheld - 1) / 5)));
                if (game.position() < hinting.from)
                    stophint();
            }
            playing.rewound = false;
            game.gameinput(control);     // a key tapped while stepping back does not act after it
            return;
        }
        if (playing.paused) {
            game.gameinput(control);     // nor one tapped during the pause
            return;
        }
        playing.rewinding = false;
        const keys = game.gameinput(control);
        if (keys !== 0)
            stophint();                  // a move: the hint was for where the player was
        const events = game.play(keys);
        if (events & (Died | Restarted | NewLevel))
            stophint();                  // the level begun again, or the next: the hint was for before
        sound.play(game.sounds());
        const record = game.takerecord();
        if (record && record.hinted) {
            hintedrecords[record.level] = record.passes;
            store.set('hinted', hintedrecords);
        } else if (record) {
            records[record.level] = record.passes;
            runs[record.level] = record.run;
            store.set('records', records);
            store.set('runs', runs);
        }
        if ((events & Completed) && game.builtin() && game.level() + 1 > progress) {
            progress = game.level() + 1;
            store.set('progress', progress);
        }
    }
    function drawplay() {
        drawframe(hinting.trail);
        $('status').textContent = game.status();
        $('cue').textContent = hinting.cue || game.cue(playing.paused, sound.muted);
    }

    // ---- Hints (H): the shortest way on from where the player stands,
    // looked for in a worker with its own instance of the game while the
    // game goes on here; H again or a move stops it (the worker is ended).
    // Found, the cells the player would pass through are washed over the
    // frame and the cue line names the next moves' keys; H again plays the
    // way in the viewer from where it was asked, and comes back there. With
    // no way on, the cue says how many steps back the nearest state with one
    // is.
    const hinting = { worker: null, asked: 0, state: 'none', from: 0, found: null, cue: '', trail: [], began: 0,
                      took: 0 };
    function askhint() {
        if (hinting.state === 'looking') {
            stophint();
            return;
        }
        if (hinting.state === 'found' && hinting.found.kind === HintWay && hinting.found.way.length > 0) {
            watchhint();
            return;
        }
        starthint();
    }
    // A worker with the game's module loading in it, ready for a question.
    function newworker() {
        const worker = new Worker('hint.js');
        worker.onmessage = (event) => hintfound(event.data);
        worker.onerror = (event) => {
            event.preventDefault();
            worker.terminate();
            if (hinting.worker === worker)
                hinting.worker = null;
            hintfound({ id: hinting.asked, kind: HintFailed, way: [], back: -1, outofmemory: false,
                        failure: event.message || 'the worker stopped' });
        };
        return worker;
    }
    function starthint() {
        stophint();
        if (!hinting.worker)
            hinting.worker = newworker();
        hinting.asked += 1;
        hinting.state = 'looking';
        hinting.from = game.position();
        hinting.began = performance.now();
        hinting.cue = game.hintcue({ kind: HintLooking });
        const states = game.history();
        hinting.worker.postMessage({ id: hinting.asked, sethash: game.sethash(),
                                     code: game.builtin() ? null : game.sharecode(0, game.levelcount()),
                                     states: states.buffer }, [states.buffer]);
    }
    function hintfound(found) {
        if (found.id !== hinting.asked || hinting.state !== 'looking')
            return;                      // an answer to a question no longer asked
        // A new worker for the next question: the memory a search took goes
        // with the old one.
        if (hinting.worker)
            hinting.worker.terminate();
        hinting.worker = newworker();
        hinting.state = 'found';
        hinting.found = found;
        if (found.kind === HintWay || (found.kind === HintNoWay && found.back >= 0))
            game.hintshown();            // the level is played with a hint now
        hinting.took = performance.now() - hinting.began;
        hinting.cue = game.hintcue(found);
        hinting.trail = found.kind === HintWay ? game.hintpath(hinting.from, found.way) : [];
        if (screen === 'play')
            drawplay();
    }
    function stophint() {
        if (hinting.state === 'looking' && hinting.worker) {
            hinting.worker.terminate();  // the search with it
            hinting.worker = null;
        }
        Object.assign(hinting, { state: 'none', from: 0, found: null, cue: '', trail: [] });
    }
    function watchhint() {
        if (!game.watchhint(hinting.from, hinting.found.way))
            return;
        game.forgetinputs();
        Object.assign(viewing, { name: 'the hint', paused: false, speed: gamespeed, waited: 0, failed: false,
                                 closing: false, from: chosen, hint: true });
        show('viewer');
        drawviewer();
    }

    // ---- The demo viewer: the desktop game's, with its speeds.
    const speedquarters = [1, 2, 4, 8, 16, 32], speednames = ['1/4', '1/2', '1', '2', '4', '8'], gamespeed = 2;
    const viewing = { name: '', paused: false, speed: gamespeed, waited: 0, failed: false, closing: false, from: 0,
                      hint: false };
    function startviewer(text, name, closing) {
        const error = game.readdemo(text, name);
        if (error) {
            say(error);
            return false;
        }
        say('');
        $('result').textContent = '';
        Object.assign(viewing, { name, paused: false, speed: gamespeed, waited: 0, failed: false, closing,
                                 from: chosen, hint: false });
        game.forgetinputs();
        show('viewer');
        drawviewer();
        return true;
    }
    function viewerforward() {
        if (!game.forward())
            return;
        if (game.mismatch()) {
            viewing.failed = true;
            say(game.mismatch());
            if (viewing.closing)
                $('result').textContent = game.mismatch();
            endviewer();
        }
    }
    function endviewer() {
        if (viewing.hint) {
            viewing.hint = false;        // back to the game, where the hint was asked
            game.endwatch();
            game.forgetinputs();
            show('play');
            drawplay();
            return;
        }
        if (viewing.closing && !viewing.failed)
            $('result').textContent = game.replayline();
        toselect(viewing.from);
    }
    function viewerpress(actions, repeat) {
        const is = (name) => actions.includes(game.action(name));
        if (is('viewer-forward') || is('viewer-back')) {
            viewing.paused = true;
            if (is('viewer-forward'))
                viewerforward();
            else
                game.back();
            return true;
        }
        if (repeat)
            return actions.length > 0;
        if (is('back')) {
            endviewer();
            return true;
        }
        if (is('viewer-pause')) {
            viewing.paused = !viewing.paused;
            viewing.waited = 0;
        }
        if (is('faster')) {
            viewing.speed = Math.min(viewing.speed + 1, speedquarters.length - 1);
            viewing.waited = 0;
        }
        if (is('slower')) {
            viewing.speed = Math.max(viewing.speed - 1, 0);
            viewing.waited = 0;
        }
        if (is('mute'))
            sound.toggle();
        return actions.length > 0;
    }
    function viewerpass() {
        game.gameinput(control);         // the game's keys do nothing here, nor after the viewer
        if (game.held('back', control) || (!viewing.paused && game.position() === game.length())) {
            endviewer();
            return;
        }
        if (viewing.paused)
            return;
        const quarters = speedquarters[viewing.speed];
        if (quarters < 4 && ++viewing.waited < 4 / quarters)
            return;
        viewing.waited = 0;
        for (let n = Math.max(quarters / 4, 1); n > 0 && game.position() < game.length() && !viewing.failed; --n)
            viewerforward();
        if (viewing.speed === gamespeed && !viewing.failed && screen === 'viewer')
            sound.play(game.sounds());
    }
    function drawviewer() {
        drawframe();
        $('status').textContent = `${viewing.name}   pass ${game.position()} of ${game.length()}   ` +
            `speed ${speednames[viewing.speed]}${viewing.paused ? '   paused' : ''}`;
        $('cue').textContent = 'Space: pause   Left, Right: step   Up, Down: speed   Esc: stop';
    }

    // A replay as fast as it goes, like --timedemo: its closing line (or its
    // message) in #result. The frame is drawn between slices of passes.
    function fastreplay(text, name) {
        const error = game.readdemo(text, name);
        if (error) {
            say(error);
            $('result').textContent = error;
            return;
        }
        show('viewer');
        $('viewerbar').hidden = true;
        const slice = () => {
            const until = performance.now() + 40;
            let more = true;
            while (more && performance.now() < until)
                for (let i = 0; i < 100 && (more = game.forward()); ++i) {
                }
            drawframe();
            $('status').textContent = `${name}   pass ${game.position()} of ${game.length()}`;
            if (more) {
                setTimeout(slice, 0);
                return;
            }
            const line = game.mismatch() || game.replayline();
            if (game.mismatch())
                say(game.mismatch());
            $('result').textContent = line;
        };
        slice();
    }

    async function fetchbytes(url) {
        const response = await fetch(url);
        if (!response.ok)
            throw new Error(`${url}: ${response.status} ${response.statusText}`);
        return new Uint8Array(await response.arrayBuffer());
    }
    async function watchwalkthrough(n) {
        if (!game.builtin()) {
            say('The walkthroughs are of the built-in levels.');
            return;
        }
        const name = `demos/level${String(n).padStart(2, '0')}.demo`;
        try {
            startviewer(await fetchbytes(name), name, false);
        } catch (e) {
            say(e.message);
        }
    }
    function watchbest(n) {
        const run = runs[game.levelhash(n)];
        if (!run) {
            say(`No best run of level ${n} yet.`);
            return;
        }
        startviewer(run, `your best run of level ${n}`, false);
    }

    // ---- Level sets and demos from the computer, and share links
    function usedset(lines, name) {
        if (lines.length) {
            say(lines);
            setname = 'The built-in levels';
            return false;
        }
        say('');
        setname = name;
        return true;
    }
    async function openfile(file) {
        const bytes = new Uint8Array(await file.arrayBuffer());
        const head = new TextDecoder().decode(bytes.subarray(0, 16));
        if (head.startsWith('ports-demo')) {
            startviewer(bytes, file.name, true);
        } else {
            usedset(game.readlevels(bytes, file.name), file.name);
            toselect(0);
        }
    }
    function openshared() {
        const code = location.hash.startsWith('#level=') ? location.hash.slice(7) : null;
        if (code === null)
            return false;
        if (!usedset(game.readcode(code), 'Shared levels')) {
            toselect(0);
            return true;
        }
        if (game.levelcount() === 1)
            startplay(0);
        else
            toselect(0);
        return true;
    }
    function sharelink(n) {
        const base = location.href.split('#')[0].split('?')[0];
        $('sharelink').value = `${base}#level=${game.sharecode(n, 1)}`;
        $('sharebox').hidden = false;
        $('sharelink').select();
    }

    // ---- Keys, buttons and touch, as inputs of the game's bindings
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
    function inputname(code) {
        if (keycodes[code])
            return keycodes[code];
        let m = /^Key([A-Z])$/.exec(code) || /^Digit([0-9])$/.exec(code) || /^(F[0-9]{1,2})$/.exec(code);
        if (m)
            return m[1];
        m = /^Numpad([0-9])$/.exec(code);
        return m ? `KP-${m[1]}` : null;
    }
    let control = false;
    function contexts() {
        return screen === 'select' ? Choosing : screen === 'viewer' ? Viewing : screen === 'play' ? Playing : 0;
    }
    // A press, from the keyboard or a button: true when the game took it.
    function press(input, shift, character, repeat) {
        if (!game)
            return false;
        const actions = game.keydown(input, control, shift, character, repeat, contexts());
        if (screen === 'select')
            return selectpress(actions);
        if (screen === 'play')
            return playpress(actions, repeat);
        if (screen === 'viewer')
            return viewerpress(actions, repeat);
        return false;
    }
    function fromfield(event) {
        const t = event.target;
        return t && (t.tagName === 'INPUT' || t.tagName === 'TEXTAREA' || t.isContentEditable);
    }
    window.addEventListener('keydown', (event) => {
        sound.start();
        if (fromfield(event) || !game)
            return;
        control = event.ctrlKey;
        const name = inputname(event.code);
        const input = name ? game.input(name) : -1;
        const character = event.key.length === 1 ? event.key.codePointAt(0) : 0;
        const took = press(input, event.shiftKey, character, event.repeat);
        // Keys the game reads do not scroll the page or go back in history.
        if (took || (screen !== 'select' && input >= 0 && !event.ctrlKey && !event.metaKey && !event.altKey))
            event.preventDefault();
        if (screen !== 'select')
            draw();
    });
    window.addEventListener('keyup', (event) => {
        control = event.ctrlKey;
        const name = game && inputname(event.code);
        if (name)
            game.keyup(game.input(name));
    });
    window.addEventListener('blur', () => game && game.forgetinputs());
    window.addEventListener('pointerdown', () => sound.start());

    // The on-screen buttons: held while pressed (Port B stays down until
    // pressed again).
    for (const button of document.querySelectorAll('[data-input]')) {
        const name = button.dataset.input;
        const up = () => {
            if (!('toggle' in button.dataset) && game)
                game.keyup(game.input(name));
            button.classList.remove('down');
        };
        button.addEventListener('pointerdown', (event) => {
            event.preventDefault();
            sound.start();
            if (!game)
                return;
            const input = game.input(name);
            if ('toggle' in button.dataset) {
                const on = !button.classList.contains('on');
                button.classList.toggle('on', on);
                if (on)
                    game.keydown(input, false, false, 0, false, contexts());
                else
                    game.keyup(input);
                return;
            }
            button.classList.add('down');
            if (button.setPointerCapture)
                button.setPointerCapture(event.pointerId);
            press(input, 'shift' in button.dataset, 0, false);
            draw();
        });
        button.addEventListener('pointerup', up);
        button.addEventListener('pointercancel', up);
        button.addEventListener('contextmenu', (event) => event.preventDefault());
    }

    $('tolevels').addEventListener('click', () => {
        if (screen === 'viewer' && viewing.hint) {
            endviewer();
            toselect(game.level());
        } else if (screen === 'viewer')
            endviewer();
        else
            toselect(screen === 'play' ? game.level() : chosen);
    });
    $('builtin').addEventListener('click', () => {
        game.usebuiltin();
        setname = 'The built-in levels';
        say('');
        if (location.hash)
            history.replaceState(null, '', location.pathname + location.search);
        toselect(0);
    });
    $('share').addEventListener('click', () => sharelink(screen === 'play' ? game.level() : chosen));
    $('copylink').addEventListener('click', () => {
        $('sharelink').select();
        if (navigator.clipboard)
            navigator.clipboard.writeText($('sharelink').value).catch(() => document.execCommand('copy'));
        else
            document.execCommand('copy');
    });
    $('mute').addEventListener('click', () => sound.toggle());
    for (const id of ['levelfile', 'demofile'])
        $(id).addEventListener('change', (event) => {
            const file = event.target.files[0];
            event.target.value = '';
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
    window.addEventListener('hashchange', () => game && openshared());
    window.addEventListener('resize', () => {
        if (game && screen !== 'select') {
            fitcanvas();
            draw();
        }
    });

    // ---- The clock: a pass every 100 ms, or, for tests, passes on demand.
    function pass() {
        if (screen === 'play')
            playpass();
        else if (screen === 'viewer' && !fast)
            viewerpass();
    }
    function draw() {
        if (screen === 'play')
            drawplay();
        else if (screen === 'viewer' && !fast)
            drawviewer();
    }
    const fast = params.has('fast');
    const manualclock = params.get('clock') === 'manual';
    function runclock() {
        let next = performance.now() + passms;
        const loop = () => {
            const now = performance.now();
            for (let n = 0; now >= next && n < 5; ++n) {
                pass();
                next += passms;
            }
            if (now - next > 1000)
                next = now + passms;      // after the tab slept: no rush to catch up
            draw();
            setTimeout(loop, Math.max(0, next - performance.now()));
        };
        setTimeout(loop, passms);
    }

    // What a test may ask of the page.
    const page = {
        tick(n) {
            for (let i = 0; i < (n === undefined ? 1 : n); ++i)
                pass();
            draw();
        },
        info() {
            return {
                screen,
                level: game.level(),
                position: game.position(),
                length: game.length(),
                statehash: game.statehash(),
                status: $('status').textContent,
                cue: $('cue').textContent,
                cell,
                levelcount: game.levelcount(),
                builtin: game.builtin(),
                levelend: game.levelend(),
                playercell: game.playercell(),
                // The hint: 'none', 'looking' or 'found'; what its search came
                // to, the way's keys as a demo writes them, the frame cells
                // washed, the milliseconds from asking to the answer and the
                // seconds the worker's searches took.
                hint: {
                    state: hinting.state,
                    from: hinting.from,
                    kind: hinting.found ? hinting.found.kind : null,
                    way: hinting.found ? hinting.found.way.map((k) => game.demotoken(k)) : [],
                    back: hinting.found ? hinting.found.back : null,
                    trail: hinting.trail,
                    took: hinting.took,
                    seconds: hinting.found ? hinting.found.seconds : null,
                },
            };
        },
        sharecode: (first, count) => game.sharecode(first, count),
    };

    async function begin() {
        game = await makegame(window.createPorts, {});
        page.game = game;
        window.portsPage = page;
        const demo = params.get('demo'), levels = params.get('levels');
        try {
            if (levels && !usedset(game.readlevels(await fetchbytes(levels), levels), levels)) {
                $('result').textContent = $('message').textContent;
                toselect(0);
                return;
            }
            if (demo) {
                const bytes = await fetchbytes(demo);
                if (fast)
                    fastreplay(bytes, demo);
                else if (!startviewer(bytes, demo, true))
                    toselect(0);
            } else if (!openshared()) {
                toselect(game.builtin() ? Math.min(progress, game.levelcount() - 1) : 0);
            }
        } catch (e) {
            say(e.message);
            $('result').textContent = e.message;
            toselect(0);
        }
        if (!manualclock && !fast)
            runclock();
        document.body.dataset.ready = 'yes';
    }
    begin().catch((e) => say(`The game could not start: ${e.message}`));
})();
