// The worker that looks for a hint: an instance of the game's module of its
// own, for the rules are global state and the page's game goes on while the
// search runs here. The page asks with the level set (by its hash, and its
// share code unless it is the built-in set) and the level's states as its
// session holds them; the answer is what the search came to (core.js's
// hintsearch()). To stop a search, the page ends the worker; it ends it
// after an answer too, and lets the memory of the search go with it.
'use strict';
importScripts('ports.js', 'core.js');

// The instance is made at once, so that a worker started ahead of a
// question answers it sooner.
const ready = self.PortsCore.makegame(self.createPorts, {});

onmessage = async (event) => {
    const ask = event.data;
    try {
        const game = await ready;
        const problems = ask.code === null ? (game.usebuiltin(), []) : game.readcode(ask.code);
        if (problems.length || game.sethash() !== ask.sethash)
            throw new Error('the level set could not be taken over');
        const found = game.hintsearch(new Uint8Array(ask.states));
        postMessage(Object.assign(found, { id: ask.id }));
    } catch (e) {
        postMessage({ id: ask.id, kind: self.PortsCore.HintFailed, way: [], back: -1, outofmemory: false,
                      failure: e.message });
    }
};
