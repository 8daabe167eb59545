# cmake -DIN=<palette.lmp> -DOUT=<module.js> -P palette_module.cmake
# Writes the 768 bytes of a palette as a JavaScript module, so that the
# page has Quake's palette without a request (which a page opened from disk
# could not make).
file(READ ${IN} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE ${OUT} "// Quake's palette, written by the build from quake-palette.lmp.\n"
                  "export const quakePalette = new Uint8Array([${bytes}]);\n")
