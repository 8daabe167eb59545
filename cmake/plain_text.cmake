# cmake -DIN=<man page> -DOUT=<text file> -P plain_text.cmake: the man page
# as UTF-8 text without the overstrikes of a terminal's bold and underline.
execute_process(COMMAND preconv ${IN} COMMAND groff -man -Tutf8 -P-cbou OUTPUT_FILE ${OUT} COMMAND_ERROR_IS_FATAL ANY)
