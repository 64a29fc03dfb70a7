// Computes the expected results of the component's conformance cases with Node.js's RegExp,
// the reference for the pattern dialect. Run it when a case is added or changed:
//     node make-expected.js > cases.json
// The tests read only cases.json. A text that is not well-formed UTF-16 (a lone surrogate)
// is written as an array of code units, since JSON readers refuse lone surrogates.
'use strict';

const cases = [
    // Empty matches under global: the search goes on one code unit after an empty match.
    {name: 'empty alternative before b', pattern: '|b', flags: 'g', input: 'b', templates: ['<$&>']},
    {name: 'star over runs', pattern: 'a*', flags: 'g', input: 'baaac', templates: ['<$&>']},
    {name: 'word boundaries', pattern: '\\b', flags: 'g', input: 'ab cd', templates: ['|']},
    {name: 'empty pattern', pattern: '', flags: 'g', input: 'ab', templates: ['-']},
    {name: 'empty pattern without global', pattern: '', flags: '', input: 'ab', templates: ['-']},
    {name: 'empty text', pattern: 'x*', flags: 'g', input: '', templates: ['-']},
    {name: 'lookbehind sees text before the start', pattern: '(?<=a)b', flags: 'g', input: 'abab', templates: ['[$&]']},
    // A long run of empty matches hands the rest of the operation to the linear-time executor:
    // its matches and groups go on as before.
    {
        name: 'empty matches in a long run, then groups', pattern: '(.*x)?(a)?', flags: 'g',
        input: 'b'.repeat(300) + 'ab' + 'b'.repeat(300) + 'xa\nbx', templates: ['[$&|$1|$2]'],
    },
    {
        name: 'empty matches in a long run among short ones', pattern: '(?:.*q)?b?', flags: 'g',
        input: ('c'.repeat(300) + 'b').repeat(3) + 'q', templates: ['<$&>'],
    },
    // Groups inside lookarounds lie outside their match, and a later match's may reach further
    // back than an earlier one's: the kept texts must still give every group its own text.
    {
        name: 'lookaround groups reach back over earlier matches', pattern: '(?<=(\\w\\w\\w))a|(?<=(\\w))b(?=(\\w+))',
        flags: 'g', input: 'xyzba zbab', templates: ['[$1|$2|$3]'],
    },
    {
        name: 'lookaround groups covering more than the text', pattern: '(?<=(\\w\\w\\w))a|(?<=(\\w))b(?=(\\w+))',
        flags: 'g', input: 'xyzba', templates: ['[$1|$2|$3]'],
    },
    // Replacement tokens, global off and on.
    {
        name: 'tokens without global', pattern: '(\\w+)\\s(\\w+)', flags: '', input: 'John Smith and Jane Doe',
        templates: ['$2, $1', '$$', '$&!', '[$`]', "[$']", '$0', '$00', '$01', '$3', '$10', '$+ pat', '$', 'a$', '$$1', '$<x>'],
    },
    {
        name: 'tokens with global', pattern: '(\\w+)\\s(\\w+)', flags: 'g', input: 'John Smith and Jane Doe',
        templates: ['$2, $1', '[$`]', "[$']", '$4 $3 $2 $1', '$+ pat'],
    },
    {
        name: 'two-digit groups', pattern: '(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)', flags: '', input: 'abcdefghijk!',
        templates: ['$11$10$1', '$011', '$12', '$99'],
    },
    // Groups that take no part.
    {name: 'unset alternative group', pattern: '(a)|(b)', flags: 'g', input: 'ab', templates: ['[$1|$2]']},
    {name: 'optional group', pattern: '(x)?y', flags: '', input: 'y', templates: ['<$1>']},
    {name: 'backreference', pattern: '(a+)-\\1', flags: 'g', input: 'aa-aa a-a', templates: ['{$1}']},
    // Named groups.
    {
        name: 'named groups', pattern: '(?<year>\\d{4})-(?<month>\\d\\d)', flags: 'g', input: 'on 2024-05 and 1999-12.',
        templates: ['$<month>/$<year>', '$<nope>|', '$<year', '$2-$1'],
    },
    {name: 'name token without named groups', pattern: '(\\d)', flags: '', input: 'a1', templates: ['$<x>']},
    // Line ends and multi-line.
    {name: 'anchors over CRLF', pattern: '^\\w+$', flags: 'gm', input: 'one\r\ntwo\r\n', templates: ['<$&>']},
    {name: 'end anchor before CR', pattern: '\\w$', flags: 'gm', input: 'ab\r\ncd\ref\u2028gh', templates: ['#']},
    {name: 'dot stops at line ends', pattern: '.+', flags: 'g', input: 'ab\r\ncd\u2029ef', templates: ['<$&>']},
    {name: 'anchors without multi-line', pattern: '^\\w+$', flags: 'g', input: 'one\r\ntwo', templates: ['<$&>']},
    // Non-ASCII text, code units and ignore-case.
    {name: 'astral characters are two units', pattern: 'b', flags: 'g', input: '\u{1F600}b\u{1F600}b', templates: ['B']},
    {name: 'dot over a surrogate pair', pattern: '.', flags: 'g', input: 'x\u{1F600}', templates: ['[$&]']},
    {name: 'lone surrogates', pattern: '\\uD800', flags: 'g', input: 'a\uD800b\uD800\uDC00', templates: ['?']},
    {name: 'ignore-case accents', pattern: 'é+', flags: 'gi', input: 'ÉéÈ é', templates: ['e']},
    {name: 'ignore-case Cyrillic range', pattern: '[а-я]+', flags: 'gi', input: 'Привет, Мир', templates: ['<$&>']},
    {name: 'ignore-case sharp s', pattern: 'ß', flags: 'gi', input: 'SS ß ẞ', templates: ['<$&>']},
    {name: 'word characters are ASCII', pattern: '\\w+', flags: 'g', input: 'naïve café', templates: ['<$&>']},
    {name: 'ignore-case Kelvin sign', pattern: 'k', flags: 'gi', input: 'kK\u212A', templates: ['<$&>']},
    // Ordinary searches.
    {name: 'no match', pattern: 'z', flags: 'g', input: 'abc', templates: ['Z']},
    {name: 'first match only', pattern: '\\d+', flags: '', input: 'a1b22c333', templates: ['<$&>']},
    {name: 'every match', pattern: '\\d+', flags: 'g', input: 'a1b22c333', templates: ['<$&>']},
    {name: 'lazy quantifier', pattern: '<.+?>', flags: 'g', input: '<a><bb>', templates: ['()']},
    // Rows of units and assertions with at most one repeat: matched from a scan for the literal
    // they begin with, sixteen units at a time, so the texts run over a few such blocks and
    // put matches across their edges and at the text's end.
    {name: 'literal at the end of a long text', pattern: 'Lestrade', flags: 'g', input: `${'x'.repeat(61)}Lestrade`, templates: ['<$&>']},
    {name: 'literal across block edges', pattern: 'abc', flags: 'g', input: `${'-'.repeat(14)}abc${'-'.repeat(13)}abc${'ab'.repeat(20)}abc`, templates: ['<$&>']},
    {name: 'literal one unit short at the end', pattern: 'abcd', flags: 'g', input: `${'.'.repeat(40)}abc`, templates: ['<$&>']},
    {name: 'overlapping candidates', pattern: 'aa', flags: 'g', input: 'a'.repeat(37), templates: ['<$&>']},
    {name: 'overlapping candidates of a longer literal', pattern: 'abab', flags: 'g', input: `${'ab'.repeat(21)}a`, templates: ['<$&>']},
    {name: 'candidate right after a match', pattern: '".*?"', flags: 'g', input: `${' '.repeat(33)}"a""b" "" "c`, templates: ['<$&>']},
    {name: 'ignore-case literal beyond ASCII', pattern: 'Kelvin', flags: 'gi', input: `${'.'.repeat(30)}kelvin KELVIN \u212Aelvin \u212A kELVIN`, templates: ['<$&>']},
    {name: 'ignore-case sigma and micro', pattern: 'σµ', flags: 'gi', input: `${'-'.repeat(40)}Σµ σΜ ςμ ΣΜ σu`, templates: ['<$&>']},
    {name: 'ignore-case Kelvin sign pattern', pattern: '\u212Ak', flags: 'gi', input: `${'-'.repeat(40)}\u212Ak \u212AK kk \u212A\u212A`, templates: ['<$&>']},
    {name: 'line start after each terminator', pattern: '^The.*', flags: 'gm', input: `The a\nThe b\rThe c\u2028The d\u2029The e\r\nThe f ${'x'.repeat(40)} The g\nThe`, templates: ['<$&>']},
    {name: 'line start without multi-line', pattern: '^The.*', flags: 'g', input: `${'x'.repeat(40)}\nThe b\nThe`, templates: ['<$&>']},
    {name: 'line end after a literal', pattern: 'QEX$', flags: 'gm', input: `QEXQEX\r\nQEX QEX\u2028${'y'.repeat(40)}QEX\u2029QEXQ\nQEX`, templates: ['<$&>']},
    {name: 'input end after a literal', pattern: 'QEX$', flags: 'g', input: `QEX\n${'y'.repeat(40)}QEX`, templates: ['<$&>']},
    {name: 'word boundaries around a literal', pattern: '\\bcat\\b', flags: 'gi', input: `cat concat CAT_ Cat. ${'c'.repeat(40)} cat`, templates: ['<$&>']},
    {name: 'greedy run before a unit it cannot take', pattern: '"[^"]*"', flags: 'g', input: `${'='.repeat(40)}"a" "" "b\nc" "d`, templates: ['<$&>']},
    {name: 'greedy run of one unit', pattern: 'xa+', flags: 'g', input: `${'-'.repeat(20)}xaaa${'a'.repeat(40)}b xb xa`, templates: ['<$&>']},
    {name: 'greedy run to the text end', pattern: '=.*', flags: 'g', input: `${'-'.repeat(40)}=${'z'.repeat(45)}`, templates: ['<$&>']},
    {name: 'lazy run with a longer rest', pattern: 'a.*?bc', flags: 'g', input: `${'-'.repeat(40)}axbxbcbc a\nbc abc`, templates: ['<$&>']},
    {name: 'lazy plus needs a unit', pattern: '<.+?>', flags: 'g', input: `${'-'.repeat(40)}<><a><>>`, templates: ['<$&>']},
    {name: 'line start of a one-unit row', pattern: '^[ab]', flags: 'gm', input: `a\nb\rab\u2028c\u2029b${'a'.repeat(40)}\r\na\n`, templates: ['<$&>']},
    {name: 'line start then empty line end', pattern: '^$', flags: 'gm', input: `\n\r\n${'x'.repeat(40)}\u2028\u2029\n`, templates: ['<$&>']},
    // Patterns PCRE2 searches that begin at line starts: tried at each line start in turn.
    {name: 'groups at line starts', pattern: '^(\\w+) (\\w+)', flags: 'gm', input: `one two\nthree four five\r\n ${'six '.repeat(10)}\u2028seven eight\u2029x y\rz`, templates: ['[$2 $1]']},
    {name: 'empty matches at line starts', pattern: '^(\\w*)', flags: 'gm', input: `\n\nab\r\n${'c'.repeat(40)}\n`, templates: ['<$1>']},
    {name: 'line start with a lookbehind', pattern: '^(?<=\\r)(\\w)', flags: 'gm', input: `a\rb\nc\r\nd\re${'-'.repeat(40)}\rf`, templates: ['<$1>']},
    {name: 'line start with alternatives', pattern: '^(?:The|A) (\\w+)', flags: 'gm', input: `The cat\nA dog The x\rAn ox\nA  b\n${'-'.repeat(40)}\nThe end`, templates: ['<$1>']},
    {name: 'lazy run ended by a line terminator', pattern: '".*?"', flags: 'g', input: `${'-'.repeat(40)}"a\r"b" "\u2029"`, templates: ['<$&>']},
    // Patterns that must end at the text's end, searched from there backward, and patterns whose
    // repeats trade units before a part that can fail: the lazy DFA finds each match first, and
    // the groups are found over it alone.
    {name: 'end-anchored groups', pattern: '(\\w+)\\s(\\w+)$', flags: 'g', input: `one two\nthree ${'x'.repeat(40)} four`, templates: ['[$2 $1]']},
    {name: 'end-anchored star and its empty match', pattern: 'a*$', flags: 'g', input: `b${'a'.repeat(40)}`, templates: ['<$&>']},
    {name: 'end-anchored alternatives', pattern: '(x)$|(y)$|$', flags: 'g', input: 'axy', templates: ['<$1|$2|$&>']},
    {name: 'end-anchored after a word boundary', pattern: '\\b(\\w*)$', flags: 'g', input: 'ab cd', templates: ['<$1>']},
    {name: 'end-anchored before a last line terminator', pattern: '(\\w+)$', flags: 'g', input: 'ab\n', templates: ['<$1>']},
    {name: 'end-anchored, ignoring case', pattern: '(q)(e?)x$', flags: 'gi', input: `QEX ${'-'.repeat(40)}qX`, templates: ['<$1$2>']},
    {name: 'trading repeats with groups', pattern: '^([+-]?\\d*n)?\\s*(?:([+-]?)\\s*(\\d+))?$', flags: 'g', input: `2n ${' '.repeat(40)} - 7`, templates: ['[$1|$2|$3]']},
    {name: 'trading repeats that fail at the end', pattern: '^([+-]?\\d*n)?\\s*(?:([+-]?)\\s*(\\d+))?$', flags: 'g', input: `2n${' '.repeat(40)}!`, templates: ['[$1|$2|$3]']},
    {name: 'trading repeats before a fixed unit', pattern: '(.*)(.*)=(.*)', flags: 'g', input: `=ab\nx=y=z\n${'x'.repeat(40)}`, templates: ['[$1|$2|$3]']},
    {name: 'trading repeats between two words', pattern: '(Holmes)(?:\\s*.+\\s*){0,3}(Watson)', flags: 'g', input: `Holmes and\n Watson. Holmes met ${'-'.repeat(40)} Watson`, templates: ['<$1 $2>']},
    {name: 'trading repeats around a word', pattern: '(\\s*)(\\w+)(\\s*)=', flags: 'g', input: ` ab = cd=${' '.repeat(40)}e`, templates: ['[$1|$2|$3]']},
];

function isWellFormed(text) {
    for (let i = 0; i < text.length; ++i) {
        const unit = text.charCodeAt(i);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            const next = text.charCodeAt(i + 1);
            if (!(next >= 0xDC00 && next <= 0xDFFF))
                return false;
            ++i;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

function encode(text) {
    if (text === undefined)
        return null;
    if (isWellFormed(text))
        return text;
    return Array.from({length: text.length}, (_, i) => text.charCodeAt(i));
}

function matchesOf(pattern, flags, input) {
    const regExp = new RegExp(pattern, flags);
    const found = [];
    for (;;) {
        const match = regExp.exec(input);
        if (match === null)
            break;
        found.push({
            index: match.index,
            value: encode(match[0]),
            groups: match.slice(1).map(encode),
        });
        if (!regExp.global)
            break;
        if (match[0] === '')
            regExp.lastIndex++;
    }
    return found;
}

const output = cases.map((testCase) => ({
    name: testCase.name,
    pattern: encode(testCase.pattern),
    flags: testCase.flags,
    input: encode(testCase.input),
    matches: matchesOf(testCase.pattern, testCase.flags, testCase.input),
    replacements: testCase.templates.map((template) => ({
        template: encode(template),
        result: encode(testCase.input.replace(new RegExp(testCase.pattern, testCase.flags), template)),
    })),
}));

process.stdout.write(JSON.stringify({generator: `Node.js ${process.version}`, cases: output}, null, 1) + '\n');
