#!/usr/bin/env node
// Computes runaway-cases.json: patterns over texts that make a backtracking matcher run away,
// which the linear-time executor must answer as Node.js does. Texts are given as a piece
// repeated and a tail, so the table stays small. Where Node.js itself would run for hours on
// the row's pattern, it is asked about `sameLanguage` instead, a pattern of the same language
// that it runs fast: whether a match exists depends only on the language, so only that is
// recorded ("found"), not the match's offsets.
// Run by hand after changing the list: node tests/regexp/engine/data/make-runaway-cases.js
'use strict';
const {runawayRows, writeTable} = require('./node-answers.js');

// [pattern, flags, piece, times, tail, sameLanguage]
const rows = [
    ['(a+)+b', '', 'a', 40, 'c', 'a+b'],
    ['(a+)+b', '', 'a', 40, 'b'],
    ['(?:a?){26}a{26}', '', 'a', 26, ''],
    ['(?:a?){26}a{26}', '', 'a', 25, ''],
    ['.*[XY]', '', 'abcdefghij', 2000, ''],
    ['.*[XY]', '', 'abcdefghij', 2000, 'Y'],
    ['a*a*a*a*[bc]', '', 'a', 200, '', 'a*[bc]'],
    ['a*a*a*a*[bc]', '', 'a', 200, 'c'],
    ['(a|b)*c', '', 'ab', 132000, '', 'c'],
    ['(a|b)*c', '', 'ab', 132000, 'c'],
    // Every start keeps a thread with a count of its own, up to 100,000 apart.
    ['(?:a|b){0,100000}c', '', 'ab', 132000, '', 'c'],
    ['(?:a|b){0,100000}c', '', 'ab', 2000, 'c'],
];

const out = runawayRows(rows);
writeTable('runaway-cases.json', out);
console.log(`${out.length} cases written`);
