// Decides whether the component's answer agrees with Node's, differs only in one of the
// allowed ways (each checked by re-running the emulator with PCRE2's behaviour switched on
// and requiring the component's answer exactly), or is a fault.
'use strict';

const { parsePattern } = require('./pattern-parser.js');
const { hasVariableLookbehind } = require('./pattern-facts.js');
const { emulate } = require('./emulator.js');

const deviationKinds = {
  keepCaptures: 'capture-in-repeat',
  emptyIterationStops: 'empty-iteration',
  asciiBackreferenceFold: 'ignore-case-backreference',
  lookbehindLength: 'lookbehind-length',
};

const switchSets = (() => {
  const names = ['keepCaptures', 'emptyIterationStops', 'asciiBackreferenceFold'];
  const sets = [];
  for (let mask = 1; mask < 1 << names.length; mask++) sets.push(names.filter((_, i) => mask & (1 << i)));
  return sets.sort((a, b) => a.length - b.length);
})();

function sameAnswer(a, b) {
  if (a.error !== undefined || b.error !== undefined) return a.error !== undefined && b.error !== undefined;
  return JSON.stringify(a) === JSON.stringify(b);
}

function tryEmulate(request, switches) {
  try {
    return emulate(request, switches);
  } catch (error) {
    return { unavailable: error.message };
  }
}

// Returns {verdict: 'agree'} | {verdict: 'deviation', kinds: [...]} | {verdict: 'fault', reason}.
function classify(request, nodeAnswer, componentAnswer) {
  if (componentAnswer.crash !== undefined) return { verdict: 'fault', reason: 'probe: ' + componentAnswer.crash };
  if (sameAnswer(nodeAnswer, componentAnswer)) return { verdict: 'agree' };
  if (nodeAnswer.error !== undefined) return { verdict: 'fault', reason: 'Node rejects the pattern, the component accepts it' };
  let parsed;
  try {
    parsed = parsePattern(request.pattern);
  } catch (error) {
    return { verdict: 'fault', reason: 'not classified: pattern model fails (' + error.message + ')' };
  }
  if (componentAnswer.error !== undefined) {
    if (/lookbehind/i.test(componentAnswer.error) && hasVariableLookbehind(parsed.tree)) {
      return { verdict: 'deviation', kinds: [deviationKinds.lookbehindLength] };
    }
    return { verdict: 'fault', reason: 'the component fails where Node succeeds' };
  }
  const plain = tryEmulate(request, {});
  if (plain.unavailable !== undefined || !sameAnswer(plain, nodeAnswer)) {
    return { verdict: 'fault', reason: 'not classified: emulator ' + (plain.unavailable || 'disagrees with Node') };
  }
  for (const set of switchSets) {
    for (const forwardLookbehind of [false, true]) {
      const switches = { forwardLookbehind };
      for (const name of set) switches[name] = true;
      const answer = tryEmulate(request, switches);
      if (answer.unavailable === undefined && sameAnswer(answer, componentAnswer)) {
        return { verdict: 'deviation', kinds: set.map((name) => deviationKinds[name]) };
      }
    }
  }
  return { verdict: 'fault', reason: 'results differ' };
}

module.exports = { classify, sameAnswer, deviationKinds };
