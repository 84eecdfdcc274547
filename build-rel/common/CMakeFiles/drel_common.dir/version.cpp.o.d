common/CMakeFiles/drel_common.dir/version.cpp.o: \
 /work/wt/foundation/common/version.cpp /usr/include/stdc-predef.h
