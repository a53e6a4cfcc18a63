// The studio's JSON API (studio/API.md): one call per request; a refusal or
// a failure arrives as an ApiError with the server's code and message.
import { t } from './i18n.js';

export class ApiError extends Error {
  constructor(status, code, message) {
    super(message);
    this.status = status;
    this.code = code;
  }
}

export class Api {
  constructor(lang) {
    this.lang = lang;  // the language of the server's messages and diagnostics
  }

  url(path, query = {}) {
    return `${path}?${new URLSearchParams({ ...query, lang: this.lang })}`;
  }

  get(path, query) {
    return this.request('GET', this.url(path, query));
  }

  post(path, body) {
    return this.request('POST', this.url(path), body);
  }

  // A request that outlives the page (sent while the tab closes); no answer.
  postOnLeaving(path, body) {
    fetch(this.url(path), {
      method: 'POST', keepalive: true, credentials: 'same-origin',
      headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(body),
    }).catch(() => {});
  }

  async request(method, url, body) {
    let response;
    try {
      response = await fetch(url, {
        method, credentials: 'same-origin', cache: 'no-store',
        headers: body === undefined ? {} : { 'Content-Type': 'application/json' },
        body: body === undefined ? undefined : JSON.stringify(body),
      });
    } catch (e) {
      throw new ApiError(0, 'unreachable', t('error.unreachable'));
    }
    const answer = await response.json().catch(() => null);
    if (response.ok && answer !== null) return answer;
    if (response.status === 401) throw new ApiError(401, 'no_token', t('error.no_token'));
    const error = answer && answer.error;
    throw new ApiError(response.status, error ? error.code : `http_${response.status}`,
                       error ? error.message : t('error.http', { status: response.status }));
  }
}
