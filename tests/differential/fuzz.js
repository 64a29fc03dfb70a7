#!/usr/bin/env node
// Differential fuzzing of the component against Node's RegExp through tools/regexp-probe.
//   node fuzz.js --probe <regexp-probe> [--cases N] [--seed S] [--reduce K] [--show-deviations K]
// Prints the figures and ends with "differential: N passed, N failed"; exits 1 on any fault.
'use strict';

const { ProbeClient } = require('./probe-client.js');
const { Random } = require('./random.js');
const { PatternGenerator } = require('./pattern-generator.js');
const { referenceAnswer, flagString } = require('./node-reference.js');
const { classify } = require('./classifier.js');
const { reduce } = require('./reducer.js');

function parseArguments(argv) {
  const options = { cases: 20000, seed: 1, reduce: 10, showDeviations: 0, batch: 2000 };
  for (let i = 0; i < argv.length; i++) {
    const name = argv[i];
    const value = argv[i + 1];
    if (name === '--probe') options.probe = value;
    else if (name === '--cases') options.cases = Number(value);
    else if (name === '--seed') options.seed = Number(value);
    else if (name === '--reduce') options.reduce = Number(value);
    else if (name === '--show-deviations') options.showDeviations = Number(value);
    else if (name === '--batch') options.batch = Number(value);
    else throw new Error('unknown argument ' + name);
    i++;
  }
  if (!options.probe) throw new Error('--probe <path to regexp-probe> is required');
  return options;
}

function describe(request, nodeAnswer, componentAnswer, reason) {
  const lines = [
    `  pattern  ${JSON.stringify(request.pattern)}  flags "${flagString(request)}"`,
    `  input    ${JSON.stringify(request.input)}` + (request.replace !== undefined ? `  replace ${JSON.stringify(request.replace)}` : '  (Execute)'),
    `  node     ${JSON.stringify(nodeAnswer)}`,
    `  probe    ${JSON.stringify(componentAnswer)}`,
  ];
  if (reason) lines.push(`  why      ${reason}`);
  return lines.join('\n');
}

async function main() {
  const options = parseArguments(process.argv.slice(2));
  const client = new ProbeClient(options.probe);
  const generator = new PatternGenerator(new Random(options.seed));
  const figures = { cases: 0, agreeing: 0, deviations: 0, faults: 0, nodeErrors: 0, matchingCases: 0, protocolChecks: 0 };
  const deviationKinds = new Map();
  const faults = [];
  const started = Date.now();

  for (let done = 0; done < options.cases; ) {
    const batch = [];
    for (let i = 0; i < options.batch && done < options.cases; i++, done++) batch.push(generator.request());
    const answers = await Promise.all(batch.map((request) => client.send(request)));
    batch.forEach((request, i) => {
      const nodeAnswer = referenceAnswer(request);
      figures.cases++;
      if (nodeAnswer.error !== undefined) figures.nodeErrors++;
      else if (nodeAnswer.matches ? nodeAnswer.matches.some((m) => m.length > 0) : nodeAnswer.result !== request.input) figures.matchingCases++;
      const classification = classify(request, nodeAnswer, answers[i]);
      if (classification.verdict === 'agree') figures.agreeing++;
      else if (classification.verdict === 'deviation') {
        figures.deviations++;
        const kind = classification.kinds.join('+');
        deviationKinds.set(kind, (deviationKinds.get(kind) || 0) + 1);
        if (options.showDeviations > 0) {
          options.showDeviations--;
          console.log(`allowed deviation (${kind}):\n` + describe(request, nodeAnswer, answers[i]));
        }
      } else {
        figures.faults++;
        faults.push({ request, nodeAnswer, componentAnswer: answers[i], reason: classification.reason });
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
      faults.push({ raw: line, answer, after, reason: 'unreadable request not answered with an error' });
    }
  }

  const reducedShown = [];
  for (const fault of faults.slice(0, options.reduce)) {
    if (fault.raw !== undefined) {
      reducedShown.push(`  request line ${JSON.stringify(fault.raw)}\n  probe    ${JSON.stringify(fault.answer)} then ${JSON.stringify(fault.after)}\n  why      ${fault.reason}`);
      continue;
    }
    const reduced = await reduce(fault.request, client);
    const text = describe(reduced.request, reduced.nodeAnswer, reduced.componentAnswer, fault.reason);
    if (!reducedShown.includes(text)) reducedShown.push(text);
  }
  await client.close();

  console.log(`differential fuzzing, seed ${options.seed}: ${figures.cases} cases in ${elapsed.toFixed(1)} s`);
  console.log(`  Node rejects the pattern: ${figures.nodeErrors}; a non-empty match or a change: ${figures.matchingCases}`);
  console.log(`  agreeing:           ${figures.agreeing}`);
  console.log(`  allowed deviations: ${figures.deviations}`);
  for (const [kind, count] of [...deviationKinds].sort()) console.log(`    ${kind}: ${count}`);
  console.log(`  faults:             ${figures.faults}` + ` (probe protocol checks: ${figures.protocolChecks}, their faults counted here)`);
  if (faults.length > 0) {
    console.log(`first faults, reduced (${reducedShown.length} distinct of ${Math.min(faults.length, options.reduce)} reduced):`);
    for (const text of reducedShown) console.log('fault:\n' + text);
  }
  console.log(`differential: ${figures.cases - figures.faults + figures.protocolChecks} passed, ${figures.faults} failed`);
  process.exitCode = figures.faults > 0 ? 1 : 0;
}

main().catch((error) => {
  console.error(error.stack || String(error));
  process.exitCode = 2;
});
