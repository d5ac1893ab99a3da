// Reads Lighthouse's JSON reports of bench/audit-web.sh's runs and prints each run's four
// scores, their medians, and every audit that did not pass in any run: the scored ones that
// fail, the unscored ones that fail all the same (text compression, which is the host's, and
// axe-core's rules that Lighthouse only reports), and those that could not run at all.
// Usage: node lighthouse-report.mjs REPORT.json...
import { readFileSync } from 'node:fs';

const categories = ['performance', 'accessibility', 'best-practices', 'seo'];
const reports = process.argv.slice(2).map((file) => JSON.parse(readFileSync(file, 'utf8')));
const score = (report, id) => Math.round((report.categories[id]?.score ?? 0) * 100);

const first = reports[0];
console.log(`Lighthouse ${first.lighthouseVersion}, ${first.configSettings.formFactor}, ${first.configSettings.throttlingMethod}d throttling, ${first.environment.hostUserAgent.match(/HeadlessChrome\/[0-9.]+|Chrome\/[0-9.]+/)?.[0]}`);
reports.forEach((report, n) => console.log(`run ${n + 1}: ${categories.map((id) => `${id} ${score(report, id)}`).join(', ')}`));
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const medians = Object.fromEntries(categories.map((id) => [id, median(reports.map((report) => score(report, id)))]));
console.log(`median of ${reports.length}: ${categories.map((id) => `${id} ${medians[id]}`).join(', ')}`);
// The metrics behind the performance score, simulated from the load as it ran.
const metrics = [['first-contentful-paint', 'first contentful paint', ' ms'], ['largest-contentful-paint', 'largest contentful paint', ' ms'],
  ['total-blocking-time', 'total blocking time', ' ms'], ['cumulative-layout-shift', 'cumulative layout shift', ''], ['speed-index', 'speed index', ' ms']];
console.log(`the metrics, median of ${reports.length}: ${metrics.map(([id, name, unit]) => {
  const value = median(reports.map((report) => report.audits[id]?.numericValue ?? NaN));
  return `${name} ${unit ? Math.round(value) : value.toFixed(3)}${unit}`;
}).join(', ')}`);
const met = medians.performance >= 95 && ['accessibility', 'best-practices', 'seo'].every((id) => medians[id] === 100);
console.log(`targets (performance >= 95, the others 100): ${met ? 'met' : 'not met'}`);

// What an audit's items point at: an element, a file, or whatever the audit's table holds.
const describe = (item) => {
  if (item.node) return `${item.node.selector ?? item.node.nodeLabel} ${item.node.snippet ?? ''} ${item.node.explanation?.replace(/\s+/g, ' ') ?? ''}`.trim();
  if (item.url) return `${item.url}${item.wastedBytes ? `: ${item.wastedBytes} of ${item.totalBytes} bytes to save` : ''}`;
  const value = (v) => (typeof v === 'object' && v !== null ? v.snippet ?? v.selector ?? v.value ?? v.url ?? JSON.stringify(v) : v);
  return Object.entries(item).filter(([, v]) => value(v) !== '').map(([k, v]) => `${k} ${value(v)}`).join(', ').slice(0, 300);
};
const found = new Map();
for (const [n, report] of reports.entries()) {
  for (const id of categories) {
    for (const ref of report.categories[id]?.auditRefs ?? []) {
      const audit = report.audits[ref.id];
      const items = audit.details?.items ?? [];
      let verdict = null;
      // A gatherer's error reaches every audit that needs it, wrapped once for each step.
      if (audit.scoreDisplayMode === 'error') verdict = `could not run: ${audit.errorMessage?.split('\n')[0].split(/exception: |error: /).pop()}`;
      else if (['binary', 'numeric', 'metricSavings'].includes(audit.scoreDisplayMode) && audit.score !== null && audit.score < 1)
        verdict = `${ref.weight > 0 ? 'fails' : 'fails, unscored'} (score ${Math.round(audit.score * 100)}${audit.displayValue ? `, ${audit.displayValue}` : ''})`;
      else if (id === 'accessibility' && audit.scoreDisplayMode === 'informative' && items.length > 0)
        verdict = 'fails, unscored';
      if (!verdict) continue;
      const key = `${id} ${ref.id}: ${verdict}`;
      if (!found.has(key)) found.set(key, { runs: [], title: audit.title, items: items.slice(0, 3).map(describe) });
      found.get(key).runs.push(n + 1);
    }
  }
}
console.log(found.size === 0 ? 'no audit failed' : 'audits that did not pass:');
for (const [key, { runs, title, items }] of found) {
  console.log(`  ${key} - ${title}${runs.length < reports.length ? ` (runs ${runs.join(', ')})` : ''}`);
  for (const item of items) console.log(`      ${item}`);
}
