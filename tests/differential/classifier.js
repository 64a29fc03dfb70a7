// Decides whether the component's answer is Node's: the same matches, groups and replacement,
// or both rejecting the pattern (the messages are each engine's own). Anything else is a fault,
// with the reason in a few words.
'use strict';

function sameAnswer(a, b) {
  if (a.error !== undefined || b.error !== undefined) return a.error !== undefined && b.error !== undefined;
  return JSON.stringify(a) === JSON.stringify(b);
}

// Returns {verdict: 'agree'} | {verdict: 'fault', reason}.
function classify(nodeAnswer, componentAnswer) {
  if (componentAnswer.crash !== undefined) return { verdict: 'fault', reason: 'probe: ' + componentAnswer.crash };
  if (sameAnswer(nodeAnswer, componentAnswer)) return { verdict: 'agree' };
  if (nodeAnswer.error !== undefined) return { verdict: 'fault', reason: 'Node rejects the pattern, the component accepts it' };
  if (componentAnswer.error !== undefined) return { verdict: 'fault', reason: 'the component fails where Node succeeds' };
  return { verdict: 'fault', reason: 'results differ' };
}

module.exports = { classify, sameAnswer };
