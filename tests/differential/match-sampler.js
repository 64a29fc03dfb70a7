// Builds a string that a parsed pattern is likely to match, by walking its tree and choosing
// at random: a member of each set, an alternative, a repetition count. Inputs made from it
// reach far more of the matcher than random text does.
'use strict';

function sampleUnit(node, random) {
  if (node.negate || node.ranges.length === 0) {
    // Something outside the set is hard to pick soundly; any unit will do as a guess.
    return String.fromCharCode(random.pick([0x61, 0x20, 0x0a, 0x5f, 0xe9, random.integer(0, 0xffff)]));
  }
  const [low, high] = random.pick(node.ranges);
  const unit = random.chance(0.5) ? low : random.integer(low, Math.min(high, low + 300));
  return String.fromCharCode(unit);
}

function sample(node, random, captures, depth = 0) {
  if (depth > 30) return '';
  switch (node.type) {
    case 'disjunction':
      return sample(random.pick(node.alternatives), random, captures, depth + 1);
    case 'alternative':
      return node.terms.map((term) => sample(term, random, captures, depth + 1)).join('');
    case 'set':
      return sampleUnit(node, random);
    case 'assertion':
      return node.kind === '^' || node.kind === '$' ? random.pick(['', '', '\n', '\r\n', '\u2028']) : random.pick(['', ' ']);
    case 'look':
      return node.behind || node.negate ? '' : random.chance(0.5) ? sample(node.body, random, captures, depth + 1) : '';
    case 'group': {
      const text = sample(node.body, random, captures, depth + 1);
      if (node.capture !== null) captures[node.capture] = text;
      return text;
    }
    case 'backreference':
      return captures[node.group] || '';
    case 'quantifier': {
      const count = random.integer(node.min, Math.min(node.max, node.min + 2));
      let text = '';
      for (let i = 0; i < count; i++) text += sample(node.body, random, captures, depth + 1);
      return text;
    }
    default:
      return '';
  }
}

function sampleMatch(tree, random) {
  return sample(tree, random, []);
}

module.exports = { sampleMatch };
