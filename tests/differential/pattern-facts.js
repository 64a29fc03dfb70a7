// Facts about a parsed pattern that decide whether a difference from Node can be one the
// component is allowed: fixed lengths of lookbehinds, repeated captures, nullable repeats.
'use strict';

const { children } = require('./pattern-parser.js');

// The one length every string the node matches has, or null when lengths vary (as PCRE2
// judges a lookbehind branch: every inner group's alternatives must agree too).
function fixedLength(node) {
  switch (node.type) {
    case 'set':
      return 1;
    case 'assertion':
    case 'look':
      return 0;
    case 'backreference':
      return null;
    case 'alternative': {
      let total = 0;
      for (const term of node.terms) {
        const length = fixedLength(term);
        if (length === null) return null;
        total += length;
      }
      return total;
    }
    case 'disjunction':
    case 'group': {
      const alternatives = node.type === 'group' ? node.body.alternatives : node.alternatives;
      const lengths = alternatives.map(fixedLength);
      if (lengths.some((l) => l === null) || new Set(lengths).size !== 1) return null;
      return lengths[0];
    }
    case 'quantifier': {
      if (node.min !== node.max) return null;
      const length = fixedLength(node.body);
      return length === null ? null : length * node.min;
    }
    default:
      return null;
  }
}

function walk(node, visit) {
  visit(node);
  for (const child of children(node)) walk(child, visit);
}

// True when some lookbehind has a top-level alternative without one fixed length.
function hasVariableLookbehind(tree) {
  let found = false;
  walk(tree, (node) => {
    if (node.type === 'look' && node.behind && node.body.alternatives.some((a) => fixedLength(a) === null)) found = true;
  });
  return found;
}

module.exports = { fixedLength, hasVariableLookbehind, walk };
