// What the table scripts here ask of Node.js: every match of a global search with its groups'
// offsets, texts kept as code units where UTF-8 would lose them, and the table written one case
// a line.
'use strict';
const fs = require('fs');
const path = require('path');

// A lone surrogate does not survive UTF-8: such a text is kept as its code units.
function encode(text) {
    const lone = /[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/;
    return lone.test(text) ? Array.from({length: text.length}, (_, at) => text.charCodeAt(at)) : text;
}

// Every match Node's global search finds from `start` on (lastIndex at `start`, one unit on
// after an empty match), each as its groups' [start, end] offsets or null.
function globalMatches(pattern, flags, input, start) {
    const regexp = new RegExp(pattern, flags + 'gd');
    regexp.lastIndex = start;
    const matches = [];
    for (let match; (match = regexp.exec(input)) !== null;) {
        matches.push(match.indices.map(span => (span === undefined ? null : span)));
        if (match.indices[0][0] === match.indices[0][1])
            regexp.lastIndex = match.indices[0][1] + 1;
    }
    return matches;
}

// For each family's rows [pattern, flags, input, start = 0, taken = true], the case with
// Node's matches, written to `file` beside this script.
function writeCases(file, families) {
    const cases = [];
    for (const [family, rows] of Object.entries(families)) {
        for (const [pattern, flags, input, start = 0, taken = true] of rows) {
            cases.push({family, pattern: encode(pattern), flags, taken, input: encode(input), start,
                        matches: globalMatches(pattern, flags, input, start)});
        }
    }
    const lines = cases.map(item => JSON.stringify(item));
    fs.writeFileSync(path.join(__dirname, file), '[\n' + lines.join(',\n') + '\n]\n');
    console.log(`${file}: ${cases.length} cases`);
}

module.exports = {encode, globalMatches, writeCases};
