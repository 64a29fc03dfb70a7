#!/usr/bin/env node
// Computes the lookaround tables the linear-time executor must answer as Node.js does:
// lookaround-cases.json, Node.js's first match from `start` with each group's offsets (as
// engine-cases.json), over lookaheads and lookbehinds it reads as position assertions: nested,
// negated, with counted loops, empty iterations, assertions and groups of their own inside;
// and lookaround-runaway-cases.json, such patterns over texts on which backtracking runs away,
// given as a piece repeated and a tail (as runaway-cases.json; where Node.js would run for hours,
// `sameLanguage` is a pattern of the same language it runs fast, and only "found" is recorded).
// Run by hand after changing the lists: node tests/regexp/engine/data/make-lookaround-cases.js
'use strict';
const {firstMatches, runawayRows, writeTable} = require('./node-answers.js');

// [pattern, flags, input, start]; flags are '' | 'i' | 'm' | 'im'; start defaults to 0.
const families = {
    'lookahead as an assertion': [
        ['a(?=b)', '', 'aaab'],
        ['a(?!b)', '', 'abac'],
        ['(?=a)', '', 'bba'],
        ['(?!a)', '', 'aab'],
        ['(?=)', '', 'x'],
        ['(?!)|x', '', 'ax'],
        ['\\w+(?=\\.)', '', 'ab cd. ef.', 3],
        ['(?=.*\\d)(?=.*[a-z])\\w{6,}', '', 'abcdef abc12345'],
        ['^(?!.*(.)\\1)', '', 'abc'],
        ['(a|ab)(?=c)', '', 'abc'],
        ['(?:(a)|b)(?=\\1)', '', 'ab'],
        ['(?=a*?b)a+', '', 'aaab'],
        ['(?=(?:a|b){2,3}c)\\w', '', 'xababc'],
        ['(?=(?:a?){3}b)a', '', 'aab'],
        ['(?=(?:a|){2,}b)a', '', 'ab'],
        ['(?=(?:x*){2,4}$)', '', 'axx'],
        ['(?!(?:a|b)*c)[ab]+', '', 'abcab'],
        ['x(?=[^x]{2}$)', 'm', 'xab\nxa\nxcd'],
        ['(?=^b)', 'm', 'a\nb'],
        ['(?=\\b)\\w', '', '  ab'],
        ['(?!\\B)\\w+', '', 'ab cd'],
        ['(?=A)a', 'i', 'ba'],
        ['\\d+(?!px)\\b', '', '12px 34em 56'],
        ['(?=(?=a)(?!ab))a', '', 'abac'],
        ['(?!(?!a)b)\\w', '', 'bab'],
        ['(?=(?<=a)b)b', '', 'cbab'],
        ['(?!(a)b)\\w', '', 'abc'],
        ['(?:(?=a)a|b)+', '', 'aabba'],
        ['(?:a(?!a))+', '', 'aaaa'],
        ['(?:(?!ab).)+', '', 'xxabyy'],
        ['^(?:(?!ab)[a-z])*$', '', 'xxaayy'],
    ],
    'lookbehind as an assertion': [
        ['(?<=a)b', '', 'abcb'],
        ['(?<!a)b', '', 'abcb'],
        ['(?<=^|,)\\w+', '', 'a,bb,ccc', 1],
        ['(?<=\\$)\\d+(?:\\.\\d+)?', '', 'cost $12.50 or $3'],
        ['(?<=a+)b', '', 'xaaab'],
        ['(?<=(?:ab)*)c', '', 'ababc'],
        ['(?<=a{2,3})b', '', 'abaab'],
        ['(?<!a{2})b', '', 'aabab'],
        ['(?<=(?:a|){2,}x)y', '', 'axy'],
        ['(?<=^\\s*)\\w', 'm', '  a\n  b', 3],
        ['(?<=\\b\\w)\\w', '', 'ab cd'],
        ['(?<=A.)b', 'i', 'xab aab'],
        ['(?<=(?<!b)a)c', '', 'bacac'],
        ['(?<=(?=ab)a)b', '', 'ab'],
        ['(?<=a(?=b))b', '', 'acab'],
        ['(?<!(a)b)c', '', 'abcbc'],
        ['(?<=[ab]{2})(?<!aa)c', '', 'aacabc'],
        ['(?:(?<=a)b|c)+', '', 'cabcb'],
        ['(?<=(?:\\d{3},)*\\d{3})x', '', '123,456x'],
    ],
    'groups inside lookarounds': [
        ['(?=(\\w+))\\w', '', '  abc'],
        ['(?=(a+?))a', '', 'aaa'],
        ['(?=(a|ab))(\\w+)', '', 'abc'],
        ['(?=(a)|(b))\\w', '', 'ba'],
        ['(?=((a)|b))\\w', '', 'ab', 1],
        ['(?:(?=(\\w))\\w)+', '', 'abc'],
        ['(?:(?=(a))|b)+', '', 'ab'],
        ['((?=(a))a)*', '', 'aab'],
        ['(?=(?:(a)|b)+)', '', 'ab'],
        ['(?=(?:(a)|b){1,3}?c)', '', 'abc'],
        ['(?=(a{2,3}?)(a*))', '', 'aaaa'],
        ['(?=(a*)(a*))', '', 'aa'],
        ['(?=(?:(a)|())*b)', '', 'aab'],
        ['(?=(a(?<=(a))))', '', 'xa'],
        ['(?=(a(?=(b))))a', '', 'acab'],
        ['(?=(?!(a))(b))b', '', 'ab'],
        ['(?=(A+))', 'i', 'xaaA'],
        ['(?=^(\\w+)$)', 'm', 'a b\ncd'],
        ['(?<=(a+))b', '', 'xaaab'],
        ['(?<=(a+?))b', '', 'xaaab'],
        ['(?<=(\\d+)(\\d+))$', '', '12345'],
        ['(?<=(\\d+?)(\\d+))$', '', '12345'],
        ['(?<=\\b(\\w+) )x', '', 'ab cd x'],
        ['(?<=(?:(a)|b)+)c', '', 'abc'],
        ['(?<=(?:(a)|b)+)c', '', 'bac'],
        ['(?<=(a|ab)(c|bc))d', '', 'abcd'],
        ['(?<=^(\\w+))\\s', 'm', 'ab\ncd e'],
        ['(?<=(?=(a))(\\w))b', '', 'ab'],
        ['(?<=(b(?<=(ab))))c', '', 'abc'],
        ['(?<=(a){2})b', '', 'aab'],
        ['(?<=(a)(?:(b)|c)*)d', '', 'abcbd'],
        ['(\\w)(?=(\\w))(?<=(\\w))', '', 'ab'],
        ['(?:(?<=(a))b|(?=(c))c)+', '', 'abcab'],
    ],
    'lookarounds inside repeats and groups': [
        ['(?:(?=(?:a|b)*c)[ab])+', '', 'abcab'],
        ['((?!b)\\w)+', '', 'aab'],
        ['(a(?=b)|b)+', '', 'abab'],
        ['(?:x(?<=ax))*', '', 'axaxx'],
        ['(?:(?=\\w)(\\w)){2}', '', 'ab'],
        ['(\\w)(?!\\1)', '', 'aab'],
        ['(?:a|(?=b))*?b', '', 'aab'],
        ['(?:(?!a)|b){2}', '', 'ba'],
        ['(?:(?=a)){3}a', '', 'a'],
        ['(?:a(?=a)){2,}', '', 'aaab'],
    ],
};

// [pattern, flags, piece, times, tail, sameLanguage]
const hostileRows = [
    // A slug check: a negative lookahead, then repeats that split the text many ways.
    ['^[^\\s-_](?!.*?[-_]{2,})([a-z0-9-\\\\]{1,})[^\\s]*[^-_\\s]$', '', 'a', 6000, '-'],
    ['^[^\\s-_](?!.*?[-_]{2,})([a-z0-9-\\\\]{1,})[^\\s]*[^-_\\s]$', '', 'a-', 3000, 'b'],
    // A date parser's spaces after a lookahead.
    ['^(?=\\s*\\S)\\s*\\s*\\s*\\d+ GMT$', '', ' ', 1000, 'x'],
    ['^(?=\\s*\\S)\\s*\\s*\\s*\\d+ GMT$', '', ' ', 1000, '1 GMT'],
    // Emphasis: a lookahead at the start, alternatives that overlap, a negative end.
    ['\\*(?=\\S)(?:\\*\\*|\\s|\\S)+?\\*(?!\\*)', '', '*', 3000, '', '\\*(?=\\S)[\\s\\S]+?\\*(?!\\*)'],
    ['\\*(?=\\S)(?:\\*\\*|\\s|\\S)+?\\*(?!\\*)', '', '* a', 3000, ''],
    // The end of a line break tag and a link, each with a lookahead and spaces split many ways.
    ['(?=[\\s/>])(?:\\s*\\/?)*\\s*>', '', ' ', 30000, 'x', '(?=[\\s/>])[\\s/]*>'],
    ['(?=[\\s/>])(?:\\s*\\/?)*\\s*>', '', ' ', 3, '/>'],
    ['\\[(?=[^\\]]*\\])[^\\]]*\\]\\((?=\\S)[^)]*?\\s*[^)]*?\\)', '', '[a](b ', 300, ''],
    // Catastrophic repeats inside lookarounds.
    ['(?=(?:a+)+b)', '', 'a', 40, 'c', '(?=a+b)'],
    ['(?!(?:a+)+b)a', '', 'a', 40, 'c', '(?!a+b)a'],
    ['(?:(?!(?:a|aa)+c).)+$', '', 'a', 40, '', '(?:(?!a+c).)+$'],
    ['(?<=(?:a+)+b)c', '', 'a', 40, 'c', '(?<=a+b)c'],
    ['(?<!(?:a|aa)+)c', '', 'a', 40, 'c', '(?<!a+)c'],
    ['^(?:(?!ab)[a-z])*$', '', 'a', 50000, ''],
    // Groups inside: found where the match passed the lookaround.
    ['(?=(a+)+b)', '', 'a', 40, 'c', '(?=(a+)b)'],
    ['(?=(a+)+b)', '', 'a', 40, 'b'],
    ['(?=(?:(a)|(a))+b)(\\w)', '', 'a', 30, 'b'],
    ['(?<=(a+)+)b', '', 'a', 40, 'b'],
    ['(?<=(?:(a)|b)+)c', '', 'ab', 5000, 'c'],
    ['(?:(?=(\\w))\\w)+$', '', 'ab', 20000, ''],
];

const cases = firstMatches(families);
const runaways = runawayRows(hostileRows);
writeTable('lookaround-cases.json', cases);
writeTable('lookaround-runaway-cases.json', runaways);
console.log(`${cases.length} cases and ${runaways.length} runaway rows written`);
