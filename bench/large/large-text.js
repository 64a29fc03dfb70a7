// Reads an ASCII text file and a pattern, finds every match as a global exec loop does, and
// prints the same summary line large-text-bench prints for the component:
// count, sum of match indices, sum of match lengths, sum of group 1 lengths, and milliseconds.
'use strict';
const fs = require('fs');
const [file, source, flags] = process.argv.slice(2);
const text = fs.readFileSync(file, 'latin1');
const started = process.hrtime.bigint();
const regexp = new RegExp(source, flags);
let count = 0, indexSum = 0n, lengthSum = 0, groupSum = 0;
for (let match; (match = regexp.exec(text)) !== null;) {
    count += 1;
    indexSum += BigInt(match.index);
    lengthSum += match[0].length;
    if (match.length > 1 && match[1] !== undefined) groupSum += match[1].length;
    if (match[0].length === 0) regexp.lastIndex += 1;
}
const milliseconds = Number(process.hrtime.bigint() - started) / 1e6;
console.log(`${count} ${indexSum} ${lengthSum} ${groupSum} ${milliseconds.toFixed(0)}`);
