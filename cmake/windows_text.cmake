# cmake "-DIN=<file>[;<file>...]" -DOUT=<file> -P windows_text.cmake
# Joins the files, a blank line between them, into one text file for
# Windows: CR LF line ends, and UTF-8 behind a byte-order mark, which every
# Notepad reads as UTF-8. A man page among them (*.1) comes as plain text,
# as a user reads a document rather than a terminal: no hyphenation, no
# page header or footer.
set(text "")
foreach(file IN LISTS IN)
  if(file MATCHES "\\.1$")
    file(READ ${file} page)
    string(REGEX REPLACE "^(\\.TH[^\n]*\n)" "\\1.nh\n" page "${page}")
    file(WRITE ${OUT}.man "${page}")
    execute_process(COMMAND preconv ${OUT}.man COMMAND groff -man -Tutf8 -P-cbou OUTPUT_VARIABLE part
                    COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE ${OUT}.man)
    # The page's header is its first line, the footer its last.
    string(REGEX REPLACE "^[^\n]*\n\n*" "" part "${part}")
    string(REGEX REPLACE "\n*[^\n]*\n*$" "\n" part "${part}")
  else()
    file(READ ${file} part)
  endif()
  if(text)
    string(APPEND text "\n")
  endif()
  string(APPEND text "${part}")
endforeach()
string(REPLACE "\n" "\r\n" text "${text}")
string(ASCII 239 187 191 bom)
file(WRITE ${OUT} "${bom}${text}")
