# Writes the web page's service worker, SITE/service-worker.js, from TEMPLATE: the list of the
# site's files, each with the SHA-256 of its content, and the build's version, a hash of that
# list. Every file in SITE is the site's but the worker itself and the checksums for
# downloads. Run as a script: cmake -DSITE=folder -DTEMPLATE=file -P ServiceWorker.cmake
file(GLOB names LIST_DIRECTORIES false RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM names service-worker.js SHA256SUMS)
list(SORT names)
set(listing "")
set(entries "")
foreach(name IN LISTS names)
  file(SHA256 ${SITE}/${name} hash)
  string(APPEND listing "${name} ${hash}\n")
  list(APPEND entries "\n  ['${name}', '${hash}']")
endforeach()
string(SHA256 PRISM_SITE_VERSION "${listing}")
list(JOIN entries "," PRISM_SITE_FILES)
string(APPEND PRISM_SITE_FILES "\n")
configure_file(${TEMPLATE} ${SITE}/service-worker.js @ONLY)
