drel_bench(crc DEPS drel_common PkgConfig::ZLIB)
