// Shrinks a faulty case: deletes pieces of the pattern, the input and the template, and
// drops flags, for as long as the case stays a fault of the same shape.
'use strict';

const { referenceAnswer } = require('./node-reference.js');
const { classify } = require('./classifier.js');

function shape(nodeAnswer, componentAnswer) {
  return [nodeAnswer.error !== undefined, componentAnswer.error !== undefined, componentAnswer.crash !== undefined].join();
}

async function evaluate(request, client) {
  const nodeAnswer = referenceAnswer(request);
  const componentAnswer = await client.send(request);
  return { nodeAnswer, componentAnswer, classification: classify(nodeAnswer, componentAnswer) };
}

function* deletions(text) {
  for (let size = Math.max(1, Math.floor(text.length / 2)); size >= 1; size = size === 1 ? 0 : Math.max(1, Math.floor(size / 2))) {
    for (let start = 0; start + size <= text.length; start++) yield text.slice(0, start) + text.slice(start + size);
  }
}

// Work is bounded by steps and by the code units of all the candidates tried, so that a case
// with a pattern of thousands of units stops shrinking after a few hundred tries; the effort
// depends on the case only, never on the clock.
async function reduce(request, client, { maxSteps = 3000, maxUnits = 1000000 } = {}) {
  let best = await evaluate(request, client);
  if (best.classification.verdict !== 'fault') return { request, ...best };
  const wanted = shape(best.nodeAnswer, best.componentAnswer);
  let current = { ...request };
  let steps = 0;
  let units = 0;
  const accept = async (candidate) => {
    units += candidate.pattern.length + candidate.input.length + (candidate.replace || '').length;
    if (++steps > maxSteps || units > maxUnits) return false;
    const result = await evaluate(candidate, client);
    if (result.classification.verdict !== 'fault' || shape(result.nodeAnswer, result.componentAnswer) !== wanted) return false;
    current = candidate;
    best = result;
    return true;
  };
  let progress = true;
  while (progress && steps <= maxSteps && units <= maxUnits) {
    progress = false;
    for (const field of ['pattern', 'input', 'replace']) {
      if (current[field] === undefined) continue;
      for (const text of deletions(current[field])) {
        if (await accept({ ...current, [field]: text })) {
          progress = true;
          break;
        }
      }
    }
    for (const flag of ['global', 'ignoreCase', 'multiline']) {
      if (current[flag] && (await accept({ ...current, [flag]: false }))) progress = true;
    }
    if (current.replace !== undefined) {
      const { replace, ...execute } = current;
      if (await accept(execute)) progress = true;
    }
  }
  return { request: current, ...best };
}

module.exports = { reduce, evaluate };
