#!/usr/bin/env node
// Runs the exec cases taken from the ECMAScript conformance suite through tools/regexp-probe
// and compares each with Node's recorded answer.
//   node run-conformance.js --probe <regexp-probe> [--probe-arg A]... [--cases data.json]
// Every --probe-arg goes to the probe's command line (for example "--probe-arg --engine
// --probe-arg program"). Every disagreement is a failure. Ends with
// "conformance: N passed, N failed"; exits 1 on any failure.
'use strict';

const fs = require('fs');
const path = require('path');
const { ProbeClient, checkProbeStarts } = require('../differential/probe-client.js');

const supportedFlags = new Set(['g', 'i', 'm']);

function parseArguments(argv) {
  const options = { cases: path.join(__dirname, 'data', 'test262-exec.json'), probeArguments: [] };
  for (let i = 0; i < argv.length; i += 2) {
    const [name, value] = [argv[i], argv[i + 1]];
    if (value === undefined) throw new Error(name + ' needs a value');
    if (name === '--probe') options.probe = value;
    else if (name === '--probe-arg') options.probeArguments.push(value);
    else if (name === '--cases') options.cases = value;
    else throw new Error('unknown argument ' + name);
  }
  if (!options.probe) throw new Error('--probe <path to regexp-probe> is required');
  return options;
}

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
  const applicable = data.cases.filter((c) => [...c.flags].every((f) => supportedFlags.has(f)));
  const notApplicable = data.cases.length - applicable.length;
  checkProbeStarts(options.probe, options.probeArguments);
  const client = new ProbeClient(options.probe, { probeArguments: options.probeArguments });
  const answers = await Promise.all(
    applicable.map((c) =>
      client.send({ pattern: c.pattern, input: c.input, ignoreCase: c.flags.includes('i'), global: c.flags.includes('g'), multiline: c.flags.includes('m') })
    )
  );
  await client.close();

  let agreeing = 0;
  const failures = [];
  applicable.forEach((c, i) => {
    const expected = expectedFirstMatch(c.expected);
    const actual = componentFirstMatch(answers[i]);
    if (JSON.stringify(expected) === JSON.stringify(actual)) agreeing++;
    else failures.push({ source: c.source, line: c.line, pattern: c.pattern, flags: c.flags, input: c.input, node: expected, component: actual });
  });

  for (const failure of failures) console.log('disagreement: ' + JSON.stringify(failure));
  const switches = options.probeArguments.length > 0 ? ` (probe ${options.probeArguments.join(' ')})` : '';
  console.log(`conformance cases${switches}: ${data.cases.length}`);
  console.log(`  not applicable (flags the component lacks): ${notApplicable}`);
  console.log(`  applicable: ${applicable.length}`);
  console.log(`  agreeing: ${agreeing}`);
  console.log(`  disagreeing: ${failures.length}`);
  console.log(`conformance: ${agreeing} passed, ${failures.length} failed`);
  process.exitCode = failures.length > 0 ? 1 : 0;
}

main().catch((error) => {
  console.error(error.stack || String(error));
  process.exitCode = 2;
});
