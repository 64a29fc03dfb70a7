#!/usr/bin/env node
// Computes big-count-cases.json: counted loops of tens of thousands of iterations over texts as
// long, on which the linear-time executor must answer as Node.js does without paying for every
// live count: bodies that may match empty (below the minimum every count is then reachable at
// every position), bounded and unbounded, greedy and lazy, with groups, counts that run out
// before the text does and texts that end before the minimum. Texts are given as a piece
// repeated and a tail, as in runaway-cases.json.
// Run by hand after changing the list: node tests/regexp/engine/data/make-big-count-cases.js
'use strict';
const fs = require('fs');
const path = require('path');

// [pattern, flags, piece, times, tail]
const rows = [
    // A body that may match empty, below and above the minimum.
    ['(?:7|){70000,70002}', '', '7', 70004, ''],
    ['(?:7|){70000,70002}?', '', '7', 70004, ''],
    ['(?:7|){70000,70002}', '', '7', 30000, 'y'],
    ['^(?:a|){65535,}', '', 'a', 65540, 'yayc'],
    ['^(?:(a)|){65535,}?', '', 'a', 65540, 'yayc'],
    ['^(?:(a)|(b)|){65535,}', '', 'ab', 40000, 'c'],
    ['^(?:7|){65537}', '', '7', 65541, ''],
    ['^(?:7|){65537}', '', '7', 100, 'y'],
    // A body whose first way is its only empty one, lazy inner loops and assertions on it
    // included: below the minimum, every count that owes more iterations than the text has
    // units left decides alike, and so the empty ways cost no walk through every count.
    ['(.*?){65}', '', 'ab', 3000, ''],
    ['(.*?){65535}x', '', 'ab', 300, 'x'],
    ['(?:|7){65535}', '', '7', 70000, ''],
    ['(?:|7){65535}x', '', '7', 10, 'x'],
    ['^(?:|(7)){65536}$', '', '7', 10, ''],
    ['(?:|(7)){65535,}?x', '', '7', 10, 'x'],
    ['(?:|(a)|b){65535}c', '', 'ab', 3, 'c'],
    ['(?:\\b|a){65535}', '', 'a', 70000, ''],
    ['(?:\\b|(a)){65535}b', '', 'a', 10, 'b'],
    ['(?:$|(a)|b){65535}', '', 'ab', 1000, ''],
    ['(?:()|(a)|b){65535}c', '', 'ab', 4, 'c'],
    ['^(?:|(7)){65536}(7)', '', '7', 8, ''],
    ['(?:|(7777777777)){65535}x', '', '7', 40, 'x'],
    // A body that must consume: counts far from the maximum, near it, and short of the minimum.
    ['(?:a|b){0,100000}c', '', 'ab', 10000, 'c'],
    ['(?:a|b){0,20000}c', '', 'ab', 10000, 'c'],
    ['(?:a|b){0,19999}c', '', 'ab', 10000, 'c'],
    ['(?:(a)|b){2,100000}$', '', 'ab', 10000, ''],
    ['(?:(a)|b){65535}', '', 'ab', 40000, ''],
    ['(?:ab){30000}', '', 'ab', 30001, ''],
    ['^a{65536}', '', 'a', 65535, ''],
    ['a{3,65537}$', '', 'a', 65540, ''],
    // Nothing follows the loop: the match from the first start is found while every later
    // start still runs with a count of its own.
    ['a{70000}', '', 'a', 121887, ''],
    ['\\d{65536}', 'i', '7', 65540, 'y'],
    ['(a){100000,}?', 'i', 'a', 100005, ''],
    ['x{70000,70000}', 'i', 'x', 70001, ''],
];

const out = rows.map(([pattern, flags, piece, times, tail]) => {
    const input = piece.repeat(times) + tail;
    const m = new RegExp(pattern, flags + 'd').exec(input);
    return {pattern, flags, input: {piece, times, tail}, found: m !== null,
            match: m === null ? null : m.indices.map(span => span === undefined ? null : span)};
});
fs.writeFileSync(path.join(__dirname, 'big-count-cases.json'), '[\n' + out.map(c => JSON.stringify(c)).join(',\n') + '\n]\n');
console.log(`${out.length} cases written`);
