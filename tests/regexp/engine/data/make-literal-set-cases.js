#!/usr/bin/env node
// Computes literal-set-cases.json: for each (pattern, flags, input, start) below, every match
// Node.js's global search finds from `start` on, each with its groups' offsets or null. `taken`
// says whether the pattern is a choice among literals that the literal set must take. The big
// sets (dictionaries of generated words, ASCII and Cyrillic) are written out whole, from a fixed
// seed. Run by hand after changing the list: node tests/regexp/engine/data/make-literal-set-cases.js
'use strict';
const {writeCases} = require('./node-matches');

// A small deterministic generator, so that the file is the same on every run.
function generator(seed) {
    let state = seed >>> 0;
    return (bound) => {
        state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
        return state % bound;
    };
}

function words(count, letters, seed, shortest, longest) {
    const next = generator(seed);
    const made = [];
    for (let i = 0; i < count; ++i) {
        let word = '';
        const length = shortest + next(longest - shortest + 1);
        for (let j = 0; j < length; ++j)
            word += letters[next(letters.length)];
        made.push(word);
    }
    return made;
}

// A text of the dictionary's words, some changed in case, some cut short or run together, and
// other words between them.
function textOf(dictionary, others, seed, count) {
    const next = generator(seed);
    const parts = [];
    for (let i = 0; i < count; ++i) {
        let word = next(3) === 0 ? others[next(others.length)] : dictionary[next(dictionary.length)];
        if (next(5) === 0)
            word = word.toUpperCase();
        if (next(7) === 0)
            word = word.slice(0, Math.max(1, word.length - 1));
        parts.push(word);
        parts.push(next(9) === 0 ? '' : next(4) === 0 ? ',\r\n' : ' ');
    }
    return parts.join('');
}

const latin = 'abcdefghijklmnopqrstuvwxyz';
const cyrillic = 'абвгдежзийклмнопрстуфхцчшщъыьэюя';
const latinWords = words(400, latin, 11, 2, 9);
const latinOthers = words(60, latin, 12, 1, 8);
const cyrillicWords = words(120, cyrillic, 13, 2, 8);
const cyrillicOthers = words(40, cyrillic, 14, 1, 7);
// Words whose beginnings are other words: leftmost-first is not longest.
const nested = ['in', 'int', 'inter', 'internal', 'na', 'nal', 'al', 'ter', 'tern'];
const nestedMany = nested.concat(words(60, 'aeilnrt', 15, 2, 6));

// [pattern, flags, input, start, taken]; flags are '' | 'i'; start defaults to 0.
const families = {
    'a few names': [
        ['Sherlock|Holmes|Watson|Irene|Adler', '',
         'Mr Sherlock Holmes met Dr Watson, Irene Adler and a Holm; SherlockHolmes.', 0],
        ['Sherlock|Holmes|Watson|Irene|Adler', 'i',
         'SHERLOCK holmes wAtSoN irENE ADLER adle', 0],
        ['Sherlock|Holmes|Watson|Irene|Adler', '', 'Holmes Watson Adler', 7],
        ['(?:Sherlock|Holmes)', '', 'x Holmes y Sherlock', 0],
        ['(Sherlock|Holmes)', '', 'x Holmes y Sherlock', 0],
        ['ab|cd', '', '', 0],
        ['ab|cd', '', 'a', 0],
        ['ab|cd', '', 'xxab', 4],
    ],
    'leftmost first, not longest': [
        ['ab|abc|b', '', 'abc abd bx', 0],
        ['abc|ab|b', '', 'abc abd bx', 0],
        ['abcd|bc', '', 'xabce abcd', 0],
        ['bc|abcd', '', 'xabce abcd', 0],
        ['a|ab|abc', '', 'abcabc', 0],
        ['abc|abc|ab', '', 'ababc', 0],
        ['in|int|inter|internal', '', 'internal inter int in i', 0],
        ['internal|inter|int|in', '', 'internal inter int in i', 0],
        ['aaab|aa|a', '', 'aaaaab', 0],
        [nested.join('|'), '', 'internals eternal natal tern', 0],
    ],
    'groups': [
        ['(a|ab)(c|bcd)', '', 'abcd acd abc', 0],
        ['(?:(a)|b)c', '', 'bc ac', 0],
        ['(x)|(y)|z', '', 'zyx', 0],
        ['((ab)|c)d', '', 'abd cd', 0],
        ['(?<first>ab)|(?<second>cd)', '', 'cd ab', 0],
    ],
    'ignoring case': [
        ['kx|sy', 'i', 'KX \u212ax SY \u017fy', 0],
        ['\u212ax|\u017fy', 'i', 'kx \u212aX sy \u017fY', 0],
        ['stra\u00dfe|strasse', 'i', 'STRASSE Stra\u00dfe STRA\u1e9eE', 0],
        ['\u00e0b|\u00e9c', 'i', '\u00c0B \u00c9C \u00e0b', 0],
        ['\u03c3a|\u03c2b', 'i', '\u03a3A \u03c3B \u03c2b', 0],
        ['\u0448\u0435\u0440\u043b\u043e\u043a|\u0432\u0430\u0442\u0441\u043e\u043d|\u0445\u043e\u043b\u043c\u0441', 'i',
         '\u0428\u0415\u0420\u041b\u041e\u041a \u0438 \u0412\u0430\u0442\u0441\u043e\u043d, \u0425\u043e\u043b\u043c\u0441 (\u0425)', 0],
        ['ab|AB', 'i', 'aB Ab', 0],
    ],
    'units above 255 and classes': [
        ['\u00e91|\u00e92|\u20ac', '', '\u00e97\u20ac\u00e92', 0],
        ['\ud83d\ude00|\ud83d\ude01', '', 'a\ud83d\ude01b\ud83d\ude00', 0],
        ['\u0128x|\\(x', '', '(x \u0128x', 0],
        ['[ab]c|d[ef]', '', 'ac bc df dg', 0],
        ['[0-9]x|y[a-c]', '', '5x yb 5y', 0],
        ['\u4e2d\u6587|\u65e5\u672c', '', '\u65e5\u672c\u4e2d\u6587', 0],
    ],
    'not a choice among literals': [
        ['abc', '', 'xabc', 0, false],
        ['a|', '', 'ba', 0, false],
        ['ab|c*', '', 'xab', 0, false],
        ['^ab|cd', '', 'abcd', 0, false],
        ['\\bab|cd', '', 'xab cd', 0, false],
        ['ab|c.', '', 'cx ab', 0, false],
        ['(?=a)ab|cd', '', 'cd ab', 0, false],
        ['(a)\\1|b', '', 'aa b', 0, false],
        ['(?:ab|cd)+', '', 'abcd', 0, false],
        ['a|[^b]', '', 'ab', 0, false],
    ],
    'dictionaries': [
        [latinWords.slice(0, 40).join('|'), '', textOf(latinWords.slice(0, 40), latinOthers, 21, 300), 0],
        [latinWords.slice(0, 40).join('|'), 'i', textOf(latinWords.slice(0, 40), latinOthers, 22, 300), 0],
        [latinWords.join('|'), '', textOf(latinWords, latinOthers, 23, 600), 0],
        [latinWords.join('|'), 'i', textOf(latinWords, latinOthers, 24, 600), 0],
        [cyrillicWords.join('|'), 'i', textOf(cyrillicWords, cyrillicOthers, 25, 400), 0],
        [cyrillicWords.slice(0, 30).join('|'), 'i', textOf(cyrillicWords.slice(0, 30), cyrillicOthers, 26, 300), 0],
        [nestedMany.join('|'), '', textOf(nestedMany, latinOthers, 27, 400), 0],
        ['(' + latinWords.slice(0, 200).join('|') + ')', 'i', textOf(latinWords, latinOthers, 28, 300), 0],
    ],
};

writeCases('literal-set-cases.json', families);
