// The game as the page and the tests in Node use it: one instance of the
// WebAssembly module (ports.js, ports.wasm) behind the C API of web/api.cpp,
// with JavaScript strings and arrays in and out. Nothing of the game's rules
// is here: every pass runs in the module.
(function (root) {
    'use strict';

    // Bits of a pass's events (ports_events()).
    const Completed = 1, Died = 2, Restarted = 4, NewLevel = 8;
    // The samples, in the order of the rules' Sound* codes.
    const soundnames = ['boulderdrop', 'dead', 'finish', 'port', 'shoot'];
    // Contexts of the bindings (session/bindings.h).
    const Playing = 1, Choosing = 2, Viewing = 4;
    // What a hint's search came to (HintKind in web/api.cpp).
    const HintLooking = 0, HintWay = 1, HintNoWay = 2, HintNoExit = 3, HintUnknown = 4, HintFailed = 5;

    class Game {
        constructor(module) {
            this.m = module;
            this.columns = module._ports_framecolumns();
            this.rows = module._ports_framerows();
            this.actions = {};
        }

        text(pointer) { return this.m.UTF8ToString(pointer); }

        // Calls f with a pointer to the bytes (a string is written as UTF-8)
        // and their length.
        withbytes(data, f) {
            const bytes = typeof data === 'string' ? new TextEncoder().encode(data) : data;
            const pointer = this.m._malloc(bytes.length + 1);
            try {
                this.m.HEAPU8.set(bytes, pointer);
                this.m.HEAPU8[pointer + bytes.length] = 0;
                return f(pointer, bytes.length);
            } finally {
                this.m._free(pointer);
            }
        }

        withstring(s, f) { return this.withbytes(s, (pointer) => f(pointer)); }

        lines(pointer) {
            const text = this.text(pointer);
            return text === '' ? [] : text.split('\n');
        }

        // ---- The level set in play
        usebuiltin() { return this.m._ports_usebuiltin(); }
        // The problems of a level set's text, as --levels prints them; [] when
        // it is good and in play.
        readlevels(data, name) {
            return this.withstring(name, (n) => this.withbytes(data, (p, length) =>
                this.lines(this.m._ports_readlevels(p, length, n))));
        }
        readcode(code) { return this.withstring(code, (c) => this.lines(this.m._ports_readcode(c))); }
        sharecode(first, count) { return this.text(this.m._ports_sharecode(first, count)); }
        builtin() { return this.m._ports_builtin() !== 0; }
        levelcount() { return this.m._ports_levelcount(); }
        title(n) { return this.text(this.m._ports_title(n)); }
        par(n) { return this.m._ports_par(n); }
        levelhash(n) { return this.text(this.m._ports_levelhash(n)); }
        sethash() { return this.text(this.m._ports_sethash()); }
        picture(n) {
            const pointer = this.m._ports_picture(n);
            return this.m.HEAPU8.slice(pointer, pointer + 400);
        }

        // ---- Records
        // The records by level hash, without a hint and with one.
        keeprecords(records, hinted = {}) {
            this.m._ports_forgetrecords();
            for (const [hash, passes] of Object.entries(records))
                this.withstring(hash, (h) => this.m._ports_keeprecord(h, passes, 0));
            for (const [hash, passes] of Object.entries(hinted))
                this.withstring(hash, (h) => this.m._ports_keeprecord(h, passes, 1));
        }
        // A record beaten by the pass just played: {level, passes, run,
        // hinted} or null; a run played with a hint keeps no run.
        takerecord() {
            const passes = this.m._ports_takerecord();
            if (passes === 0)
                return null;
            const hinted = this.m._ports_recordhinted() !== 0;
            return { level: this.text(this.m._ports_recordlevel()), passes, hinted,
                     run: hinted ? '' : this.text(this.m._ports_recordrun()) };
        }
        // A hint was shown: the level is played with a hint until the next.
        hintshown() { this.m._ports_hintshown(); }

        // ---- The game of one player
        start(n) { return this.m._ports_start(n) !== 0; }
        // '' when the demo is good and its replay started, else the message.
        readdemo(data, name) {
            return this.withstring(name, (n) => this.withbytes(data, (p, length) =>
                this.text(this.m._ports_readdemo(p, length, n))));
        }
        play(keys) { return this.m._ports_play(keys >>> 0); }
        forward() { return this.m._ports_forward() !== 0; }
        back() { return this.m._ports_back() !== 0; }
        backmove() { return this.m._ports_backmove(); }
        forwardmove() { return this.m._ports_forwardmove(); }
        position() { return this.m._ports_position(); }
        length() { return this.m._ports_length(); }
        sounds() {
            const found = [];
            for (let i = 0; i < this.m._ports_soundcount(); ++i)
                found.push(soundnames[this.m._ports_sound(i)]);
            return found;
        }
        // The frame at the position: columns x rows display codes, row by row.
        frame() {
            const pointer = this.m._ports_frame();
            return this.m.HEAPU8.subarray(pointer, pointer + this.columns * this.rows);
        }
        statehash() { return this.text(this.m._ports_statehash()); }
        level() { return this.m._ports_level(); }
        levelend() { return this.m._ports_levelend(); }
        playercell() { return this.m._ports_playercell(); }
        status() { return this.text(this.m._ports_status()); }
        cue(paused, muted) { return this.text(this.m._ports_cue(paused ? 1 : 0, muted ? 1 : 0)); }
        mismatch() { return this.text(this.m._ports_mismatch()); }
        replayline() { return this.text(this.m._ports_replayline()); }

        // The replay run to its end: what --timedemo prints at the end (the
        // time aside), or its message when a check line differs.
        replayall() {
            while (this.forward()) {
            }
            return this.mismatch() || this.replayline();
        }

        // ---- Hints
        // The level's states from its beginning up to the position, as the
        // session holds them: bytes for a worker's instance.
        history() {
            const pointer = this.m._ports_history();
            return this.m.HEAPU8.slice(pointer, pointer + this.m._ports_historycount() * this.m._ports_statebytes());
        }
        // The search of a hint from the last of the states (history()'s),
        // in this instance, which it takes the time of: {kind, way (the keys
        // of each pass), back, outofmemory, failure, seconds, states}.
        hintsearch(states) {
            const kind = this.withbytes(states, (p, length) =>
                this.m._ports_hintsearch(p, Math.floor(length / this.m._ports_statebytes())));
            const pointer = this.m._ports_hintway() >>> 2;
            return {
                kind,
                way: Array.from(this.m.HEAPU32.subarray(pointer, pointer + this.m._ports_hintlength())),
                back: this.m._ports_hintback(),
                outofmemory: this.m._ports_hintoutofmemory() !== 0,
                failure: this.text(this.m._ports_hintfailure()),
                seconds: this.m._ports_hintseconds(),
                states: this.m._ports_hintstates(),
            };
        }
        handway(way) {
            const pointer = this.m._ports_hintkeys(way.length) >>> 2;
            this.m.HEAPU32.set(way, pointer);
        }
        // The cue line of a hint: while looking ({kind: HintLooking}), or what
        // its search came to (hintsearch()'s).
        hintcue(found) {
            this.handway(found.way || []);
            return this.withstring(found.failure || '', (f) =>
                this.text(this.m._ports_hintcue(found.kind, found.back === undefined ? -1 : found.back,
                                                 found.outofmemory ? 1 : 0, f)));
        }
        // The frame cells (indices, row by row) the player would pass through
        // along the way, from the state after pass `from`, one for each pass.
        hintpath(from, way) {
            this.handway(way);
            const pointer = this.m._ports_hintpath(from) >>> 2;
            return Array.from(this.m.HEAP32.subarray(pointer, pointer + this.m._ports_trailcount()));
        }
        // The way played as a replay from the state after pass `from`, until
        // endwatch() brings back the game as it was.
        watchhint(from, way) {
            this.handway(way);
            return this.m._ports_watchhint(from) !== 0;
        }
        endwatch() { this.m._ports_endwatch(); }

        // ---- Keys and buttons
        input(name) { return this.withstring(name, (n) => this.m._ports_inputnamed(n)); }
        action(name) {
            if (!(name in this.actions))
                this.actions[name] = this.withstring(name, (n) => this.m._ports_actionnamed(n));
            return this.actions[name];
        }
        // A key or button down: the names of the actions of the contexts it asks for.
        keydown(input, control, shift, character, repeat, contexts) {
            const count = this.m._ports_keydown(input, control ? 1 : 0, shift ? 1 : 0, character, repeat ? 1 : 0,
                                                contexts);
            const found = [];
            for (let i = 0; i < count; ++i)
                found.push(this.m._ports_pressaction(i));
            return found;
        }
        keyup(input) { this.m._ports_keyup(input); }
        gameinput(control) { return this.m._ports_gameinput(control ? 1 : 0) >>> 0; }
        held(action, control) { return this.m._ports_actionheld(this.action(action), control ? 1 : 0) !== 0; }
        forgetinputs() { this.m._ports_forgetinputs(); }
        demotoken(keys) { return this.text(this.m._ports_demotoken(keys >>> 0)); }
    }

    // An instance of the game: createPorts is the module's factory (ports.js),
    // options what it is given (in Node, the .wasm's bytes as wasmBinary).
    async function makegame(createPorts, options) {
        return new Game(await createPorts(options || {}));
    }

    const exported = { Game, makegame, Completed, Died, Restarted, NewLevel, soundnames, Playing, Choosing, Viewing,
                       HintLooking, HintWay, HintNoWay, HintNoExit, HintUnknown, HintFailed };
    if (typeof module === 'object' && module.exports)
        module.exports = exported;
    else
        root.PortsCore = exported;
})(this);
