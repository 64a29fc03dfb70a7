// The families of patterns where a matcher most easily parts from JavaScript's meaning, each
// built on purpose with inputs that reach it: lookbehinds of any length (with quantifiers,
// captures and nesting), captures an iteration leaves unset, repeats whose body can match
// empty, case-insensitive backreferences over letters outside ASCII, repeat counts beyond
// 65535, nesting hundreds of levels deep and thousands of alternatives. A builder returns
// {pattern, input, flags, maxInput, variant}: `flags` are those the family needs (the rest are
// left to chance); an input of null asks the generator for one sampled from the pattern, at
// most `maxInput` units long; `variant` names the heavy cases a report counts apart. A family is regular when its patterns have no backreferences and no
// lookaround.
//
// Node is the reference, and Node backtracks: inputs are kept to what it answers in
// milliseconds. A long input starts with its match and ends soon after it, or the pattern is
// anchored, because every failing start position over a long text costs Node the whole count.
'use strict';

// Sets of code units that ignore-case matching should treat as one letter or must keep apart
// (JavaScript's case folding maps to upper case, never from outside ASCII into it, and leaves
// a unit alone when its upper case is longer than one unit).
const casePartners = [
  ['\u00e9', '\u00c9'],
  ['\u03c3', '\u03c2', '\u03a3'],
  ['k', 'K', '\u212a'],
  ['s', 'S', '\u017f'],
  ['\u00df', '\u1e9e'],
  ['\u00b5', '\u039c', '\u03bc'],
  ['\u01c4', '\u01c5', '\u01c6'],
  ['\u00ff', '\u0178'],
  ['i', 'I', '\u0130', '\u0131'],
  ['\u0436', '\u0416'],
  ['\u00e5', '\u00c5', '\u212b'],
  ['\u03b8', '\u0398', '\u03d1', '\u03f4'],
  ['\u0345', '\u0399', '\u03b9', '\u1fbe'],
  ['\u03c9', '\u03a9', '\u2126'],
  ['\u1f80', '\u1f88'],
  ['\u01f0', 'J', 'j'],
  ['\ufb00', 'F', 'f'],
  ['\u10d0', '\u1c90'],
  ['\uab70', '\u13a0'],
  ['\u2c65', '\u023a'],
  ['\u0561', '\u0531'],
  ['\ud801\udc28', '\ud801\udc00'],
  ['a', 'A'],
];

// Repeat counts around and far beyond 65535, and the largest numbers a count may be written with.
const bigCounts = [65535, 65536, 65537, 70000, 100000];
const hugeCounts = ['1000000', '2147483647', '2147483648', '4294967295', '4294967296', '99999999999999', '99999999999999999999'];
// What a count repeats, and a unit that the repeated atom matches.
const countedAtoms = [
  { atom: 'a', unit: 'a' },
  { atom: '[ab]', unit: 'b' },
  { atom: '(a)', unit: 'a' },
  { atom: '(?:a)', unit: 'a' },
  { atom: '\\d', unit: '7' },
  { atom: '.', unit: 'x' },
  { atom: '[^\\n]', unit: 'z' },
  { atom: 'x', unit: 'x' },
];

function repeatText(text, times) {
  return text.repeat(Math.max(0, times));
}

function randomFrom(random, alphabet, length) {
  let text = '';
  for (let i = 0; i < length; i++) text += random.pick(alphabet);
  return text;
}

// --- lookbehinds -----------------------------------------------------------------------------

const lookAtoms = ['a', 'b', 'c', '\\d', '[ab]', '.', '\\w', 'a|b', 'ab'];
const lookQuantifiers = ['+', '*', '?', '{1,3}', '{2}', '{0,2}', '+?', '*?', '??', ''];

function lookbehind(random) {
  const r = random;
  const piece = () => {
    const atom = r.pick(lookAtoms);
    const quantifier = r.pick(lookQuantifiers);
    const grouped = atom.includes('|') || atom.length > 1 && !atom.startsWith('\\') && !atom.startsWith('[') ? '(?:' + atom + ')' : atom;
    const quantified = grouped + quantifier;
    return r.chance(0.5) ? '(' + (quantifier ? quantified : atom) + ')' : quantified;
  };
  const body = () => {
    const count = r.integer(1, 3);
    let text = '';
    for (let i = 0; i < count; i++) text += piece();
    if (r.chance(0.25)) text += '|' + piece();
    if (r.chance(0.15)) text = '\\' + r.integer(1, 2) + text; // evaluated after its group: right to left
    if (r.chance(0.1)) text += '\\1';
    return text;
  };
  const look = (negative) => '(?<' + (negative ? '!' : '=') + body() + ')';
  const tail = () => r.pick(['b', 'c', '$', '\\d', '', '(b)', 'b+', '.']);
  const pattern = r.weighted([
    [4, () => look(false) + tail()],
    [2, () => look(true) + tail()],
    [2, () => r.pick(['a', '\\d', '.', '']) + look(r.chance(0.3)) + r.pick(['', '$', 'b'])],
    [1, () => '(?<=(\\d+)(\\d+))$'],
    [1, () => '(?<=(a+)(b*))c'],
    // Lookbehinds inside lookaheads and inside each other.
    [2, () => '(?=' + r.pick(['.*', 'b', '', 'a+']) + look(r.chance(0.3)) + ')' + r.pick(['a', '\\w+', '', '.'])],
    [1, () => '(?<=' + look(r.chance(0.5)) + piece() + ')' + tail()],
    [1, () => '(?:' + look(false) + r.pick(['b', 'a', '.']) + ')+'],
  ])();
  const alphabet = pattern.includes('\\d') ? ['1', '2', '3', 'a', 'b'] : ['a', 'a', 'b', 'b', 'c', 'x'];
  return { pattern, input: randomFrom(r, alphabet, r.integer(0, 10)), flags: {} };
}

// --- captures that an iteration may leave unset -----------------------------------------------

function captureInRepeat(random) {
  const r = random;
  const letter = () => r.pick(['a', 'b', 'c', 'd']);
  const pieceOf = (text) => r.weighted([
    [3, () => '(' + text + ')'],
    [2, () => '(' + text + ')?'],
    [1, () => '(' + text + '+)?'],
    [1, () => text],
  ])();
  const alternative = () => {
    let text = '';
    for (let i = r.integer(1, 2); i > 0; i--) text += pieceOf(letter());
    return text;
  };
  const body = () => {
    const alternatives = [];
    for (let i = r.integer(1, 3); i > 0; i--) alternatives.push(alternative());
    return alternatives.join('|');
  };
  const repeat = () => r.pick(['+', '*', '{2,}', '{1,3}', '{2}', '+?', '*?']);
  const pattern = r.weighted([
    [1, () => '(?:(a)|b)' + repeat()],
    [1, () => '(z)((a+)?(b+)?(c))*'],
    [1, () => '((a)|(b))' + repeat()],
    [1, () => '(?:(a)|(b)|c)*d'],
    [1, () => '(a(b)?)+'],
    [1, () => '(?:(?:(a)|b)(c)?)+'],
    [6, () => r.pick(['(?:', '(']) + body() + ')' + repeat() + r.pick(['', '', 'd', '$', '(d)'])],
    [2, () => '(?:' + r.pick(['(', '(?:']) + body() + ')' + repeat() + letter() + ')' + repeat()],
  ])();
  return { pattern, input: null, flags: {}, maxInput: 12 };
}

// --- repeats whose body can match empty --------------------------------------------------------

function nullableRepeat(random) {
  const r = random;
  const nullableItem = () => r.pick(['a?', 'b??', 'a*', 'a*?', '[a]*?', '[ab]*', '', '(?:)', 'b?', '\\b', '^', '$', '(a?)', '(b??)', '(|a)', '(a|)']);
  const item = () => (r.chance(0.7) ? nullableItem() : r.pick(['a', 'b', 'ab', '(a)']));
  const body = () => {
    let text = '';
    for (let i = r.integer(1, 2); i > 0; i--) text += item();
    if (r.chance(0.3)) text += '|' + (r.chance(0.5) ? '' : item());
    return text;
  };
  const repeat = () => r.pick(['*', '+', '*?', '+?', '{2,}', '{0,3}', '{1,4}', '{3}', '?']);
  const pattern = r.weighted([
    [1, () => r.pick(['(a?b??)*', '([a]*?)*', '(a*)*', '(?:a|)*', '(?:)+', '(a|b?)+', '(a*)+$', '(?:a?){2,5}', '((a)|b?)*', '(?:^|a)+', '(a??)+?b'])],
    [6, () => r.pick(['(', '(?:']) + body() + ')' + repeat() + r.pick(['', '', 'b', 'c', '$', '(b)'])],
    [2, () => '(?:' + r.pick(['(', '(?:']) + body() + ')' + repeat() + ')' + repeat()],
  ])();
  return { pattern, input: null, flags: {}, maxInput: 10 };
}

// --- case-insensitive backreferences outside ASCII ---------------------------------------------

function ignoreCaseBackreference(random) {
  const r = random;
  const family = r.pick(casePartners);
  const other = r.pick(casePartners);
  const unit = () => r.pick(family);
  const pattern = r.weighted([
    [4, () => '(' + unit() + ')\\1'],
    [2, () => '(' + unit() + '+)\\1'],
    [1, () => '(?<n>' + unit() + ')\\k<n>'],
    [1, () => '(' + unit() + '|' + r.pick(other) + ')\\1+'],
    [1, () => '([' + unit() + r.pick(other) + '])\\1'],
    [1, () => '(' + unit() + r.pick(other) + ')\\1'],
    [1, () => '\\1(' + unit() + ')'],
    [1, () => '(' + unit() + ')(?:x|\\1)+'],
    [1, () => '(' + unit() + '.)\\1'],
  ])();
  const members = family.concat(other, r.pick(casePartners), ['x', '-']);
  let input = '';
  for (let i = r.integer(2, 6); i > 0; i--) input += r.chance(0.75) ? r.pick(family) : r.pick(members);
  return { pattern, input, flags: { ignoreCase: r.chance(0.9) } };
}

// --- a leading group repeated after a literal, as repeated words are found ----------------------

// The group's bodies: most take none of the literal's units, some take them (the group may then
// run past the literal), some may be empty.
const echoBodies = ['\\w+', '\\w*', '[a-c]+', '[a-z]{1,3}', '\\d+', '[^ ]+', '(?:ab|a)+', 'a|b',
  '\\w+?', '[a-z\u00e9\u03c3]+', '.+', '[^-]*'];
const echoLiterals = [' ', '-', ', ', ':', 'x', '  '];

function echoedGroup(random) {
  const r = random;
  const literal = r.pick(echoLiterals);
  const escaped = literal.replace(/[-]/g, '\\-');
  const pattern = r.pick(['', '', '\\b', '^', '(?<=\\s)']) + '(' + r.pick(echoBodies) + ')' +
    escaped + '\\1' + r.pick(['', '\\b', '$', 'x', '(?!\\w)']);
  // Words with the literal between, many repeated (in another case, at times), some long enough
  // to span the finder's blocks of 64 units.
  const letters = ['a', 'b', 'c', 'A', 'B', '1', '2', '_', '\u00e9', '\u00c9', '\u03c3', '\u03a3',
    '\u03c2', 'k', '\u212a', 'x', '-', ' '];
  const words = [];
  for (let i = r.integer(1, 12); i > 0; i--) {
    if (words.length > 0 && r.chance(0.4)) {
      const previous = words[words.length - 1];
      words.push(r.chance(0.3) ? previous.toUpperCase() : previous);
    } else {
      words.push(randomFrom(r, letters, r.chance(0.1) ? r.integer(30, 80) : r.integer(1, 5)));
    }
  }
  const input = words.join(r.chance(0.8) ? literal : r.pick(echoLiterals));
  return { pattern, input, flags: { ignoreCase: r.chance(0.4) } };
}

// --- repeat counts beyond 65535 ----------------------------------------------------------------

function bigCount(random) {
  const r = random;
  const { atom, unit } = r.pick(countedAtoms);
  const big = r.pick(bigCounts);
  const count = r.chance(0.3) ? r.pick(hugeCounts) : String(big);
  const small = r.integer(0, 3);
  const [quantifier, least] = r.weighted([
    [3, () => ['{' + count + '}', Number(count)]],
    [2, () => ['{0,' + count + '}', 0]],
    [2, () => ['{' + small + ',' + count + '}', small]],
    [1, () => ['{' + count + ',}', Number(count)]],
    [1, () => ['{' + big + ',' + (big + r.integer(0, 2)) + '}', big]],
  ])();
  const lazy = r.chance(0.15) ? '?' : '';
  // A body that matches empty must still run its least count: only where that count is small.
  const nullable = least <= 100000 && r.chance(0.2);
  const repeated = (nullable ? '(?:' + unit + '|)' : atom) + quantifier + lazy;
  if (r.chance(0.7) || least > 100001) {
    const anchor = r.pick(['', '', '^', unit === 'b' ? '^' : 'b']);
    // After a body that matches empty, anything that can fail would make Node try every way
    // of spreading the text over the iterations.
    const pattern = anchor + repeated + (nullable ? '' : r.pick(['', '', '', 'y', '$']));
    const input = (anchor === 'b' ? 'b' : '') + repeatText(unit, r.integer(0, 12)) + randomFrom(r, [unit, 'y', 'b'], r.integer(0, 3));
    return { pattern, input, flags: {} };
  }
  // Long enough for the count to matter. Nothing follows the repeat, so a match that starts at
  // once is found at once; a text too short for the least count meets an anchored pattern;
  // and a global search goes on only where the least count is small and the repeat greedy,
  // since every start position left after a match costs Node that many steps (and a lazy
  // repeat would match empty at every one).
  const reach = Math.min(Number(count), big + 2);
  const length = r.pick([least - 1, least, least + 1, reach - 1, reach, reach + 1, r.integer(1, 2 * big)]);
  const matchesAtStart = nullable || length >= least;
  const pattern = (matchesAtStart ? r.pick(['', '^']) : '^') + repeated;
  const input = repeatText(unit, length) + randomFrom(r, [unit, 'y', 'c'], r.integer(0, 5));
  return { pattern, input, flags: { global: least <= 3 && !lazy && r.chance(0.5), multiline: false }, variant: 'long input' };
}

// --- nesting hundreds of levels deep ------------------------------------------------------------

// Builds the pattern and a string it matches from the inside out, one level a step, so that no
// recursion depends on the depth. Every level's own letters are its own (CJK code units
// numbered by level), so each choice is decided by the next unit of the text: a failing
// input makes Node backtrack once per level, not once per combination of levels.
function deepNesting(random) {
  const r = random;
  const depth = r.chance(0.3) ? r.integer(200, 1000) : r.integer(20, 199);
  const kind = r.pick(['capture', 'plain', 'mixed', 'named', 'alternation']);
  // A few levels carry a quantifier: an optional level over hundreds of captures costs Node
  // time with the depth of what it holds, so there are never many of them.
  const starLevel = r.chance(0.3) ? r.integer(0, depth - 1) : -1;
  const optionalLevels = new Set();
  for (let i = r.weighted([[3, 0], [2, 1], [1, 3]]); i > 0; i--) optionalLevels.add(r.integer(0, depth - 1));
  const letters = ['a', 'b', 'c', 'K', 'x'];
  let pattern = r.pick(letters);
  let matched = pattern;
  for (let level = 0; level < depth; level++) {
    const own = String.fromCharCode(0x4e00 + level);
    const other = String.fromCharCode(0x5e00 + level);
    const opening = kind === 'capture' ? '(' : kind === 'plain' ? '(?:' : kind === 'named' ? `(?<n${level}>` : r.pick(['(', '(?:']);
    const before = r.chance(0.2) ? own : '';
    const after = before === '' && r.chance(0.2) ? own : '';
    let body = before + pattern + after;
    let text = before + matched + after;
    if (kind === 'alternation' || r.chance(0.1)) {
      if (r.chance(0.5)) {
        body = other + '|' + body;
        if (r.chance(0.2)) text = other;
      } else {
        body = body + '|' + other;
      }
    }
    let mark = '';
    if (level === starLevel) mark = r.pick(['*', '+', '*?', '+?', '{1,3}']);
    else if (optionalLevels.has(level)) mark = r.pick(['?', '??']);
    pattern = opening + body + ')' + mark;
    if (mark.startsWith('?') && r.chance(0.3)) text = '';
    else if (mark !== '' && !mark.startsWith('?') && r.chance(0.5)) text = text + text;
    matched = text;
  }
  let input = matched.slice(0, 4000);
  if (input.length > 0 && r.chance(0.2)) {
    const at = r.integer(0, input.length - 1);
    input = input.slice(0, at) + r.pick(letters) + input.slice(at + 1);
  }
  input = randomFrom(r, letters, r.integer(0, 2)) + input + randomFrom(r, letters, r.integer(0, 2));
  return { pattern, input, flags: {}, variant: depth >= 200 ? '200+ levels' : undefined };
}

// --- thousands of alternatives ------------------------------------------------------------------

function manyAlternatives(random) {
  const r = random;
  const count = r.chance(0.2) ? r.integer(1000, 4000) : r.integer(20, 999);
  const alphabet = r.pick([['a', 'b', 'c'], ['a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'], ['x', 'y', '\u00e9', 'K']]);
  const words = [];
  for (let i = 0; i < count; i++) {
    // Short words over a few letters share prefixes, so that the order of alternatives decides.
    const word = randomFrom(r, alphabet, r.integer(1, 7));
    words.push(r.chance(0.05) ? '[' + word + ']' : r.chance(0.03) ? word + '+' : word);
  }
  const shape = r.weighted([
    [3, 'bare'],
    [2, 'group'],
    [count <= 300 ? 1 : 0, 'each'],
    [1, 'bounded'],
  ]);
  let pattern;
  if (shape === 'bare') pattern = words.join('|');
  else if (shape === 'group') pattern = '(' + words.join('|') + ')' + r.pick(['', '+', '\\b', '$']);
  else if (shape === 'each') pattern = words.map((w) => '(' + w + ')').join('|');
  else pattern = '\\b(?:' + words.join('|') + ')\\b';
  const pieces = [];
  for (let i = r.integer(1, 8); i > 0; i--) {
    const word = r.pick(words).replace(/[[\]+]/g, '');
    pieces.push(r.chance(0.8) ? word : randomFrom(r, alphabet, r.integer(1, 7)));
  }
  return { pattern, input: pieces.join(r.pick([' ', '', '-'])), flags: {}, variant: count >= 1000 ? '1000+ alternatives' : undefined };
}

// Each family with its share of a run in percent; "ordinary" patterns (the generator's own
// grammar) take the rest.
const families = [
  { name: 'lookbehind', weight: 7, regular: false, build: lookbehind },
  { name: 'capture-in-repeat', weight: 7, regular: true, build: captureInRepeat },
  { name: 'nullable-repeat', weight: 7, regular: true, build: nullableRepeat },
  { name: 'ignore-case-backreference', weight: 7, regular: false, build: ignoreCaseBackreference },
  { name: 'big-count', weight: 5, regular: true, build: bigCount },
  { name: 'deep-nesting', weight: 4, regular: true, build: deepNesting },
  { name: 'many-alternatives', weight: 4, regular: true, build: manyAlternatives },
  { name: 'echoed-group', weight: 4, regular: false, build: echoedGroup },
];

module.exports = { families, casePartners };
