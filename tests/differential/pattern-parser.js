// Parses a pattern by ECMAScript's grammar in its non-Unicode mode with the web-compatibility
// (Annex B) rules, into the tree that the match sampler walks and the generator inspects. A
// pattern this parser does not understand throws Unsupported; one the grammar rejects throws
// PatternSyntaxError. Only inputs and the choice of patterns come from the tree: every
// expected answer is Node's.
'use strict';

class PatternSyntaxError extends Error {}
class Unsupported extends Error {}

const lineTerminators = [0x0a, 0x0d, 0x2028, 0x2029];
const whiteSpace = [[0x09, 0x0d], [0x20, 0x20], [0xa0, 0xa0], [0x1680, 0x1680], [0x2000, 0x200a], [0x2028, 0x2029], [0x202f, 0x202f], [0x205f, 0x205f], [0x3000, 0x3000], [0xfeff, 0xfeff]];
const digitRanges = [[0x30, 0x39]];
const wordRanges = [[0x30, 0x39], [0x41, 0x5a], [0x5f, 0x5f], [0x61, 0x7a]];

function complement(ranges) {
  const sorted = ranges.slice().sort((a, b) => a[0] - b[0]);
  const result = [];
  let next = 0;
  for (const [low, high] of sorted) {
    if (low > next) result.push([next, low - 1]);
    next = Math.max(next, high + 1);
  }
  if (next <= 0xffff) result.push([next, 0xffff]);
  return result;
}

const classEscapeRanges = {
  d: digitRanges,
  D: complement(digitRanges),
  s: whiteSpace,
  S: complement(whiteSpace),
  w: wordRanges,
  W: complement(wordRanges),
};

const isDigit = (c) => c >= '0' && c <= '9';
const isOctal = (c) => c >= '0' && c <= '7';
const isHex = (c) => /^[0-9a-fA-F]$/.test(c);
const isAsciiLetter = (c) => /^[A-Za-z]$/.test(c);

// Counts capturing groups and collects names the way a pre-scan must: escapes and classes skipped.
function scanGroups(source) {
  let count = 0;
  const names = [];
  let inClass = false;
  for (let i = 0; i < source.length; i++) {
    const c = source[i];
    if (c === '\\') {
      i++;
    } else if (inClass) {
      if (c === ']') inClass = false;
    } else if (c === '[') {
      inClass = true;
    } else if (c === '(') {
      if (source[i + 1] !== '?') {
        count++;
      } else if (source[i + 2] === '<' && source[i + 3] !== '=' && source[i + 3] !== '!') {
        count++;
        const close = source.indexOf('>', i + 3);
        if (close > 0) names.push(source.slice(i + 3, close));
      }
    }
  }
  return { count, names };
}

class Parser {
  constructor(source) {
    this.source = source;
    this.position = 0;
    const scan = scanGroups(source);
    this.totalGroups = scan.count;
    this.hasNames = scan.names.length > 0;
    this.groupCount = 0;
    this.names = new Map();
    this.namedReferences = [];
  }

  fail(message) {
    throw new PatternSyntaxError(`${message} at ${this.position}`);
  }

  peek(offset = 0) {
    return this.source[this.position + offset];
  }

  eat(text) {
    if (this.source.startsWith(text, this.position)) {
      this.position += text.length;
      return true;
    }
    return false;
  }

  parse() {
    const tree = this.disjunction();
    if (this.position < this.source.length) this.fail(this.peek() === ')' ? 'unmatched )' : 'unexpected character');
    for (const name of this.namedReferences) if (!this.names.has(name)) this.fail('unknown group name');
    return { tree, groupCount: this.groupCount, names: this.names };
  }

  disjunction() {
    const alternatives = [this.alternative()];
    while (this.eat('|')) alternatives.push(this.alternative());
    return { type: 'disjunction', alternatives };
  }

  alternative() {
    const terms = [];
    while (this.position < this.source.length && this.peek() !== '|' && this.peek() !== ')') terms.push(this.term());
    return { type: 'alternative', terms };
  }

  term() {
    const start = this.position;
    const c = this.peek();
    if (c === '^' || c === '$') {
      this.position++;
      return this.refuseQuantifier({ type: 'assertion', kind: c });
    }
    if (this.eat('\\b')) return this.refuseQuantifier({ type: 'assertion', kind: 'b' });
    if (this.eat('\\B')) return this.refuseQuantifier({ type: 'assertion', kind: 'B' });
    if (this.eat('(?<=') || this.eat('(?<!')) {
      const negate = this.source[this.position - 1] === '!';
      const body = this.disjunction();
      if (!this.eat(')')) this.fail('unterminated group');
      return this.refuseQuantifier({ type: 'look', behind: true, negate, body });
    }
    const parenIndex = this.groupCount;
    const atom = this.atom();
    return this.quantified(atom, parenIndex, start);
  }

  refuseQuantifier(node) {
    if (this.quantifierAhead()) this.fail('nothing to repeat');
    return node;
  }

  // A valid quantifier starts here: * + ? or a braced one {n}, {n,}, {n,m}.
  quantifierAhead() {
    const c = this.peek();
    if (c === '*' || c === '+' || c === '?') return true;
    return c === '{' && this.bracedQuantifier(false) !== null;
  }

  bracedQuantifier(consume) {
    const match = /^\{(\d+)(,(\d*))?\}/.exec(this.source.slice(this.position));
    if (!match) return null;
    const min = Number(match[1]);
    const max = match[2] === undefined ? min : match[3] === '' ? Infinity : Number(match[3]);
    if (consume) this.position += match[0].length;
    return { min, max };
  }

  quantified(atom, parenIndex, start) {
    let bounds = null;
    if (this.eat('*')) bounds = { min: 0, max: Infinity };
    else if (this.eat('+')) bounds = { min: 1, max: Infinity };
    else if (this.eat('?')) bounds = { min: 0, max: 1 };
    else if (this.peek() === '{') bounds = this.bracedQuantifier(true);
    if (!bounds) return atom;
    if (bounds.min > bounds.max) this.fail('numbers out of order in quantifier');
    const greedy = !this.eat('?');
    if (this.quantifierAhead()) this.fail('nothing to repeat');
    return {
      type: 'quantifier',
      min: bounds.min,
      max: bounds.max,
      greedy,
      body: atom,
      parenIndex,
      parenCount: this.groupCount - parenIndex,
      text: this.source.slice(start, this.position),
    };
  }

  atom() {
    const c = this.peek();
    if (c === '.') {
      this.position++;
      return { type: 'set', ranges: complement(lineTerminators.map((t) => [t, t])), negate: false };
    }
    if (c === '(') return this.group();
    if (c === '[') return this.characterClass();
    if (c === '\\') return this.atomEscape();
    if (c === '*' || c === '+' || c === '?') this.fail('nothing to repeat');
    if (c === '{' && this.bracedQuantifier(false) !== null) this.fail('nothing to repeat');
    if (c === ')' || c === '|' || c === undefined) this.fail('unexpected end');
    this.position++;
    return this.unit(c.charCodeAt(0));
  }

  unit(code) {
    return { type: 'set', ranges: [[code, code]], negate: false };
  }

  group() {
    if (this.eat('(?:')) return this.groupBody({ type: 'group', capture: null });
    if (this.eat('(?=')) return this.groupBody({ type: 'look', behind: false, negate: false });
    if (this.eat('(?!')) return this.groupBody({ type: 'look', behind: false, negate: true });
    if (this.eat('(?<')) {
      const match = /^([A-Za-z_$][A-Za-z0-9_$]*)>/.exec(this.source.slice(this.position));
      if (!match) {
        if (/^[^>]*[^\x00-\x7f]/.test(this.source.slice(this.position))) throw new Unsupported('non-ASCII group name');
        this.fail('invalid group name');
      }
      this.position += match[0].length;
      if (this.names.has(match[1])) this.fail('duplicate group name');
      const capture = ++this.groupCount;
      this.names.set(match[1], capture);
      return this.groupBody({ type: 'group', capture });
    }
    if (this.eat('(?')) this.fail('invalid group');
    this.position++;
    return this.groupBody({ type: 'group', capture: ++this.groupCount });
  }

  groupBody(node) {
    node.body = this.disjunction();
    if (!this.eat(')')) this.fail('unterminated group');
    return node;
  }

  atomEscape() {
    this.position++; // the backslash
    const c = this.peek();
    if (c === undefined) this.fail('\\ at end of pattern');
    if (c >= '1' && c <= '9') {
      const digits = /^\d+/.exec(this.source.slice(this.position))[0];
      const number = Number(digits);
      if (number <= this.totalGroups) {
        this.position += digits.length;
        return { type: 'backreference', group: number };
      }
    }
    if (c === 'k' && this.hasNames) {
      const match = /^k<([A-Za-z_$][A-Za-z0-9_$]*)>/.exec(this.source.slice(this.position));
      if (!match) this.fail('invalid named reference');
      this.position += match[0].length;
      this.namedReferences.push(match[1]);
      return { type: 'backreference', name: match[1] };
    }
    if (classEscapeRanges[c]) {
      this.position++;
      return { type: 'set', ranges: classEscapeRanges[c], negate: false };
    }
    if (c === 'c' && !isAsciiLetter(this.peek(1))) {
      return this.unit(0x5c); // the backslash stands for itself; "c" is read next
    }
    return this.unit(this.characterEscape(false));
  }

  // Reads the escape after a backslash (already consumed) and returns its code unit.
  characterEscape(inClass) {
    const c = this.peek();
    const controls = { f: 0x0c, n: 0x0a, r: 0x0d, t: 0x09, v: 0x0b };
    if (controls[c] !== undefined) {
      this.position++;
      return controls[c];
    }
    if (c === 'c') {
      const letter = this.peek(1);
      if (isAsciiLetter(letter) || (inClass && letter !== undefined && (isDigit(letter) || letter === '_'))) {
        this.position += 2;
        return letter.charCodeAt(0) % 32;
      }
      throw new Unsupported('bare \\c handled by the caller');
    }
    if (c === 'x') {
      if (isHex(this.peek(1)) && isHex(this.peek(2))) {
        const value = parseInt(this.source.substr(this.position + 1, 2), 16);
        this.position += 3;
        return value;
      }
      this.position++;
      return 0x78;
    }
    if (c === 'u') {
      const hex = this.source.substr(this.position + 1, 4);
      if (/^[0-9a-fA-F]{4}$/.test(hex)) {
        this.position += 5;
        return parseInt(hex, 16);
      }
      this.position++;
      return 0x75;
    }
    if (isOctal(c)) {
      // Legacy octal: up to three digits, value at most 0o377; "\0" alone is NUL.
      let digits = c;
      if (isOctal(this.peek(1))) {
        digits += this.peek(1);
        if (c <= '3' && isOctal(this.peek(2))) digits += this.peek(2);
      }
      this.position += digits.length;
      return parseInt(digits, 8);
    }
    if (c === 'k' && this.hasNames) this.fail('invalid escape');
    this.position++;
    return c.charCodeAt(0);
  }

  characterClass() {
    this.position++;
    const negate = this.eat('^');
    const ranges = [];
    for (;;) {
      if (this.position >= this.source.length) this.fail('unterminated character class');
      if (this.eat(']')) break;
      const first = this.classAtom();
      if (this.peek() === '-' && this.peek(1) !== ']' && this.peek(1) !== undefined) {
        this.position++;
        const second = this.classAtom();
        if (first.ranges || second.ranges) {
          // A class escape at either end makes the dash a plain character.
          ranges.push(...(first.ranges || [[first.unit, first.unit]]), [0x2d, 0x2d], ...(second.ranges || [[second.unit, second.unit]]));
        } else {
          if (first.unit > second.unit) this.fail('range out of order in character class');
          ranges.push([first.unit, second.unit]);
        }
      } else {
        ranges.push(...(first.ranges || [[first.unit, first.unit]]));
      }
    }
    return { type: 'set', ranges, negate };
  }

  classAtom() {
    const c = this.peek();
    if (c !== '\\') {
      this.position++;
      return { unit: c.charCodeAt(0) };
    }
    this.position++;
    const e = this.peek();
    if (e === undefined) this.fail('\\ at end of pattern');
    if (classEscapeRanges[e]) {
      this.position++;
      return { ranges: classEscapeRanges[e] };
    }
    if (e === 'b') {
      this.position++;
      return { unit: 0x08 };
    }
    if (e === '-') {
      this.position++;
      return { unit: 0x2d };
    }
    if (e === 'c' && !(isAsciiLetter(this.peek(1)) || isDigit(this.peek(1) || '') || this.peek(1) === '_')) {
      return { unit: 0x5c }; // the backslash stands for itself
    }
    if (e >= '8' && e <= '9') {
      this.position++;
      return { unit: e.charCodeAt(0) };
    }
    return { unit: this.characterEscape(true) };
  }
}

// Returns {tree, groupCount, names}; throws PatternSyntaxError or Unsupported.
function parsePattern(source) {
  const parser = new Parser(source);
  const result = parser.parse();
  resolveNames(result.tree, result.names);
  return result;
}

function resolveNames(node, names) {
  if (node.type === 'backreference' && node.name !== undefined) node.group = names.get(node.name);
  for (const child of children(node)) resolveNames(child, names);
}

function children(node) {
  switch (node.type) {
    case 'disjunction':
      return node.alternatives;
    case 'alternative':
      return node.terms;
    case 'group':
    case 'look':
    case 'quantifier':
      return [node.body];
    default:
      return [];
  }
}

module.exports = { parsePattern, PatternSyntaxError, Unsupported, children, lineTerminators, scanGroups };
