# Writes the web page's service worker, SITE/service-worker.js, from TEMPLATE: the list of the
# site's files, each with the SHA-256 of its content, and the build's version, a hash of that
# list and of the worker's own code, so that a new worker never fills the cache that the one
# before it serves from. Every file in SITE is the site's but the worker itself and the
# checksums for downloads. Run as a script: cmake -DSITE=folder -DTEMPLATE=file -P
# ServiceWorker.cmake
#
# First the page names its style sheet by the sheet's hash too: Firefox takes a style sheet
# that it holds in memory from an earlier page of the same address, past the service worker,
# for as long as the host lets it be kept, which would give a new build's page the last
# build's style.
file(SHA256 ${SITE}/style.css style)
string(SUBSTRING ${style} 0 16 style)
file(READ ${SITE}/index.html page)
string(REGEX REPLACE "href=\"style\\.css[^\"]*\"" "href=\"style.css?${style}\"" page "${page}")
file(WRITE ${SITE}/index.html "${page}")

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
file(SHA256 ${TEMPLATE} worker)
string(APPEND listing "service-worker.js ${worker}\n")
string(SHA256 PRISM_SITE_VERSION "${listing}")
list(JOIN entries "," PRISM_SITE_FILES)
string(APPEND PRISM_SITE_FILES "\n")
configure_file(${TEMPLATE} ${SITE}/service-worker.js @ONLY)
