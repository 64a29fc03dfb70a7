#!/usr/bin/env node
// Checks the classifier's model: with every switch off, the emulator must give Node's answer
// on generated cases, or else an "allowed deviation" verdict built on it means nothing.
//   node check-emulator.js [--cases N] [--seed S]
'use strict';

const { Random } = require('./random.js');
const { PatternGenerator } = require('./pattern-generator.js');
const { referenceAnswer } = require('./node-reference.js');
const { emulate } = require('./emulator.js');
const { sameAnswer } = require('./classifier.js');
const { parsePattern } = require('./pattern-parser.js');

const options = { cases: 20000, seed: 1 };
for (let i = 2; i < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, '')] = Number(process.argv[i + 1]);

const generator = new PatternGenerator(new Random(options.seed));
let checked = 0;
const failures = [];
for (let i = 0; i < options.cases; i++) {
  const request = generator.request();
  const node = referenceAnswer(request);
  let model;
  try {
    parsePattern(request.pattern);
    model = emulate(request, {});
  } catch (error) {
    model = { error: error.message };
  }
  checked++;
  if (!sameAnswer(node, model)) failures.push({ request, node, model });
}
for (const failure of failures.slice(0, 20)) console.log('model differs from Node: ' + JSON.stringify(failure));
console.log(`emulator model: ${checked} cases, ${failures.length} differ from Node`);
console.log(`emulator: ${checked - failures.length} passed, ${failures.length} failed`);
process.exitCode = failures.length > 0 ? 1 : 0;
