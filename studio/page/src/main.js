// The page's entry: the shell starts once the document is there.
import { App } from './app.js';

new App().start();
