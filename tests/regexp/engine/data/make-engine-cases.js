#!/usr/bin/env node
// Computes engine-cases.json: for each (pattern, flags, input, start) below, Node.js's first match
// searching from `start` (as lastIndex does), with each group's offsets, or null for no match.
// Any of our executors that runs the pattern must give exactly this answer.
// Run by hand after changing the list: node tests/regexp/engine/data/make-engine-cases.js
'use strict';
const fs = require('fs');
const path = require('path');

// [pattern, flags, input, start]; flags are '' | 'i' | 'm' | 'im'; start defaults to 0.
const families = {
    'captures reset at each iteration': [
        ['(?:(a)|b)+', '', 'ab'],
        ['(?:(a)|b)*', '', 'ab'],
        ['(z)((a+)?(b+)?(c))*', '', 'zaacbbbcac'],
        ['(?:(a)|(b))+', '', 'abab'],
        ['(?:(a)|(b)){2}', '', 'ab'],
        ['(?:(a)|(b)){2,3}', '', 'aba'],
        ['(?:(a)|(b)){1,2}?c', '', 'abc'],
        ['((a)|b)+', '', 'ab'],
        ['(?:x(a)?)+', '', 'xaxx'],
        ['(?:(?:(a)|b)c)+', '', 'acbc'],
        ['(?:(a)|b)+\\1', '', 'aba'],
        ['(?:(a)b|(a)c)+', '', 'abac'],
        ['(?:(?=(a))a|b)+', '', 'ab'],
        ['(a)|b', '', 'b'],
    ],
    'empty checks': [
        ['(a?b??)*', '', 'ab'],
        ['([a]*?)*', '', 'a'],
        ['(a*)*', '', 'b'],
        ['(a*)*', '', 'aab'],
        ['(a*)+', '', 'b'],
        ['(a*?)+', '', 'aa'],
        ['(?:a|)*', '', 'aa'],
        ['(?:|a)*', '', 'aa'],
        ['(?:|a)+', '', 'aa'],
        ['(?:|a){2,}', '', 'aa'],
        ['(?:a|){3}', '', 'a'],
        ['(?:|a)?(a*)', '', 'aa'],
        ['(?:|a)?a', '', 'a'],
        ['(a|){2,4}?b', '', 'aab'],
        ['(?:a?)*?b', '', 'aab'],
        ['(?:(a)|)*', '', 'aa'],
        ['((?:a|)*)*', '', 'aa'],
        ['(\\1a|)*', '', 'aaa'],
        ['(?:a*?){2,}x', '', 'aax'],
        ['(?:(?:a*)*)*b', '', 'aaab'],
        ['(?:^)*x', '', 'x'],
        ['(?:$)+', '', 'x'],
        ['(?:\\b)*x', '', 'x'],
        ['(a?)+?b', '', 'ab'],
    ],
    'lookbehind': [
        ['(?<=Q+)EX', '', 'QQQEX'],
        ['(?<=Q+)EX', '', 'EX'],
        ['(?<=\\$\\d+)px', '', 'width: $120px'],
        ['(?<=\\$\\d+\\.\\d*)\\d+', '', '$10.53'],
        ['(?<!a+)b', '', 'aab cb'],
        ['(?<!a+)b', '', 'aab'],
        ['(?<=(\\d+)(\\d+))$', '', '1053'],
        ['(?<=(\\d+?)(\\d+))$', '', '1053'],
        ['(?<=(\\d)+)$', '', '1053'],
        ['(?<=^(\\w+)\\s*)x', '', 'ab  x'],
        ['(?<=(a|ab)(c|bc))d', '', 'abcd'],
        ['(?<=a(?=b)b)c', '', 'abc'],
        ['(?<=a(?<!xa)b)c', '', 'xabc abc'],
        ['(?<=\\b)x', '', 'a x'],
        ['(?<=^|,)\\w+', '', 'a,bc', 1],
        ['(?<=ab)c', '', 'abc', 2],
        ['(?<=a)', '', 'ba', 0],
        ['(?<!(a))b\\1', '', 'ab b'],
        ['(?<=(a))b\\1', '', 'aba'],
        ['(?<=x(y)*)z', '', 'xyyz'],
        ['(?<=(?:(a)|b)+)c', '', 'abc'],
        ['(?<=(a*)*)b', '', 'aab'],
        ['(?<=([ab])+)c', '', 'abc'],
        ['(?<=[a-c]{2,3})d', 'i', 'xABCd'],
        ['(?<=a{2}?)b', '', 'aab'],
    ],
    'backreferences': [
        ['\\1(a)', '', 'aa'],
        ['(a)|\\1b', '', 'b'],
        ['(a\\1)', '', 'aa'],
        ['(a)\\1', '', 'aa'],
        ['(a)\\1', '', 'ab'],
        ['(\\w+) \\1', '', 'hello hello'],
        ['\\b(\\w+) \\1\\b', '', 'the the cat cat'],
        ['\\b(\\w+) \\1\\b', '', 'the then them them'],
        ['(a)?b\\1', '', 'b'],
        ['(?:(a)|b)\\1', '', 'b'],
        ['(?=(a))\\1', '', 'a'],
        ['(?!(a))\\1b', '', 'b'],
        ['(?<=\\1(a))b', '', 'aab'],
        ['(?<=(a)\\1)b', '', 'aab'],
        ['(?<=\\1(a))b', '', 'ab'],
        ['(?<=(.)\\1)b', '', 'xyyb'],
        ['(\u00e9)\\1', 'i', '\u00e9\u00c9'],
        ['(\u03c3)\\1', 'i', '\u03c2\u03a3'],
        ['(\u03c3)\\1\\1', 'i', '\u03c3\u03c2\u03a3'],
        ['(\u212a)\\1', 'i', '\u212ak'],
        ['(k)\\1', 'i', 'k\u212a'],
        ['(\u017f)\\1', 'i', '\u017fs'],
        ['(s)\\1', 'i', 'sS'],
        ['(\u00df)\\1', 'i', '\u00df\u1e9e'],
        ['(\u0130)\\1', 'i', '\u0130i'],
        ['(abc)\\1', 'i', 'abcABC'],
        ['(a)\\1', '', 'aA'],
        ['(?<name>x)\\k<name>', '', 'xx'],
        ['(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)\\10', '', 'abcdefghijj'],
        ['((a)|b)+\\2', '', 'aba'],
        ['(a*)b\\1+', '', 'aabaaaa'],
        ['(a*)\\1*c', '', 'aaaac'],
    ],
    'greedy and lazy': [
        ['a*?b', '', 'aaab'],
        ['a+?', '', 'aaa'],
        ['a??b', '', 'ab'],
        ['<.*>', '', '<a><b>'],
        ['<.*?>', '', '<a><b>'],
        ['"[^"]*"', '', 'x "ab" "c"'],
        ['"[^"]*?"', '', 'x "ab" "c"'],
        ['a{2,3}', '', 'aaaa'],
        ['a{2,3}?', '', 'aaaa'],
        ['a{2,}?b', '', 'aaab'],
        ['(a{2,3})(a*)', '', 'aaaaa'],
        ['(a{2,3}?)(a*)', '', 'aaaaa'],
        ['(?:ab){2,3}', '', 'abababab'],
        ['(?:ab){2,3}?', '', 'abababab'],
        ['(\\d+)(\\d*?)(\\d+?)', '', '12345'],
        ['\\d+\\.\\d+', '', 'v1.2 3.14'],
        ['[a-z]+ing\\b', '', 'sing singing'],
        ['(\\w+)\\s(\\w+)', '', 'hello big world'],
        ['x*y', '', 'xxxxz xy'],
        ['(?:a|ab)(?:c|bcd)(d*)', '', 'abcd'],
        ['a|ab|abc', '', 'abc'],
        ['(a|ab)(c|bcd)', '', 'abcd'],
        ['a[bc]*?c', '', 'abbbcc'],
        ['(?:a+)+?b', '', 'aab'],
        ['.{2,4}?x', '', 'aaaax'],
        ['\\w{3}\\d?', '', 'ab abc1'],
        ['[^]*', '', 'a\nb'],
        ['.*', '', 'a\nb'],
        ['.+$', 'm', 'a\nbc'],
    ],
    // Alternations of eight or more alternatives are dispatched on their first unit, with the
    // leading units of consecutive alternatives shared: every priority order must survive.
    'big alternations': [
        ['q|\\wbc|\\wb|.bb|x|y|z|w', '', 'abb'],
        ['q|\\wbc|.bb|\\wb|x|y|z|w', '', 'abb'],
        ['q|(\\w)bc|(.)b|(\\w)b|(a)|x|y|z', '', 'abb'],
        ['abd|abc|ab|a|b|c|d|e', '', 'abc'],
        ['ab|abd|abc|a|b|c|d|e', '', 'abc'],
        ['a|ab|abc|b|c|d|e|f', '', 'abc'],
        ['abc|x|abd|y|ab(c)|z|w|v', '', 'abd abc'],
        ['ab(c)|ab(d)|ab|abe(f)|x|y|z|w', '', 'abe'],
        ['x|y|z|w|v|u|(ab)c|(a)bd|abe|t', '', 'zabd'],
        ['[ab]c|ac|bc|.c|a|b|c|d', '', 'bc'],
        ['cat|car|cart|care|dog|do|done|d', '', 'the cart is done'],
        ['cat|car|cart|care|dog|do|done|d', '', 'the cart is done', 5],
        ['(?:cat|car|cart|care|dog|do|done|d)+', '', 'cartcaredone'],
        ['(?:(ab)|(ac)|(a)|b|c|d|e|f){2}', '', 'abac'],
        ['(?:(ab)|(ac)|(a)|b|c|d|e|f){2,3}?x', '', 'acabax'],
        ['(?:ab|ac|ad|ae|af|ag|ah|ai)*z', '', 'abacaiz'],
        ['(?:ab|ac|ad|ae|af|ag|ah|ai)*z', '', 'abacaxz'],
        ['\\u0100x|\\u0100y|\\u0101|[\\u0100-\\u0200]z|a|b|c|d', '', '\u0150z \u0100y'],
        ['[^a]x|[^b]y|\\u0100|c|d|e|f|g', '', 'a\u0100y'],
        // empty alternatives
        ['a|b||c|d|e|f|g', '', 'xa'],
        ['|a|b|c|d|e|f|g', '', 'a'],
        ['a|b|c|d|e|f|g|', '', 'xa'],
        ['(?:ab|a|b|c|d|e|f|)+x', '', 'abx'],
        ['(?:ab|a|b|c|d|e|f|)+?x', '', 'abx'],
        ['x(?:ab|a|b|c|d|e|f|)y', '', 'xy xay'],
        // alternatives starting with an assertion or a lookaround
        ['(?=b)\\w|a|c|d|e|f|g|h', '', 'b'],
        ['ab|^b|\\bc|$|x|y|z|w', '', 'cab'],
        ['a|b|c|d|e|f|g|$', '', 'xyz'],
        ['x|^a|y|z|w|v|u|t', 'm', 'b\na'],
        ['(?!a)\\w|a\\w|b|c|d|e|f|g', '', 'ab'],
        ['(?<=a)b|b|c|d|e|f|g|h', '', 'ab'],
        ['(?:\\Ba|\\bb|c|d|e|f|g|h)+', '', 'bac'],
        ['a*b|a|c|d|e|f|g|h', '', 'aab'],
        ['(b)?a|a|c|d|e|f|g|h', '', 'ba'],
        ['\\1a|(a)|c|d|e|f|g|h', '', 'aa'],
        // ignore-case: the first units are case-closed
        ['xa|Ab|c|d|e|f|g|h', 'i', 'aB'],
        ['\\u03c9x|\\u03a9y|\\u00e9|\\u00c9z|a|b|c|d', 'i', '\u03a9Y \u00c9'],
        ['ab|aB|Ab|AB|ac|b|c|d', 'i', 'Ac'],
        ['\\u017f|s|t|u|v|w|x|y', 'i', '\u017fS'],
        ['s|t|u|v|w|x|y|z', 'i', '\u017fS'],
        ['\\u212a|k|l|m|n|o|p|q', 'i', 'K'],
        ['[a-c]x|[A-C]y|d|e|f|g|h|i', 'i', 'Ax bY'],
        ['\\u03c3a|\\u03a3b|\\u03c2c|d|e|f|g|h', 'i', '\u03c2B'],
        // in a lookbehind, read from right to left
        ['(?<=ab|cb|db|eb|fb|gb|hb|b)x', '', 'cbx'],
        ['(?<=(a)b|(c)b|d(b)|eb|fb|gb|hb|(b))x', '', 'dbx'],
        ['(?<=xa|ya|za|a|wa|va|ua|ta)(b)', '', 'zab'],
        ['(?<!ab|cb|db|eb|fb|gb|hb|ib)x', '', 'abx x'],
        ['(?<=^a|ba|ca|da|ea|fa|ga|)z', '', 'z'],
        ['(?<=(ab|b|cab|dab|eab|fab|gab|hab))c', '', 'cabc'],
        ['(?<=Ab|aB|cB|dB|eB|fB|gB|hB)x', 'i', 'abX'],
        ['(?<=\\u0100|\\u0101a|b|c|d|e|f|g)x', '', '\u0101ax'],
    ],
    'big counts': [
        ['a{65536}', '', 'a'.repeat(65537)],
        ['a{65536}', '', 'a'.repeat(65535)],
        ['(?:a|){65535}', '', 'aaa'],
        ['(?:a|b){70000}', '', 'ab'.repeat(35001)],
        ['^(?:ab){40000,}$', '', 'ab'.repeat(40000)],
        ['(a){65537}', '', 'a'.repeat(65537)],
        ['a{0}', '', 'a'],
        ['(a){0}\\1', '', 'a'],
        ['a{4294967295}', '', 'aaa'],
        ['a{2147483648,}', '', 'aaa'],
        ['(?:a{2}){3}', '', 'aaaaaaa'],
    ],
    'anchors and line terminators': [
        ['^b', 'm', 'a\r\nb'],
        ['a$', 'm', 'a\r\nb'],
        ['^$', 'm', 'a\r\nb'],
        ['^$', 'm', 'a\r\n\r\nb', 2],
        ['$', 'm', 'a\u2028b'],
        ['^b', 'm', 'a\u2029b'],
        ['^b', '', 'a\nb'],
        ['a$', '', 'a\nb'],
        ['^', '', 'abc', 1],
        ['^', 'm', 'a\nb', 1],
        ['$', '', 'ab', 0],
        ['^\\w+$', 'm', 'one\ntwo\rthree'],
        ['(?:^|x)y', 'm', 'ay\nxy'],
        ['\\n^', 'm', 'a\nb'],
        ['$\\n', 'm', 'a\nb'],
    ],
    'word boundaries': [
        ['\\bfoo\\b', '', 'afoo foo'],
        ['\\Boo\\B', '', 'foo fool'],
        ['\\b', '', ''],
        ['\\B', '', ''],
        ['\\b\u00e9', '', ' \u00e9'],
        ['\\B\u00e9', '', ' \u00e9'],
        ['a\\b', 'i', 'a\u017f'],
        ['k\\b', 'i', 'k\u212a'],
        ['\\w\\b', 'i', '\u017f'],
        ['\\b\\w+\\b', '', '  ab_1 '],
        ['\\b.', '', '..a.'],
        ['.\\B.', '', 'a b.c'],
    ],
    'quantified lookahead': [
        ['(?=a)*', '', 'a'],
        ['(?=a)*a', '', 'a'],
        ['(?=(a))*a', '', 'a'],
        ['(?=(a))?a', '', 'a'],
        ['(?=(a)){2}a', '', 'a'],
        ['(?=(a))+a', '', 'a'],
        ['(?!a)+b', '', 'b'],
        ['(?:(?=(a)))*?a', '', 'a'],
        ['(?=(a)){0}a\\1', '', 'a'],
    ],
    'lookahead': [
        ['(?=(a+))a*b\\1', '', 'baaabac'],
        ['(?=(a+?))(\\1ab)', '', 'aaab'],
        ['(.*?)a(?!(a+)b\\2c)\\2(.*)', '', 'baaabaac'],
        ['(?!(a)b)a', '', 'ab ac'],
        ['(?=(a)|b)+x', '', 'bx'],
        ['(?=(\\w+))\\1:', '', 'abc:'],
        ['a(?=b)', '', 'ac ab'],
        ['a(?!b)', '', 'ab ac'],
        ['(?=.*\\d)(?=.*[a-z])\\w{6,}', '', 'abc12x'],
        ['(?=a(?=b))ab', '', 'ab'],
        ['(?!)', '', 'a'],
        ['(?=)', '', 'a'],
        // groups written before, inside and after lookarounds, then failed back over
        ['(?:(a)(?=(b))|a)+c', '', 'aabac'],
        ['((a)(?!\\2b))+', '', 'aaab'],
        ['(?:(a)(?=b\\1)|.)+', '', 'abaab'],
        ['(?:(?=(a+))(a)|(a)b)+\\1', '', 'aabaa'],
        ['(a)(?=(\\1)(b))?\\3c', '', 'abc ac'],
        ['(?:(x)|(?<=(\\1)y)z)+', '', 'xyzxz'],
    ],
    'ignore case': [
        ['abc', 'i', 'xAbC'],
        ['[a-z]+', 'i', 'Hello'],
        ['\u00e9+', 'i', '\u00c9\u00e9'],
        ['\u03c3+', 'i', '\u03a3\u03c2\u03c3'],
        ['s', 'i', '\u017f'],
        ['k', 'i', '\u212a'],
        ['[^k]', 'i', 'K\u212ax'],
        ['\u0131', 'i', 'iI\u0131'],
    ],
    'search start': [
        ['a', '', 'aaa', 2],
        ['a', '', 'aaa', 3],
        ['', '', 'ab', 2],
        ['b+', '', 'abbab', 3],
        ['\\bb', '', 'ab b', 1],
        ['(?<=a)b', '', 'ab', 1],
    ],
    'alternation and nesting': [
        ['a|b|c', '', 'xc'],
        ['(?:x|y|)z', '', 'z'],
        ['((a)|(b)|(c))+', '', 'abc'],
        ['(((((((((((a)))))))))))', '', 'a'],
        ['(?:(?:(?:(?:a)+)+)+)+b', '', 'aaab'],
        ['(?:a|b)*c|(?:a|b)*d', '', 'ababd'],
        ['[]', '', 'a'],
        ['[^]', '', '\n'],
        ['x[]*y', '', 'xy'],
    ],
};

// Patterns too big to list, built by a recipe that the tests follow too.
const recipes = {
    // (((…a…))) with `count` capturing groups
    nestedGroups: count => '('.repeat(count) + 'a' + ')'.repeat(count),
    // (?:(?:…a…)+)+ nested `count` deep
    nestedRepeats: count => '(?:'.repeat(count) + 'a' + ')+'.repeat(count),
    // k0z|k1z|…, `count` alternatives
    alternatives: count => Array.from({length: count}, (_, i) => `k${i}z`).join('|'),
    // the even-numbered five-letter words (aaaaa, aaaac, …: base 26 in letters), `count` of them
    evenWords: count => Array.from({length: count}, (_, i) => word(2 * i)).join('|'),
};
function word(number) {
    let letters = '';
    for (let i = 0; i < 5; ++i, number = Math.floor(number / 26))
        letters = String.fromCharCode(97 + number % 26) + letters;
    return letters;
}
const recipeCases = [
    ['nestedGroups', 10000, '', 'xa'],
    ['nestedRepeats', 10000, '', 'xaaa'],
    ['alternatives', 100000, '', 'k99999z k5z'],
    ['alternatives', 100000, '', 'k100000z'],
    ['evenWords', 100000, '', 'zzzzz aaaab abcdf lhnsi aaaae'],
    ['evenWords', 100000, 'i', 'ZZZZZ AAAAB LHNSG'],
    ['evenWords', 100000, '', 'lhnsj aaaab'],
];

function encode(text) {
    // Well-formed text is written as a string; text with a lone surrogate as its code units.
    return text.isWellFormed() ? text : Array.from({length: text.length}, (_, i) => text.charCodeAt(i));
}

const out = [];
for (const [family, cases] of Object.entries(families)) {
    for (const [pattern, flags, input, start = 0] of cases) {
        const re = new RegExp(pattern, flags + 'gd');
        re.lastIndex = start;
        const m = re.exec(input);
        out.push({
            family,
            pattern: encode(pattern),
            flags,
            input: encode(input),
            start,
            match: m === null ? null : m.indices.map(span => span === undefined ? null : span),
        });
    }
}

for (const [recipe, count, flags, input] of recipeCases) {
    const re = new RegExp(recipes[recipe](count), flags + 'gd');
    const m = re.exec(input);
    out.push({
        family: 'built by a recipe',
        recipe,
        count,
        flags,
        input,
        start: 0,
        match: m === null ? null : m.indices.map(span => span === undefined ? null : span),
    });
}

fs.writeFileSync(path.join(__dirname, 'engine-cases.json'), '[\n' + out.map(c => JSON.stringify(c)).join(',\n') + '\n]\n');
console.log(`${out.length} cases written`);
