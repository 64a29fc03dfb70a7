// Random patterns over the whole dialect, some of them deliberately invalid, and the random
// inputs and replacement templates that go with them: small "ordinary" patterns from the
// grammar below, and a share of each family in pattern-families.js. With `regularOnly`, no
// pattern has a backreference or a lookaround (for runs where every pattern must be one the
// linear-time executor can answer).
'use strict';

const { parsePattern, children } = require('./pattern-parser.js');
const { sampleMatch } = require('./match-sampler.js');
const { families } = require('./pattern-families.js');

// Letters with case partners inside and outside ASCII, and units that canonicalize oddly.
const letters = ['a', 'b', 'c', 'A', 'B', 'k', 'K', 's', 'S', 'x', '_', '0', '1', '9'];
const wideLetters = ['\u00e9', '\u00c9', '\u00df', '\u1e9e', '\u03c3', '\u03a3', '\u03c2', '\u017f', '\u212a', '\u0130', '\u0131', '\u01c5', '\u01c4', '\u01c6', '\u00ff', '\u0178', '\u00b5', '\u039c', '\u0436', '\u0416'];
const specialUnits = ['\n', '\r', '\u2028', '\u2029', '\t', ' ', '\u00a0', '\ufeff', '\u0000', '\ud83d', '\ude00', '\udc00', '\ud800', '-', ']', '}', ',', '/'];
const syntaxCharacters = ['^', '$', '\\', '.', '*', '+', '?', '(', ')', '[', ']', '{', '}', '|', '/', '-'];
const groupNames = ['a', 'b', 'n1', '$x'];
const templatePieces = ['$$', '$&', '$`', "$'", '$1', '$2', '$3', '$01', '$10', '$11', '$0', '$00', '$9', '$99', '$<a>', '$<b>', '$<zz>', '$<a', '$<', '$+', '$', '$x', '-', 'X', '\u00e9', '\ud800'];

function hex(value, width) {
  return value.toString(16).padStart(width, '0');
}

// True when the parsed pattern needs a backtracking matcher: a backreference or a lookaround.
function needsBacktracking(tree) {
  const pending = [tree];
  while (pending.length > 0) {
    const node = pending.pop();
    if (node.type === 'backreference' || node.type === 'look') return true;
    pending.push(...children(node));
  }
  return false;
}

function acceptedByNode(pattern) {
  try {
    new RegExp(pattern);
    return true;
  } catch {
    return false;
  }
}

class PatternGenerator {
  // options: {regularOnly, family, skipFamily} (family: generate only the one named,
  // "ordinary" included; skipFamily: never the one named).
  constructor(random, { regularOnly = false, family, skipFamily } = {}) {
    this.random = random;
    this.regularOnly = regularOnly;
    const chosen = families.filter((f) => (!regularOnly || f.regular) && (family === undefined || f.name === family) && f.name !== skipFamily);
    const ordinaryWeight = 100 - families.reduce((sum, f) => sum + f.weight, 0);
    this.choices = chosen.map((f) => [f.weight, f]);
    if (family === undefined || family === 'ordinary') this.choices.push([ordinaryWeight, null]);
    if (this.choices.length === 0) throw new Error(`no family "${family}"` + (regularOnly ? ' among the regular ones' : ''));
  }

  static familyNames() {
    return ['ordinary', ...families.map((f) => f.name)];
  }

  literalUnit() {
    const r = this.random;
    return r.weighted([
      [8, () => r.pick(letters)],
      [3, () => r.pick(wideLetters)],
      [2, () => r.pick(specialUnits)],
      [1, () => '\ud83d\ude00'],
    ])();
  }

  escape() {
    const r = this.random;
    return r.weighted([
      [4, () => '\\' + r.pick(['d', 'D', 's', 'S', 'w', 'W'])],
      [2, () => '\\' + r.pick(syntaxCharacters)],
      [2, () => '\\' + r.pick(['t', 'n', 'r', 'v', 'f'])],
      [1, () => '\\0'],
      [2, () => '\\' + r.pick(['1', '2', '3', '7', '01', '07', '08', '12', '18', '37', '40', '101', '377', '400', '10', '8', '9'])],
      [2, () => '\\c' + r.pick(['A', 'j', 'Z', 'a', '1', '_', '', '*', '\u0410'])],
      [2, () => '\\x' + r.pick(['41', '61', 'e9', 'DF', '0a', '4', 'zz', 'g1', ''])],
      [2, () => '\\u' + r.pick(['0041', '00e9', '017f', '212A', 'd83d', 'DE00', '2028', '12', 'zzzz', '{41}', ''])],
      [2, () => '\\' + r.pick(['a', 'e', 'q', 'k', 'z', 'K', 'y', '\u00e9', ' ', 'M', 'Q', 'E', 'h', 'p', 'R'])],
      [1, () => '\\b'],
      [1, () => '\\B'],
    ])();
  }

  classAtom() {
    const r = this.random;
    return r.weighted([
      [6, () => this.literalUnit().replace(/[\]\\^-]/, (c) => '\\' + c)],
      [2, () => r.pick(['\\d', '\\w', '\\s', '\\D', '\\W', '\\S'])],
      [2, () => r.pick(['\\b', '\\-', '\\]', '\\\\', '\\0', '\\7', '\\8', '\\12', '\\c1', '\\c_', '\\cA', '\\c', '\\x41', '\\u00e9', '\\x4', '\\u12', '\\k', '\\B', '\\n', '^', '-', '\\^', '\\.'])],
    ])();
  }

  characterClass() {
    const r = this.random;
    let body = '';
    const count = r.weighted([[1, 0], [3, 1], [3, 2], [2, 3]]);
    for (let i = 0; i < count; i++) {
      if (r.chance(0.35)) {
        const pairs = [['a', 'z'], ['A', 'Z'], ['0', '9'], ['a', 'c'], ['\u00c0', '\u00ff'], ['\u0100', '\uffff'], ['\u0391', '\u03c9'], ['\\x00', '\\x1f'], ['z', 'a'], ['\\d', 'z'], ['a', '\\w'], ['\ud800', '\udfff'], ['K', 'k'], ['_', 'b']];
        const [low, high] = r.pick(pairs);
        body += low + '-' + high;
      } else {
        body += this.classAtom();
      }
    }
    return '[' + (r.chance(0.3) ? '^' : '') + body + (r.chance(0.02) ? '' : ']');
  }

  quantifier() {
    const r = this.random;
    const base = r.weighted([
      [4, '*'],
      [4, '+'],
      [4, '?'],
      [2, '{' + r.integer(0, 3) + '}'],
      [2, '{' + r.integer(0, 2) + ',}'],
      [3, '{' + r.integer(0, 2) + ',' + r.integer(0, 3) + '}'],
      [1, r.pick(['{', '{,2}', '{1', '{1,', '{a}', '}', '{2}{3}', '**', '+*'])],
    ]);
    return base + (/[}*+?]$/.test(base) && r.chance(0.3) ? '?' : '');
  }

  group(depth) {
    const r = this.random;
    const body = this.disjunction(depth + 1);
    return r.weighted([
      [5, () => '(' + body + ')'],
      [3, () => '(?:' + body + ')'],
      [2, () => '(?<' + r.pick(groupNames) + '>' + body + ')'],
      [2, () => '(?=' + body + ')'],
      [2, () => '(?!' + body + ')'],
      [2, () => '(?<=' + body + ')'],
      [2, () => '(?<!' + body + ')'],
      [0.3, () => r.pick(['(', '(?', '(?<', '(?<1a>', '(?P<a>', '(?i)', '(?<a']) + body + (r.chance(0.5) ? ')' : '')],
    ])();
  }

  atom(depth) {
    const r = this.random;
    return r.weighted([
      [10, () => this.literalUnit().replace(/[\^$\\.*+?()[\]{}|]/, (c) => '\\' + c)],
      [2, () => '.'],
      [4, () => this.escape()],
      [3, () => this.characterClass()],
      [depth < 3 ? 5 : 0, () => this.group(depth)],
      [2, () => '\\' + r.integer(1, 3)],
      [1, () => '\\k<' + r.pick(groupNames.concat(['zz'])) + '>'],
      [0.3, () => r.pick(['\\k', '\\k<', ']', '}', '{', '\\', ')'])],
    ])();
  }

  term(depth) {
    const r = this.random;
    if (r.chance(0.12)) return r.pick(['^', '$', '\\b', '\\B']) + (r.chance(0.05) ? this.quantifier() : '');
    const atom = this.atom(depth);
    return r.chance(0.35) ? atom + this.quantifier() : atom;
  }

  alternative(depth) {
    const count = this.random.weighted([[1, 0], [4, 1], [4, 2], [2, 3], [depth === 0 ? 1 : 0, 4]]);
    let text = '';
    for (let i = 0; i < count; i++) text += this.term(depth);
    return text;
  }

  disjunction(depth) {
    let text = this.alternative(depth);
    while (this.random.chance(depth === 0 ? 0.25 : 0.2)) text += '|' + this.alternative(depth);
    return text;
  }

  pattern() {
    return this.disjunction(0);
  }

  // Half the inputs hold a string sampled from the pattern, changed a little; the rest are
  // made of the pattern's own units and their case partners, with line ends.
  input(pattern, ignoreCase, maxLength = 24) {
    const r = this.random;
    if (r.chance(0.55)) {
      let tree = null;
      try {
        tree = parsePattern(pattern).tree;
      } catch {
        // An invalid pattern gets the other kind of input.
      }
      if (tree) {
        let text = sampleMatch(tree, r);
        if (ignoreCase && r.chance(0.6)) text = Array.from(text, (c) => (r.chance(0.5) ? c.toUpperCase() : c.toLowerCase())).join('');
        if (text.length > 1 && r.chance(0.3)) {
          const at = r.integer(0, text.length - 1);
          text = text.slice(0, at) + (r.chance(0.5) ? '' : r.pick(letters)) + text.slice(at + 1);
        }
        const affix = () => (r.chance(0.5) ? '' : this.randomInput(pattern, r.integer(1, 3)));
        return (affix() + text + (r.chance(0.3) ? text : '') + affix()).slice(0, maxLength);
      }
    }
    return this.randomInput(pattern).slice(0, maxLength);
  }

  randomInput(pattern, fixedLength) {
    const r = this.random;
    const own = Array.from(pattern.replace(/[\\()[\]{}|?*+^$]/g, ''));
    const length = fixedLength !== undefined ? fixedLength : r.weighted([[1, 0], [3, r.integer(1, 4)], [4, r.integer(3, 8)], [2, r.integer(6, 12)]]);
    let text = '';
    while (text.length < length) {
      text += r.weighted([
        [6, () => (own.length ? r.pick(own) : r.pick(letters))],
        [2, () => {
          const unit = own.length ? r.pick(own) : r.pick(letters);
          return r.chance(0.5) ? unit.toUpperCase() : unit.toLowerCase();
        }],
        [2, () => r.pick(letters)],
        [1, () => r.pick(wideLetters)],
        [1, () => r.pick(['\r\n', '\n', '\r', '\u2028', ' ', '\ud800', '\udc00', '\ud83d\ude00', '\u0000', '\u000b', '\u00a0'])],
        [0.5, () => String.fromCharCode(r.integer(0, 0xffff))],
      ])();
    }
    return text;
  }

  // Over a long input, no template copies the text around each match: with many matches the
  // result would grow with the square of the input.
  template(longInput = false) {
    const r = this.random;
    const count = r.integer(0, 4);
    let text = '';
    for (let i = 0; i < count; i++) {
      const piece = r.pick(templatePieces);
      if (!longInput || (piece !== '$`' && piece !== "$'")) text += piece;
    }
    return text;
  }

  // An ordinary pattern; with regularOnly, drawn again until it is regular or invalid.
  ordinaryPattern() {
    for (;;) {
      const pattern = this.pattern();
      if (!this.regularOnly) return pattern;
      if (!acceptedByNode(pattern)) return pattern; // an error to agree on
      let tree;
      try {
        tree = parsePattern(pattern).tree;
      } catch {
        continue; // a pattern the model does not understand is not known to be regular
      }
      if (!needsBacktracking(tree)) return pattern;
    }
  }

  // One case: {family, variant, request}, the request being what the probe is sent.
  generateCase() {
    const r = this.random;
    const family = r.weighted(this.choices);
    const built = family ? family.build(r) : { pattern: this.ordinaryPattern(), input: null, flags: {} };
    const ignoreCase = built.flags.ignoreCase !== undefined ? built.flags.ignoreCase : r.chance(0.4);
    const request = {
      pattern: built.pattern,
      input: built.input !== null ? built.input : this.input(built.pattern, ignoreCase, built.maxInput),
      ignoreCase,
      global: built.flags.global !== undefined ? built.flags.global : r.chance(0.5),
      multiline: built.flags.multiline !== undefined ? built.flags.multiline : r.chance(0.3),
    };
    if (r.chance(0.4)) request.replace = this.template(request.input.length > 1000);
    return { family: family ? family.name : 'ordinary', variant: built.variant, request };
  }
}

module.exports = { PatternGenerator, needsBacktracking, hex };
