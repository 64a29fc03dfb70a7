#!/usr/bin/env node
// Writes the seed inputs of regexp-fuzzer into a directory: the pages' patterns and texts,
// hostile patterns (runaway backtracking, deep nesting, huge counts) and a selection of the
// checked-in ECMAScript exec cases. The layout is FuzzInput.h's: options byte, pattern, 0xFF,
// template, 0xFF, text; each code unit is written on its own (lone surrogates as three bytes).
//
//   node fuzz/make-seed-corpus.js OUTPUT_DIR [path/to/test262-exec.json]
// Written into build-fuzz/corpus/regexp-fuzzer, they join fuzz/corpus at scripts/fuzz.sh merge.
'use strict';
const fs = require('fs');
const path = require('path');

const [outputDir,
       casesFile = path.join(__dirname, '..', 'tests', 'conformance', 'data', 'test262-exec.json')] =
    process.argv.slice(2);
if (!outputDir) {
  console.error('usage: make-seed-corpus.js OUTPUT_DIR [test262-exec.json]');
  process.exit(2);
}
fs.mkdirSync(outputDir, {recursive: true});

function encodeUnits(text) {
  const bytes = [];
  for (let index = 0; index < text.length; ++index) {
    const unit = text.charCodeAt(index);
    if (unit < 0x80) {
      bytes.push(unit);
    } else if (unit < 0x800) {
      bytes.push(0xc0 | (unit >> 6), 0x80 | (unit & 0x3f));
    } else {
      bytes.push(0xe0 | (unit >> 12), 0x80 | ((unit >> 6) & 0x3f), 0x80 | (unit & 0x3f));
    }
  }
  return bytes;
}

function optionsByte(flags, replacementKind = 'string') {
  let options = 0x30;  // '0': the printable base
  if (flags.includes('i')) options |= 1;
  if (flags.includes('g')) options |= 2;
  if (flags.includes('m')) options |= 4;
  const kinds = {empty: 0, null: 1, integer: 2, boolean: 3};
  if (replacementKind !== 'string') options = (options & 0x07) | 0x08 | (kinds[replacementKind] << 4);
  return options;
}

function write(name, {pattern, flags = '', template = '$&', text = '', replacementKind}) {
  const bytes = [optionsByte(flags, replacementKind), ...encodeUnits(pattern), 0xff,
                 ...encodeUnits(template), 0xff, ...encodeUnits(text)];
  fs.writeFileSync(path.join(outputDir, name), Buffer.from(bytes));
}

const lines = (...texts) => texts.map((text) => text + '\r\n').join('');

// The pages.
write('page-simple-matching',
      {pattern: '[0-9]+', flags: 'gm',
       text: lines('10 green bottles', 'there were 3 wise men', '700Mhz Pentium')});
write('page-postcodes', {pattern: '([A-Z]|[A-Z]{2})([0-9]|[0-9]{2})\\s\\d[A-Z]{2}', flags: 'gm',
                         text: lines('AB1 1XR', 'AB10 1XR', 'A B 10 1 XR', 'G2 1XR')});
write('page-more-simple-matching',
      {pattern: '^The.*', flags: 'gm',
       text: lines('The cat sat on the mat', 'Cats sit on the mat', 'The end')});
write('page-scratch', {pattern: 'QEX$', flags: 'gm', text: lines('QEX members', 'members of QEX')});
write('page-advanced-matching',
      {pattern: '(\\d{2})-(\\d{3})', flags: 'gm',
       text: lines('The first 12-345 caused', '23-456 to start looking at', 'the third 34-567 and',
                   'involved 45-678')});
write('page-replace-string', {pattern: 'Blue', template: 'Red', text: 'Hello big Blue world'});
write('page-augment-string',
      {pattern: '[n|c]ow', flags: 'g', template: '$+ pat', text: 'How now, brown cow'});
write('page-swap-words', {pattern: '(\\S+)\\s+(\\S+)\\s+(\\S+)\\s+(\\S+)', flags: 'g',
                          template: '$4 $3 $2 $1', text: 'North South East West'});

// Replacement variants of other kinds than a string.
for (const kind of ['empty', 'null', 'integer', 'boolean'])
  write(`replacement-${kind}`, {pattern: 'o', flags: 'g', text: 'foo boo', replacementKind: kind});

// Hostile patterns: runaway backtracking, deep nesting, huge and overflowing counts.
const hostile = [
  ['nested-plus', '(a+)+b', 'a'.repeat(40)],
  ['nested-x', '(x+x+)+y', 'x'.repeat(40)],
  ['repeated-any', '(.*a){25}', 'a'.repeat(40)],
  ['nested-star', '(a*)*b', 'a'.repeat(40)],
  ['alternation', '(a|aa)+$', 'a'.repeat(60) + '!'],
  ['same-alternatives', '(a|a)+c', 'a'.repeat(40)],
  ['backreference-runaway', '(a*)\\1*b', 'a'.repeat(60)],
  ['lookahead-runaway', '(?=(a+))*b', 'a'.repeat(60)],
  ['word-runaway', '^(\\w+\\s?)*$', 'word '.repeat(12) + '!'],
  ['deep-groups', '('.repeat(1500) + 'a' + ')'.repeat(1500), 'aaa'],
  ['deep-non-capturing', '(?:'.repeat(1000) + 'a' + ')'.repeat(1000), 'aaa'],
  ['deep-lookahead', '(?='.repeat(800) + 'a' + ')'.repeat(800), 'aaa'],
  ['deep-classes-unclosed', '('.repeat(2000), 'a'],
  ['count-huge', 'a{2147483647}', 'aaaa'],
  ['count-overflow', 'a{4294967296}', 'aaaa'],
  ['count-reversed', 'a{5,2}', 'aaaa'],
  ['count-nested', '(a{1000}){1000}', 'a'.repeat(100)],
  ['count-nested-range', '(?:a{0,65535}){0,65535}b', 'a'.repeat(100)],
  ['count-any-big', '.{65536}', 'abc'],
  ['many-groups', '(a)'.repeat(800), 'a'.repeat(800)],
  ['backreference-far', '(a)\\99999', 'aa'],
  ['lookbehind-variable', '(?<=a+)b', 'aaab'],
  ['lookbehind-backreference', '(?<=(a)\\1)b', 'aab'],
  ['named-duplicate', '(?<n>a)(?<n>b)', 'ab'],
  ['named-reference-missing', '\\k<n>(?<m>a)', 'a'],
  ['empty-global', '', 'abc\u2028\r\n'],
  ['empty-alternative-global', '|a', 'aaa'],
  ['surrogates', '[\ud800-\udbff][\udc00-\udfff]|\udc00', 'x\ud83d\ude00\udc00\ud800'],
  ['class-all', '[^]*', 'line\r\nline\u2029'],
  ['class-empty', '[]', 'abc'],
  ['pcre-only', '\\Q(a\\E(?i)A(?>b)c++(*FAIL)(?R)\\K\\e\\h', 'aAbc'],
];
for (const [name, pattern, text] of hostile)
  write(`hostile-${name}`, {pattern, flags: 'g', text, template: '$1$`$\'$&'});

// A spread of the conformance cases: the first of each source file, with a template that
// reads groups.
const templates = ['$&', '$1', '[$`|$\']', '$$1', '$01$10', '$<a>', '$', 'x'];
const cases = JSON.parse(fs.readFileSync(casesFile, 'utf8')).cases;
const seenSources = new Set();
let written = 0;
for (const item of cases) {
  if (seenSources.has(item.source) || item.input.length > 300) continue;
  seenSources.add(item.source);
  write(`conformance-${String(written).padStart(3, '0')}`,
        {pattern: item.pattern, flags: item.flags, text: item.input,
         template: templates[written % templates.length]});
  ++written;
}
console.log(`${outputDir}: ${fs.readdirSync(outputDir).length} seed files`);
