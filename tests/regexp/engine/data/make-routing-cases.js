#!/usr/bin/env node
// Computes routing-cases.json: for each pattern below, the route it must take and Node.js's
// first match on each input (index and captures, null when unset; null for no match).
// Run by hand after changing the list: node tests/regexp/engine/data/make-routing-cases.js
'use strict';
const fs = require('fs');
const path = require('path');

// [pattern, flags, route, pcre2Differs, inputs]. `pcre2Differs` marks a pattern PCRE2 answers
// differently from Node.js on at least one of the inputs (or cannot take at all), which is why
// it goes to our program; patterns routed to PCRE2 must agree with Node.js on every input.
const cases = [
    // Common patterns stay on PCRE2.
    ['[0-9]+', '', 'pcre2', false, ['abc 123 45', 'none']],
    ['\\d+', 'm', 'pcre2', false, ['x 2024\n7']],
    ['[A-Z]{1,2}\\d{1,2} ?\\d[A-Z]{2}', '', 'pcre2', false, ['SW1A 1AA', 'M1 1AE, B33 8TH']],
    ['([A-Z]|[A-Z]{2})([0-9]|[0-9]{2})\\s\\d[A-Z]{2}', 'm', 'pcre2', false, ['at EC1 4AB.']],
    ['The.*', '', 'pcre2', false, ['Then The end\nThe next']],
    ['^The.*', 'm', 'pcre2', false, ['x\nThe line\r\nThe']],
    ['QEX', '', 'pcre2', false, ['aQEXb']],
    ['QEX$', 'm', 'pcre2', false, ['QEX\r\nQEX']],
    ['(\\w+)\\s(\\w+)', '', 'pcre2', false, ['John Smith', '  a  b']],
    ['(\\d{2})-(\\d{3})', 'i', 'pcre2', false, ['12-345']],
    ['[n|c]ow', '', 'pcre2', false, ['how now cow']],
    ['hello world', 'i', 'pcre2', false, ['Say HELLO World']],
    ['[^aeiou\\s]+', '', 'pcre2', false, ['queueing strength']],
    ['colou?r', '', 'pcre2', false, ['colour color']],
    ['a+?b*?', '', 'pcre2', false, ['aaabbb']],
    ['<.+?>', '', 'pcre2', false, ['<a><b>']],
    ['\\b(\\w+) \\1\\b', '', 'pcre2', false, ['it is is so', 'the the']],
    ['\\b(\\w+) \\1\\b', 'i', 'pcre2', false, ['Is is', 'THE the']],
    ['(?<year>\\d{4})-(?<month>\\d\\d)\\k<month>', '', 'pcre2', false, ['2024-1212']],
    ['(\\w+)@(\\w+)\\.com', '', 'pcre2', false, ['mail bob@example.com']],
    ['^\\s*$', 'm', 'pcre2', false, ['a\n  \nb']],
    ['(?=\\d)\\w+', '', 'pcre2', false, ['ab 12c']],
    ['(?<=\\$)\\d+(?!\\.)', '', 'pcre2', false, ['$12.5 $30']],
    ['(?<=ab|c)d', '', 'pcre2', false, ['abd', 'cd', 'bd']],
    ['(?<!\\d{2})x', '', 'pcre2', false, ['12x 1x']],
    // Groups inside a repeat that every iteration sets would be safe on PCRE2, but PCRE2 does
    // not count a repeated group's iterations as work, so repeats of more than a few
    // iterations run on our program.
    ['(?:ab|cd)+e', '', 'program', false, ['abcdabe']],
    ['(?:ab|cd){2,16}e', '', 'pcre2', false, ['abcdabe']],
    ['(a|b)*c', '', 'program', false, ['abac']],
    ['(\\d+)(?:,(\\d+))*', '', 'program', false, ['1,22,333']],
    ['(?:(a)b)+', '', 'program', false, ['ababb']],
    ['(?:(a)+b)+', '', 'program', false, ['aabab']],
    ['(?:(a)|b)?c', '', 'pcre2', false, ['bc', 'ac']],
    // A repeated lone backreference matches empty in one way only.
    ['(a|)\\1*b', '', 'pcre2', false, ['b', 'aaab']],
    // Backreferences under ignore-case to text without non-ASCII case variants.
    ['([a-z])\\1', 'i', 'pcre2', false, ['xaA']],
    ['(k)\\1', 'i', 'pcre2', false, ['kK', 'k\u212a']],
    ['(\\d)\\1', 'i', 'pcre2', false, ['1 22']],
    ['(\u00df)\\1', 'i', 'pcre2', false, ['\u00df\u00df', '\u00df\u1e9e']],
    ['(\u00e9)\\1', '', 'pcre2', false, ['\u00e9\u00c9 \u00e9\u00e9']],

    // Captures an iteration can leave unset: ECMAScript clears them at each iteration.
    // PCRE2's JIT misses matches where an assertion looking back at the input's start follows
    // input it may have consumed; at the head of the pattern it does not.
    ['(?:b|)x*^', '', 'program', true, ['b']],
    ['(?:\\n|).*^', 'm', 'program', false, ['\n']],
    ['(?:bb|)x*(?<![\\s\\S])', '', 'program', true, ['bb']],
    ['\\d+(?<=5)', '', 'program', false, ['1235 5']],
    ['^(?:b|)x*', 'm', 'pcre2', false, ['b\nx']],
    ['(?:(a)|b)+', '', 'program', true, ['ab']],
    ['(z)((a+)?(b+)?(c))*', '', 'program', true, ['zaacbbbcac']],
    ['(?:(a)|(b))*', '', 'program', true, ['ab', 'ba']],
    ['((a)|b)+', '', 'program', true, ['ab']],
    ['(?:(a)?b)+', '', 'program', true, ['abb']],
    ['(?:(a)|b){2}', '', 'program', true, ['ab']],
    ['(?:(a)|b){1,3}?c', '', 'program', true, ['abc']],
    ['(?:(?=(a))a|b)+', '', 'program', true, ['ab']],
    ['(?:(?!(a)c)a|b)+', '', 'program', false, ['ab']],
    // A backreference inside the iteration that holds its group.
    ['(?:\\1(a))+', '', 'program', true, ['aa']],
    ['(?:(a)\\1)+', '', 'program', false, ['aaaa']],
    // Repeated bodies that can match empty.
    ['(a?b??)*', '', 'program', true, ['ab']],
    ['([a]*?)*', '', 'program', true, ['a']],
    ['(a*)*', '', 'program', true, ['b', 'aa']],
    ['(?:a|)*', '', 'program', false, ['aa']],
    ['(a?)?', '', 'program', true, ['']],
    ['(?:a??)?', '', 'program', true, ['a']],
    ['(?:a??)+', '', 'program', true, ['a']],
    ['(a|)+b', '', 'program', true, ['ab']],
    ['(?:a*)+b', '', 'program', false, ['b']],
    ['(?:(?:)|a)*', '', 'program', true, ['a']],
    // Lookbehinds of varying length, or with captures or backreferences inside.
    ['(?<=Q+)EX', '', 'program', true, ['QQEX']],
    ['(?<=(\\d+)(\\d+))$', '', 'program', true, ['1053']],
    ['(?<=(\\d)(\\d))$', '', 'program', false, ['1053']],
    ['(?<=\\1(a))b', '', 'program', true, ['aab']],
    ['(?<=a|bc*)d', '', 'program', true, ['bccd']],
    ['(?<!(a))b', '', 'program', false, ['ab', 'cb']],
    // Backreferences under ignore-case to text with non-ASCII case variants.
    ['(\u00e9)\\1', 'i', 'program', true, ['\u00e9\u00c9']],
    ['(\u03c3)\\1', 'i', 'program', true, ['\u03c2\u03a3']],
    ['(.)\\1', 'i', 'program', true, ['\u00e9\u00c9']],
    ['([^a])\\1', 'i', 'program', true, ['\u00e0\u00c0']],
    ['(\\W)\\1', 'i', 'program', true, ['\u0101\u0100']],
    // Beyond PCRE2's limits.
    ['a{65536}', '', 'program', true, ['aaa']],
    ['a{0,99999999999999}', '', 'program', true, ['aaa']],
    ['x{2147483648,2147483647}', '', 'program', true, ['xx']],
    ['(?:ab){10000}', '', 'program', true, ['abab']],
    ['(?:(?:ab|cd){100}){100}', '', 'program', true, ['ab']],
];

function encode(text) {
    // Well-formed text is written as a string; text with a lone surrogate as its code units.
    return text.isWellFormed() ? text : Array.from({length: text.length}, (_, i) => text.charCodeAt(i));
}

const out = cases.map(([pattern, flags, route, pcre2Differs, inputs]) => {
    const re = new RegExp(pattern, flags);
    return {
        pattern: encode(pattern),
        flags,
        route,
        pcre2Differs,
        inputs: inputs.map(input => {
            const m = re.exec(input);
            return {
                input: encode(input),
                match: m === null ? null
                                  : {index: m.index, groups: Array.from(m, g => g === undefined ? null : encode(g))},
            };
        }),
    };
});

fs.writeFileSync(path.join(__dirname, 'routing-cases.json'), JSON.stringify(out, null, 1) + '\n');
console.log(`${out.length} cases written`);
