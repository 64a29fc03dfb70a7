#!/usr/bin/env node
// Runs the exec cases taken from the ECMAScript conformance suite through tools/regexp-probe
// and compares each with Node's recorded answer.
//   node run-conformance.js --probe <regexp-probe> [--cases data.json] [--deviations allowed.json]
// A disagreement passes only when allowed-deviations.json lists it with the component's exact
// answer; a listed entry that no longer occurs fails as stale. Ends with
// "conformance: N passed, N failed"; exits 1 on any failure.
'use strict';

const fs = require('fs');
const path = require('path');
const { ProbeClient } = require('../differential/probe-client.js');
const { classify } = require('../differential/classifier.js');
const { referenceAnswer } = require('../differential/node-reference.js');

const supportedFlags = new Set(['g', 'i', 'm']);

function parseArguments(argv) {
  const options = {
    cases: path.join(__dirname, 'data', 'test262-exec.json'),
    deviations: path.join(__dirname, 'allowed-deviations.json'),
  };
  for (let i = 0; i < argv.length; i += 2) {
    const [name, value] = [argv[i], argv[i + 1]];
    if (name === '--probe') options.probe = value;
    else if (name === '--cases') options.cases = value;
    else if (name === '--deviations') options.deviations = value;
    else throw new Error('unknown argument ' + name);
  }
  if (!options.probe) throw new Error('--probe <path to regexp-probe> is required');
  return options;
}

const caseKey = (c) => JSON.stringify([c.pattern, c.flags, c.input]);

// The recorded answer in the probe's terms: the first match, or none.
function expectedFirstMatch(expected) {
  if (expected === null) return null;
  const [value, ...groups] = expected.groups;
  return { index: expected.index, length: value.length, value, groups };
}

function componentFirstMatch(answer) {
  if (answer.matches === undefined) return answer;
  return answer.matches.length === 0 ? null : answer.matches[0];
}

async function main() {
  const options = parseArguments(process.argv.slice(2));
  const data = JSON.parse(fs.readFileSync(options.cases, 'utf8'));
  const listed = JSON.parse(fs.readFileSync(options.deviations, 'utf8')).deviations;
  const allowedKinds = new Set(['capture-in-repeat', 'empty-iteration', 'lookbehind-length', 'ignore-case-backreference']);
  const malformed = listed.filter((entry) => !allowedKinds.has(entry.kind) || !entry.explanation || !('component' in entry));
  const listedByKey = new Map(listed.map((entry) => [caseKey(entry), entry]));
  const usedEntries = new Set();

  const applicable = data.cases.filter((c) => [...c.flags].every((f) => supportedFlags.has(f)));
  const notApplicable = data.cases.length - applicable.length;
  const client = new ProbeClient(options.probe);
  const answers = await Promise.all(
    applicable.map((c) =>
      client.send({ pattern: c.pattern, input: c.input, ignoreCase: c.flags.includes('i'), global: c.flags.includes('g'), multiline: c.flags.includes('m') })
    )
  );
  await client.close();

  let agreeing = 0;
  let allowed = 0;
  const failures = [];
  applicable.forEach((c, i) => {
    const expected = expectedFirstMatch(c.expected);
    const actual = componentFirstMatch(answers[i]);
    if (JSON.stringify(expected) === JSON.stringify(actual)) {
      agreeing++;
      return;
    }
    const entry = listedByKey.get(caseKey(c));
    if (entry && JSON.stringify(entry.component) === JSON.stringify(actual)) {
      allowed++;
      usedEntries.add(entry);
      return;
    }
    const request = { pattern: c.pattern, input: c.input, ignoreCase: c.flags.includes('i'), global: c.flags.includes('g'), multiline: c.flags.includes('m') };
    const verdict = classify(request, referenceAnswer(request), answers[i]);
    failures.push({
      source: c.source,
      line: c.line,
      pattern: c.pattern,
      flags: c.flags,
      input: c.input,
      node: expected,
      component: actual,
      listedWithOtherAnswer: entry !== undefined,
      classifier: verdict.verdict === 'deviation' ? 'looks like ' + verdict.kinds.join('+') : verdict.reason,
    });
  });
  const stale = listed.filter((entry) => !usedEntries.has(entry));

  for (const failure of failures) console.log('disagreement: ' + JSON.stringify(failure));
  for (const entry of malformed) console.log('allowed deviation without one of the four kinds, an explanation and the component\'s answer: ' + JSON.stringify(entry));
  for (const entry of stale) console.log('stale allowed deviation (no longer occurs as listed): ' + JSON.stringify({ source: entry.source, pattern: entry.pattern, flags: entry.flags, input: entry.input }));
  console.log(`conformance cases: ${data.cases.length}`);
  console.log(`  not applicable (flags the component lacks): ${notApplicable}`);
  console.log(`  applicable: ${applicable.length}`);
  console.log(`  agreeing: ${agreeing}`);
  console.log(`  allowed deviations: ${allowed}`);
  console.log(`  failures: ${failures.length}, stale entries: ${stale.length}, malformed entries: ${malformed.length}`);
  const failed = failures.length + stale.length + malformed.length;
  console.log(`conformance: ${agreeing + allowed} passed, ${failed} failed`);
  process.exitCode = failed > 0 ? 1 : 0;
}

main().catch((error) => {
  console.error(error.stack || String(error));
  process.exitCode = 2;
});
