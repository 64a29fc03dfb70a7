#!/usr/bin/env node
// Computes dfa-cases.json: for each (pattern, flags, input, start) below, every match Node.js's
// global search finds from `start` on (lastIndex at `start`, one unit on after an empty match),
// each with its groups' offsets or null. `taken` says whether the linear-time executor's DFA must
// take the program (false where a loop's body can match empty past the loop's minimum).
// Run by hand after changing the list: node tests/regexp/engine/data/make-dfa-cases.js
'use strict';
const fs = require('fs');
const path = require('path');

// [pattern, flags, input, start]; flags are '' | 'i' | 'm' | 'im'; start defaults to 0.
const families = {
    'assertions at the edges and at the start': [
        ['^a|b$', '', 'ab', 0],
        ['^a|b$', '', 'ab', 1],
        ['^b', '', 'ab', 1],
        ['^b', 'm', 'a\nb', 1],
        ['^b', 'm', 'a\nb', 2],
        ['\\bbar', '', 'foobar bar', 3],
        ['\\Bbar', '', 'foobar bar', 3],
        ['\\b', '', 'ab cd', 0],
        ['\\B', '', 'ab cd', 0],
        ['\\b\\w+\\b', '', ' x yy zzz ', 2],
        ['$', '', 'abc', 3],
        ['a$|$', '', 'ba', 0],
        ['', '', 'ab', 0],
        ['x*', '', 'axxb', 1],
        ['^$', 'm', '\n\n', 0],
        ['\\b$', '', 'ab', 0],
        ['^\\B', '', '', 0],
    ],
    'line terminators': [
        ['^\\w+$', 'm', 'ab\r\ncd\r\n', 0],
        ['$', 'm', 'a\r\nb', 0],
        ['^', 'm', 'a\r\nb\u2028c\u2029d\re', 0],
        ['.+', '', 'ab\r\ncd\u2028ef\u2029g', 0],
        ['[^]+', '', 'ab\r\ncd\u2028', 0],
        ['b$\\s', 'm', 'ab\u2028ab\r\n', 0],
        ['\\s+^', 'm', 'a \u2028 b', 0],
        ['^.*$', 'm', '\u2029x\u2028\ny', 0],
    ],
    'units above 255 and surrogates': [
        ['é+|ü', '', 'ééa üé', 0],
        ['[\\u0100-\\uffff]+', '', 'aĀ€\uffffb\u0100', 0],
        ['\\ud83d\\ude00', '', 'a😀b😀', 0],
        ['.', '', '😀a', 0],
        ['[\\ud800-\\udbff]', '', 'x😀\ud800y', 0],
        ['[^\\udc00-\\udfff]+', '', 'a😀b', 0],
        ['\\W+', '', 'a€ ☃b😀', 0],
        ['\\w\\b.', '', 'aé bÿ', 0],
        ['[\u2000-\u200a\u3000]+x', '', '\u2001\u3000x\u2005x', 0],
    ],
    'ignore case': [
        ['[a-z]+', 'i', 'AbC \u212a \u017f ÀÉ', 0],
        ['k+', 'i', 'kK\u212ak', 0],
        ['[^a-z]+', 'i', 'ab\u212a\u017fÀ12', 0],
        ['\u00e0+', 'i', 'àÀà', 0],
        ['ß|ss', 'i', 'SSßẞ', 0],
        ['[\u0400-\u04ff]+', 'i', 'Жжabc', 0],
        ['σ+', 'i', 'Σσς', 0],
    ],
    'alternations with dispatch': [
        ['Sherlock|Holmes|Watson|Irene|Adler|Moriarty|Hudson|Lestrade|Mycroft', '',
         'Mr Sherlock Holmes met Dr Watson, Irene Adler and Mycroft.', 0],
        ['ab|a|abc|b|bc|c|cd|d|de', '', 'abcde', 0],
        ['a|b|c|d|e|f|g|h|', '', 'xaz', 0],
        ['^x|a1|a2|a3|a4|a5|a6|a7|a8', 'm', 'x\nxa8', 0],
        ['\\bq|qa|qb|qc|qd|qe|qf|qg|qh', '', 'aq qh', 0],
        ['holmes|watson|irene|adler|hudson|moriarty|lestrade|mycroft', 'i',
         'HOLMES, Watson, \u212aate, LESTRADE', 0],
        ['(?:ka|kb|kc|kd|ke|kf|kg|kh|ki)+z', 'i', 'KAKBkiZ kz', 0],
        ['é1|é2|é3|é4|é5|é6|é7|é8|€', '', 'é7€é9', 0],
    ],
    'greedy and lazy loops': [
        ['a.*b', '', 'xaabab', 0],
        ['a.*?b', '', 'xaabab', 0],
        ['<.+?>', '', '<a><bb>', 0],
        ['(a+)(a*?)(b?)', '', 'aaab aa', 0],
        ['\\d{2,4}?', '', '12345678', 0],
        ['\\d{2,4}', '', '12345678', 0],
        ['x{2,}?', '', 'xxxxx', 0],
        ['(?:ab){2,3}', '', 'abababababab', 0],
        ['(a|ab)(c|bcd)(d*)', '', 'abcd', 0],
        ['a|ab', '', 'ab', 0],
        ['(?:a|ab)c', '', 'abc', 0],
        ['(a+?)+?b', '', 'aab', 0],
        ['"[^"]*"|\'.*?\'', '', '"a" \'b\' \'c', 0],
    ],
    'counted loops': [
        ['([A-Z]|[A-Z]{2})([0-9]|[0-9]{2})\\s\\d[A-Z]{2}', '', 'SW1A 1AA, M1 1AE, B33 8TH, CR2 6XH, DN55 1PT', 0],
        ['(?:\\w+ )+cow', '', 'how now brown cow, a cow', 0],
        ['[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}', '', 'mail a.b@c.de or x@y.z, q@r.st.', 0],
        ['[a-z][a-z0-9+.-]*://[^\\s/?#]+[^\\s?#]*(?:\\?[^\\s#]*)?(?:#\\S*)?', '',
         'see http://a.b/c?d=1#top and ftp://x.y/z ', 0],
        ['a{3,5}', '', 'aaaaaaaaaaaa', 0],
        ['(a{2}){2,}', '', 'aaaaaaaaa', 0],
        ['((?:a|b){0,3})c', '', 'ababcbc', 0],
        ['(a*){2}b', '', 'aaab', 0],
        ['(a|){3}x', '', 'aax', 0],
        ['(?:x(y){1,2}){2}', '', 'xyxyyxy', 0],
        ['\\b(?:(?:25[0-5]|2[0-4]\\d|1\\d\\d|[1-9]?\\d)\\.){3}(?:25[0-5]|2[0-4]\\d|1\\d\\d|[1-9]?\\d)\\b',
         '', '1.2.3.4 256.1.1.1 10.0.0.255', 0],
    ],
    // While no thread lives the DFA jumps to where the start finder says a match may begin:
    // a literal a match begins with or holds (also where the text around it cannot match),
    // line starts, the input's start.
    'skipping to where a match may begin': [
        ['(\\d{2})-(\\d{3})', 'i', 'a-b 1-234 12-34 x12-345 9912-3456-', 0],
        ['(\\d+)-(\\d+)', '', '--1- -2 3-4--56-7', 0],
        ['foo(\\d)?', '', 'fo foo1 ffoo foo', 0],
        ['(\\w+)@x', '', '@x a@x @ bb@xcc@y d@x', 0],
        ['^(\\w)\\w*', 'm', 'ab\ncd\r\n\nef', 0],
        ['^a(b)', '', 'abab', 0],
        ['^a(b)', '', 'abab', 1],
    ],
    // Where the DFA found a match, a program with one thread alive after each unit has its
    // groups found without thread lists; the others are left to the simulation.
    'groups found in one pass, and where two threads live': [
        ['(?:(\\d)|[a-z])+', '', 'ab1c23-x9 7', 0],
        ['(\\w+)@(\\w+)\\.com', '', 'me@ex.com x@y.org a@b.com', 0],
        ['(a)|b', '', 'ba', 0],
        ['((a)|(b))+', '', 'abba ab', 0],
        ['(x)?(y)?z', '', 'xz yz z xyz', 0],
        ['(?:(a)|b)*c', '', 'xabac abc', 1],
        ['(a)(?:b|(c))*', '', 'acb abc', 0],
        ['(a+)(b*)c?', '', 'aab aac ab', 0],
        ['(A)(b+)', 'i', 'aBB Ab', 0],
        ['(\u00e9|\u0436)+', '', '\u00e9\u0436\u00e9 \u0436', 0],
        ['(a|ab)(c|bcd)(d*)', '', 'abcd acd', 0],
        ['([a-c]+?)(c)', '', 'abcc', 0],
        ['(a*)b|(a*)c', '', 'aac ab', 0],
    ],
    'matches that must end at the text\'s end, found from there backward': [
        ['a*$', '', 'baaa', 0],
        ['a*$', '', 'baaa', 4],
        ['$', '', 'abc', 0],
        ['a$', '', 'a', 1],
        ['^$', '', '', 0],
        ['^a*$', '', 'aaa', 0],
        ['^a*$', '', 'aab', 0],
        ['\\s*$', '', 'a  ', 0],
        ['(?:ab|b)$', '', 'abab', 0],
        ['x$|y$', '', 'axy', 0],
        ['(?:a|$)$', '', 'aa', 0],
        ['(a|ab)(c|bcd)$', '', 'abcd', 0],
        ['(\\w+) (\\w+)$', '', 'one two three', 0],
        ['(\\w+) (\\w+)$', '', 'one two three\n', 0],
        ['\\b\\w*$', '', 'ab cd', 0],
        ['\\B$', '', 'ab ', 0],
        ['\\B$', '', 'ab', 0],
        ['[^]*$', '', 'a\nb', 1],
        ['a{2,3}$', '', 'aaaaa', 0],
        ['(?:x|ab+)$', 'i', 'xABBB', 0],
        ['a$b', '', 'ab', 0],
        ['(a)|b$', '', 'bab', 0],
        ['a$', 'm', 'a\na', 0],
        ['A[AB]B[BC]C[CD]D$', '', 'ABBCDABBCCDD', 0],
    ],
    'repeats that trade units before a part that can fail': [
        ['.*.*=.*', '', '=xyz\nx=y', 0],
        ['^([+-]?\\d*n)?\\s*(?:([+-]?)\\s*(\\d+))?$', '', '2n  - 7', 0],
        ['^([+-]?\\d*n)?\\s*(?:([+-]?)\\s*(\\d+))?$', '', '2n   !', 0],
        ['Holmes(?:\\s*.+\\s*){0,3}Watson', '', 'Holmes and\n Watson, Holmes met Watson', 0],
        ['(\\s*)(a+)(\\s*)b', '', '  aa  b aab', 0],
        ['(x+)(x*)y', '', 'xxxy xy', 0],
        ['\\w*\\w*\\d', '', 'ab1 cd', 0],
    ],
    // Every match ends with a literal and is bounded in length: the search may start from the
    // literal's occurrences, where a match ending at a later one can start earlier.
    'matches that end with a literal, bounded in length': [
        ['x|a..x', '', 'axzx ax x', 0],
        ['(x)|(a)..x', '', 'axzx ax x', 0],
        ['a.{0,5}b|b', '', 'a   b  axxb b', 0],
        ['(\\d{1,3}\\.){3}\\d{1,3}:8080', '', '1.2.3.4:80 10.0.0.1:8080 1.2.3.4.5:8080 :8080', 0],
        ['[a-z]{1,8}ing\\b', '', 'sing singing kingdom ringing', 0],
        ['\\w{1,5}@ex\\.com', 'i', 'a@EX.COM bb@ex.comx abcdefg@ex.com', 0],
        ['(?:ab|b)c', '', 'abcbc', 0],
        ['(?:a|bc)d', '', 'bcd ad', 2],
        ['\\w{1,3}aa', '', 'aaaaaaa baaaab', 0],
        ['\\d{1,3}px\\b', '', '12pxa 3px 1234px', 0],
        ['\\d{1,2}c', '', '1c', 2],
        ['\\d{1,2}c', '', '', 0],
        ['\\b\\w{1,4}ed\\b', '', 'bed need reed seeded', 0],
        ['^\\w{1,3}:$', 'm', 'ab:\nabcd:\nx:', 0],
        ['[a-z]{1,3}ING', 'i', 'SiNg kINGs', 0],
        ['\\w{0,2}\u00e9\u0436', '', 'a\u00e9\u0436 \u00e9\u0436', 0],
        ['(a|ab)(c|bcd)x', '', 'abcdx abcx', 0],
        ['(?:[ab]{2}|c{1,4})ab', '', 'cccabab ababab', 1],
    ],
    'programs the DFA leaves to the simulation': [
        ['(a*)*b', '', 'aab', 0, false],
        ['(?:a|)+x', '', 'aax', 0, false],
        ['(a?){2,3}b', '', 'ab', 0, false],
    ],
};

// A lone surrogate does not survive UTF-8: such a text is kept as its code units.
function encode(text) {
    const lone = /[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/;
    return lone.test(text) ? Array.from({length: text.length}, (_, at) => text.charCodeAt(at)) : text;
}

const cases = [];
for (const [family, rows] of Object.entries(families)) {
    for (const [pattern, flags, input, start = 0, taken = true] of rows) {
        const regexp = new RegExp(pattern, flags + 'gd');
        regexp.lastIndex = start;
        const matches = [];
        for (let match; (match = regexp.exec(input)) !== null;) {
            matches.push(match.indices.map(span => (span === undefined ? null : span)));
            if (match.indices[0][0] === match.indices[0][1])
                regexp.lastIndex = match.indices[0][1] + 1;
        }
        cases.push({family, pattern: encode(pattern), flags, taken, input: encode(input), start,
                    matches});
    }
}
const lines = cases.map(item => JSON.stringify(item));
fs.writeFileSync(path.join(__dirname, 'dfa-cases.json'), '[\n' + lines.join(',\n') + '\n]\n');
console.log(`dfa-cases.json: ${cases.length} cases`);
