// The game files' bytes for the tests: GBK to and from the texts the tests
// write (glibc's iconv encodes; the browser's TextDecoder decodes).
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';

export function gbk(text) {
  return execFileSync('iconv', ['-f', 'UTF-8', '-t', 'GBK'], { input: text });
}

export function readGbk(file) {
  return new TextDecoder('gbk').decode(readFileSync(file));
}

export function writeGbk(file, text) {
  writeFileSync(file, gbk(text));
}
