// The game's module as Node uses it (the tests of the walkthroughs, the
// measures of the web build): one instance behind the replay API of
// web/replay.cpp, with JavaScript strings in and out. Nothing of the game's
// rules is here: every pass runs in the module.
'use strict';

class Game {
    constructor(module) { this.m = module; }

    text(pointer) { return this.m.UTF8ToString(pointer); }

    // Calls f with a pointer to the bytes (a string is written as UTF-8,
    // ended by a NUL) and their length.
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

    usebuiltin() { this.m._ports_usebuiltin(); }
    // The problems of a level set's text, as --levels prints them; [] when
    // it is good and in play.
    readlevels(data, name) {
        const said = this.withbytes(name, (n) => this.withbytes(data, (p, length) =>
            this.text(this.m._ports_readlevels(p, length, n))));
        return said === '' ? [] : said.split('\n');
    }
    // "" when the demo replays from now on, else what is wrong with it.
    readdemo(data, name) {
        return this.withbytes(name, (n) => this.withbytes(data, (p, length) =>
            this.text(this.m._ports_readdemo(p, length, n))));
    }
    forward() { return this.m._ports_forward() !== 0; }
    position() { return this.m._ports_position(); }
    statehash() { return this.text(this.m._ports_statehash()); }
    // The replay to its end: --timedemo's closing line (without the time),
    // or where it differs.
    replayall() { return this.text(this.m._ports_replayall()); }
    // The frame at the position: 80 x 60 display codes, row by row.
    frame() {
        const pointer = this.m._ports_frame();
        return this.m.HEAPU8.subarray(pointer, pointer + 80 * 60);
    }
}

// An instance of the module (createPorts from ports.js), as a Game.
async function makegame(createPorts, options) {
    return new Game(await createPorts(options || {}));
}

module.exports = { makegame };
