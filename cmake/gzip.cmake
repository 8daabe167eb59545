# cmake -DIN=<file> -DOUT=<file.gz> -P gzip.cmake: compresses as Debian's
# policy asks, at the highest level and with no name or time stamp inside.
execute_process(COMMAND gzip -9n -c ${IN} OUTPUT_FILE ${OUT} COMMAND_ERROR_IS_FATAL ANY)
