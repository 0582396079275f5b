// The worker that answers a search for the page (a hint, the level
// editor's verdict, or a level made for the level select): an instance of the game's module of its own, for the
// rules are global state and the page's game goes on while the search runs
// here. The page asks with the question's kind, its text (the level set to
// search, the code of the set in play for a hint: "" for the built-in set,
// or the order for a level to make) and, for a hint, the level's states as its session holds them. The
// worker posts its progress as it goes and its verdict at the end, as lines
// the page hands to the module; the page ends it after the verdict, or to
// stop the search, and the memory of the search goes with it.
'use strict';
importScripts('ports.js');

// The instance is made at once, so that a worker started ahead of a
// question answers it sooner.
const ready = self.createPorts({});

onmessage = async (event) => {
    const ask = event.data;
    let verdict;
    try {
        const m = await ready;
        const words = new TextEncoder().encode(ask.text), states = new Uint8Array(ask.states);
        const text = m._malloc(words.length + 1), held = m._malloc(Math.max(states.length, 1));
        m.HEAPU8.set(words, text);
        m.HEAPU8[text + words.length] = 0;
        m.HEAPU8.set(states, held);
        const size = m._ports_statebytes();
        verdict = m.UTF8ToString(m._ports_answer(ask.kind, text, held, size ? states.length / size : 0));
        m._free(text);
        m._free(held);
    } catch (e) {
        verdict = `failed ${e.message}`;
    }
    postMessage({ verdict });
};
