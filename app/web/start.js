// Starts the program and watches its start. Where it cannot start (a browser without
// WebAssembly, or one that refuses to run it, a file that does not load, an error before the
// window is up), the page says so in German in place of the window, instead of staying blank.
// Once the program runs, it keeps the site's files for use without the network (the service
// worker). A file of its own, loaded before the program's, as the page's strict Content
// Security Policy runs no script written into the page.
'use strict';
(() => {
  const cannotStart = 'DEMO kann nicht starten: ';
  let started = false;

  const fail = (reason) => {
    if (started || document.querySelector('.failure'))
      return;
    // Whatever the program built of its window goes: half a window is no window.
    for (const element of document.querySelectorAll('.form, dialog.error'))
      element.remove();
    const message = document.createElement('p');
    message.className = 'failure';
    message.setAttribute('role', 'alert');
    message.textContent = cannotStart + reason;
    (document.querySelector('main') ?? document.body).append(message);
  };
  const fileFailed = (name) => fail(`Die Datei „${name}“ ließ sich nicht laden. Bitte laden Sie die Seite neu.`);
  const failedWhileStarting = (error) => {
    console.error('prism-demo did not start:', error);
    fail('Beim Start ist ein Fehler aufgetreten. Bitte laden Sie die Seite neu.');
  };

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail('Dieser Browser führt kein WebAssembly aus, in dem das Programm geschrieben ist.');
    return;
  }

  // A script or style sheet that does not load reports it on its element only, where a
  // listener on the window sees it while the event passes down.
  window.addEventListener('error', (event) => {
    const element = event.target;
    if (element instanceof HTMLScriptElement)
      fileFailed(new URL(element.src).pathname.split('/').pop());
    else if (!(element instanceof Element))
      failedWhileStarting(event.error ?? event.message);
  }, true);
  window.addEventListener('unhandledrejection', (event) => failedWhileStarting(event.reason));
  // A policy that forbids WebAssembly refuses its compilation, and the browser reports why.
  let forbidden = false;
  document.addEventListener('securitypolicyviolation', (event) => {
    if (event.blockedURI === 'wasm-eval' || event.blockedURI === 'eval')
      forbidden = true;
  });
  const notRun = (bytes, error) => {
    if (forbidden || /unsafe-eval|CSP|Content.Security/i.test(String(error?.message)))
      fail('Der Browser lässt hier kein WebAssembly zu, in dem das Programm geschrieben ist.');
    else if (!WebAssembly.validate(bytes))
      fail('Das WebAssembly des Programms ist diesem Browser zu neu. Bitte aktualisieren Sie ihn.');
    else
      failedWhileStarting(error);
  };

  // The program's WebAssembly, fetched and compiled here so that each way in which it can fail
  // is told apart: the file not loading, the browser refusing it or too old for it.
  window.Module = {
    instantiateWasm(imports, receive) {
      // Beside the program's script, the page's last, named as it is: the page says which.
      const script = [...document.scripts].map((element) => element.src).filter((src) => src && !src.endsWith('/start.js')).pop();
      const name = new URL(script ?? 'prism-demo.js', location.href).pathname.split('/').pop().replace(/\.js$/, '.wasm');
      fetch(name, { credentials: 'same-origin' })
        .then((response) => (response.ok ? response.arrayBuffer() : Promise.reject(new Error(`HTTP ${response.status}`))))
        .then((bytes) => WebAssembly.instantiate(bytes, imports).then(
          ({ instance, module }) => receive(instance, module),
          // The report of a refusal may come just after the refusal itself.
          (error) => setTimeout(() => notRun(bytes, error))),
        (error) => {
          console.error(`prism-demo: ${name}:`, error);
          fileFailed(name);
        });
      return {};
    },
    onAbort: failedWhileStarting,
    postRun: [() => {
      started = true;
      if ('serviceWorker' in navigator)
        navigator.serviceWorker.register('service-worker.js').catch((error) => console.warn('prism-demo works online only:', error));
    }],
  };
})();
