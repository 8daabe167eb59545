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
# Each module after those it imports; their top-level names must differ.
set(script "")
foreach(module ${PROGRAM} ${PALETTE} ${SOURCES}/pictures.js ${SOURCES}/run.js ${SOURCES}/table.js ${SOURCES}/page.js)
  module_body(${module} body)
  string(APPEND script "${body}\n")
endforeach()
# Inside a script element this sequence would end it.
string(REPLACE "</script" "<\\/script" script "${script}")

string(REPLACE "<link rel=\"stylesheet\" href=\"style.css\">" "<style>\n${css}</style>" html "${html}")
string(REPLACE "<script type=\"module\" src=\"page.js\"></script>" "<script type=\"module\">\n${script}</script>"
       html "${html}")
string(REPLACE "script-src 'self'" "script-src 'unsafe-inline'" html "${html}")
string(REPLACE "style-src 'self'" "style-src 'unsafe-inline'" html "${html}")
file(WRITE ${OUT} "${html}")
