// A real `veldrin studio` for the browser tests: on a copy of a run directory
// in the build tree, on a free port of 127.0.0.1, without opening a browser
// of its own; the native program, or veldrin.exe under Wine (the environment
// of the Wine tests comes from ctest). Ready once it has printed its address.
import { spawn } from 'node:child_process';
import { cpSync, mkdirSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { join } from 'node:path';

const kAddress = /http:\/\/127\.0\.0\.1:\d+\/\?token=[0-9a-f]+/;

// A fresh copy of `source` (a folder that holds config/Veldrin) under the
// build tree's runs/, named after the test.
export function copyRunDir(source, name) {
  const dir = join(process.env.STUDIO_RUNS, name);
  rmSync(dir, { recursive: true, force: true });
  mkdirSync(dir, { recursive: true });
  cpSync(source, dir, { recursive: true });
  return dir;
}

async function freePort() {
  const server = createServer();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

export async function startStudio(runDir, { wine = false } = {}) {
  const port = await freePort();
  const dir = wine ? `Z:${runDir.replaceAll('/', '\\')}` : runDir;
  const args = ['studio', '--dir', dir, '--port', String(port), '--no-browser'];
  const child = wine ? spawn(process.env.WINE, [process.env.VELDRIN_EXE, ...args]) : spawn(process.env.VELDRIN, args);
  let output = '';
  const url = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`veldrin studio printed no address in 60 s:\n${output}`)), 60000);
    const read = (chunk) => {
      output += chunk;
      const found = output.match(kAddress);
      if (found) {
        clearTimeout(timer);
        resolve(found[0]);
      }
    };
    child.stdout.on('data', read);
    child.stderr.on('data', read);
    child.on('exit', (code, signal) => reject(new Error(`veldrin studio ended (${code ?? signal}):\n${output}`)));
  });
  const ended = new Promise((resolve) => child.on('exit', resolve));
  return {
    url,
    origin: `http://127.0.0.1:${port}`,
    output: () => output,
    // SIGKILL: the end of a crash or a power cut, with nothing flushed.
    async kill() {
      child.kill('SIGKILL');
      await ended;
    },
    async stop() {
      if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
      await ended;
    },
  };
}
