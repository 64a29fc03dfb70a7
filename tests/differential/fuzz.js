#!/usr/bin/env node
// Differential fuzzing of the component against Node's RegExp through tools/regexp-probe.
//   node fuzz.js --probe <regexp-probe> [--probe-arg A]... [--cases N] [--seed S] [--reduce K]
//                [--regular-only] [--family NAME] [--skip-family NAME] [--family-report]
// Every --probe-arg goes to the probe's command line ("--probe-arg --engine --probe-arg
// program"). --regular-only generates no backreference and no lookaround; --family NAME
// generates one family only, --skip-family NAME every other; --family-report prints the figures of each family. Every
// difference from Node is a fault. Prints the figures and ends with
// "differential: N passed, N failed"; exits 1 on any fault.
'use strict';

const { ProbeClient, checkProbeStarts } = require('./probe-client.js');
const { Random } = require('./random.js');
const { PatternGenerator } = require('./pattern-generator.js');
const { referenceAnswer, flagString } = require('./node-reference.js');
const { classify } = require('./classifier.js');
const { reduce } = require('./reducer.js');

function parseArguments(argv) {
  const options = { cases: 20000, seed: 1, reduce: 10, batch: 2000, probeArguments: [], regularOnly: false, familyReport: false };
  const switches = { '--regular-only': 'regularOnly', '--family-report': 'familyReport' };
  for (let i = 0; i < argv.length; i++) {
    const name = argv[i];
    if (name === '--help') {
      options.help = true;
      continue;
    }
    if (switches[name]) {
      options[switches[name]] = true;
      continue;
    }
    const value = argv[++i];
    if (value === undefined) throw new Error(name + ' needs a value');
    if (name === '--probe') options.probe = value;
    else if (name === '--probe-arg') options.probeArguments.push(value);
    else if (name === '--cases') options.cases = Number(value);
    else if (name === '--seed') options.seed = Number(value);
    else if (name === '--reduce') options.reduce = Number(value);
    else if (name === '--batch') options.batch = Number(value);
    else if (name === '--family') options.family = value;
    else if (name === '--skip-family') options.skipFamily = value;
    else throw new Error('unknown argument ' + name);
  }
  if (options.help) return options;
  if (!options.probe) throw new Error('--probe <path to regexp-probe> is required');
  return options;
}

// JSON text of a value, cut short when long (patterns of thousands of alternatives, answers
// with a thousand groups), saying how long the whole was.
function shown(value) {
  const text = JSON.stringify(value);
  return text.length <= 600 ? text : `${text.slice(0, 500)}… (${text.length} characters in all)`;
}

function describe(request, nodeAnswer, componentAnswer, reason) {
  const lines = [
    `  pattern  ${shown(request.pattern)}  flags "${flagString(request)}"`,
    `  input    ${shown(request.input)}` + (request.replace !== undefined ? `  replace ${shown(request.replace)}` : '  (Execute)'),
    `  node     ${shown(nodeAnswer)}`,
    `  probe    ${shown(componentAnswer)}`,
  ];
  if (reason) lines.push(`  why      ${reason}`);
  return lines.join('\n');
}

function isMatching(request, nodeAnswer) {
  return nodeAnswer.matches ? nodeAnswer.matches.some((m) => m.length > 0) : nodeAnswer.result !== request.input;
}

// One row per family, and one per heavy variant of it (counted in its family's row too).
function printFamilyReport(byFamily) {
  console.log('  by family:' + ' '.repeat(36) + 'cases  rejected  matching  agreeing    faults   node ms');
  const rows = [...byFamily.keys()];
  const order = PatternGenerator.familyNames();
  const rank = (key) => order.indexOf(key.split(' (')[0]);
  rows.sort((a, b) => rank(a) - rank(b) || a.length - b.length || a.localeCompare(b));
  for (const key of rows) {
    const f = byFamily.get(key);
    const cells = [f.cases, f.nodeErrors, f.matchingCases, f.agreeing, f.faults, Math.round(f.nodeMs)].map((n) => String(n).padStart(8));
    const label = key.includes(' (') ? '  ' + key : key;
    console.log(`    ${label.padEnd(40)}${cells.join('  ')}`);
  }
}

// The faults worth shrinking: the smallest of each family first (one of each kind of fault
// shows sooner, and a small case shrinks in a few steps where a long text takes thousands),
// then the smallest of the rest. Protocol faults have no request and come first.
function faultsToReduce(faults, count) {
  const size = (fault) => (fault.request ? fault.request.pattern.length + fault.request.input.length : 0);
  const sorted = faults.slice().sort((a, b) => size(a) - size(b));
  const seen = new Set();
  const firsts = sorted.filter((fault) => !seen.has(fault.family) && seen.add(fault.family));
  const rest = sorted.filter((fault) => !firsts.includes(fault));
  return firsts.concat(rest).slice(0, count);
}

async function main() {
  const options = parseArguments(process.argv.slice(2));
  if (options.help) {
    // The usage is the opening comment's first lines.
    const source = require('fs').readFileSync(__filename, 'utf8').split('\n');
    console.log(source.slice(1, 9).map(line => line.replace(/^\/\/ ?/, '')).join('\n'));
    return;
  }
  checkProbeStarts(options.probe, options.probeArguments);
  const client = new ProbeClient(options.probe, { probeArguments: options.probeArguments });
  const generator = new PatternGenerator(new Random(options.seed), { regularOnly: options.regularOnly, family: options.family, skipFamily: options.skipFamily });
  const figures = { cases: 0, agreeing: 0, faults: 0, nodeErrors: 0, matchingCases: 0, protocolChecks: 0 };
  const byFamily = new Map();
  const faults = [];
  const started = Date.now();

  for (let done = 0; done < options.cases; ) {
    const batch = [];
    for (let i = 0; i < options.batch && done < options.cases; i++, done++) batch.push(generator.generateCase());
    const answers = await Promise.all(batch.map(({ request }) => client.send(request)));
    batch.forEach(({ family, variant, request }, i) => {
      const nodeStarted = process.hrtime.bigint();
      const nodeAnswer = referenceAnswer(request);
      const nodeMs = Number(process.hrtime.bigint() - nodeStarted) / 1e6;
      const rows = [family].concat(variant ? [`${family} (${variant})`] : []).map((key) => {
        if (!byFamily.has(key)) byFamily.set(key, { cases: 0, nodeErrors: 0, matchingCases: 0, agreeing: 0, faults: 0, nodeMs: 0 });
        return byFamily.get(key);
      });
      const tally = (key) => {
        figures[key]++;
        for (const row of rows) row[key]++;
      };
      for (const row of rows) row.nodeMs += nodeMs;
      tally('cases');
      if (nodeAnswer.error !== undefined) tally('nodeErrors');
      else if (isMatching(request, nodeAnswer)) tally('matchingCases');
      const classification = classify(nodeAnswer, answers[i]);
      if (classification.verdict === 'agree') {
        tally('agreeing');
      } else {
        tally('faults');
        faults.push({ family, request, nodeAnswer, componentAnswer: answers[i], reason: classification.reason });
      }
    });
  }
  const elapsed = (Date.now() - started) / 1000;

  // The probe must answer a request it cannot read with an error and go on with the next.
  for (const line of ['this is not json', '{"pattern": 5, "input": "a"}', '{"pattern": "a", "input": "a"']) {
    const answer = await client.sendRaw(line);
    const after = await client.send({ pattern: 'a', input: 'ba' });
    const good = answer.error !== undefined && JSON.stringify(after) === JSON.stringify({ matches: [{ index: 1, length: 1, value: 'a', groups: [] }] });
    figures.protocolChecks++;
    if (!good) {
      figures.faults++;
      faults.push({ family: 'protocol', raw: line, answer, after, reason: 'unreadable request not answered with an error' });
    }
  }

  const reducedShown = [];
  for (const fault of faultsToReduce(faults, options.reduce)) {
    if (fault.raw !== undefined) {
      reducedShown.push(`  request line ${JSON.stringify(fault.raw)}\n  probe    ${JSON.stringify(fault.answer)} then ${JSON.stringify(fault.after)}\n  why      ${fault.reason}`);
      continue;
    }
    const reduced = await reduce(fault.request, client);
    const text = `  family   ${fault.family}\n` + describe(reduced.request, reduced.nodeAnswer, reduced.componentAnswer, fault.reason);
    if (!reducedShown.includes(text)) reducedShown.push(text);
  }
  await client.close();

  const switches = [options.regularOnly ? 'regular patterns only' : '', options.family ? 'family ' + options.family : '', options.probeArguments.length ? 'probe ' + options.probeArguments.join(' ') : ''].filter(Boolean);
  console.log(`differential fuzzing, seed ${options.seed}${switches.length ? ' (' + switches.join(', ') + ')' : ''}: ${figures.cases} cases in ${elapsed.toFixed(1)} s`);
  console.log(`  Node rejects the pattern: ${figures.nodeErrors}; a non-empty match or a change: ${figures.matchingCases}`);
  console.log(`  agreeing: ${figures.agreeing}`);
  console.log(`  faults:   ${figures.faults}` + ` (probe protocol checks: ${figures.protocolChecks}, their faults counted here)`);
  if (options.familyReport) printFamilyReport(byFamily);
  if (faults.length > 0) {
    console.log(`faults, reduced (${reducedShown.length} distinct of ${Math.min(faults.length, options.reduce)} reduced; the smallest of each family first):`);
    for (const text of reducedShown) console.log('fault:\n' + text);
  }
  console.log(`differential: ${figures.cases - figures.faults + figures.protocolChecks} passed, ${figures.faults} failed`);
  process.exitCode = figures.faults > 0 ? 1 : 0;
}

// Exits at once: the probe, still waiting for requests, would keep the run alive.
main().catch((error) => {
  console.error(error.stack || String(error));
  process.exit(2);
});
