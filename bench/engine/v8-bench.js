// The V8 peer of regexp-bench: times the same cases over the same text with Node.js's RegExp.
// Usage: node v8-bench.js CONFIG.json, where the configuration names the text file (UTF-8),
// the number of warm-up and timed runs, and the cases. Prints one JSON object on stdout.
'use strict';

const fs = require('fs');

const config = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
const text = fs.readFileSync(config.textFile, 'utf8');

// Each run compiles its RegExp anew, like every other engine in the benchmark. The figure
// returned is the one all engines must agree on: the match count, or the result's length.
function runCase(benchCase) {
    const expression = new RegExp(benchCase.pattern, benchCase.flags);
    if (benchCase.operation === 'replace') {
        return text.replace(expression, benchCase.replacement).length;
    }
    if (benchCase.operation === 'listMatches') {
        const values = text.match(expression);
        return values === null ? 0 : values.length;
    }
    let count = 0;
    let groupUnits = 0;
    for (let match; (match = expression.exec(text)) !== null;) {
        ++count;
        for (let group = 1; group < match.length; ++group) {
            groupUnits += match[group] === undefined ? 0 : match[group].length;
        }
        if (match[0].length === 0) {
            ++expression.lastIndex;
        }
    }
    return groupUnits >= 0 ? count : -1;
}

const results = config.cases.map((benchCase) => {
    for (let run = 0; run < config.warmups; ++run) {
        runCase(benchCase);
    }
    const timesMs = [];
    let value = 0;
    for (let run = 0; run < config.repetitions; ++run) {
        const start = process.hrtime.bigint();
        value = runCase(benchCase);
        timesMs.push(Number(process.hrtime.bigint() - start) / 1e6);
    }
    return {name: benchCase.name, value, timesMs};
});

process.stdout.write(JSON.stringify({node: process.version, v8: process.versions.v8, results}));
