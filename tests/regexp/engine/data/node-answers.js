// What the table generators here share: Node.js's answers written as the engine tests read them.
// firstMatches: for [pattern, flags, input, start] rows grouped by family, the first match from
// `start` (as lastIndex does) with each group's offsets, or null. runawayRows: for
// [pattern, flags, piece, times, tail, sameLanguage] rows, whether a match exists and which
// (only whether, through `sameLanguage`, where Node.js would run for hours on the pattern).
'use strict';
const fs = require('fs');
const path = require('path');

function encode(text) {
    // Well-formed text is written as a string; text with a lone surrogate as its code units.
    return text.isWellFormed() ? text : Array.from({length: text.length}, (_, i) => text.charCodeAt(i));
}

function offsets(m) {
    return m === null ? null : m.indices.map(span => span === undefined ? null : span);
}

function firstMatches(families) {
    const out = [];
    for (const [family, cases] of Object.entries(families)) {
        for (const [pattern, flags, input, start = 0] of cases) {
            const re = new RegExp(pattern, flags + 'gd');
            re.lastIndex = start;
            const m = re.exec(input);
            out.push({family, pattern: encode(pattern), flags, input: encode(input), start, match: offsets(m)});
        }
    }
    return out;
}

function runawayRows(rows) {
    return rows.map(([pattern, flags, piece, times, tail, sameLanguage]) => {
        const input = piece.repeat(times) + tail;
        const row = {pattern, flags, input: {piece, times, tail}};
        if (sameLanguage !== undefined) {
            row.sameLanguage = sameLanguage;
            row.found = new RegExp(sameLanguage, flags).exec(input) !== null;
        } else {
            const m = new RegExp(pattern, flags + 'd').exec(input);
            row.found = m !== null;
            row.match = offsets(m);
        }
        return row;
    });
}

// One row a line, beside this script.
function writeTable(name, rows) {
    fs.writeFileSync(path.join(__dirname, name), '[\n' + rows.map(c => JSON.stringify(c)).join(',\n') + '\n]\n');
}

module.exports = {encode, offsets, firstMatches, runawayRows, writeTable};
