# Empty dependencies file for bench_crc.
# This may be replaced when dependencies are built.
