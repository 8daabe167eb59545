# cmake -DIN=<text file> [-DMAN=<man page>|<man page>...] -DOUT=<file> -P windows_text.cmake
# Writes the text file, then each man page as plain text after a blank line,
# as a text file for Windows: CR LF line ends, and UTF-8 behind a
# byte-order mark, which every Notepad reads as UTF-8. The man page comes
# as a user reads a document rather than a terminal: no hyphenation, no
# page header or footer.
file(READ ${IN} text)
# The first line of a string, and the rest behind it.
function(split_first_line text first rest)
  string(FIND "${text}" "\n" end)
  string(SUBSTRING "${text}" 0 ${end} line)
  math(EXPR end "${end} + 1")
  string(SUBSTRING "${text}" ${end} -1 others)
  set(${first} "${line}" PARENT_SCOPE)
  set(${rest} "${others}" PARENT_SCOPE)
endfunction()

string(REPLACE "|" ";" man_pages "${MAN}")
foreach(man ${man_pages})
  # From the title line (.TH) on: no hyphenation, lines not stretched.
  file(READ ${man} page)
  split_first_line("${page}" title page)
  file(WRITE ${OUT}.man "${title}\n.nh\n.ad l\n${page}")
  execute_process(COMMAND preconv ${OUT}.man COMMAND groff -man -Tutf8 -P-cbou OUTPUT_VARIABLE page
                  COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE ${OUT}.man)
  # The page's header is its first line, the footer its last.
  split_first_line("${page}" header page)
  string(STRIP "${page}" page)
  string(FIND "${page}" "\n" footer REVERSE)
  string(SUBSTRING "${page}" 0 ${footer} page)
  string(STRIP "${page}" page)
  string(APPEND text "\n${page}\n")
endforeach()
string(REPLACE "\n" "\r\n" text "${text}")
string(ASCII 239 187 191 bom)
file(WRITE ${OUT} "${bom}${text}")
