// Node's RegExp driven the way the component is driven: Execute (one exec, or the global
// lastIndex loop that steps one code unit past an empty match) and Replace through
// String.prototype.replace. Answers have the probe's shape.
'use strict';

function flagString(request) {
  return (request.ignoreCase ? 'i' : '') + (request.global ? 'g' : '') + (request.multiline ? 'm' : '');
}

function matchRecord(result) {
  return {
    index: result.index,
    length: result[0].length,
    value: result[0],
    groups: result.slice(1).map((group) => (group === undefined ? null : group)),
  };
}

function referenceAnswer(request) {
  let regex;
  try {
    regex = new RegExp(request.pattern, flagString(request));
  } catch (error) {
    return { error: error.message };
  }
  if (request.replace !== undefined) {
    return { result: request.input.replace(regex, request.replace) };
  }
  const matches = [];
  if (!request.global) {
    const result = regex.exec(request.input);
    if (result) matches.push(matchRecord(result));
    return { matches };
  }
  regex.lastIndex = 0;
  for (;;) {
    const result = regex.exec(request.input);
    if (!result) break;
    matches.push(matchRecord(result));
    if (result[0].length === 0) regex.lastIndex += 1;
  }
  return { matches };
}

module.exports = { referenceAnswer, flagString };
