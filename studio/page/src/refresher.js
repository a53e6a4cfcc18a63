// What a panel asks the server again after changes: once a burst of changes
// is over, one request at a time; changes that come while a request is under
// way ask once more when it is answered (the server answers one request
// after another, and an answer that is already out of date is not the last).
export class Refresher {
  constructor(ask, delay = 300) {
    this.ask = ask;      // () => Promise: the request and the showing of its answer
    this.delay = delay;  // ms: a burst of changes asks once
    this.timer = 0;
    this.asking = false;
    this.wanted = false;
  }

  refresh() {
    clearTimeout(this.timer);
    this.timer = setTimeout(() => this.run(), this.delay);
  }

  async run() {
    if (this.asking) {
      this.wanted = true;
      return;
    }
    this.asking = true;
    this.wanted = false;
    try {
      await this.ask();
    } finally {
      this.asking = false;
    }
    if (this.wanted) this.run();
  }
}
