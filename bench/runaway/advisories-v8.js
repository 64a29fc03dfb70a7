// The V8 side of runaway-bench --advisories: runs each advisory pattern over its attack texts
// with Node.js's RegExp, each run stopped at the time limit. Usage: node advisories-v8.js
// CONFIG.json, where the configuration holds the time limit and the cases, each with its
// pattern, flags and texts. Prints one JSON object on stdout: per case, per text, the time and
// the outcome (the match count, or why there is none).
'use strict';

const fs = require('fs');
const vm = require('vm');

const config = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));

// As the component's Execute: every match where the flags hold g, else the first one.
function countMatches(pattern, flags, text) {
    const expression = new RegExp(pattern, flags);
    if (!flags.includes('g')) {
        return expression.exec(text) === null ? 0 : 1;
    }
    const values = text.match(expression);
    return values === null ? 0 : values.length;
}

// The watchdog of vm interrupts a regular expression too.
const limited = vm.createContext({});
const results = config.cases.map((advisory) => advisory.texts.map((text) => {
    limited.run = () => countMatches(advisory.pattern, advisory.flags, text);
    const start = process.hrtime.bigint();
    try {
        const matches = vm.runInContext('run()', limited, {timeout: config.timeoutMs});
        return {ms: Number(process.hrtime.bigint() - start) / 1e6, matches};
    } catch (error) {
        const ms = Number(process.hrtime.bigint() - start) / 1e6;
        if (error && error.code === 'ERR_SCRIPT_EXECUTION_TIMEOUT') {
            return {ms, failure: `timed out after ${config.timeoutMs / 1000} s`};
        }
        return {ms, failure: String(error && error.message)};
    }
}));

process.stdout.write(JSON.stringify({node: process.version, results}));
