// The V8 peer of regexp-bench: times the same cases over the same texts with Node.js's RegExp.
// Usage: node v8-bench.js CONFIG.json, where the configuration names the text files (UTF-8),
// the number of warm-up and timed runs, each run's time limit and the cases. Prints one JSON
// object on stdout.
'use strict';

const fs = require('fs');
const vm = require('vm');

const config = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));

// Each text is read once; a text of pieces holds them joined by NUL, each searched on its own.
const textsByFile = new Map();
function piecesOf(file) {
    if (!textsByFile.has(file)) {
        textsByFile.set(file, fs.readFileSync(file, 'utf8').split('\0'));
    }
    return textsByFile.get(file);
}

function runOver(text, expression, benchCase) {
    if (benchCase.operation === 'replace') {
        return text.replace(expression, benchCase.replacement).length;
    }
    if (benchCase.operation === 'listMatches') {
        const values = text.match(expression);
        return values === null ? 0 : values.length;
    }
    expression.lastIndex = 0;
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

// Each run compiles its RegExp anew, like every other engine in the benchmark, once for all the
// pieces of its text. The figure returned is the one all engines must agree on: the match
// count, or the result's length.
function runCase(benchCase) {
    const expression = new RegExp(benchCase.pattern, benchCase.flags);
    let total = 0;
    for (const text of piecesOf(benchCase.textFile)) {
        total += runOver(text, expression, benchCase);
    }
    return total;
}

// A run is stopped at the time limit, as a runaway backtracking search would otherwise hold
// the whole benchmark; the watchdog of vm interrupts a regular expression too.
const limited = vm.createContext({});
function runLimited(benchCase) {
    limited.run = () => runCase(benchCase);
    return vm.runInContext('run()', limited, {timeout: config.timeoutMs});
}

function timedOut(error) {
    return error && error.code === 'ERR_SCRIPT_EXECUTION_TIMEOUT';
}

const results = [];
for (const benchCase of config.cases) {
    piecesOf(benchCase.textFile);
    const timesMs = [];
    let value = 0;
    try {
        for (let run = 0; run < config.warmups; ++run) {
            runLimited(benchCase);
        }
        for (let run = 0; run < config.repetitions; ++run) {
            const start = process.hrtime.bigint();
            value = runLimited(benchCase);
            timesMs.push(Number(process.hrtime.bigint() - start) / 1e6);
        }
        results.push({name: benchCase.name, value, timesMs});
    } catch (error) {
        const failure = timedOut(error) ? `timed out after ${config.timeoutMs / 1000} s`
                                        : String(error && error.message);
        results.push({name: benchCase.name, failure});
    }
}

process.stdout.write(JSON.stringify({node: process.version, v8: process.versions.v8, results}));
