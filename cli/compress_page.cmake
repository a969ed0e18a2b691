# cmake -DPAGE=<page> -DOUTPUT=<page>.gz -P compress_page.cmake: the manual page packed with gzip,
# as Debian keeps manual pages.
file(ARCHIVE_CREATE OUTPUT "${OUTPUT}" PATHS "${PAGE}" FORMAT raw COMPRESSION GZip COMPRESSION_LEVEL 9)
