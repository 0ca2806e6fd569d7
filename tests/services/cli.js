#!/usr/bin/env node
// Runs the fixture server as its own process: prints {"origin": ...} on one line, stops on SIGTERM/SIGINT.
import { startServices } from './server.js';

const portArg = process.argv.indexOf('--port');
const port = portArg > 0 ? Number(process.argv[portArg + 1]) : 0;
const services = await startServices({ port });
process.stdout.write(JSON.stringify({ origin: services.origin, port: services.port }) + '\n');
const stop = async () => {
    await services.close();
    process.exit(0);
};
process.on('SIGTERM', stop);
process.on('SIGINT', stop);
