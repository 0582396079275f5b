# cmake -DSITE=DIR -DTEMPLATE=web/sw.js.in -P tools/sitecache.cmake
#
# Writes DIR/sw.js, the site's service worker, from its template: @FILES@
# becomes the site's files (as paths from the site's root, and "./" for the
# page itself), @BUILD@ a name made of their contents, so that a build that
# changes any file is a new worker with a cache of its own.
file(GLOB_RECURSE paths RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM paths sw.js)
list(SORT paths)
set(files "'./'")
set(contents "")
foreach(path IN LISTS paths)
    file(SHA256 ${SITE}/${path} sum)
    string(APPEND contents "${path} ${sum}\n")
    string(APPEND files ", '${path}'")
endforeach()
string(SHA256 build "${contents}")
string(SUBSTRING ${build} 0 16 build)
set(build "ports-${build}")
file(READ ${TEMPLATE} text)
string(REPLACE "@FILES@" "${files}" text "${text}")
string(REPLACE "@BUILD@" "${build}" text "${text}")
file(WRITE ${SITE}/sw.js "${text}")
