# cmake -DSOURCES=<web folder> -DPROGRAM=<self-contained tarvelin script>
#       -DPALETTE=<quake-palette.js> -DOUT=<tarvelin.html> -P inline_page.cmake
# Writes the page as one file that works opened straight from disk: the
# style sheet and the scripts inlined, the program (its .wasm inside it)
# and the page's modules joined into one module script.
file(READ ${SOURCES}/index.html html)
file(READ ${SOURCES}/style.css css)

# The joined script needs no imports, and exports nothing.
function(module_body file out)
  file(READ ${file} text)
  string(REGEX REPLACE "(^|\n)import [^\n]*" "\\1" text "${text}")
  string(REGEX REPLACE "(^|\n)export default [^\n]*" "\\1" text "${text}")
  string(REGEX REPLACE "(^|\n)export " "\\1" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
# The modules joined into one script, each after those it imports; their
# top-level names must differ.
function(joined out)
  set(script "")
  foreach(module ${ARGN})
    module_body(${module} body)
    string(APPEND script "${body}\n")
  endforeach()
  # Inside a script element this sequence would end it.
  string(REPLACE "</script" "<\\/script" script "${script}")
  set(${out} "${script}" PARENT_SCOPE)
endfunction()
joined(script ${PROGRAM} ${PALETTE} ${SOURCES}/pictures.js ${SOURCES}/run.js ${SOURCES}/table.js ${SOURCES}/page.js)
# The worker's, which the page starts from a blob: a page opened from disk
# can start no worker from a file. The page carries the program too, for a
# browser that starts no worker at all.
joined(worker ${PROGRAM} ${SOURCES}/pictures.js ${SOURCES}/run.js ${SOURCES}/worker.js)
# It runs as a classic script, which has no import.meta; the program asks
# it only for its own folder, and never uses that, its .wasm being inside it.
string(REPLACE "import.meta.url" "self.location.href" worker "${worker}")

string(REPLACE "<link rel=\"stylesheet\" href=\"style.css\">" "<style>\n${css}</style>" html "${html}")
string(REPLACE "<script type=\"module\" src=\"page.js\"></script>"
       "<script type=\"text/plain\" id=\"worker-code\">\n${worker}</script>\n<script type=\"module\">\n${script}</script>"
       html "${html}")
string(REPLACE "script-src 'self'" "script-src 'unsafe-inline'" html "${html}")
string(REPLACE "style-src 'self'" "style-src 'unsafe-inline'" html "${html}")
string(REPLACE "worker-src 'self'" "worker-src blob:" html "${html}")
# The program fetches its inlined .wasm, a data: URL, before it decodes it
# itself; allowed, that costs no refused request in the console.
string(REPLACE "connect-src 'self'" "connect-src data:" html "${html}")
file(WRITE ${OUT} "${html}")
